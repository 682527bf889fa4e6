#pragma once

#include <cstdint>
#include <string>

#include "kolvane/EnvironmentCore.h"
#include "kolvane/Host.h"
#include "kolvane/ManagerBase.h"
#include "kolvane/ServiceSettings.h"

namespace kolvane {

// Owns the client's environment configuration and every host; updates the
// configuration before the hosts.
class HostManager : public ManagerBase
{
public:
    HostManager() = default;
    ~HostManager() override;

    // The client's percent-encoded id and its web library. 0x80000003 when
    // already initialised; the environment's failures; 0x80000010 when no type
    // id is left.
    Result Initialize(const std::string& clientId, webmoor::Webmoor* library);
    // A new host for the settings; empty when not initialised or refused.
    Host CreateHost(const ServiceSettings& settings);
    Result Clear() override;
    Result UpdateAll() override;

    EnvironmentCore& GetEnvironment() { return m_environment; }

    static std::uint32_t s_hostManagedTokenId;

private:
    EnvironmentCore m_environment;
};

} // namespace kolvane
