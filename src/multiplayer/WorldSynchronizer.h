#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "standin/CallLog.h"

class GameObject;
class MultiplayerStatsManager;
class World;

// The multiplayer synchroniser. What follows first is what room membership uses:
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
    WorldSynchronizer() = default;
    // Over the loaded world (recorded), as the in-game state makes it.
    explicit WorldSynchronizer(World* world) : m_world(world)
    {
        CallLog::Record("WorldSynchronizer::WorldSynchronizer");
    }
    // The in-game state's calls: the match start, the per-frame update with
    // the frame time and the periodic state sent (recorded); whether the match
    // has started (its state is not 0).
    void InitMatch() { CallLog::Record("WorldSynchronizer::InitMatch"); }
    void Update(std::int32_t dt) { CallLog::Record("WorldSynchronizer::Update " + std::to_string(dt)); }
    void SendPeriodicState(std::int32_t dt)
    {
        CallLog::Record("WorldSynchronizer::SendPeriodicState " + std::to_string(dt));
    }
    bool HasMatchStarted() const { return m_matchState != 0; }
    World* m_world = nullptr;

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

    // ---- Game modes: a functional fake of the match as the game-mode
    // events, the timed mode step and the match start use it (set by tests
    // unless said otherwise). Roles and match state: the match host, waiting
    // for players, the end phase, the match state number and the remaining
    // match time (-1 without a time limit). Player records: the state of
    // each player slot's record (kPlayerPlaying while playing) and the local
    // player's index (-1 none). Flags of teams 0 and 1 and the neutral hill
    // flag (team -1), each with its holder, the two flag bases and the hill
    // point. The bomb's owner and reference point, the defusers. Conquest
    // zones with their members, owners and progress timers advanced by ms x
    // a rate, and the points queued for the conquest broadcast. Sabotage
    // devices and the current one's health. VIPs with their replacement
    // timers (-1 stopped) and the candidates the next VIP is chosen from.
    // Team and player scores. Messages to the peers and score-display
    // refreshes are recorded; RequestGameplayMessage declines while
    // m_declineMessages is set.
    static constexpr std::int32_t kPlayerPlaying = 1;
    static constexpr std::int32_t kZoneCount = 3;
    static constexpr std::int32_t kNoTimer = -1;
    bool IsMatchHost() const { return m_matchHost; }
    bool IsWaitingForPlayers() const { return m_waitingForPlayers; }
    bool IsMatchEnded() const { return m_matchEnded; }
    bool IsMatchActive() const { return m_matchState == 1 || m_matchState == 3; }
    std::int32_t GetMatchState() const { return m_matchState; }
    std::int64_t GetMatchTime() const { return m_matchTime; }
    bool IsPlaying(const GameObject* character) const;
    std::int32_t GetLocalPlayerIndex() const { return m_localPlayerIndex; }

    GameObject* GetFlag(std::int32_t team) const { return FlagSlot(team) >= 0 ? m_modeFlags[FlagSlot(team)] : nullptr; }
    GameObject* GetFlagHolder(std::int32_t team) const
    {
        return FlagSlot(team) >= 0 ? m_flagHolders[FlagSlot(team)] : nullptr;
    }
    void SetFlagHolder(std::int32_t team, GameObject* holder)
    {
        if (FlagSlot(team) >= 0)
            m_flagHolders[FlagSlot(team)] = holder;
    }
    GameObject* GetFlagBase(std::int32_t team) const { return team == 0 || team == 1 ? m_flagBases[team] : nullptr; }
    GameObject* GetHillPoint() const { return m_hillPoint; }
    void RefreshFlagPlacement(std::int32_t team);

    GameObject* GetBombOwner() const { return m_bombOwner; }
    void SetBombOwner(GameObject* owner) { m_bombOwner = owner; }
    GameObject* GetBombReference() const { return m_bombReference; }
    bool IsDefuser(const GameObject* character) const;
    void AddDefuser(GameObject* character);
    void RemoveDefuser(const GameObject* character);
    std::int32_t GetDefuserCount() const { return static_cast<std::int32_t>(m_defusers.size()); }

    // Zone members; the count of members in a team; whether the character
    // is a member (zone -1: of any zone, answering the zone index).
    void AddZoneMember(std::int32_t zone, GameObject* character);
    void RemoveZoneMember(std::int32_t zone, const GameObject* character);
    std::int32_t CountZoneMembers(std::int32_t zone, std::int32_t team) const;
    bool IsZoneMember(std::int32_t zone, const GameObject* character) const;
    const std::vector<GameObject*>& GetZoneMembers(std::int32_t zone) const;
    void SetZoneOwnerTeam(std::int32_t zone, std::int32_t team);
    float GetZoneTimer(std::int32_t zone) const { return ValidZone(zone) ? m_zoneTimers[zone] : 0.0f; }
    void SetZoneTimer(std::int32_t zone, float ms)
    {
        if (ValidZone(zone))
            m_zoneTimers[zone] = ms;
    }
    float GetZoneRate(std::int32_t zone) const { return ValidZone(zone) ? m_zoneRates[zone] : 0.0f; }
    void SetZoneRate(std::int32_t zone, float rate)
    {
        if (ValidZone(zone))
            m_zoneRates[zone] = rate;
    }
    void AdvanceZoneTimer(std::int32_t zone, std::int32_t ms)
    {
        if (ValidZone(zone))
            m_zoneTimers[zone] += static_cast<float>(ms) * m_zoneRates[zone];
    }
    void QueueConquestPoint(std::int32_t team);
    bool HasQueuedConquestPoints() const { return m_queuedConquestPoints[0] + m_queuedConquestPoints[1] > 0; }
    // Sends the queued points ("kIncConquestScore") and clears the queue.
    void SendIncConquestScore();
    void SendZoneCapture(std::int32_t zone, std::int32_t team);

    GameObject* GetSabotageDevice() const { return m_sabotageDevice; }
    std::int32_t GetSabotageDeviceHealth() const { return m_sabotageDeviceHealth; }
    // Records the device as done; whether it was done before.
    bool CompleteSabotageDevice(GameObject* device);

    GameObject* GetVIP(std::int32_t team) const { return team == 0 || team == 1 ? m_vips[team] : nullptr; }
    void SetVIP(std::int32_t team, GameObject* character)
    {
        if (team == 0 || team == 1)
            m_vips[team] = character;
    }
    void StartVIPTimer(std::int32_t team)
    {
        if (team == 0 || team == 1)
            m_vipTimers[team] = 0;
    }
    // The first living candidate of the team that is not its VIP; null when none.
    GameObject* ChooseNextVIP(std::int32_t team);

    void AddTeamScore(std::int32_t team, std::int32_t points);
    void AddPlayerScore(GameObject* player, std::int32_t points);
    std::int32_t GetTeamScore(std::int32_t team) const { return team == 0 || team == 1 ? m_teamScores[team] : 0; }
    void UpdateScoreDisplay();
    bool RequestGameplayMessage(GameObject* character, std::int32_t event, std::int32_t value);
    bool RequestGameplayMessage(GameObject* character, std::int32_t event, GameObject* target);

    bool m_matchHost = false;
    bool m_waitingForPlayers = false;
    bool m_matchEnded = false;
    std::int32_t m_matchState = 1;
    std::int64_t m_matchTime = -1;
    std::int32_t m_playerStates[12] = {};
    std::int32_t m_localPlayerIndex = -1;
    GameObject* m_modeFlags[3] = {};
    GameObject* m_flagHolders[3] = {};
    GameObject* m_flagBases[2] = {};
    GameObject* m_hillPoint = nullptr;
    GameObject* m_bombOwner = nullptr;
    GameObject* m_bombReference = nullptr;
    std::vector<GameObject*> m_defusers;
    std::vector<GameObject*> m_zoneMembers[kZoneCount];
    float m_zoneTimers[kZoneCount] = {};
    float m_zoneRates[kZoneCount] = {1.0f, 1.0f, 1.0f};
    std::int32_t m_queuedConquestPoints[2] = {};
    GameObject* m_sabotageDevice = nullptr;
    std::int32_t m_sabotageDeviceHealth = 0;
    std::vector<GameObject*> m_doneSabotageDevices;
    GameObject* m_vips[2] = {};
    std::int32_t m_vipTimers[2] = {kNoTimer, kNoTimer};
    std::vector<GameObject*> m_vipCandidates[2];
    std::int32_t m_teamScores[2] = {};
    std::vector<std::pair<GameObject*, std::int32_t>> m_playerScores;
    std::int32_t m_scoreDisplayUpdates = 0;
    bool m_declineMessages = false;

