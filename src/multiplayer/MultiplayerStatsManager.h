#pragma once

#include <cstdint>
#include <memory>

#include "multiplayer/MultiplayerPlayerStats.h"

class Character;
class GameObject;
class PlayerProfileBase;
class WorldSynchronizer;

// The statistics of one multiplayer match for up to twelve players, and the
// rules that turn its events into experience and credits. Rewards are
// decided on the host only; every device shows the experience events of its
// own player. The host queues every other player's events (8 bytes each, the
// player-experience message's entries) for the synchroniser to send to that
// player's device.
//
// Match settings (game mode, custom flag), the current profile, the online
// flag and the synchroniser come from the synchroniser's context at each
// use. Characters are not owned. Main thread.
class MultiplayerStatsManager
{
public:
    static constexpr std::int32_t kSlots = 12;
    static constexpr std::int32_t kQueueEntries = 32;
    static constexpr std::int32_t kEntryBytes = 8;
    static constexpr std::int32_t kRankUpAction = 255;
    // A queue is sent once its player's timer passes this.
    static constexpr std::int32_t kSendIntervalMs = 4999;
    static constexpr std::int32_t kMaxWireAmount = 0xFFFF;

    // Experience actions the match rules pay.
    enum Action : std::int32_t {
        kActionKill = 0,
        kActionHeadshot = 1,
        kActionAssist = 2,
        kActionMelee = 3,
        kActionLowHealth = 4,
        kActionAvenger = 5,
        kActionSaviour = 6,
        kActionRevenge = 7,
        kActionFirstBlood = 8,
        kActionWin = 9,
        kActionCaptureFlag = 10,
        kActionReturnFlag = 11,
        kActionRescueFlag = 12,
        kActionKillFlagCarrier = 13,
        kActionKillHillCarrier = 14,
        kActionCaptureHill = 15,
        kActionBombPlanted = 16,
        kActionStartDefuse = 17,
        kActionBombZone = 18,
        kActionKillInBombZone = 19,
        kActionKillBombCarrier = 20,
        kActionSabotage = 21,
        kActionKillSaboteur = 22,
        kActionEnterZone = 23,
        kActionCaptureZone = 24,
        kActionKillInZone = 25,
        kActionKillVIP = 26,
        kActionVIPSaviour = 27,
        kActionStreakEnder = 33,
    };

    MultiplayerStatsManager();
    ~MultiplayerStatsManager();
    MultiplayerStatsManager(const MultiplayerStatsManager&) = delete;
    MultiplayerStatsManager& operator=(const MultiplayerStatsManager&) = delete;

    // ---- Slots and the frame.
    void Reset();
    void PlayerConnected(GameObject* character);
    void PlayerDisconnected(GameObject* character);
    // The character's record, made when missing; null when every slot is
    // taken by others (or for null).
    MultiplayerPlayerStats* GetPlayerStats(GameObject* character);
    std::int32_t GetSlot(const GameObject* character) const;
    bool HasPlayer(const GameObject* character) const { return GetSlot(character) != -1; }
    // The current profile for the local player, null for anyone else.
    PlayerProfileBase* GetProfileOf(GameObject* character) const;
    // On the host: sends every other player's queue at most every 5000 ms.
    void Update(std::int32_t dtMs);

    // ---- Experience.
    void AddXP(GameObject* character, std::int32_t action, bool explosive);
    void AwardXP(GameObject* character, PlayerProfileBase* profile, std::int32_t action, bool explosive);
    void AddXPEvent(GameObject* character, std::int32_t action, std::int32_t xp, std::int32_t credits);
    void AddRankUpEvent(GameObject* character, std::int32_t rank);
    void AddChallengeEvent(GameObject* character, std::int32_t challenge, std::int32_t level, std::int32_t xp,
                           std::int32_t credits);
    // Amounts above the wire's 16 bits are sent as 65535, not wrapped.
    void QueueXPEvent(GameObject* character, std::int32_t action, std::int32_t xp, std::int32_t credits,
                      std::int32_t extra);
    // Shows one event of this device's player. An entry whose valid byte is
    // not 1, or whose action is neither a rank-up, a known action nor a
    // known challenge, is ignored (false). The caller applies a received
    // entry only when its message came from the match's host.
    bool ShowXPEvent(std::int32_t action, std::int32_t extra, std::int32_t xp, std::int32_t credits,
                     std::int32_t valid);
    // Whether a received entry is one ShowXPEvent accepts.
    static bool IsAcceptedXPEvent(std::int32_t action, std::int32_t valid);
    void ShowRankUp(std::int32_t rank);
    void OnRankUp(GameObject* character, PlayerProfileBase* profile);
    void UpdateChallenges(GameObject* character, PlayerProfileBase* profile);
    // The character's queue (count entries of 8 bytes); null without a slot.
    const std::uint8_t* GetXPEvents(const GameObject* character, std::int32_t* count) const;
    void ClearXPEvents(const GameObject* character);

