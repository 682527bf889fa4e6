#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zanith/core/vector3d.h"
#include "progression/MatchResult.h"
#include "progression/MultiplayerMaps.h"
#include "multiplayer/MatchState.h"
#include "progression/PlayerInfo.h"

class Character;
class Comms;
class DataStream;
class GameObject;
class Grenade;
class MultiplayerMatchSettings;
class MultiplayerStatsManager;
class ProgressBar;
class SyncContext;
class World;

// The synchroniser of one multiplayer match: the twelve player slots (each
// a participant's character and public record), the level's other network
// objects, the match state the server distributes and the next-map vote.
// It turns game events into small messages (a one-byte id, then the body,
// little-endian) and applies the messages that arrive; the server is
// authoritative, clients report what their player does and apply what the
// server says. Everything outside it (transport, settings, in-game state,
// world characters, HUD, menus, sounds) is reached through SyncContext.
//
// Every message from a peer is outside input: a decoder checks the length
// of its fixed part before applying anything, reads variable parts only up
// to the end of the message, and checks that the sender may send it (the
// server derives the sender's slot from its device, slot = device + 1).
// Main thread only.
class WorldSynchronizer
{
public:
    static constexpr std::int32_t kPlayerSlots = 12;
    static constexpr std::int32_t kFirstObjectId = 12;
    static constexpr std::int32_t kMessageBufferSize = 1010;
    static constexpr std::uint8_t kMessageCount = 72;
    static constexpr std::int32_t kOutfitCount = 12;
    static constexpr std::int32_t kTeamSize = 6;
    // Initial-flag bit of the level's other network objects.
    static constexpr std::uint32_t kNetworkObjectFlag = 0x400000;
    // The dedicated server quits after this long without a client.
    static constexpr std::int32_t kNoClientTimeoutMs = 120000;
    static constexpr std::int32_t kWorldStateIntervalMs = 50;
    static constexpr std::int32_t kVoteClockMs = 5000;
    static constexpr std::int32_t kRoomMaxAvatarRequests = 20;

    enum MessageId : std::uint8_t
    {
        kRequestSettings = 0,
        kSyncSettings = 1,
        kSyncPlayerInfo = 2,
        kSyncMatchState = 3,
        kSyncWorldStates = 4,
        kHit = 5,
        kRespawnRequest = 6,
        kRespawn = 7,
        kConfirmRespawn = 8,
        kThrowGrenade = 9,
        kThrowRocket = 10,
        kThrowRocketAtTarget = 11,
        kDisconnect = 12,
        kSyncWeaponSettings = 13,
        kNextMatch = 14,
        kStopMatchRequest = 15,
        kRequestMatchState = 16,
        kAntiCheatReport = 17,
        kAttachStickyGrenade = 18,
        kTag = 19,
        kAddKillStreak = 20,
        kRequestChangeTeam = 21,
        kStartMatch = 22,
        kUpdatePlayerRank = 23,
        kKickOutPlayer = 24,
        kSyncPlayerXp = 25,
        kCorruptedProfile = 26,
        kTagPlayer = 27,
        kCaptureZone = 28,
        kIncConquestScore = 29,
        kIncKotHScore = 30,
        kStartRadarSatellite = 50,
        kNextMatchVote = 68,
        kSetMatchHost = 69,
        kReportPlayer = 70,
        kVoiceChatRoom = 71,
    };

    // One participant: its character (null: empty slot; the world owns it),
    // its public record and whether its avatar may be requested.
    struct PlayerSlot
    {
        GameObject* player = nullptr;
        PlayerInfo info;
        bool avatar = false;
        // Where the log last said the peer's character stands (see
        // SayWherePeerStands).
        bool placeSaid = false;
        float saidX = 0.0f;
        float saidZ = 0.0f;
    };

    // The vote for the next map: 2 bits per slot (0 none, 1 another map, 2
    // the proposed one) and the proposed map index.
    struct NextMapVote
    {
        std::uint32_t votes = 0;
        std::int32_t m_worldId = 0;
        std::int32_t Get(std::int32_t slot) const { return static_cast<std::int32_t>(votes >> (2 * slot) & 3); }
        void Set(std::int32_t slot, std::int32_t vote)
        {
            votes = (votes & ~(3u << (2 * slot))) | (static_cast<std::uint32_t>(vote & 3) << (2 * slot));
        }
    };

    // The multiplayer chapter's maps, by index (MultiplayerMaps).
    static inline std::vector<std::int32_t>& s_mapWorldIds = MultiplayerMaps::s_worldIds;
    static std::int32_t GetMapCount() { return MultiplayerMaps::GetCount(); }
    // World id of map i; -1 for an index the chapter does not hold.
    static std::int32_t GetMapWorldId(std::int32_t index) { return MultiplayerMaps::GetWorldId(index); }
    // Index of the map with that world id, -1 when none.
    static std::int32_t GetMapIndexFromWorldId(std::int32_t worldId)
    {
        return MultiplayerMaps::GetIndexFromWorldId(worldId);
    }

    // Asks the transport for this device's slot (-1 without one).
    WorldSynchronizer() : WorldSynchronizer(nullptr) {}
    explicit WorldSynchronizer(World* world);
    ~WorldSynchronizer();
    WorldSynchronizer(const WorldSynchronizer&) = delete;
    WorldSynchronizer& operator=(const WorldSynchronizer&) = delete;

    // ---- Roles.
    static bool IsServer();
    static bool IsClient();
    static bool IsMatchHost();
    static bool IsOnline();
    bool IsWaitingForPlayers() const;
    // A server without a local player.
    bool IsDedicatedServer() const { return IsServer() && m_localSlot == -1; }

    // ---- Network ids.
    std::int32_t GetNetworkId(const GameObject* object) const;
    GameObject* GetNetworkObject(std::int32_t id) const;
    GameObject* LookUpNetworkObject(std::int32_t id) const;
    void EncodeNetworkObject(DataStream& stream, const GameObject* object) const;
    GameObject* DecodeNetworkObject(DataStream& stream) const;
    static void EncodePosition(DataStream& stream, const zanith::core::vector3df& position);
    static void DecodePosition(zanith::core::vector3df& position, DataStream& stream);
    GameObject* GetPlayer(std::int32_t slot) const
    {
        return slot >= 0 && slot < kPlayerSlots ? m_playerSlots[slot].player : nullptr;
    }

    // ---- Dispatch and update.
    void ProcessMessages(std::int32_t dt);
    // The gate of every hit in a match: the server lets through the hits of
    // a running match on a living player in a slot (a dead attacker's only
    // for sources 1 to 3 or a launcher); a client lets through the hits
    // that arrive while it dispatches messages, and sends its own to the
    // server as "kHit" (false).
    bool ProcessHit(GameObject* victim, GameObject* attacker, float damage, std::int32_t id, std::int32_t kind);
    bool IsInPlayerSlot(const GameObject* object) const;
    // The match clock runs (the match is being played).
    bool IsMatchRunning() const { return m_matchState.state == MatchState::kPlaying; }
    static bool ProcessPreMatchMessages();
    void Update(std::int32_t dt);
    void UpdateWorldStateSync(std::int32_t dt);

