// The server's killstreak use records: when each killstreak was last
// launched by each player slot and each team, and how often by each slot in
// this match; the permission to launch reads them against the killstreak
// table's cooldowns and match limit.

#include <cstdint>

#include "multiplayer/Comms.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "settings/MultiplayerMatchSettings.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerManager.h"

namespace {

constexpr std::int32_t kKillStreakPreparationMs = 2000;
// Launches are allowed once this much of the time limit has been played.
constexpr std::int64_t kKillStreakOpeningMs = 5000;

// The device timer the launches are stamped with (0 without a transport).
std::int64_t KillStreakClock(const Comms* comms)
{
    return comms != nullptr ? static_cast<std::int64_t>(comms->Now()) : 0;
}

// Whether a cooldown that is not negative still runs after a launch at
// `last` (-1: never launched).
bool CoolingDown(std::int32_t cooldown, std::int64_t last, std::int64_t now)
{
    return cooldown >= 0 && last >= 0 && now - last < cooldown;
}

} // namespace

void WorldSynchronizer::ResetKillStreakUses(std::int32_t slot)
{
    if (slot < 0 || slot >= kPlayerSlots)
        return;
    m_killStreakUses[slot] = KillStreakUses();
}

void WorldSynchronizer::ResetAllKillStreakUses()
{
    for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot)
        ResetKillStreakUses(slot);
    for (auto& team : m_teamKillStreakLaunches)
        for (std::int64_t& last : team)
            last = -1;
}

void WorldSynchronizer::RecordKillStreakUse(std::int32_t slot, std::int32_t index)
{
    if (slot < 0 || slot >= kPlayerSlots || index < 0 || index >= kKillStreakRecords)
        return;
    KillStreakUses& uses = m_killStreakUses[slot];
    uses.lastLaunch[index] = KillStreakClock(Transport());
    ++uses.launches[index];
}

bool WorldSynchronizer::CanPlayerUseKillStreak(GameObject* player, std::int32_t index)
{
    if (!IsServer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "WorldSynchronizer::CanPlayerUseKillStreak - Can be used only on server");
        return false;
    }
    if (player == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "WorldSynchronizer::CanPlayerUseKillStreak - Player is null");
        return false;
    }
    // An index equal to the count names no record either, and the records
    // hold no more than the character's killstreaks.
    const std::int32_t count = MultiplayerManager::GetKillStreaks().GetKillStreakCount();
    if (index < 0 || index >= count || index >= kKillStreakRecords) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::CanPlayerUseKillStreak - Problem with the index of the killstreak %i, < 0 "
                      "or > KillstreakCount (%i)",
                      index, count);
        return false;
    }
    const std::int32_t id = GetNetworkId(player);
    if (id < 0 || id >= kPlayerSlots) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::CanPlayerUseKillStreak - Problem with player networkId %i", id);
        return false;
    }
    const Structs::MPKillStreak* record = MultiplayerManager::GetKillStreaks().GetKillStreak(index);
    if (record == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::CanPlayerUseKillStreak - Structs::MPKillStreak* can't be found for "
                      "killstreak %i",
                      index);
        return false;
    }
    const std::int64_t now = KillStreakClock(Transport());
    if (IsTeamMode()) {
        const std::int32_t team = GetPlayerTeam(player);
        if (team != 0 && team != 1) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "WorldSynchronizer::CanPlayerUseKillStreak - Problem with team (-1) of player with "
                          "networkId %i",
                          id);
            return false;
        }
        if (CoolingDown(record->teamCooldown, m_teamKillStreakLaunches[team][index], now)) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1,
                          "WorldSynchronizer::CanPlayerUseKillStreak - Player with networkId %i can't use killStreak "
                          "%i because of team cooldown %i",
                          id, index, record->teamCooldown);
            return false;
        }
    }
    const KillStreakUses& uses = m_killStreakUses[id];
    if (CoolingDown(record->playerCooldown, uses.lastLaunch[index], now)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1,
                      "WorldSynchronizer::CanPlayerUseKillStreak - Player with networkId %i can't use killStreak %i "
                      "because of player cooldown %i",
                      id, index, record->playerCooldown);
        return false;
    }
    if (record->matchLimit >= 0 && uses.launches[index] >= record->matchLimit) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1,
                      "WorldSynchronizer::CanPlayerUseKillStreak - Player with networkId %i can't use killStreak %i "
                      "because of killstreak match limit %i",
                      id, index, record->matchLimit);
        return false;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1,
                  "WorldSynchronizer::CanPlayerUseKillStreak - Player with networkId %i can use killStreak %i", id,
                  index);
    return true;
}

void WorldSynchronizer::UseKillStreak(GameObject* player, std::int32_t index)
{
    if (!IsServer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "WorldSynchronizer::UseKillStreak - Can be used only on server");
        return;
    }
    const std::int32_t id = GetNetworkId(player);
    if (id < 0 || id >= kPlayerSlots) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "WorldSynchronizer::UseKillStreak - Problem with player networkId %i", id);
        return;
    }
    if (index < 0 || index >= kKillStreakRecords)
        return;
    if (IsTeamMode()) {
        const std::int32_t team = GetPlayerTeam(player);
        if (team == 0 || team == 1)
            m_teamKillStreakLaunches[team][index] = KillStreakClock(Transport());
        else
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "WorldSynchronizer::UseKillStreak - Problem with team (-1) of player with networkId %i", id);
    }
    RecordKillStreakUse(id, index);
}

bool WorldSynchronizer::IsKillStreakTimingAllowed(std::int32_t timeAliveMs) const
{
    if (timeAliveMs < kKillStreakPreparationMs)
        return false;
    // The match clock counts down from the time limit plus the opening
    // countdown; without a limit it does not run.
    const std::int64_t left = GetMatchTime();
    const std::int64_t limit = static_cast<std::int64_t>(Settings().timeLimit) * 60000;
    return left < 0 || limit - left > kKillStreakOpeningMs;
}
