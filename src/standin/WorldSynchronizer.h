#pragma once

#include <cstdint>
#include <vector>

#include "standin/CallLog.h"

class GameObject;
class MultiplayerStatsManager;

// Stand-in for the multiplayer synchroniser as room membership uses it:
// whether the match is capture the flag and which flag a character carries
// and whether this device is the server (set by tests; a flag may carry a
// flag of its own); the multiplayer maps' world ids, the match rank and the
// connected players, as the match settings read them (set by tests).
class WorldSynchronizer
{
public:
    // The multiplayer chapter's maps, by index.
    static inline std::vector<std::int32_t> s_mapWorldIds;
    static std::int32_t GetMapCount() { return static_cast<std::int32_t>(s_mapWorldIds.size()); }
    // World id of map i; -1 for an index the chapter does not hold.
    static std::int32_t GetMapWorldId(std::int32_t index)
    {
        return index >= 0 && index < GetMapCount() ? s_mapWorldIds[static_cast<std::size_t>(index)] : -1;
    }
    // Index of the map with that world id, -1 when none.
    static std::int32_t GetMapIndexFromWorldId(std::int32_t worldId)
    {
        for (std::size_t i = 0; i < s_mapWorldIds.size(); ++i)
            if (s_mapWorldIds[i] == worldId)
                return static_cast<std::int32_t>(i);
        return -1;
    }
    std::int32_t GetMatchRank() const { return m_matchRank; }
    std::int32_t GetConnectedPlayerCount() const { return m_connectedPlayers; }
    std::int32_t m_matchRank = 0;
    std::int32_t m_connectedPlayers = 0;

    // Whether the pre-match messages have been passed (the match's world is known).
    bool ProcessPreMatchMessages() const { return m_preMatchPassed; }
    bool m_preMatchPassed = false;
    bool IsCaptureTheFlag() const { return m_captureTheFlag; }
    bool IsServer() const { return m_server; }
    GameObject* GetCarriedFlag(GameObject* character) const
    {
        for (const Carry& carry : m_carries)
            if (carry.carrier == character)
                return carry.flag;
        return nullptr;
    }

    struct Carry
    {
        GameObject* carrier;
        GameObject* flag;
    };
    bool m_captureTheFlag = false;
    bool m_server = false;
    Carry m_carries[4] = {};

    // The score copy an explosion takes and the changes it sends after its
    // damage, and kills reported to the peers (recorded).
    void SnapshotScores() { CallLog::Record("WorldSynchronizer::SnapshotScores"); }
    void SendScoreChanges() { CallLog::Record("WorldSynchronizer::SendScoreChanges"); }
    void SendKill(GameObject* killer, GameObject* victim, bool typeFlag);
    // The match-over test and the top entry of the score table (set by tests).
    bool IsMatchOver() const { return m_matchOver; }
    std::int32_t GetLeadingScore() const { return m_leadingScore; }
    bool m_matchOver = false;
    std::int32_t m_leadingScore = 0;
    // The match statistics, null when the synchroniser keeps none.
    MultiplayerStatsManager* m_stats = nullptr;

    // The synchroniser's connection id: -1 until it has a connection (a
    // server still at -1 is a dedicated server).
    std::int32_t m_connectionId = -1;
};
