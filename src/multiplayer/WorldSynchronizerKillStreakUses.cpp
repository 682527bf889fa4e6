// The server's killstreak use records of the player slots: when each
// killstreak was last launched from a slot and how often.

#include <cstdint>

#include "multiplayer/Comms.h"
#include "multiplayer/WorldSynchronizer.h"

void WorldSynchronizer::ResetKillStreakUses(std::int32_t slot)
{
    if (slot < 0 || slot >= kPlayerSlots)
        return;
    m_killStreakUses[slot] = KillStreakUses();
}

void WorldSynchronizer::RecordKillStreakUse(std::int32_t slot, std::int32_t index)
{
    if (slot < 0 || slot >= kPlayerSlots || index < 0 || index >= kKillStreakRecords)
        return;
    const Comms* comms = Transport();
    KillStreakUses& uses = m_killStreakUses[slot];
    uses.lastLaunch[index] = comms != nullptr ? static_cast<std::int64_t>(comms->Now()) : 0;
    ++uses.launches[index];
}