    // ---- Accessors.
    std::int16_t GetTeamScore(std::int32_t team) const
    {
        return team == 0 || team == 1 ? m_matchState.teamScores[team] : 0;
    }
    std::int32_t GetLocalTeam() const;
    std::uint32_t GetPlayerCount() const;
    static bool IsPlayerConnected(std::int32_t slot);
    static bool IsTeamFull(std::int32_t side, std::int32_t count) { return count > kTeamSize - 1; }
    void TakeOutfit(std::int32_t outfit);
    void ReleaseOutfit(std::int32_t outfit);
    void ResetNetworkObjects();
    std::uint32_t GetPlayerRelationTextId(const GameObject* character) const;
    static std::int32_t GetTeamNameText(std::int32_t side);
    std::int32_t GetLocalTeamNameText() const { return GetTeamNameText(GetLocalTeam()); }
    MatchPlayerStats* GetStats(std::int32_t slot)
    {
        return slot >= 0 && slot < kPlayerSlots ? &m_matchState.players[slot] : nullptr;
    }

    // ---- Match flow.
    bool IsMatchOver();
    std::int32_t GetScoreboardChangeCount() const { return m_scoreDisplayUpdates; }
    bool IsMatchDecided() const { return m_matchState.state == MatchState::kDecided; }
    bool IsMatchEnded() const { return m_matchState.state == MatchState::kBetweenMatches; }
    std::int64_t GetMatchTime() const;
    bool IsClientPhaseDecidedOnJoin() const { return m_clientPhase == 1; }
    bool IsClientPhaseBetweenMatches() const { return m_clientPhase == 2; }
    std::int32_t GetMatchState() const { return m_matchState.state; }
    bool IsMatchActive() const { return m_matchState.state == 1 || m_matchState.state == 3; }
    bool HasMatchStarted() const { return m_matchState.state != 0; }

    void SetUpMatch();
    void StartNewMatch();
    void BeginMatch();
    void StopMatch();
    void RegisterKill(GameObject* killer, GameObject* victim, bool headshot);
    void AddSecondTeamPoint();
    void AddPlayerScore(GameObject* player, std::int32_t points);
    bool IsLeadTied() const;
    bool IsTiedAtTimeLimit() const;
    std::int32_t GetLeaderScore() const;
    void EvaluateNextMatchVotes();
    void ResetNextMatchVote();
    std::int32_t GetNextMatchMapIdFromVote();
    // The next-match vote's slots holding a value (1 against, 2 for), and
    // whether the vote is decided: more than 5 of either.
    static constexpr std::int32_t kVoteSlots = 16;
    std::int32_t CountNextMatchVotes(std::int32_t value) const
    {
        std::int32_t count = 0;
        for (std::int32_t slot = 0; slot < kVoteSlots; ++slot)
            if (m_nextMatchVote.Get(slot) == value)
                ++count;
        return count;
    }
    bool IsNextMatchVoteDecided() const { return CountNextMatchVotes(2) > 5 || CountNextMatchVotes(1) > 5; }
    // Keeps a match that play has ended: a decided one in the profile's
    // match history and, off-line, the settings saved. On a client after
    // every accepted match state; on every side once the end is handled.
    void RecordMatchResult();
    void UpdateScoreDisplay();
    void RequestNextMatch();
    void SendStartMatch();
    void SendStopMatchRequest();
    void SendMyNextMatchVote(std::int32_t vote);

    // ---- Player records and membership.
    PlayerInfo* GetPlayerInfo(const GameObject* character);
    std::int32_t GetPlayerRank(GameObject* character);
    std::int32_t GetPlayerVeteranRank(GameObject* character);
    std::int32_t GetPlayerDisplayRank(GameObject* character);
    // The record's kill signature; 0 for a character without a slot.
    std::int32_t GetPlayerKillSignatureText(const GameObject* character);
    std::int32_t GetPlayerKillSignaturePicture(const GameObject* character);
    std::int32_t GetPlayerKillSignatureSound(const GameObject* character);
    std::int32_t GetPlayerKillSignatureBackground(const GameObject* character);
    static std::int32_t ComputeDisplayRank(std::int32_t rank, std::int32_t veteranRank, std::int32_t rankCount);
    std::int32_t GetPlayerTeam(const GameObject* character) const;
    // Whether the character's slot takes part in the match (its connection
    // state is 1): set by the server's spawn, carried to the clients by the
    // match state, cleared by the unspawn. The world's mode events take
    // only such players.
    bool IsPlayerInMatch(const GameObject* character) const;
    void UpdateTeamRelations();
    void PlayTeamTheme();
    void SpawnPlayer(std::int32_t slot, bool local, std::int32_t team);
    void UnspawnPlayer(std::int32_t slot, bool withNotice);
    void ChangePlayerOutfit(std::int32_t slot);
    std::int32_t PickFreeOutfit(std::int32_t team);
    std::int32_t ChooseTeamForNewPlayer(std::int32_t slot) const;
    void RequestChangeTeam(GameObject* character, std::int32_t team);
    void KickOutPlayer(GameObject* character);
    void SendUpdatePlayerRank(std::int32_t slot, std::int32_t rank);
    static void DisconnectDevice(std::int32_t device);
    void FillLocalPlayerInfo();
    // The name the host gives a player without one of its own: the
    // localised default name and the slot's number from 1 ("Player 2").
    static void NameBySlot(PlayerInfo& info, std::int32_t slot);
    // The rank the online room publishes: the occupied slots' ranks (a
    // veteran's as its veteran rank times the number of ranks) averaged,
    // then read as experience in the rank table.
    std::int32_t GetRoomRankValue() const;

    // ---- Senders (the server's player records, match state and next
    // match go to every client unless a device is given).
    static void SendRequestSettings();
    static void SendSyncSettings(std::int32_t device);
    void SendSyncPlayerInfo();
    void SendSyncMatchState(std::int32_t device = 255);
    void SendNextMatch();
    void SendDisconnect(bool reliable);
    void SendSetMatchHost(GameObject* character);
    void SendReportPlayer(GameObject* character);
    static void SendVoiceChatRoom(const char* name, std::int32_t length);
    void SendSyncPlayerXp(GameObject* character);
    void SendKickOutPlayer(std::int32_t device);
    // Combat's weapon settings to a client (its own Part; nothing here).
    void SendWeaponSettings(std::int32_t device);

