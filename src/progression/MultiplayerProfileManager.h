#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kolvane/Client.h"
#include "webmoor/Webmoor.h"

class GameObject;
class PlayerProfileOnline;

// The online profiles this device has loaded, by credential name (in byte
// order), each made with the manager's online client and web library
// handles and stepped every frame. One of them is the current profile: the
// logged-in player's, the game's profile in online mode. The online
// services manager owns it: it gives the client and the player's credential
// after the login, steps it and empties it at logout. Looking up a name that
// is not loaded loads it. Main thread.
class MultiplayerProfileManager
{
public:
    explicit MultiplayerProfileManager(const webmoor::Webmoor& web);
    ~MultiplayerProfileManager();
    MultiplayerProfileManager(const MultiplayerProfileManager&) = delete;
    MultiplayerProfileManager& operator=(const MultiplayerProfileManager&) = delete;

    void SetClient(const kolvane::Client& client);
    bool IsClientInitialized() const;
    PlayerProfileOnline* SetClientAndCurrentProfile(const kolvane::Client& client, const char* credential);

    // Null, loading nothing, when the name is already loaded.
    PlayerProfileOnline* LoadProfile(const char* credential);
    // Null for a null name; loads a name that is not loaded.
    PlayerProfileOnline* GetProfile(const char* credential);
    // The profile held under the name; null, loading nothing, when there is
    // none.
    PlayerProfileOnline* FindProfile(const char* credential) const;
    // The profile stays loaded and unchanged (it is loaded when it was not).
    PlayerProfileOnline* UnLoadProfile(const char* credential);
    PlayerProfileOnline* GetCurrentProfile() const { return m_currentProfile; }
    bool HasProfiles() const { return !m_profiles.empty(); }
    // The current profile for the local player's character; null for any
    // other.
    PlayerProfileOnline* GetPlayerProfile(GameObject* character) const;

    // Steps every profile in key order; a profile being unloaded is deleted
    // instead, one per frame, and the profiles after it wait for the next.
    void Update(std::int32_t dtMs);
    // Deletes every profile and releases the client: no current profile.
    void UnloadAll();

private:
    std::map<std::string, std::unique_ptr<PlayerProfileOnline>> m_profiles;
    PlayerProfileOnline* m_currentProfile = nullptr;
    kolvane::Client m_client;
    webmoor::Webmoor m_web;
};
