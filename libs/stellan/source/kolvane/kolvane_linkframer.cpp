/*
 * Cuts buffered text into messages. In raw mode the whole buffer is one message; otherwise a
 * message is one bracketed JSON value or, when it starts with another character, one line.
 * Progress through an unfinished value stays in the members, so Next can be called again once more
 * bytes have arrived.
 */
#include "kolvane/LinkFramer.h"

namespace kolvane {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

void LinkFramer::Clear()
{
    m_buffer.clear();
    m_scanned = 0;
    m_depth = 0;
    m_inString = false;
    m_escaped = false;
}

void LinkFramer::Take(std::size_t size, std::string& message)
{
    message.assign(m_buffer, 0, size);
    m_buffer.erase(0, size);
    m_scanned = 0;
    m_depth = 0;
    m_inString = false;
    m_escaped = false;
}

bool LinkFramer::Next(bool raw, std::string& message)
{
    if (raw) {
        if (m_buffer.empty())
            return false;
        Take(m_buffer.size(), message);
        return true;
    }
    if (m_scanned == 0) {
        // White space between messages (the line break after one) belongs to none.
        std::size_t first = 0;
        while (first < m_buffer.size() && IsSpace(m_buffer[first]))
            ++first;
        m_buffer.erase(0, first);
        if (m_buffer.empty())
            return false;
        if (m_buffer[0] != '{' && m_buffer[0] != '[') {
            const std::size_t end = m_buffer.find('\n');
            Take(end == std::string::npos ? m_buffer.size() : end + 1, message);
            return true;
        }
    }
    // The scan resumes where the last call stopped, with depth and string state kept. In {"a":"}"}
    // the brace at index 6 lies inside a string and does not count; the one at index 8 brings the
    // depth to 0, so nine bytes are taken.
    for (std::size_t i = m_scanned; i < m_buffer.size(); ++i) {
        const char c = m_buffer[i];
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
        } else if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[') {
            ++m_depth;
        } else if ((c == '}' || c == ']') && --m_depth == 0) {
            Take(i + 1, message);
            return true;
        }
    }
    m_scanned = m_buffer.size();
    return false;
}

} // namespace kolvane