    // ---- Fields.
    World* m_world = nullptr;
    std::int32_t m_localSlot = -1;
    std::int32_t m_worldStateTimer = 0;
    PlayerSlot m_playerSlots[kPlayerSlots] = {};
    std::vector<GameObject*> m_networkObjects;
    std::uint32_t m_playerSlotCount = 0;
    MatchState m_matchState;
    std::int32_t m_playerKillCounts[kPlayerSlots] = {};
    std::int32_t m_teamKillCounts[2] = {};
    bool m_scoreSnapshotValid = false;
    std::int32_t m_clientPhase = 0;
    bool m_processingMessages = false;
    std::int32_t m_noClientTimer = 0;
    bool m_matchResultDirty = true;
    // The match statistics: set-up points them at the ones it makes.
    MultiplayerStatsManager* m_stats = nullptr;
    std::uint32_t m_freeOutfitMask = 0xFFF;
    bool m_waitingForPlayers = false;
    bool m_spawnConfirmed[kPlayerSlots] = {};
    std::int32_t m_lastNextMatchRequest = -1;
    NextMapVote m_nextMatchVote;
    // Whether the local team leads, for the lead-change sounds (-1 unknown).
    std::int32_t m_localTeamLeads = -1;
    // The player slots that the free-for-all score bars 0 and 1 show (-1
    // none), for the result's bar order.
    std::int32_t m_scoreBarSlots[2] = {-1, -1};
    bool m_tieShown = false;
    // The conquest zones as the match state carries them: capture values
    // by team and zone, and each zone's time value and time stamp.
    std::int16_t m_zoneCapture[2][3] = {};
    std::int32_t m_zoneTimeValues[3] = {};
    std::int64_t m_zoneTimeStamps[3] = {};

    static std::uint8_t s_messageBuffer[kMessageBufferSize];
    static bool s_requestedMatchSettings;

    // The sensor zones (metatype 2220) of the match, in the order they were
    // collected; an entry may be null. Past the table nothing is kept.
    static constexpr std::int32_t kMaxSensorZones = 12;
    GameObject* GetSensorZone(std::int32_t index) const
    {
        return index >= 0 && index < m_sensorZoneCount ? m_sensorZones[index] : nullptr;
    }
    std::int32_t GetSensorZoneCount() const { return m_sensorZoneCount; }
    GameObject* m_sensorZones[kMaxSensorZones] = {};
    std::int32_t m_sensorZoneCount = 0;

private:
    // The one way out: logs the send and hands the bytes to the transport
    // (device 255 every client, 0 the server).
    static void Send(std::int32_t size, const char* name, std::int32_t device, bool reliable);
    static void SendLogged(std::int32_t size, const char* line, std::int32_t device, bool reliable);
    static MultiplayerMatchSettings& Settings();
    static SyncContext& Context();
    static Comms* Transport();
    // The bytes of a received message after the read position; whether at
    // least that many are left (else one log line for the dropped message).
    static std::int64_t BytesLeft(DataStream& stream);
    static bool HasBytes(DataStream& stream, std::int64_t bytes, const char* message);
    // The next message queued before the pass began (end: the write
    // position noted then); false when there is none.
    static bool TakeMessage(Comms& comms, std::uint32_t end, std::uint8_t*& payload, std::uint32_t& length,
                            std::uint8_t& device);

    // Decoders; each answers false for a message it dropped.
    bool DecodeRequestSettings(DataStream& stream, std::int32_t device);
    bool DecodeSyncSettings(DataStream& stream, std::int32_t device);
    bool DecodeSyncPlayerInfo(DataStream& stream, std::int32_t device, const MatchState* previous);
    bool DecodePlayerInfo(DataStream& stream, std::int32_t device, const MatchState* previous, bool& seen,
                          std::int32_t& slot);
    bool DecodeSyncMatchState(DataStream& stream, std::int32_t device);
    bool DecodeNextMatch(DataStream& stream, std::int32_t device);
    bool DecodeStopMatchRequest(DataStream& stream, std::int32_t device);
    bool DecodeRequestMatchState(DataStream& stream, std::int32_t device);
    bool DecodeStartMatchRequest(DataStream& stream, std::int32_t device);
    bool DecodeNextMatchVote(DataStream& stream, std::int32_t device);
    bool DecodeDisconnect(DataStream& stream, std::int32_t device);
    bool DecodeRequestChangeTeam(DataStream& stream, std::int32_t device);
    bool DecodeUpdatePlayerRank(DataStream& stream, std::int32_t device);
    bool DecodeKickOutPlayer(DataStream& stream, std::int32_t device);
    bool DecodeSyncPlayerXp(DataStream& stream, std::int32_t device);
    bool DecodeCorruptedProfile(DataStream& stream, std::int32_t device);
    bool DecodeSetMatchHost(DataStream& stream, std::int32_t device);
    bool DecodeReportPlayer(DataStream& stream, std::int32_t device);
    static bool DecodeVoiceChatRoom(DataStream& stream, std::int32_t device);
    // A respawn waits (false) while it names a later match or an object
    // not there yet; its placement is combat's.
    bool DecodeRespawn(DataStream& stream);
    // A character placed here (by the server's choice, or by its word) keeps
    // the placement in its network state record until its device's states
    // take over.
    static void HoldAtPlacement(GameObject& object);
    // Combat, the game modes and the events decode the other ids.
    bool DecodeOther(std::uint8_t id, DataStream& stream, std::int32_t device);

    void EncodeSyncMatchStateBody(DataStream& stream);
    // The conquest zones' block of modes 4 and 9 (39 bytes).
    void EncodeZoneBlock(DataStream& stream) const;
    void DecodeZoneBlock(DataStream& stream);
    void EncodeSyncPlayerInfoBody(DataStream& stream, bool allSlots);
    void EncodeNextMatchVoteBody(DataStream& stream) const;
    void ReadServerVote(DataStream& stream);
    // The sender's player slot on the server, -1 when the device has none.
    std::int32_t SenderSlot(std::int32_t device) const;
    // Whether the device may send what only the match host sends.
    bool IsHostDevice(std::int32_t device) const;
    bool EvaluateEndConditions();
    void Decide(std::uint8_t state);
    // On the server, a decided or stopped match is not told until its end's
    // points are counted: the kill that decides it earns its points after
    // the decision, and the winners' awards come with the in-game state's
    // end-of-match update of the same frame (SendMatchState). A state
    // asked for meanwhile is owed to every client; without that update the
    // hold ends after a few synchroniser updates.
    static constexpr std::int32_t kFinalStateHoldUpdates = 2;
    bool HoldsFinalState() const;
    void AgeFinalStateHold();
    std::int32_t m_finalStateHold = 0;
    bool m_finalStateOwed = false;
    void RecomputeFreeOutfits(bool skipLocal);
    void RefreshSlotCount();
    void LogPlayerStats() const;
    void RestartOrLoad();
    void ApplyClockToHud();
    bool IsTeamMode() const;
    std::int32_t CountTeam(std::int32_t team) const;
    std::unique_ptr<MultiplayerStatsManager> m_ownedStats;

public:
    // ---- What the match settings publish of the room: the rank value of
    // its players (GetRoomRankValue) and the number of player slots that
    // hold a player. Capture the flag is game mode 2; a character carries
    // the flag (a team's or the hill's) whose holder it is, which the rooms
    // take along with their carrier.
    std::int32_t GetMatchRank() const { return GetRoomRankValue(); }
    std::int32_t GetConnectedPlayerCount() const { return static_cast<std::int32_t>(GetPlayerCount()); }
    static bool IsCaptureTheFlag();
    // Null for a character that carries no flag.
    GameObject* GetCarriedFlag(const GameObject* character) const;

