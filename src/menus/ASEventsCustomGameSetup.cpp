#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"

#include "multiplayer/WorldSynchronizer.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"

#include <cstdint>

// The setup of a custom match from the menus: its map and game mode, and on
// the local network the match that this player hosts.
namespace {

// The limits a page may give a hosted match in place of its mode's.
constexpr std::int32_t kMaxTimeLimit = 60;
constexpr std::int32_t kMaxScoreLimit = 999;

std::int32_t SignExtended24(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 8) >> 8;
}

} // namespace

void onCreateCustomGame(const vantle::ASNativeEventState& state)
{
    const std::int32_t map = EventRequest::Int(state, "mapID");
    const std::int32_t mode = EventRequest::Int(state, "modeID");
    GameSettings* settings = GameSettings::GetInstance();
    Gameplay* gameplay = Gameplay::s_instance;
    Application* app = Application::s_instance;
    if (settings == nullptr || gameplay == nullptr || app == nullptr)
        return;
    const std::int32_t world = WorldSynchronizer::GetMapWorldId(map);
    if (world < 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "ASEvents/onCreateCustomGame: refused map %d of %d", map,
                      WorldSynchronizer::GetMapCount());
        return;
    }
    MultiplayerMatchSettings& match = settings->matchSettings;
    match.SetGameMode(mode & 0xF);
    match.customGame = true;
    // A page's limits: minutes and points, each within what a match holds.
    const std::int32_t timeLimit = EventRequest::Int(state, "timeLimit");
    const std::int32_t scoreLimit = EventRequest::Int(state, "scoreLimit");
    if (timeLimit >= 1 && timeLimit <= kMaxTimeLimit)
        match.SetTimeLimit(timeLimit);
    if (scoreLimit >= 1 && scoreLimit <= kMaxScoreLimit)
        match.SetScoreLimit(scoreLimit);
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "GameSettings::SetWorldId - old world id %i - new world id %i",
                  SignExtended24(match.worldId), world);
    match.SetWorldId(world);

    EventAnswer answer(state);
    answer.SetNumber("type", 3);
    if (app->IsOnlineMode()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "ASEvents/onCreateCustomGame: no online rooms in this build");
        return;
    }
    // On the local network this player hosts: the world's load opens the
    // match with the secret the multiplayer page holds (none: the host
    // refuses and says so), and play begins once a second player is in.
    settings->loopbackConnection = false;
    gameplay->m_localMatch = true;
    gameplay->m_beginsLocalMatch = true;
    gameplay->SetCurrentWorld(world, false);
    match.leadingValue = 0;
    if (FlashMenu* menu = FlashMenu::s_instance)
        menu->RequestLevelStart();
    answer.Succeed("ON_LOADING_START");
}