    // ---- Match events.
    void IncHit(GameObject* attacker, GameObject* victim, float damage);
    // flags: byte 0 headshot, byte 1 / byte 2 the victim under the first /
    // second timed grenade effect. sourceKind 0 weapon (sourceIndex the
    // damage type), 1 grenade (its table index; object the grenade), 2
    // killstreak, 3 perk (its sync id).
    void IncKill(GameObject* attacker, GameObject* victim, std::uint32_t flags, std::int32_t sourceIndex,
                 std::int32_t sourceKind, GameObject* object);
    void IncKillCount(GameObject* character);
    void IncKillStreakProgress(GameObject* character);
    void AddMPAction(GameObject* character, std::int32_t action) { AddXP(character, action, false); }
    void IncWin(GameObject* character) { AddXP(character, kActionWin, false); }
    void IncKillVIP(GameObject* character) { AddXP(character, kActionKillVIP, false); }
    void IncKillBombCarrier(GameObject* character) { AddXP(character, kActionKillBombCarrier, false); }
    void IncKillFlagCarrier(GameObject* character);
    void IncKillInConquestZone(GameObject* character) { AddXP(character, kActionKillInZone, false); }
    void IncCaptureConquestZone(GameObject* character);
    void IncSabotageCompleted(GameObject* character);
    void IncBombPlanted(GameObject* character) { AddXP(character, kActionBombPlanted, false); }
    void IncCaptureFlag(GameObject* character);
    void IncReturnFlag(GameObject* character);
    void IncRescueFlag(GameObject* character) { AddXP(character, kActionRescueFlag, false); }
    void IncEnterConquestZone(GameObject* character);
    void IncLeaveConquestZone(GameObject* character);
    void IncStartDefuseBomb(GameObject* character);
    void DefuseBombCanceled(GameObject* character);
    void IncBombZonePlayers();
    void ResetObjectiveHitTimes();

    // ---- End of match.
    std::int32_t GetXPEarned(GameObject* character);
    std::uint32_t GetNewGrenadeMask() const;
    std::uint32_t GetNewPerkMask() const;
    std::uint32_t GetNewWeaponMask() const;
    std::int32_t GetUnlockedGrenadeAmount(std::int32_t /*grenade*/) const { return 1; }
    bool IsVeteranNewlyAvailable() const;
    bool NativeGetIsReward() const { return m_isReward; }

private:
    struct Queue
    {
        std::uint8_t entries[kQueueEntries * kEntryBytes] = {};
        std::int32_t count = 0;
    };

    // The rank change since the local slot was filled: false when there is
    // nothing to tell (offline, custom, no local slot, no profile).
    bool RankChange(std::int32_t& start, std::int32_t& current) const;
    // The record of a slot (null for an empty one).
    MultiplayerPlayerStats* Record(std::int32_t slot) const { return m_players[slot].get(); }

    std::unique_ptr<MultiplayerPlayerStats> m_players[kSlots];
    std::int32_t m_startXP[kSlots] = {};
    bool m_veteranAtStart = false;
    bool m_isReward = false;
    // A death was counted in this match (the next kill is no first blood).
    bool m_deathCounted = false;
    Queue m_xpEvents[kSlots];
    std::int32_t m_xpSendTimers[kSlots] = {};
};
