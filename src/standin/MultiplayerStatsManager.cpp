/*
 * Logs match events and keeps tallies, zone presence and statistics records per character pointer.
 * Simple events go through Count, which logs and then adds one; kills, hits and wins awarded are
 * just logged. Registering a character creates its record, and unregistering it or resetting
 * destroys it.
 */
#include "standin/MultiplayerStatsManager.h"

#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"

void MultiplayerStatsManager::IncKill(GameObject* killer, GameObject* victim, bool typeFlag, bool victimMarkA,
                                      bool victimMarkB, bool finalScore, std::int32_t victimValueA,
                                      std::int32_t victimValueB, std::int32_t value)
{
    // The two marks are written without a space: true and false read "marks 10".
    CallLog::Record(std::string("MultiplayerStatsManager::IncKill ") + (killer ? killer->GetName() : "(null)") + " " +
                    (victim ? victim->GetName() : "(null)") + " type " + (typeFlag ? "1" : "0") + " marks " +
                    (victimMarkA ? "1" : "0") + (victimMarkB ? "1" : "0") + " final " + (finalScore ? "1" : "0") +
                    " values " + std::to_string(victimValueA) + " " + std::to_string(victimValueB) + " " +
                    std::to_string(value));
}

void MultiplayerStatsManager::IncHit(GameObject* attacker, GameObject* victim, float amount)
{
    // The cast drops the fraction, so 12.9 is logged as 12.
    CallLog::Record(std::string("MultiplayerStatsManager::IncHit ") + (attacker ? attacker->GetName() : "(null)") + " " +
                    (victim ? victim->GetName() : "(null)") + " " + std::to_string(static_cast<std::int32_t>(amount)));
}

void MultiplayerStatsManager::Count(const char* operation, GameObject* player)
{
    CallLog::Record(std::string("MultiplayerStatsManager::") + operation + " " +
                    (player ? player->GetName() : "(null)"));
    // The operation text is part of the key, so "AddEvent 5" and "AddEvent 6" have separate
    // tallies.
    if (player)
        ++m_counts[{operation, player}];
}

void MultiplayerStatsManager::IncEnterConquestZone(GameObject* player)
{
    // The insert fails for a player already inside, so a repeated entry is neither logged nor
    // counted. A null player skips the set and is just logged.
    if (player && !m_inConquestZone.insert(player).second)
        return;
    Count("IncEnterConquestZone", player);
}

void MultiplayerStatsManager::IncLeaveConquestZone(GameObject* player)
{
    // Erasing an absent player does nothing, so leaving is counted even without an entry before
    // it.
    m_inConquestZone.erase(player);
    Count("IncLeaveConquestZone", player);
}

std::int32_t MultiplayerStatsManager::GetCount(const std::string& operation, const GameObject* player) const
{
    auto it = m_counts.find({operation, player});
    return it != m_counts.end() ? it->second : 0;
}

void MultiplayerStatsManager::Reset()
{
    CallLog::Record("MultiplayerStatsManager::Reset");
    // Drops the statistics records alone; the tallies read by GetCount carry on.
    m_playerStats.clear();
}

void MultiplayerStatsManager::RegisterPlayer(GameObject* player)
{
    Count("RegisterPlayer", player);
    if (player)
        AddPlayerStats(player);
}

MultiplayerPlayerStats& MultiplayerStatsManager::AddPlayerStats(GameObject* player)
{
    // Indexing creates an empty slot for a new player. An existing record is returned with its
    // counts intact, so registering twice loses nothing.
    std::unique_ptr<MultiplayerPlayerStats>& record = m_playerStats[player];
    if (!record) {
        record = std::make_unique<MultiplayerPlayerStats>(player, nullptr);
        record->Reset();
    }
    return *record;
}

void MultiplayerStatsManager::UnregisterPlayer(GameObject* player)
{
    Count("UnregisterPlayer", player);
    // Destroys the record, so pointers from GetPlayerStats must not be used afterwards.
    m_playerStats.erase(player);
}

void MultiplayerStatsManager::AwardBombEvents() { CallLog::Record("MultiplayerStatsManager::AwardBombEvents"); }

void MultiplayerStatsManager::AwardWin(GameObject* player)
{
    CallLog::Record("MultiplayerStatsManager::AwardWin " + std::string(player ? player->GetName() : "(null)"));
}