    // ---- Game modes: the roles and state the game-mode events, the timed
    // mode step and the match start read. The local player's index is this
    // device's slot (-1 none). Flags of teams 0 and 1 and the neutral hill
    // flag (team -1), each with its holder, the two flag bases and the hill
    // point. The bomb's owner and reference point, the defusers. Conquest
    // zones with their members, owners and point timers advanced by ms x a
    // rate, and the points queued for the conquest broadcast. Sabotage
    // devices and the current one's health. VIPs with their replacement
    // timers (-1 stopped). Team scores. RequestGameplayMessage declines
    // an event of another mode, any event once the match is over or without
    // a link, and a client's request, which waits for the server's answer.
    static constexpr std::int32_t kZoneCount = 3;
    static constexpr std::int32_t kNoTimer = -1;
    std::int32_t GetLocalPlayerIndex() const { return m_localSlot; }

    GameObject* GetFlag(std::int32_t team) const { return FlagSlot(team) >= 0 ? m_modeFlags[FlagSlot(team)] : nullptr; }
    GameObject* GetFlagHolder(std::int32_t team) const
    {
        return FlagSlot(team) >= 0 ? m_flagHolders[FlagSlot(team)] : nullptr;
    }
    // The holder is also the flag's own (its network state carries it).
    void SetFlagHolder(std::int32_t team, GameObject* holder);
    GameObject* GetFlagBase(std::int32_t team) const { return team == 0 || team == 1 ? m_flagBases[team] : nullptr; }
    GameObject* GetHillPoint() const { return m_hillPoint; }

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
    // A random candidate of the team for its VIP (see ChooseNewVip), which
    // the world's new-VIP event then makes the VIP; null when none.
    GameObject* ChooseNextVIP(std::int32_t team);
    // A client's VIP slots follow the VIP bit of the players' states in the
    // server's world states, so that a client that joined after an
    // election (or missed its event) names the VIPs the server names.
    void FollowVipState(std::int32_t slot, Character& character);

    void AddTeamScore(std::int32_t team, std::int32_t points);
    bool RequestGameplayMessage(GameObject* character, std::int32_t event, std::int32_t value);
    bool RequestGameplayMessage(GameObject* character, std::int32_t event, GameObject* target);

    // ---- Placed killstreak and perk objects, radar sweeps.
    // Server only: moves the pooled object to the position, re-activates it
    // and makes the launcher both its launcher (whose kills and enemies it
    // counts as) and its multiplayer owner (the holder the network state
    // carries); sends nothing itself. Also the kTag decoder's placement.
    void SpawnNetworkObject(const zanith::core::vector3df& position, GameObject* object, GameObject* launcher);
    // Server only: starts the sweep (kinds 0 to 2) here, then tells every
    // peer (message 50: launcher, kind).
    bool SendStartRadarSatellite(GameObject* launcher, std::int32_t type);
    // The sweep for the launcher's side: in a team mode every player slot of
    // the launcher's team, else the launcher alone.
    bool StartRadarSatellite(GameObject* launcher, std::int32_t type);
    bool StopRadarSatellite(GameObject* launcher, std::int32_t type);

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
    // Counts the score display's refreshes, which follow every change of
    // the scores: the HUD re-sends the scoreboard when it moves.
    std::int32_t m_scoreDisplayUpdates = 0;

private:
    // 0 and 1 for the teams, 2 for the hill flag (-1), -1 for anything else.
    static std::int32_t FlagSlot(std::int32_t team) { return team == -1 ? 2 : (team == 0 || team == 1 ? team : -1); }
    static bool ValidZone(std::int32_t zone) { return zone >= 0 && zone < kZoneCount; }

public:
    // Killstreaks on the server: the permission, answered from the launch
    // records against the killstreak table's team cooldown, player cooldown
    // and match limit (each refusal logged), the timing test (against the
    // match settings' time limit), the launch record, the launch sent to the
    // peers and a killstreak given back ("kAddKillStreak").
    bool CanPlayerUseKillStreak(GameObject* player, std::int32_t index);
    bool IsKillStreakTimingAllowed(std::int32_t timeAliveMs) const;
    void UseKillStreak(GameObject* player, std::int32_t index);
    void SendKillStreakEvent(GameObject* player, std::int32_t eventType, std::int32_t param);
    // The lottery messages from a peer: the request (66) changes nothing,
    // the result (67) goes to the world's lottery. Answers what the world
    // answered (false for any other message).
    static constexpr std::int32_t kLotteryRequest = 66;
    static constexpr std::int32_t kLotteryResult = 67;
    bool ReceiveLotteryMessage(World* world, std::int32_t message, GameObject* player, std::int32_t value);
    // What the HUD's radar and mode widgets read: the active sabotage
    // device, the first of m_sabotageDevices (below) that is enabled with
    // health left (-1 and null when none); a conquest zone's members of a
    // team (whether it is contested and its object: IsZoneContested and
    // GetZoneObject below); whether a team owns zone 0 with players in it
    // (mode 9's radar zone); the placed objects and the network objects the
    // radar shows as devices. The placed objects are those the server spawns
    // for a player's killstreak or perk (SpawnNetworkObject), each once,
    // until a new match deactivates the network objects.
    std::vector<GameObject*> m_deployedObjects;
    std::int32_t GetDeviceCount() const { return static_cast<std::int32_t>(m_sabotageDevices.size()); }
    std::int32_t GetActiveDeviceIndex() const;
    GameObject* GetActiveDevice() const;
    // The bomb sites the HUD marks are the mode's bomb zones.
    const std::vector<GameObject*>& GetBombSites() const { return m_bombZones; }
    std::int32_t GetZoneTeamCount(std::int32_t team, std::int32_t zone) const { return CountZoneMembers(zone, team); }
    bool TeamHoldsRadarZone(std::int32_t team) const;
    const std::vector<GameObject*>& GetDeployedObjects() const { return m_deployedObjects; }
    const std::vector<GameObject*>& GetNetworkObjects() const { return m_networkObjects; }

