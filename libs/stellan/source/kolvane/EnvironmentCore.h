#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "kolvane/BackendEndpoints.h"
#include "kolvane/api/Environment.h"
#include "kolvane/base/Managed.h"
#include "webmoor/Mutex.h"

namespace webmoor {
class Webmoor;
}

namespace kolvane {

// The client's environment configuration: names mapped to addresses, among
// them "vardis", the locator's address. Fetched on the first lookup from the
// default environment endpoint, else from the game portal; fetched again after
// a Refresh. Owned by the host manager, which updates it once per client update
// before the hosts.
class EnvironmentCore : public base::Managed
{
public:
    enum State : std::uint32_t
    {
        kNotInitialized = 0,
        kIdle = 1,
        kLoading = 2,
        kLoaded = 3,
        kFailed = 4,
    };

    EnvironmentCore() = default;
    ~EnvironmentCore() override;

    bool IsDeletable() override { return m_referenceCount == 0; }

    // The client's percent-encoded id and its web library. 0x80000003 when
    // already initialised; 0x80000009 for an empty id.
    Result Initialize(const std::string& clientId, webmoor::Webmoor* library);
    // The entry's value; 0x80000004 while loading (the first lookup starts it),
    // 0x80000002 for a name the configuration lacks, 0x80000003 before
    // Initialize or after a load that could not start.
    Result Lookup(const std::string& name, std::string& out);
    // Lookup of "status", except that the call that starts loading answers 0.
    Result GetStatus(std::string& out);
    bool HasConfiguration();
    bool IsLoading() const { return m_state.load() == kLoading; }
    // Forgets the configuration (a running request is cancelled) and a stored
    // failure; the next lookup loads again. 0x80000003 before Initialize.
    Result Refresh();
    // The "date" header of the answer that loaded the configuration.
    Result GetDate(std::string& out);
    std::uint32_t GetState() const { return m_state.load(); }

    Result Update() override;
    Result Terminate() override;

private:
    // The mutex is held by the callers of these.
    Result StartLoading();
    Result LoadFromPortal();
    Result SendRequest(bool portal);
    void Finish();
    // Falls back from the default endpoint to the portal; false when the portal
    // request is now running.
    bool FallBack(Result portalFailure);

    std::map<std::string, std::string> m_entries;
    std::string m_date;
    api::Environment m_api;
    std::atomic<std::uint32_t> m_state{kNotInitialized};
    std::string m_clientId;
    webmoor::Webmoor* m_library = nullptr;
    webmoor::Mutex m_mutex;
    // True while the request in progress goes to the game portal.
    bool m_portal = false;
    BackendEndpoints m_endpoints;
};

} // namespace kolvane
