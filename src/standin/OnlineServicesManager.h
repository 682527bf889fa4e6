#pragma once

#include "kolvane/Client.h"
#include "online/FeedsManager.h"
#include "online/LeaderboardManager.h"
#include "online/PortalOwner.h"
#include "progression/MultiplayerProfileManager.h"
#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the online-services manager the application holds by value:
// its per-frame update is recorded. It owns the real leaderboard and news
// feed managers and steps them as the manager's frame does (the feeds only
// while its online client is initialised, which the stand-in's never is
// until a login is built); a logout uninitialises and resets them. As the
// game-portal operations' owner it holds the portal's location, the
// player's credential and the dirty-preset mask (set by tests; the
// operations clear bits), and records a login failure.
class OnlineServicesManager : public PortalOwner
{
public:
    const std::string& GetGamePortalUrl() const override { return m_gamePortalUrl; }
    const std::string& GetCredential() const override { return m_credential; }
    std::uint32_t GetDirtyPresets() const override { return m_dirtyPresets; }
    void ClearDirtyPreset(std::int32_t preset) override
    {
        if (preset >= 0 && preset < 32)
            m_dirtyPresets &= ~(1u << static_cast<std::uint32_t>(preset));
    }
    void OnLoginFailed(std::int32_t error) override
    {
        CallLog::Record("OnlineServicesManager::OnLoginFailed " + std::to_string(error));
    }
    std::string m_gamePortalUrl;
    std::string m_credential;
    std::uint32_t m_dirtyPresets = 0;

    void Update(std::int32_t dt)
    {
        CallLog::Record("OnlineServicesManager::Update " + std::to_string(dt));
        if (m_client.IsInitialized())
            m_feedsManager.Update(dt);
        m_leaderboardManager.Update();
        m_profileManager.Update(dt);
    }
    // The online profiles of the players (the real manager): the logged-in
    // player's is the current one once a login gives it.
    MultiplayerProfileManager& GetMultiplayerProfileManager() { return m_profileManager; }
    const MultiplayerProfileManager& GetMultiplayerProfileManager() const { return m_profileManager; }
    LeaderboardManager& GetLeaderboardManager() { return m_leaderboardManager; }
    FeedsManager& GetFeedsManager() { return m_feedsManager; }
    void OpenSupportPage() { CallLog::Record("OnlineServicesManager::OpenSupportPage"); }
    void OpenSocialPage() { CallLog::Record("OnlineServicesManager::OpenSocialPage"); }
    // Brought up over the web library at start-up.
    template <class WebLibrary>
    void Init(WebLibrary&)
    {
        CallLog::Record("OnlineServicesManager::Init");
    }

    // Publishes the match settings to the lobby room (recorded).
    void UpdateRoomSettings() { CallLog::Record("OnlineServicesManager::UpdateRoomSettings"); }

    // A failed join of an online room (7 full, 18 refused) and leaving the
    // room (recorded).
    void OnJoinRoomError(std::int32_t code)
    {
        CallLog::Record("OnlineServicesManager::OnJoinRoomError " + std::to_string(code));
    }
    void LeaveRoom() { CallLog::Record("OnlineServicesManager::LeaveRoom"); }

    // The connection state the system events reset, and whether the player
    // is in online mode.
    std::int32_t connectionState = 1;
    bool online = false;

    // The login (set by tests; a logout is recorded and clears it), the
    // ready state, the automatic start's next step (recorded) and the room
    // name the main menu fills in.
    bool IsLoggedIn() const { return loggedIn; }
    bool IsReady() const { return loggedIn && ready; }
    void Logout()
    {
        CallLog::Record("OnlineServicesManager::Logout");
        loggedIn = false;
        m_feedsManager.Reset();
        m_leaderboardManager.Uninitialize();
        m_profileManager.UnloadAll();
    }
    void ProcessAutoStart() { CallLog::Record("OnlineServicesManager::ProcessAutoStart"); }
    bool loggedIn = false;
    bool ready = false;
    std::string m_roomName;

private:
    kolvane::Client m_client;
    FeedsManager m_feedsManager;
    LeaderboardManager m_leaderboardManager;
    MultiplayerProfileManager m_profileManager{webmoor::Webmoor()};
};

// The online features' hook when a main-menu section opens: empty.
inline void OnMainMenuSectionEntered() {}