    // The score copy an explosion takes and the changes it sends after its
    // damage; a kill the server counts and tells every client of.
    void SnapshotScores();
    void SendScoreChanges();
    void SendKill(GameObject* killer, GameObject* victim, bool typeFlag);
    // A hand or launched grenade thrown ("kThrowGrenade", 31 bytes) and a
    // rocket fired ("kThrowRocket", 26 bytes, 27 with a target): the server
    // tells every client, a client tells the server. False, and nothing
    // sent, without a transport or for a thrower whose actions reach this
    // machine by message (a living human player); the caller then drops
    // its own projectile. The server places an object that a character
    // launched at the character and spawns it on every peer.
    bool SendThrowGrenade(std::int32_t metatype, GameObject* thrower, const zanith::core::vector3df& position,
                          const zanith::core::vector3df& velocity, std::int32_t fuseMs);
    bool SendThrowRocket(GameObject* shooter, GameObject* target, const zanith::core::vector3df& start,
                         const zanith::core::vector3df& direction);
    void SpawnNetworkObjectAtOwner(GameObject* object, GameObject* owner);
    // Network ids, as conditions and network snapshots read them: ids 0 to
    // 11 are the player slots (each with its team), ids from 12 on index
    // the other networked objects. A lookup beyond both, or of an empty
    // slot, answers null; an object the synchroniser does not know has no
    // id (-1) and no player team (-1). The conquest zones of the mode's set
    // by object, as collected at set-up (-1 for any other object), with the
    // team that captured each (-1 for none; the world's capture and the
    // server's zone block set it), and the bomb.
    std::vector<std::pair<GameObject*, std::int32_t>> m_zoneObjects;
    std::vector<std::int32_t> m_zoneOwnerTeams;
    GameObject* m_bomb = nullptr;
    std::int32_t GetZoneIndex(const GameObject* object) const;
    std::int32_t GetZoneOwnerTeam(std::int32_t zone) const;
    GameObject* GetBomb() const { return m_bomb; }

    // A character's life in the match: the respawn request and its
    // confirmation (see the respawn block below), the spawn sound and the
    // end of a tag; the per-team test of conquest on the second zone set
    // (mode 9): the team owns zone 2, whose capture fills its players'
    // ammunition (false in every other mode).
    bool RequestRespawn(GameObject* character);
    void ConfirmRespawn(GameObject* character);
    void PlaySpawnSound(GameObject* character);
    void RemoveTaggedPlayer(GameObject* character);
    // The tag list: the first slot that is empty or already holds the
    // character takes it; false when all slots hold others.
    static constexpr std::int32_t kTagSlots = 11;
    bool AddTaggedPlayer(GameObject* character);
    GameObject* m_taggedPlayers[kTagSlots] = {};
    bool IsModeTeam(std::int32_t team) const;

    // ---- The end of a match: whether the result is announced and
    // whether the local player won (IsWinner of its character), the match
    // result as the end of a match reads it (the first-ranked player's
    // network id and objective points, the two team scores and each ranked
    // player's score by network id, rebuilt with the ranked result) and the
    // players' names; refreshing the ranked result from the match state,
    // starting the next match and sending the match state to a peer (255:
    // every one).
    struct PlayerResult
    {
        bool hasScore = true;
        std::int32_t score = 0;
    };
    struct MatchResultView
    {
        std::int32_t winnerNetworkId = -1;
        std::int32_t winningValue = 0;
        std::int32_t teamScores[2] = {};
        std::map<std::int32_t, PlayerResult> players;
        // The free-for-all score widget's order: set when the player on
        // score bar 1 ranks above the one on bar 0 (level kills that fewer
        // deaths break), so that the widget shows bar 1 first.
        bool barOneFirst = false;
    };
    // No rule of the match makes a result silent: every result is announced.
    bool IsResultSilent() const { return m_resultSilent; }
    bool IsWinner() { return IsWinner(GetPlayer(m_localSlot)); }
    // The in-game state's names for beginning play once the between-matches
    // clock has run out and for telling the match state.
    void StartNextMatch() { BeginMatch(); }
    // The in-game state tells the match state once it has counted the
    // points of the end (the winners' awards): a decided match held back
    // since its decision goes to every client with them.
    void SendMatchState(std::int32_t peer);
    void RefreshMatchResult();
    const MatchResultView& GetMatchResultView()
    {
        GetMatchResult();
        m_matchResult.barOneFirst = BarOneLeads();
        return m_matchResult;
    }
    // Null for a network id the result does not rank.
    const PlayerResult* GetPlayerResult(std::int32_t networkId)
    {
        GetMatchResult();
        auto found = m_matchResult.players.find(networkId);
        return found == m_matchResult.players.end() ? nullptr : &found->second;
    }
    // A participant's name is the one in its slot's record, as every device
    // has it. Null for an object outside the slots or a record without a
    // name.
    const char* GetPlayerName(const GameObject* player) const
    {
        for (std::uint32_t slot = 0; player != nullptr && slot < m_playerSlotCount && slot < kPlayerSlots; ++slot)
            if (m_playerSlots[slot].player == player && m_playerSlots[slot].info.GetName()[0] != '\0')
                return m_playerSlots[slot].info.GetName();
        return nullptr;
    }
    MatchResultView m_matchResult;

