#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "kolvane/ServiceSettings.h"
#include "kolvane/api/Discovery.h"
#include "kolvane/base/Staged.h"
#include "webmoor/Mutex.h"

namespace webmoor {
class Webmoor;
}

namespace kolvane {

class EnvironmentCore;

// Finds where one backend service is: asks the locator (whose address is the
// configuration's "vardis" entry) or takes a configured address, and hands the
// address out for 30 seconds. Every address from outside is checked as
// host[:port] before it is used. Stages: waiting for the environment
// configuration, running the locate request, done when located.
class HostCore : public base::Staged
{
public:
    // How long a located address is handed out, in seconds.
    static constexpr double kAddressLifetime = 30.0;

    HostCore() = default;
    ~HostCore() override;

    bool IsDeletable() override { return m_referenceCount == 0; }

    // 0x80000003 when already initialised; 0x80000009 for an empty service name
    // (the copies stay and the host stays uninitialised).
    Result Initialize(const ServiceSettings& settings, EnvironmentCore* environment, webmoor::Webmoor* library);
    // Starts finding the address; 0 when located or locating, 0x80000004 while
    // locating already, 0x80000003 before Initialize or on a failed host.
    Result Locate();
    // The address (empty, with 0, once it is older than 30 seconds: the host is
    // then idle again); 0x80000004 while locating; 0x80000003 when idle or failed.
    Result GetAddress(std::string& out);
    // Back to idle: address forgotten, a running locate cancelled, failure cleared.
    Result Reset();
    // The credential sent to the locator; 0x80000003 before Initialize.
    Result SetCredential(const std::string& credential);
    // The "date" header of the answer the address came from.
    Result GetDate(std::string& out);

    Result Update() override;
    Result Terminate() override;

private:
    // The mutex is held by the callers of these.
    Result StartLocating();
    // Sends the locate request to the locator named by the configuration's text:
    // 0x80003003 for a refused address, 0x80003001 or 0x80003002 for the
    // connection or the request.
    Result SendLocate(const std::string& locatorText);
    // Waits while the environment loads; 0x80000004 from the lookup counts as
    // waiting.
    Result RefreshEnvironment();
    void UpdateWaiting();
    void UpdateLocating();
    void SetAddress(const std::string& address);
    void ResetLocked();

    api::Discovery m_discovery;
    EnvironmentCore* m_environment = nullptr;
    webmoor::Webmoor* m_library = nullptr;
    std::string m_address;
    std::time_t m_locatedTime = 0;
    std::string m_date;
    ServiceSettings m_settings;
    webmoor::Mutex m_mutex;
    bool m_plainHttpLocator = false;
};

} // namespace kolvane
