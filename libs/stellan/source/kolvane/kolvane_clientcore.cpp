#include "kolvane/ClientCore.h"

#include "kolvane/HandleManager.h"
#include "webmoor/Console.h"
#include "webmoor/ExternalAlloc.h"
#include "webmoor/TextEncoding.h"

namespace kolvane {

namespace {

// The locator name of the authentication service, whose host the session uses.
const char* const kAuthServiceName = "auth";

// The percent-encoding of a required identification string; 0x80000009 when
// it is empty.
Result EncodeRequired(const std::string& text, std::string& encoded)
{
    if (text.empty())
        return kErrorMissingValue;
    webmoor::EncodeRfc3986(text, encoded);
    return kSuccess;
}

} // namespace

ClientCore::~ClientCore()
{
    ClientCore::Terminate();
}

bool ClientCore::IsInitialized()
{
    webmoor::LockScope lock(m_mutex);
    return m_initialized == 1;
}

Result ClientCore::Initialize(const ClientSettings& settings)
{
    webmoor::LockScope lock(m_mutex);
    if (m_initialized)
        return kErrorInvalidState;
    const Result initialized = InitializeLocked(settings);
    if (!IsOperationSuccess(initialized)) {
        // Whatever step failed, nothing stays behind: the library is terminated
        // and the stored strings are cleared, so that a corrected Initialize
        // can follow without a Terminate first.
        TerminateLocked();
        webmoor::Console::Print(2, "kolvane: the client could not be initialised (0x%08X)\n", initialized);
        return initialized;
    }
    m_initialized = 1;
    return kSuccess;
}

Result ClientCore::InitializeLocked(const ClientSettings& settings)
{
    const Result library = m_library.Initialize(webmoor::Webmoor::CreationSettings());
    if (!IsOperationSuccess(library))
        return library;
    if (!m_library.IsInitialized())
        return kErrorAlreadyExists;

    Result result = EncodeRequired(settings.clientId, m_settings.clientId);
    if (IsOperationSuccess(result))
        result = EncodeRequired(settings.deviceId, m_settings.deviceId);
    if (IsOperationSuccess(result))
        result = m_hosts.Initialize(m_settings.clientId, &m_library);
    if (IsOperationSuccess(result))
        result = CreateSession();
    if (IsOperationSuccess(result)) {
        result = m_lobbies.Initialize(&m_library);
        if (IsOperationSuccess(result))
            m_managers.push_back(&m_lobbies);
    }
    if (IsOperationSuccess(result)) {
        std::apply(
            [this, &result](auto&... managers) {
                ((result = IsOperationSuccess(result) ? SetUpService(managers) : result), ...);
            },
            m_services);
    }
    return result;
}

Result ClientCore::CreateSession()
{
    SessionSettings settings;
    settings.clientId = m_settings.clientId;
    settings.deviceId = m_settings.deviceId;
    settings.furtherIds = m_settings.furtherIds;
    ServiceSettings auth;
    auth.serviceName = kAuthServiceName;
    auth.clientId.Set(m_settings.clientId);
    settings.authHost = m_hosts.CreateHost(auth);
    settings.library = &m_library;
    HandleManager* table = HandleManager::GetInstance();
    if (!settings.authHost.IsInitialized() || !table)
        return kErrorAlreadyExists;

    SessionCore* session = webmoor::ExternalAlloc::New<SessionCore>();
    if (!session)
        return kErrorOutOfMemory;
    const Result initialized = session->Initialize(settings);
    if (!IsOperationSuccess(initialized)) {
        webmoor::ExternalAlloc::Delete(session);
        return initialized;
    }
    std::uint32_t id = 0;
    if (!table->Register(SessionCore::s_sessionManagedTypeId, HandleManager::NextCounter(),
                         static_cast<webmoor::Managed*>(session), id)) {
        webmoor::ExternalAlloc::Delete(session);
        return kErrorAlreadyExists;
    }
    session->SetHandleId(id);
    m_session = session;
    return kSuccess;
}

template <typename S>
Result ClientCore::SetUpService(ServiceManager<S>& manager)
{
    const std::string name = S::GetServiceName();
    if (name.empty())
        return kErrorInvalidArgument;
    ServiceSettings settings;
    settings.serviceName = name;
    settings.clientId.Set(m_settings.clientId);
    const Host host = m_hosts.CreateHost(settings);
    const Result initialized = manager.Initialize(m_settings.clientId, host, &m_library);
    if (!IsOperationSuccess(initialized))
        return initialized;
    m_managers.push_back(&manager);
    return kSuccess;
}

Result ClientCore::Update()
{
    webmoor::LockScope lock(m_mutex);
    if (HasError() || m_initialized != 1)
        return kSuccess;
    // The managers keep no failure of their own, so the client's last result
    // code reads 0 after every update that gets this far.
    m_hosts.UpdateAll();
    SetLastError(kSuccess);
    if (m_session)
        m_session->Update();
    const bool sessionInitialized = m_session && m_session->GetState() != SessionCore::kNotInitialized;
    const std::string credential = sessionInitialized ? m_session->GetCredentialText() : std::string();
    for (ManagerBase* manager : m_managers) {
        if (sessionInitialized && manager->UsesCredential())
            manager->SetCredential(credential);
        manager->UpdateAll();
        SetLastError(kSuccess);
        if (HasError())
            break;
    }
    return kSuccess;
}

Result ClientCore::Terminate()
{
    webmoor::LockScope lock(m_mutex);
    TerminateLocked();
    return kSuccess;
}

void ClientCore::TerminateLocked()
{
    ClearLastError();
    m_settings = ClientSettings();
    for (ManagerBase* manager : m_managers)
        manager->Clear();
    m_managers.clear();
    // Managers that were set up before a failed Initialize are not listed yet.
    std::apply([](auto&... managers) { (managers.Clear(), ...); }, m_services);
    m_lobbies.Clear();
    if (m_session) {
        if (HandleManager* table = HandleManager::GetInstance())
            table->Unregister(m_session->GetHandleId());
        m_session->Terminate();
        webmoor::ExternalAlloc::Delete(m_session);
        m_session = nullptr;
    }
    m_hosts.Clear();
    m_library.Terminate(500);
    m_initialized = 0;
}

Session ClientCore::GetSession()
{
    webmoor::LockScope lock(m_mutex);
    if (!m_initialized || !m_session)
        return Session();
    return Session(m_session->GetHandleId());
}

Host ClientCore::CreateHost(const ServiceSettings& settings)
{
    return m_hosts.CreateHost(settings);
}

Lobby ClientCore::CreateLobby(const LobbySettings& settings)
{
    Host hosts[3];
    const char* const names[3] = {"lobby", "auth", "matchmaker"};
    for (int i = 0; i < 3; ++i) {
        ServiceSettings hostSettings;
        hostSettings.serviceName = names[i];
        hostSettings.locateOnly = true;
        hostSettings.clientId.Set(m_settings.clientId);
        hosts[i] = m_hosts.CreateHost(hostSettings);
        const Result located = hosts[i].Locate();
        if (located != kSuccess && located != kErrorPending)
            return Lobby();
    }
    if (!GetSession().IsInitialized())
        return Lobby();
    webmoor::LockScope lock(m_mutex);
    if (!m_session)
        return Lobby();
    TokenSettings tokenSettings;
    tokenSettings.scope = "auth";
    const Token token = m_session->CreateToken(tokenSettings);
    if (!token.IsInitialized())
        return Lobby();
    return m_lobbies.CreateLobby(settings, token, hosts[0], hosts[1], hosts[2], m_settings.clientId,
                                 m_session->GetCredentialText());
}

} // namespace kolvane