    // ---- Combat messages.
    // "kHit" (7 bytes): victim, attacker, damage type, the damage in tenths
    // (truncated toward zero) and the attacker's current weapon index.
    void EncodeHit(DataStream& stream, GameObject* victim, GameObject* attacker, float damage,
                   std::int32_t damageType) const;
    // "kTagPlayer" to every client, the tagger's client included.
    void SendTagPlayer(GameObject* tagged, GameObject* tagger);
    void EncodeTagPlayer(DataStream& stream, GameObject* tagged, GameObject* tagger) const;
    // Whether the object is the character or something it threw, fired or
    // called in (its owner or launcher).
    static bool IsActingFor(const GameObject* object, const GameObject* character);
    // The twelve grenade types a one-byte kind selects: the kind of a type
    // (-1 none) and the type of a kind (-1 outside 0 to 11); kinds 4 and 10
    // stick.
    static std::int32_t GetGrenadeKindIndex(std::int32_t type);
    static std::int32_t GetGrenadeKindType(std::int32_t index);
    static bool IsStickyGrenadeKind(std::int32_t index) { return index == 4 || index == 10; }

private:
    // Combat's decoders; device is the sender's.
    bool DecodeHit(DataStream& stream, std::int32_t device);
    bool DecodeConfirmRespawn(DataStream& stream, std::int32_t device);
    bool DecodeTag(DataStream& stream, std::int32_t device);
    bool DecodeTagPlayer(DataStream& stream, std::int32_t device);
    // On the server: whether the sender's own character is the object or
    // acts through it; a client's messages come only from the server and
    // pass.
    bool SenderActsFor(std::int32_t device, const GameObject* object) const;

public:
    // ---- World states (message 4, sent unreliably every 50 ms): the match
    // id, then entries of a one-byte network id and that object's network
    // state. A client writes its own slot only; the server every occupied
    // slot and every active network object. A reader knows an entry's size
    // only from its own copy of the object, so every read is checked against
    // the message end and decoding stops at the first entry it cannot size.
    void EncodeSyncWorldSates(DataStream& stream);
    void EncodePlayerState(std::int32_t slot, DataStream& stream);
    void EncodeObjectState(std::int32_t index, DataStream& stream);
    // device is the sender's.
    void DecodeSyncWorldSates(DataStream& stream, std::int32_t device);
    // False when the entry does not fit in what is left of the message.
    bool DecodePlayerState(std::int32_t slot, DataStream& stream, bool fromSender = true);
    // The log says where another participant's character stands as its
    // states move it: once when first placed, then each time it has gone a
    // step (kPlaceSaidStep units) from the place last said.
    void SayWherePeerStands(std::int32_t slot, const GameObject& character);
    // False when the object is unknown (its size is then unknown) or its
    // state does not fit in the message.
    bool DecodeObjectState(std::int32_t index, DataStream& stream);
    // The peer that runs an object's rules writes its network state: on the
    // server every network object other than a character (characters write
    // theirs by their own rule), on a client none.
    void MarkNetworkObjectWriters();
    // Writes the kill counts taken before the entries were read back into
    // the match state.
    void ApplyScoreSnapshot();
    // The bytes every player entry holds, written and read: the size of the
    // main character's state (10, the participant's, without one).
    std::int32_t GetPlayerStateSize() const;
    // Per network object: 1 while not seen in the world state being read.
    std::vector<std::uint8_t> m_networkObjectFlags;

private:
    void TakeScoreSnapshot();

public:
    // ---- Scores and the match result. The result is rebuilt on demand
    // from the match state whenever m_matchResultDirty is set; the winner
    // test reads it (false while play goes on, on a client that joined a
    // decided match and for a character without a network id).
    const ::MatchResult& GetMatchResult();
    bool IsWinner(const GameObject* character);
    std::int32_t GetMatchResultRefreshCount() const { return m_matchResultRefreshes; }
    // Points for a team (the character's objective points too, when it has
    // a network id); answers the end-of-match check.
    bool AddTeamScore(GameObject* character, std::int32_t team, std::int32_t points);
    // The server's conquest points: scored now, sent with the next
    // "kIncConquestScore".
    void AddConquestScore(std::int32_t team, std::int32_t points);
    bool HasPendingConquestScore() const { return HasQueuedConquestPoints(); }
    // Server only: a zone captured by a team ("kCaptureZone", 11 bytes).
    void SendCaptureZoneMessage(std::int32_t team, std::int32_t zone);
    void EncodeCaptureZone(DataStream& stream, std::int32_t team, std::int32_t zone) const;
    // The pending points of both teams, at most 127 each (11 bytes); what
    // does not fit stays pending for the next message.
    void EncodeIncConquestScore(DataStream& stream) const;
    // King of the hill: the holder's points, scored here and on the server
    // sent to every client ("kIncKotHScore", 7 bytes: bit 7 of the last
    // byte the team, bits 0-6 the points).
    void IncKotHScore(GameObject* character, std::int32_t team, std::int32_t points);
    void SendIncKotHScore(GameObject* character, std::int32_t team, std::int32_t points);
    void EncodeIncKotHScore(DataStream& stream, GameObject* character, std::int32_t team, std::int32_t points) const;

