#include "menus/ASEvents.h"
#include "menus/EventRequest.h"
#include "menus/MatchmakingPlan.h"
#include "menus/MultiplayerMenuPushes.h"

#include "kolvane/Lobby.h"
#include "kolvane/Room.h"
#include "profile/PlayerProfileBase.h"
#include "profile/RanksMP.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/WaitConnection.h"

#include <cstdint>

// The search for an online match: the ranked settings of a game mode, a
// room made or searched for with them, and the search given up.

namespace {

// The rank of a player without a profile: the rank table's first.
constexpr std::int32_t kNoProfileRank = 1;
// A ranked match's fixed rules.
constexpr std::int32_t kRankedMaxPlayers = 12;

std::int32_t ASEventsMatchmakingSignExtended24(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 8) >> 8;
}

} // namespace

void startMatchmaking(std::int32_t gameMode, bool createRoom)
{
    Application* app = Application::s_instance;
    GameSettings* settings = GameSettings::GetInstance();
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    if (app == nullptr || settings == nullptr || manager == nullptr)
        return;
    OnlineServicesManager& online = app->m_onlineServices;
    kolvane::Lobby lobby = online.GetLobby();
    // A search still waiting for its answer is left to finish; a lobby that
    // cannot say leaves the way open (the request then fails in the client).
    bool noSearchPending = true;
    lobby.IsFindRoomDone(noSearchPending);
    if (!noSearchPending)
        return;
    // The settings keep a mode's low 4 bits: a negative id, or one whose
    // stored mode is outside the game-mode table, has no defaults to take.
    if (gameMode < 0 || (gameMode & 0xF) >= manager->GetGameModeCount()) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/startMatchmaking: refused game mode %d of %d", gameMode,
                      manager->GetGameModeCount());
        return;
    }
    const PlayerProfileBase* profile = settings->GetProfile();

    MultiplayerMatchSettings& match = settings->matchSettings;
    if (const Gameplay* gameplay = Gameplay::s_instance) {
        const std::int32_t world = gameplay->GetRandomMultiplayerWorld();
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "GameSettings::SetWorldId - old world id %i - new world id %i",
                      ASEventsMatchmakingSignExtended24(match.worldId), world);
        match.SetWorldId(world);
    }
    match.SetGameMode(gameMode & 0xF);
    match.ResetValuesToDefault();
    match.SetMaxPlayers(kRankedMaxPlayers);
    match.customGame = false;
    match.ruleFlag3 = false; // AutoAim
    match.ruleFlag6 = false; // Private
    match.ruleFlag4 = true;  // AutoBalance

    const kolvane::RoomSettings room = online.BuildRoomSettings();
    if (lobby.GetRoom().IsValid() || createRoom) {
        online.CreateRoom(room);
        return;
    }
    const std::int32_t rank = profile != nullptr ? profile->GetRank() : kNoProfileRank;
    const std::int32_t rankCount = manager->m_ranks != nullptr ? manager->m_ranks->GetRankCount() : 0;
    // Stored before the search: an error popup on a failed search retries
    // with a room of this mode.
    online.m_quickMatchGameMode = gameMode;
    lobby.FindRoom(MatchmakingPlan(gameMode, rank, rankCount, room));
}

void cancelMatchmaking()
{
    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    OnlineServicesManager& online = app->m_onlineServices;
    online.m_quickMatchGameMode = -1;
    kolvane::Lobby lobby = online.GetLobby();
    lobby.CancelFindRoom();
    online.CancelJoin();
}

void onStartMatchmaking(const vantle::ASNativeEventState& state)
{
    startMatchmaking(EventRequest::Int(state, "id"), false);
}

void onCancelMatchmaking(const vantle::ASNativeEventState&) { cancelMatchmaking(); }

// Online the room's join is given up; a join by code that the joining
// state runs (its search's Cancel) goes back to the Multiplayer page.
void onCancelJoin(const vantle::ASNativeEventState&)
{
    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    app->m_onlineServices.CancelJoin();
    if (!app->IsOnlineMode())
        WaitConnection::CancelJoin();
}

void onCancelCreate(const vantle::ASNativeEventState&)
{
    if (Application* app = Application::s_instance)
        app->m_onlineServices.CancelCreate();
}
