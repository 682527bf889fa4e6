#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "standin/CallLog.h"
#include "progression/MultiplayerPlayerStats.h"

class GameObject;

// Stand-in for the match statistics that the synchroniser holds: kills are
// recorded with every argument, and hits; the game-mode event statistics are
// recorded and counted per operation and player, a null player counting
// nothing. Entering a conquest zone counts once per stay; leaving ends it.
// A participant's statistics (its killstreak counts) belong to its character
// for one match: registering a character gives it a record, letting it go
// deletes it, and the reset of a new match deletes them all, so that no
// count outlives the match on any peer.
class MultiplayerStatsManager
{
public:
    void IncKill(GameObject* killer, GameObject* victim, bool typeFlag, bool victimMarkA, bool victimMarkB,
                 bool finalScore, std::int32_t victimValueA, std::int32_t victimValueB, std::int32_t value);
    // A hit counted (recorded with attacker, victim and amount).
    void IncHit(GameObject* attacker, GameObject* victim, float amount);

    void IncCaptureFlag(GameObject* player) { Count("IncCaptureFlag", player); }
    void IncReturnFlag(GameObject* player) { Count("IncReturnFlag", player); }
    void IncRescueFlag(GameObject* player) { Count("IncRescueFlag", player); }
    void IncHillPoint(GameObject* player) { Count("IncHillPoint", player); }
    void IncCaptureZone(GameObject* player) { Count("IncCaptureZone", player); }
    void IncEnterConquestZone(GameObject* player);
    void IncLeaveConquestZone(GameObject* player);
    void IncPlantBomb(GameObject* player) { Count("IncPlantBomb", player); }
    void IncStartDefuseBomb(GameObject* player) { Count("IncStartDefuseBomb", player); }
    void IncCancelDefuseBomb(GameObject* player) { Count("IncCancelDefuseBomb", player); }
    void IncDefuseBomb(GameObject* player) { Count("IncDefuseBomb", player); }
    void IncSabotageCompleted(GameObject* player) { Count("IncSabotageCompleted", player); }
    void IncKillVIP(GameObject* player) { Count("IncKillVIP", player); }
    // A level script's match event for the player (recorded with the event).
    void AddEvent(GameObject* player, std::int32_t event)
    {
        Count(("AddEvent " + std::to_string(event)).c_str(), player);
    }

    // A player's statistics (null for a player without a record; tests add
    // them for characters that were never registered).
    MultiplayerPlayerStats* GetPlayerStats(const GameObject* player)
    {
        auto it = m_playerStats.find(player);
        return it != m_playerStats.end() ? it->second.get() : nullptr;
    }
    MultiplayerPlayerStats& AddPlayerStats(GameObject* player);

    // The end of a match: the bomb events awarded on a client, the win award
    // of a player on the server (recorded).
    void AwardBombEvents();
    void AwardWin(GameObject* player);

    // The synchroniser's calls: the per-frame update, the reset of a new
    // match, a participant registered and let go, a win recorded (recorded).
    void Update(std::int32_t dt) { CallLog::Record("MultiplayerStatsManager::Update " + std::to_string(dt)); }
    void Reset();
    void RegisterPlayer(GameObject* player);
    void UnregisterPlayer(GameObject* player);
    void RecordWin(GameObject* player) { Count("RecordWin", player); }

    // A participant's pending 8-byte experience records (tests add them;
    // null without any), emptied once encoded; an experience event recorded.
    const std::uint8_t* GetExperienceRecords(const GameObject* player, std::int32_t& bytes) const
    {
        auto it = m_experience.find(player);
        bytes = it != m_experience.end() ? static_cast<std::int32_t>(it->second.size()) : 0;
        return bytes > 0 ? it->second.data() : nullptr;
    }
    void ReleaseExperienceRecords(const GameObject* player) { m_experience.erase(player); }
    std::vector<std::uint8_t>& AddExperienceRecords(const GameObject* player) { return m_experience[player]; }
    void AddExperience(std::int32_t kind, std::int32_t detail, std::int32_t experience, std::int32_t credits,
                       std::int32_t flag)
    {
        CallLog::Record("MultiplayerStatsManager::AddExperience " + std::to_string(kind) + " " +
                        std::to_string(detail) + " " + std::to_string(experience) + " " + std::to_string(credits) +
                        " " + std::to_string(flag));
    }

    // How often the operation counted for the player.
    std::int32_t GetCount(const std::string& operation, const GameObject* player) const;

private:
    void Count(const char* operation, GameObject* player);

    std::map<std::pair<std::string, const GameObject*>, std::int32_t> m_counts;
    std::set<const GameObject*> m_inConquestZone;
    std::map<const GameObject*, std::unique_ptr<MultiplayerPlayerStats>> m_playerStats;
    std::map<const GameObject*, std::vector<std::uint8_t>> m_experience;
};
