/*
 * Moves the game on after a finished mission or match, and orders the players of a match. Whether
 * a synchronizer exists decides between the next mission and the next match, and the machine's
 * role then decides whether it starts that match or asks for it.
 */
#include "menus/ASEvents.h"
#include "menus/NextMissionOrMatch.h"

#include "progression/MatchPlayerStats.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"
#include "world/World.h"

#include <cstdint>

namespace {

// The ranking value of a match line in a game mode.
std::int32_t RankingValue(const MatchPlayerStats& stats, std::int32_t mode)
{
    switch (mode) {
    case 0:
    case 1:
    case 4:
    case 8:
    case 9: {
        // Negative kills rank as 0, so -2 ties with 0; objective points are used as they come.
        const std::int32_t kills = stats.GetKills();
        return kills < 0 ? 0 : kills;
    }
    default:
        return stats.GetObjectivePoints();
    }
}

} // namespace

void GoToNextMissionOrMatch(bool stopCountdown)
{
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay == nullptr)
        return;
    WorldSynchronizer* synchronizer = gameplay->m_synchronizer;
    if (synchronizer == nullptr) {
        // The flag matters only here: with a synchronizer the timer is left alone.
        if (stopCountdown)
            gameplay->ClearEndOfMatchTimer();
        // The loadout goes on with the player when the mission's end said the
        // chapter has a further map.
        const bool carry = gameplay->m_world != nullptr && gameplay->m_world->m_hasNextMap;
        gameplay->GoToNextMission(gameplay->m_nextWorldAfterDebrief, carry);
        return;
    }
    if (WorldSynchronizer::IsServer()) {
        synchronizer->StartNewMatch();
        return;
    }
    // Any other client does nothing.
    if (synchronizer->m_localSlot == -1 || WorldSynchronizer::IsMatchHost())
        synchronizer->RequestNextMatch();
}

bool CompareEndMatchPlayers(const MatchPlayerStats& a, const MatchPlayerStats& b)
{
    const MultiplayerMatchSettings* match = Gameplay::MatchSettings();
    const std::int32_t mode = match != nullptr ? match->gameMode : 0;
    // Higher values come first: 7 against 5 gives true. Equal values give false both ways, as a
    // sort's strict ordering requires.
    return RankingValue(a, mode) > RankingValue(b, mode);
}

void onNextMission(const vantle::ASNativeEventState&) { GoToNextMissionOrMatch(); }