    // ---- Gameplay and lottery events (4 bytes: id, network id of the
    // character, s16 parameter). The server applies an event and tells
    // every client; a client asks the server and waits, or applies what the
    // server told it while its messages are dispatched. Answers whether the
    // caller applies the event now.
    bool RequestKillStreakMessage(GameObject* character, std::int32_t event, std::int32_t parameter, bool local);
    bool RequestLotteryMessage(GameObject* character, std::int32_t event, std::int32_t parameter);
    bool SendRequestMessage(GameObject* character, std::int32_t messageId, std::int32_t parameter);
    void EncodeGameplayMessage(DataStream& stream, GameObject* character, std::int32_t messageId,
                               std::int32_t parameter) const;
    void EncodeLotteryMessage(DataStream& stream, GameObject* character, std::int32_t messageId,
                              std::int32_t parameter) const
    {
        EncodeGameplayMessage(stream, character, messageId, parameter);
    }
    // The message of an event in a game mode (-1 when the event travels in
    // no message in that mode) and the event a message carries (-1 none).
    static std::int32_t GetGameplayMessageId(std::int32_t event, std::int32_t mode);
    static std::int32_t GetGameplayMessageEvent(std::int32_t messageId);
    // The conquest zone of the current mode's set (null outside modes 4
    // and 9 or for an index outside 0 to 2).
    GameObject* GetZoneObject(std::int32_t zone) const;
    // The mode's bomb zones and sabotage devices, as the events name them
    // by index (-1: not one of them; null: no such index).
    std::vector<GameObject*> m_bombZones;
    std::vector<GameObject*> m_sabotageDevices;
    std::int32_t GetBombZoneIndex(const GameObject* object) const;
    std::int32_t GetSabotageDeviceIndex(const GameObject* object) const;
    GameObject* GetBombZone(std::int32_t index) const;
    GameObject* GetSabotageDeviceAt(std::int32_t index) const;
    // Finds the level objects of the modes by object type: the flags, their
    // bases and the hill flag's base, the bomb, its spawn point and zones,
    // the sabotage devices (in name order), the conquest zones of the
    // current mode's set (and both sets for the reset), the sensor zones,
    // the flag zones, VIP and site markers, spawn points and the objects a
    // respawn clears. Lists past their size keep what came first.
    void CollectGameModeObjects();
    // Conquest presence as the match state carries it: per zone and team a
    // mask whose bit n is the player of network id n. The first player of
    // a team alone in a zone its team does not own starts the capture
    // (progress 0 from now); the last of the capturing or owning team to
    // leave stops it. Progress grows by the ms since its stamp times a rate.
    void AddPlayerToZone(std::int32_t zone, GameObject* character);
    void RemovePlayerFromZone(std::int32_t zone, GameObject* character);
    bool IsPlayerInZone(std::int32_t zone, const GameObject* character) const;
    std::int32_t CountPlayersInZone(std::int32_t team, std::int32_t zone) const;
    bool IsZoneContested(std::int32_t zone) const;
    std::int32_t GetZoneProgress(std::int32_t zone) const { return ValidZone(zone) ? m_zoneTimeValues[zone] : 0; }
    void SetZoneProgress(std::int32_t zone, std::int32_t value)
    {
        if (ValidZone(zone))
            m_zoneTimeValues[zone] = value;
    }
    void ResetZoneProgress(std::int32_t zone);
    void AdvanceZoneProgress(std::int32_t zone, float rate);
    // Brings the modes' state back to the start of a match on every peer:
    // the action bar shown unless waiting for players, VIP and site markers
    // out of play, the bomb sounds stopped, the bomb at its spawn point in
    // a bomb match (else out of play), no defusers, conquest zones unowned
    // and empty with no progress (only the mode's zone set in play), no
    // pending points, no VIPs and their election stopped; in capture the
    // flag each flag on its base, in king of the hill the flag on the
    // hill's base (missing objects logged), the flag zones following their
    // flags on the server, the objects of the other flag mode out of play;
    // every sabotage device out of play, in sabotage the server arms the
    // first with its health; the score display is refreshed.
    void ResetGameModeElements();
    // A sabotage device's health: time limit (10 minutes when the match has
    // none) x maximum players x 66.66667, truncated.
    std::int32_t GetSabotageDeviceStartHealth() const;
    // The team's VIP becomes a random one of its unhurt, active players
    // (slot order, the game's random source), or nobody.
    GameObject* ChooseNewVip(std::int32_t team);
    // Every frame: a flag whose holder changed (the holder its network
    // state brought, on a client) is placed again and its holder cached.
    void CheckFlagHolders();
    // Shows the team's flag (-1: the hill flag) where its holder keeps it:
    // a flag a player carries is hidden, one another character carries
    // hangs on its "flag_hold" node, one at rest is shown and active while
    // it belongs to the mode; the HUD's flag and objective markers follow.
    void UpdateFlag(std::int32_t team);
    GameObject* GetFlagZone(std::int32_t team) const { return team == 0 || team == 1 ? m_flagZones[team] : nullptr; }
    GameObject* GetVipMarker(std::int32_t team) const { return team == 0 || team == 1 ? m_vipMarkers[team] : nullptr; }
    // A sabotage device is down: the server arms the next one or, with none
    // left, decides the match; every peer scores it for team 0.
    void OnSabotageDeviceDestroyed(GameObject* device);
    // Team 0's point for the bomb while play runs; answers the end-of-match
    // check.
    bool OnBombScored();
    // The object lists collected with the modes' objects, with their counts.
    GameObject* const* GetTriggerObjects(std::int32_t& count) const
    {
        count = m_sensorZoneCount;
        return m_sensorZones;
    }
    static constexpr std::int32_t kMaxSpawnPoints = 64;
    static constexpr std::int32_t kMaxRespawnClearedObjects = 34;
    GameObject* const* GetSpawnPoints(std::int32_t& count) const
    {
        count = static_cast<std::int32_t>(m_spawnPoints.size());
        return m_spawnPoints.data();
    }
    GameObject* const* GetRespawnClearedObjects(std::int32_t& count) const
    {
        count = static_cast<std::int32_t>(m_respawnClearedObjects.size());
        return m_respawnClearedObjects.data();
    }
    // The local player's respawn deactivates every respawn-cleared object.
    void ClearRespawnClearedObjects();
    GameObject* m_flagZones[2] = {};
    GameObject* m_hillZone = nullptr;
    GameObject* m_vipMarkers[2] = {};
    // Site markers (889) and the markers they link (885); both conquest
    // zone sets, whatever the mode, so that a match can switch them off.
    std::vector<GameObject*> m_siteMarkers;
    std::vector<GameObject*> m_linkedSiteMarkers;
    std::vector<GameObject*> m_conquestZoneSets[2];
    std::vector<GameObject*> m_spawnPoints;
    std::vector<GameObject*> m_respawnClearedObjects;

private:
    // The device becomes the current one with the start health.
    void ArmSabotageDevice(GameObject* device);
    // The game modes' and events' decoders; device is the sender's.
    bool DecodeGameModeMessage(std::uint8_t id, DataStream& stream, std::int32_t device);
    bool DecodeCaptureZone(DataStream& stream, std::int32_t device);
    bool DecodeIncConquestScore(DataStream& stream, std::int32_t device);
    bool DecodeIncKotHScore(DataStream& stream, std::int32_t device);
    bool DecodeGameplayMessage(DataStream& stream, std::int32_t device);
    bool DecodeLotteryMessage(DataStream& stream, std::int32_t device);
    // A score message of this match, and of this match state or a later
    // one; false (logged) for anything older or of another match.
    bool IsCurrentScoreMessage(std::int32_t match, std::int32_t sequence, const char* message) const;
    // The character an event message names, when the sender may speak for
    // it: on the server the sender's own confirmed character, on a client
    // anything the server names. Null (logged) otherwise.
    Character* EventCharacter(std::int32_t id, std::int32_t device, const char* message) const;
    void RebuildMatchResult();
    // The end-of-match view of the ranked result just built.
    void RebuildMatchResultView();
    // Whether the player on score bar 1 ranks above the one on bar 0.
    bool BarOneLeads() const;
    bool m_resultSilent = false;
    ::MatchResult m_rankedResult;
    std::uint32_t m_matchResultRefreshes = 0;

public:
    // ---- Projectiles. The rocket every match fires.
    static constexpr std::int32_t kRocketMetatype = 1868;
    // Kind: the grenade kind index (-1 for a type outside the table).
    void EncodeThrowGrenade(DataStream& stream, std::int32_t kind, GameObject* thrower,
                            const zanith::core::vector3df& position, const zanith::core::vector3df& velocity,
                            std::int32_t fuseMs) const;
    void EncodeThrowRocket(DataStream& stream, GameObject* shooter, GameObject* target,
                           const zanith::core::vector3df& start, const zanith::core::vector3df& direction) const;
    // "kAttachStickyGrenade" (20 bytes) for a sticky grenade of the local
    // player's character that stuck to target; false (logged) for another
    // kind or thrower, and without a transport.
    bool AttachStickyGrenade(Grenade* grenade, GameObject* target);
    void EncodeAttachStickyGrenade(DataStream& stream, GameObject* thrower, GameObject* target,
                                   const zanith::core::vector3df& position, std::int32_t fuseCounter,
                                   std::int32_t kind) const;

private:
    // Projectile decoders; device is the sender's. The server places the
    // projectile and passes the throw on to the other clients.
    bool DecodeProjectileMessage(std::uint8_t id, DataStream& stream, std::int32_t device);
    bool DecodeThrowGrenade(DataStream& stream, std::int32_t device);
    bool DecodeThrowRocket(DataStream& stream, std::int32_t device);
    bool DecodeAttachStickyGrenade(DataStream& stream, std::int32_t device);
    // On the server: the sender's own character threw it (else logged); on
    // a client: the message comes from the server.
    bool IsThrowSender(std::int32_t device, const GameObject* thrower, const char* message) const;
    // Sends the built message reliably: to the server from a client, from
    // the server to every client but except (-1: to all).
    static void SendProjectile(std::int32_t size, const char* name, std::int32_t except);

public:
    // ---- Respawns. RequestRespawn, called by the character's reset, answers
    // whether the reset goes on: on a client outside message processing it
    // sends "kRespawnRequest" to the server and answers false; on the server
    // it places a character at a spawn point and sends "kRespawn" (the match
    // id, the placement, perks and loadout) to every client. ConfirmRespawn,
    // called once the character is placed, sends a client's own
    // "kConfirmRespawn".
    void EncodeRespawnRequest(DataStream& stream, GameObject* object) const;
    void EncodeRespawn(DataStream& stream, GameObject* object) const;
    void EncodeConfirmRespawn(DataStream& stream, GameObject* object) const;
    // Two entries of 14 bytes, the primary weapon first: the inventory index
    // (-1 none), the weapon's five attachment flags and its two values. The
    // local player's weapons are its profile's current preset's, every other
    // character's those its last loadout named.
    void EncodeLoadout(DataStream& stream, GameObject* object) const;
    // Clears every weapon's received attachments, then stores the entries
    // whose index names a weapon of the inventory. The caller checked that
    // both entries are there.
    void DecodeLoadout(DataStream& stream, GameObject* object);
    // Respawns while the match starts take the slot's team spawn point:
    // outside mode 0, within the first 10 s of the time limit, or always
    // without a limit.
    bool IsEarlyRespawn() const;
    // Each slot's primary and secondary inventory indexes, as its loadout
    // last said (-1 none).
    std::int8_t m_loadoutWeapons[kPlayerSlots][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                                                     {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};

private:
    bool DecodeRespawnRequest(DataStream& stream, std::int32_t device);
    // The perk and loadout blocks of a character or vehicle (nothing for
    // another object); false (logged), nothing changed, for a perk count the
    // character's set does not take or blocks cut short.
    bool DecodePerksAndLoadout(DataStream& stream, GameObject* object, const char* message);

public:
    // ---- Records and membership: the avatar requests the manager has
    // room for, the kill-signature catalogue against the record's fields,
    // and what a leaving character gives up of the game mode.
    void UpdateAvatarFlags();
    static void CheckKillSignatureCatalogue();
    // The match state's bomb block (bomb mode): the bomb's zone, its state
    // with its carrier, zone or position, then the extra part with the
    // defuse-zone bits, which a client keeps as its defusers. The decoder
    // answers false (logged) for a block it cannot read whole; nothing is
    // applied then.
    void EncodeBombBlock(DataStream& stream) const;
    bool DecodeBombBlock(DataStream& stream);
    std::uint16_t m_defuseZoneBits = 0;
    // The block's carrier takes the bomb: hidden for the local player, on
    // the "bomb_hold" node of anyone else, and alive.
    void TakeBomb(GameObject& bomb, GameObject& carrier);
    // The block's dropped bomb: the world drops it from its owner, then it
    // lies at the position.
    void LayBombDown(GameObject& bomb, const zanith::core::vector3df& position);
    // Set while a client applies the block's drop, so that the world's drop
    // handling runs there too.
    bool m_layingBombDown = false;

private:
    void LeaveGameModeOnUnspawn(GameObject* character);

public:
    // ---- The server's killstreak use records of each player slot: the
    // time of the last launch of each killstreak (-1 never) and how often
    // it was launched. A slot emptied by an unspawn starts afresh,
    // so that the next participant in it inherits no cooldown or count.
    static constexpr std::int32_t kKillStreakRecords = 9;
    struct KillStreakUses
    {
        std::int64_t lastLaunch[kKillStreakRecords] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
        std::int64_t launches[kKillStreakRecords] = {};
    };
    KillStreakUses m_killStreakUses[kPlayerSlots];
    // Both ignore a slot or index out of range.
    void ResetKillStreakUses(std::int32_t slot);
    void RecordKillStreakUse(std::int32_t slot, std::int32_t index);
    // Each team's last launch of each killstreak (-1 never); the team
    // cooldown counts from it.
    std::int64_t m_teamKillStreakLaunches[2][kKillStreakRecords] = {{-1, -1, -1, -1, -1, -1, -1, -1, -1},
                                                                   {-1, -1, -1, -1, -1, -1, -1, -1, -1}};
    // A match starts with no launches recorded, for any slot or team.
    void ResetAllKillStreakUses();
    // "kAddKillStreak": the server awards a killstreak to a player, or gives
    // back one whose launch failed (restore); bought names the player's
    // bought killstreaks rather than those won in the match.
    void SendAddKillStreak(GameObject* player, std::int32_t index, bool restore, bool bought);
    void EncodeAddKillStreak(DataStream& stream, GameObject* player, std::int32_t index, bool restore,
                             bool bought) const;
    // Every receiver: only what the server sends about the local player
    // counts; false (logged) for a message that may not be applied.
    bool DecodeAddKillStreak(DataStream& stream, std::int32_t device);

    // ---- The bomb's timer, site markers, sabotage sounds, spotted objects
    // and zone followers.
    // A HUD bar as the bomb block carries it (11 bytes): running flag,
    // value, maximum, second (reversed) flag and shown flag.
    struct ProgressBlock
    {
        static constexpr std::int32_t kSize = 1 + 4 + 4 + 1 + 1;
        bool running = false;
        std::int32_t value = 0;
        std::int32_t maximum = 0;
        bool reversed = false;
        bool shown = false;
    };
    // Writes the bar's block (a missing bar: stopped and hidden).
    static void EncodeProgressBar(DataStream& stream, const ProgressBar* bar);
    // Reads a block; the caller checked its 11 bytes.
    static ProgressBlock ReadProgressBlock(DataStream& stream);
    // The bar takes the block's maximum; a shown block shows it, started
    // from the value when running, else reset; a hidden one hides it; then
    // the bar is set to the value. Nothing without a bar.
    static void DecodeProgressBar(const ProgressBlock& block, ProgressBar* bar);

    // The site markers (889) are shown one at a time with the marker each
    // links: SetCurrentSite hides all, then shows, activates and places the
    // new one (null: none) and its linked marker, unless it is already the
    // current one and shown. An index outside the markers clears the
    // current site; GetCurrentSiteIndex answers -1 for none.
    void HideSiteMarkers();
    void SetCurrentSite(GameObject* site);
    void SetCurrentSiteIndex(std::int32_t index);
    std::int32_t GetCurrentSiteIndex() const;
    GameObject* m_currentSite = nullptr;

    // Stops every sabotage device's alarm (sound 239).
    void StopSabotageDeviceSounds();

    // The level's objects a perk may spot (ten metatypes, collected at
    // set-up); every frame each one's spotted flag says whether it has a
    // holder, is active with health left and an enemy of its holder with
    // the spotting perk stands near it (GameObject::IsRevealedByPerk).
    void UpdateSpottedObjects();
    GameObject* const* GetTrackedObjects(std::int32_t& count) const
    {
        count = static_cast<std::int32_t>(m_trackedObjects.size());
        return m_trackedObjects.data();
    }
    std::vector<GameObject*> m_trackedObjects;

    // The zone followers (926), one per conquest zone in level order; on
    // the server each follows the zone of its index in the mode's set.
    std::vector<GameObject*> m_zoneFollowers;
};
