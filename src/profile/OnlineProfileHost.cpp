/*
 * Answers what an online profile asks of the game, unless another host is installed. Current()
 * picks the host at each call, and the virtual methods treat a null service, settings or
 * operations pointer as having no answer: an empty string, null, false or nothing done.
 */
#include "profile/OnlineProfileHost.h"

#include "profile/KolvaneProfileStorage.h"
#include "services/FrontServices.h"
#include "settings/GameSettings.h"

namespace {

OnlineProfileHost* g_installed = nullptr;

} // namespace

// The default host is built on the first call. An installed host is held by raw pointer, so its
// owner must call Install(nullptr) before destroying it.
OnlineProfileHost& OnlineProfileHost::Current()
{
    static OnlineProfileHost game;
    return g_installed != nullptr ? *g_installed : game;
}

void OnlineProfileHost::Install(OnlineProfileHost* host) { g_installed = host; }

std::unique_ptr<ProfileStorage> OnlineProfileHost::CreateStorage(const kolvane::Client& client)
{
    return std::make_unique<KolvaneProfileStorage>(client);
}

bool OnlineProfileHost::IsClientInitialized(const kolvane::Client& client) const { return client.IsInitialized(); }

std::string OnlineProfileHost::GetLoggedInCredential() const
{
    const FrontServices* services = FrontServices::Get();
    return services != nullptr ? services->LoggedInCredential() : std::string();
}

bool OnlineProfileHost::IsProfileOperationsIdle() const { return m_operations != nullptr && m_operations->IsIdle(); }

void OnlineProfileHost::CreateProfile(PlayerProfileOnline& profile)
{
    if (m_operations != nullptr)
        m_operations->CreateProfile(&profile);
}

PlayerProfileLocal* OnlineProfileHost::GetLocalProfile() const
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->GetLocalProfile() : nullptr;
}
