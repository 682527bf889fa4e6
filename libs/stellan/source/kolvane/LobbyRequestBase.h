#pragma once

#include <cstdint>
#include <string>

namespace kolvane {

// One message queued on a lobby or game-controller link. A request with a
// target must go to that server: the link moves there first. One without a
// target goes to whatever server the link uses.
class LobbyRequestBase
{
public:
    LobbyRequestBase(const std::string& host, std::int32_t port, bool hasTarget, bool expectsReply)
        : m_host(host), m_port(port), m_hasTarget(hasTarget), m_expectsReply(expectsReply)
    {
    }
    virtual ~LobbyRequestBase() = default;
    LobbyRequestBase(const LobbyRequestBase&) = delete;
    LobbyRequestBase& operator=(const LobbyRequestBase&) = delete;

    virtual const char* GetData() const = 0;
    virtual std::uint32_t GetSize() const = 0;
    bool HasTarget() const { return m_hasTarget; }
    std::string GetHost() const { return m_host; }
    std::int32_t GetPort() const { return m_port; }
    bool ExpectsReply() const { return m_expectsReply; }

private:
    std::string m_host;
    std::int32_t m_port;
    bool m_hasTarget;
    bool m_expectsReply;
};

} // namespace kolvane
