#include "kolvane/Client.h"

#include "kolvane/BackendEndpoints.h"
#include "kolvane/ClientCore.h"
#include "webmoor/ExternalAlloc.h"

namespace kolvane {

std::uint32_t Client::s_clientCoreTokenType = 0;

Client::Client()
{
    s_clientCoreTokenType = KindTypeId<Client>();
}

Client::Client(const Client& other) : ManagedHandler(other) {}

Client& Client::operator=(const Client& other)
{
    if (this != &other) {
        Release();
        if (ClientCore* core = other.Resolve()) {
            core->AddRef();
            AdoptId(other.GetId());
        }
    }
    return *this;
}

Client::~Client()
{
    Release();
}

Result Client::Create()
{
    if (GetId() != 0)
        return kErrorInvalidState;
    HandleManager* table = HandleManager::GetInstance();
    if (!table || s_clientCoreTokenType == 0)
        return kErrorFailed;
    ClientCore* core = webmoor::ExternalAlloc::New<ClientCore>();
    if (!core)
        return kErrorFailed;
    std::uint32_t id = 0;
    if (!table->Register(s_clientCoreTokenType, HandleManager::NextCounter(), static_cast<webmoor::Managed*>(core),
                         id)) {
        webmoor::ExternalAlloc::Delete(core);
        return kErrorFailed;
    }
    core->SetHandleId(id);
    core->AddRef();
    AdoptId(id);
    return kSuccess;
}

Result Client::Release()
{
    ClientCore* core = Resolve();
    if (!core) {
        AdoptId(0);
        return kErrorInvalidHandle;
    }
    if (core->Release() <= 0 && core->IsDeletable()) {
        if (HandleManager* table = HandleManager::GetInstance())
            table->Unregister(core->GetHandleId());
        core->Terminate();
        webmoor::ExternalAlloc::Delete(core);
    }
    AdoptId(0);
    return kSuccess;
}

bool Client::IsBackendConfigured()
{
    const BackendEndpoints endpoints = BackendEndpoints::Get();
    return !endpoints.environment.empty() || !endpoints.portal.empty();
}

Result Client::Initialize(const ClientSettings& settings)
{
    ClientCore* core = Resolve();
    return core ? core->Initialize(settings) : kErrorInvalidHandle;
}

Result Client::Update()
{
    ClientCore* core = Resolve();
    if (!core)
        return kErrorInvalidHandle;
    core->Update();
    return kSuccess;
}

Result Client::Terminate()
{
    ClientCore* core = Resolve();
    return core ? core->Terminate() : kErrorInvalidHandle;
}

bool Client::IsInitialized() const
{
    ClientCore* core = Resolve();
    return core && core->IsInitialized();
}

Result Client::GetLastError() const
{
    const ClientCore* core = Resolve();
    return core ? core->GetLastError() : kErrorInvalidHandle;
}

Session Client::GetSession() const
{
    ClientCore* core = Resolve();
    return core ? core->GetSession() : Session();
}

Host Client::CreateHost(const ServiceSettings& settings) const
{
    ClientCore* core = Resolve();
    return core ? core->CreateHost(settings) : Host();
}

Lobby Client::CreateLobby(const LobbySettings& settings) const
{
    ClientCore* core = Resolve();
    return core ? core->CreateLobby(settings) : Lobby();
}

namespace {

template <typename S, typename... Settings>
S CreateServiceOn(ClientCore* core, const Settings&... settings)
{
    return core ? core->CreateService<S>(settings...) : S();
}

} // namespace

Stats Client::GetStats() const { return CreateServiceOn<Stats>(Resolve()); }
Identity Client::GetIdentity() const { return CreateServiceOn<Identity>(Resolve()); }
Social Client::GetSocial() const { return CreateServiceOn<Social>(Resolve()); }
Storage Client::GetStorage() const { return CreateServiceOn<Storage>(Resolve()); }
Storage Client::GetStorage(const TokenSettings& settings) const { return CreateServiceOn<Storage>(Resolve(), settings); }
Messaging Client::GetMessaging() const { return CreateServiceOn<Messaging>(Resolve()); }
Leaderboard Client::GetLeaderboard() const { return CreateServiceOn<Leaderboard>(Resolve()); }
Leaderboard Client::GetLeaderboard(const TokenSettings& settings) const
{
    return CreateServiceOn<Leaderboard>(Resolve(), settings);
}
Lottery Client::GetLottery() const { return CreateServiceOn<Lottery>(Resolve()); }
Feeds Client::GetFeeds() const { return CreateServiceOn<Feeds>(Resolve()); }
Alert Client::GetAlert() const { return CreateServiceOn<Alert>(Resolve()); }
Authentication Client::GetAuthentication() const { return CreateServiceOn<Authentication>(Resolve()); }
Asset Client::GetAsset() const { return CreateServiceOn<Asset>(Resolve()); }

} // namespace kolvane
