/*
 * Keeps online profiles in a map that owns them, plus a plain pointer to the one that is current.
 * GetProfile falls through to LoadProfile on a miss, while FindProfile only searches.
 * SetClientAndCurrentProfile stores the client before the lookup, because a profile made there is
 * constructed with it. Profiles leave the map through Update or UnloadAll, and both keep the
 * current pointer from outliving its profile.
 */
#include "progression/MultiplayerProfileManager.h"

#include "services/FrontServices.h"
#include "profile/PlayerProfileOnline.h"
#include "resources/AKLogger.h"

MultiplayerProfileManager::MultiplayerProfileManager(const webmoor::Webmoor& web) { m_web = web; }

MultiplayerProfileManager::~MultiplayerProfileManager()
{
    UnloadAll();
    m_web = webmoor::Webmoor();
    m_client.Release();
}

void MultiplayerProfileManager::SetClient(const kolvane::Client& client) { m_client = client; }

bool MultiplayerProfileManager::IsClientInitialized() const { return m_client.IsInitialized(); }

PlayerProfileOnline* MultiplayerProfileManager::SetClientAndCurrentProfile(const kolvane::Client& client,
                                                                           const char* credential)
{
    SetClient(client);
    m_currentProfile = GetProfile(credential);
    return m_currentProfile;
}

PlayerProfileOnline* MultiplayerProfileManager::LoadProfile(const char* credential)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "LoadProfile %s", credential != nullptr ? credential : "");
    if (credential == nullptr || m_profiles.count(credential) != 0)
        return nullptr;
    auto profile = std::make_unique<PlayerProfileOnline>(m_client, m_web, credential);
    // The raw pointer is taken before the move empties the unique_ptr; it stays valid because the
    // map takes over the same object.
    PlayerProfileOnline* made = profile.get();
    m_profiles.emplace(credential, std::move(profile));
    return made;
}

PlayerProfileOnline* MultiplayerProfileManager::GetProfile(const char* credential)
{
    if (credential == nullptr)
        return nullptr;
    const auto found = m_profiles.find(credential);
    return found != m_profiles.end() ? found->second.get() : LoadProfile(credential);
}

PlayerProfileOnline* MultiplayerProfileManager::FindProfile(const char* credential) const
{
    if (credential == nullptr)
        return nullptr;
    const auto found = m_profiles.find(credential);
    return found != m_profiles.end() ? found->second.get() : nullptr;
}

PlayerProfileOnline* MultiplayerProfileManager::UnLoadProfile(const char* credential)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "UnLoadProfile %s", credential != nullptr ? credential : "");
    return GetProfile(credential);
}

PlayerProfileOnline* MultiplayerProfileManager::GetPlayerProfile(GameObject* character) const
{
    const FrontServices* services = FrontServices::Get();
    return services != nullptr && services->IsPlayer(character) ? m_currentProfile : nullptr;
}

void MultiplayerProfileManager::Update(std::int32_t dtMs)
{
    for (auto it = m_profiles.begin(); it != m_profiles.end(); ++it) {
        if (it->second->GetState() == PlayerProfileOnline::PS_UNLOAD) {
            // The current pointer does not own its profile, so it is cleared before the erase
            // below destroys the object.
            if (m_currentProfile == it->second.get())
                m_currentProfile = nullptr;
            // Erasing invalidates the iterator, so the loop must end here. With A, B and C held
            // and B unloading, A is stepped, B is erased and C waits for the next call.
            m_profiles.erase(it);
            return;
        }
        it->second->Update(dtMs);
    }
}

void MultiplayerProfileManager::UnloadAll()
{
    while (!m_profiles.empty())
        m_profiles.erase(m_profiles.begin());
    m_client.Release();
    m_currentProfile = nullptr;
}
