#pragma once

#include <cstddef>
#include <string>

namespace kolvane {

// Cuts the byte stream of a lobby or game-controller link into messages. The
// servers put no length or delimiter around their JSON messages, and TCP may
// split one write over several reads or join several writes in one, so a JSON
// message ends where its top-level value closes (brackets counted outside
// strings). Bytes that do not start a JSON object or array run to the next line
// break or to the end of what is pending. In raw mode (the game phase) all
// pending bytes are one message. Scanning resumes where it stopped, so a long
// message that arrives in pieces is scanned once.
class LinkFramer
{
public:
    void Append(const char* bytes, std::size_t size) { m_buffer.append(bytes, size); }
    // The next whole message, taken off the pending bytes; false when none is
    // complete yet.
    bool Next(bool raw, std::string& message);
    // The bytes of a message not yet complete.
    std::size_t Pending() const { return m_buffer.size(); }
    void Clear();

private:
    void Take(std::size_t size, std::string& message);

    std::string m_buffer;
    std::size_t m_scanned = 0;
    std::size_t m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
};

} // namespace kolvane
