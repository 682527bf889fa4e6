#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "kolvane/ClientSettings.h"
#include "kolvane/Host.h"
#include "kolvane/HostManager.h"
#include "kolvane/LobbyManager.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/ServiceManager.h"
#include "kolvane/ServiceSettings.h"
#include "kolvane/Services.h"
#include "kolvane/Session.h"
#include "kolvane/SessionCore.h"
#include "kolvane/TokenSettings.h"
#include "kolvane/base/ManagedHandled.h"
#include "webmoor/Mutex.h"
#include "webmoor/Webmoor.h"

namespace kolvane {

// Everything the online client is made of: the web library, the host manager
// (environment and hosts), the session with its tokens, the lobby manager and
// one manager per backend service. Initialised from the client settings, run
// once per frame in a fixed order, torn down by Terminate and again by its
// last Client handle.
//
// Lock order: this core's mutex, then a manager's or the session's, then the
// cores they hold; the handle table's lock innermost.
class ClientCore : public base::ManagedHandled
{
public:
    ClientCore() = default;
    ~ClientCore() override;

    bool IsDeletable() override { return m_referenceCount == 0; }

    // 0x80000003 when already initialised; the web library's failure, or
    // 0x80000007 when it is not initialised afterwards; 0x80000009 for an empty
    // client id or device id; the failure of the session or of a manager. Any
    // failure after the first check leaves the client terminated, so a
    // corrected Initialize can follow at once.
    Result Initialize(const ClientSettings& settings);
    // One frame: nothing while not initialised or holding a failure; else the
    // host manager, the session, then the lobby and service managers.
    Result Update() override;
    // Clears everything Initialize made; 0, also when there is nothing to clear.
    Result Terminate() override;

    bool IsInitialized();
    // The client's session; empty while not initialised.
    Session GetSession();
    Host CreateHost(const ServiceSettings& settings);
    // Locates "lobby", "auth" and "matchmaker", takes an "auth" token of the
    // session and makes a lobby core; empty on any failure.
    Lobby CreateLobby(const LobbySettings& settings);

    // A new service of kind S with a token for the settings (empty while the
    // session is not logged in).
    template <typename S>
    S CreateService(const TokenSettings& settings)
    {
        webmoor::LockScope lock(m_mutex);
        const Token token = m_session ? m_session->CreateToken(settings) : Token();
        return GetManagerMember<S>().CreateService(token);
    }
    // A new service of kind S with the service's own scope, or with no token
    // for the services that need none.
    template <typename S>
    S CreateService()
    {
        if constexpr (S::GetScope() == nullptr) {
            webmoor::LockScope lock(m_mutex);
            return GetManagerMember<S>().CreateService();
        } else {
            TokenSettings settings;
            settings.scope = S::GetScope();
            return CreateService<S>(settings);
        }
    }

    // The stored (percent-encoded) client id and device id.
    const std::string& GetClientId() const { return m_settings.clientId; }
    const std::string& GetDeviceId() const { return m_settings.deviceId; }

private:
    // The service managers in the order of their set-up and updates.
    using ServiceManagers =
        std::tuple<ServiceManager<Alert>, ServiceManager<Asset>, ServiceManager<Feeds>, ServiceManager<Leaderboard>,
                   ServiceManager<Lottery>, ServiceManager<Messaging>, ServiceManager<Social>,
                   ServiceManager<Storage>, ServiceManager<Authentication>, ServiceManager<Identity>,
                   ServiceManager<Stats>>;

    template <typename S>
    ServiceManager<S>& GetManagerMember()
    {
        return std::get<ServiceManager<S>>(m_services);
    }

    // The mutex is held by the callers of these.
    Result InitializeLocked(const ClientSettings& settings);
    Result CreateSession();
    template <typename S>
    Result SetUpService(ServiceManager<S>& manager);
    void TerminateLocked();

    SessionCore* m_session = nullptr;
    HostManager m_hosts;
    LobbyManager m_lobbies;
    ServiceManagers m_services;
    // The managers run by Update after the session, in the order they were added.
    std::vector<ManagerBase*> m_managers;
    std::uint32_t m_initialized = 0;
    webmoor::Mutex m_mutex;
    ClientSettings m_settings;
    webmoor::Webmoor m_library;
};

} // namespace kolvane