private:
    // 0 and 1 for the teams, 2 for the hill flag (-1), -1 for anything else.
    static std::int32_t FlagSlot(std::int32_t team) { return team == -1 ? 2 : (team == 0 || team == 1 ? team : -1); }
    static bool ValidZone(std::int32_t zone) { return zone >= 0 && zone < kZoneCount; }

public:
    // Killstreaks on the server: the permission with its player cooldown,
    // team cooldown and match limit (each forbids while above 0, logged),
    // the timing test (the match's time limit in ms, -1 none), the launch
    // record, the launch sent to the peers and a killstreak given back
    // ("kAddKillStreak"), all recorded.
    bool CanPlayerUseKillStreak(GameObject* player, std::int32_t index);
    bool IsKillStreakTimingAllowed(std::int32_t timeAliveMs) const;
    void UseKillStreak(GameObject* player, std::int32_t index);
    void SendKillStreakEvent(GameObject* player, std::int32_t eventType, std::int32_t param);
    void SendAddKillStreak(GameObject* player, std::int32_t index, bool bought);
    std::int32_t m_playerCooldown = 0;
    std::int32_t m_teamCooldown = 0;
    std::int32_t m_killStreakMatchLimit = 0;
    std::int64_t m_timeLimitMs = -1;
    // The lottery messages from a peer: the request (66) changes nothing,
    // the result (67) goes to the world's lottery; both recorded. Answers
    // what the world answered (false for any other message).
    static constexpr std::int32_t kLotteryRequest = 66;
    static constexpr std::int32_t kLotteryResult = 67;
    bool ReceiveLotteryMessage(World* world, std::int32_t message, GameObject* player, std::int32_t value);
    // ---- End of the game-mode fake.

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

    // Network ids, as conditions and network snapshots read them (set by
    // tests): ids 0 to 11 are the player slots (each with its team), ids
    // from 12 on index the other networked objects. A lookup beyond both,
    // or of an empty slot, answers null; an object the synchroniser does
    // not know has no id (-1) and no player team (-1). Conquest zones by
    // object (-1 for none) with the team that captured each (-1 for none),
    // and the bomb.
    static constexpr std::int32_t kPlayerSlots = 12;
    struct PlayerSlot
    {
        GameObject* player = nullptr;
        std::int32_t team = -1;
    };
    PlayerSlot m_playerSlots[kPlayerSlots] = {};
    std::vector<GameObject*> m_networkObjects;
    std::vector<std::pair<GameObject*, std::int32_t>> m_zoneObjects;
    std::vector<std::int32_t> m_zoneOwnerTeams;
    GameObject* m_bomb = nullptr;
    std::int32_t GetNetworkId(const GameObject* object) const;
    GameObject* GetNetworkObject(std::int32_t id) const;
    GameObject* GetPlayer(std::int32_t slot) const
    {
        return slot >= 0 && slot < kPlayerSlots ? m_playerSlots[slot].player : nullptr;
    }
    std::int32_t GetPlayerTeam(const GameObject* character) const;
    std::int32_t GetZoneIndex(const GameObject* object) const;
    std::int32_t GetZoneOwnerTeam(std::int32_t zone) const;
    GameObject* GetBomb() const { return m_bomb; }
    // The bomb-site objects set back when the World stops the bomb sounds
    // (recorded).
    void ResetBombSites() { CallLog::Record("WorldSynchronizer::ResetBombSites"); }
    // The synchroniser's connection id: -1 until it has a connection (a
    // server still at -1 is a dedicated server).
    std::int32_t m_connectionId = -1;

    // A character's life in the match: the respawn request (answering
    // m_respawnAllowed), the respawn announced, the spawn sound and the end
    // of a tag (recorded); the per-team test of the game mode (teams listed
    // in m_modeTeams pass).
    bool RequestRespawn(GameObject* character);
    void ConfirmRespawn(GameObject* character);
    void PlaySpawnSound(GameObject* character);
    void RemoveTaggedPlayer(GameObject* character);
    bool IsModeTeam(std::int32_t team) const;
    bool m_respawnAllowed = true;
    std::vector<std::int32_t> m_modeTeams;

    // ---- The end of a match: whether the result is announced silently and
    // the local player won, the map the vote chose, the match result (the
    // winner's network id, the winning record's value, the two team scores
    // and each player's entry by network id, with or without a score) and
    // the players' names (all set by tests); refreshing the result, starting
    // the next match and sending the match state to a peer (255: every
    // one) are recorded.
    struct PlayerResult
    {
        bool hasScore = true;
        std::int32_t score = 0;
    };
    struct MatchResult
    {
        std::int32_t winnerNetworkId = -1;
        std::int32_t winningValue = 0;
        std::int32_t teamScores[2] = {};
        std::map<std::int32_t, PlayerResult> players;
    };
    bool IsResultSilent() const { return m_resultSilent; }
    bool IsWinner() const { return m_winner; }
    std::int32_t GetNextMatchMapIdFromVote() const { return m_votedMap; }
    void StartNextMatch() { CallLog::Record("WorldSynchronizer::StartNextMatch"); }
    void SendMatchState(std::int32_t peer)
    {
        CallLog::Record("WorldSynchronizer::SendMatchState " + std::to_string(peer));
    }
    void RefreshMatchResult() { CallLog::Record("WorldSynchronizer::RefreshMatchResult"); }
    const MatchResult& GetMatchResult() const { return m_matchResult; }
    // Null for a network id the result does not hold.
    const PlayerResult* GetPlayerResult(std::int32_t networkId) const
    {
        auto found = m_matchResult.players.find(networkId);
        return found == m_matchResult.players.end() ? nullptr : &found->second;
    }
    // Null for an object without a name.
    const char* GetPlayerName(const GameObject* player) const
    {
        auto found = m_playerNames.find(player);
        return found == m_playerNames.end() ? nullptr : found->second.c_str();
    }
    bool m_resultSilent = false;
    bool m_winner = false;
    std::int32_t m_votedMap = 0;
    MatchResult m_matchResult;
    std::map<const GameObject*, std::string> m_playerNames;
};
