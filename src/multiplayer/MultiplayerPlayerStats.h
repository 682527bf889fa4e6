#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "profile/ChallengeSnapshot.h"

class GameObject;
class PlayerProfileBase;

// One player's record for one multiplayer match: who hurt the player lately
// and how much, whom the player killed lately, the kills of the current
// life, the killstreak progress and the killstreaks earned but not yet
// launched, the objective time stamps, whether revenge is still open in this
// life, and the challenge levels the player's profile had met when the
// record was made. The match statistics own one per player and ask it the
// look-back questions of their reward rules; the record pays nothing itself.
//
// Times are the world time (ms) of the player's world when an operation
// runs; ages are signed differences now - time. The killstreak counts read
// 0 and never change in game mode 8 (read from the match settings at each
// call). Characters are not owned. Main thread.
class MultiplayerPlayerStats
{
public:
    static constexpr std::int32_t kAttackers = 12;
    static constexpr std::int32_t kRecentKillSlots = 5;
    // A hit adds to an attacker's damage while the last hit is this recent.
    static constexpr std::int32_t kDamageWindowMs = 8000;
    static constexpr std::int32_t kRecentMs = 5000;
    static constexpr std::int32_t kNoKillStreakMode = 8;

    struct RecentKill
    {
        GameObject* victim = nullptr;
        std::int32_t time = 0;
    };
    struct Attacker
    {
        GameObject* attacker = nullptr;
        float damage = 0.0f;
        std::int32_t time = 0;
    };

    // The profile may be null (no snapshot then).
    MultiplayerPlayerStats(GameObject* character, const PlayerProfileBase* profile);
    MultiplayerPlayerStats(const MultiplayerPlayerStats&) = delete;
    MultiplayerPlayerStats& operator=(const MultiplayerPlayerStats&) = delete;

    // A new match: look-backs, life and killstreak state cleared, the
    // killstreak counts sized by the killstreak table as it is now.
    void Reset();
    // The player died: attackers, kills and progress of the life cleared;
    // the earned killstreaks, the recent kills and the zone award stay.
    void OnDeath();

    GameObject* GetCharacter() const { return m_character; }

    void RecordHit(GameObject* attacker, float damage);
    void RecordKill(GameObject* victim);
    // The k-th most recent kill (1 the newest); null past what the ring holds.
    const RecentKill* GetRecentKill(std::int32_t k) const;
    bool WasRecentlyDamagedBy(const GameObject* character) const;
    bool HasRecentlyKilledTeammateOf(GameObject* character) const;
    // The attacker other than the killer with the most damage in the window
    // (the lower entry on a tie), null when none; expires old entries.
    GameObject* GetBestAssistant(const GameObject* killer);
    // A leaving player disappears from the look-backs.
    void Forget(const GameObject* character);

    bool IsRevengeAvailable() const { return m_revengeAvailable; }
    void SetRevengeAvailable(bool available) { m_revengeAvailable = available; }

    std::int32_t GetKillsThisLife() const { return m_killsThisLife; }
    void AddKillsThisLife(std::int32_t n) { m_killsThisLife += n; }
    std::int32_t GetKillStreakProgress() const;
    void AddKillStreakProgress(std::int32_t n);

    std::int32_t GetCurrentMilitarySupportCount(std::int32_t killStreak) const;
    void IncMilitarySupport(std::int32_t killStreak);
    void DecMilitarySupport(std::int32_t killStreak);
    void SetCurrentMilitarySupport(std::int32_t killStreak);

    void SetZoneAwardTime() { m_zoneAwardTime = Now(); }
    bool WasZoneAwardedRecently() const;
    void ClearZoneAwardTime() { m_zoneAwardTime = -1; }
    void SetObjectiveHitTime() { m_objectiveHitTime = Now(); }
    bool WasObjectiveHitRecently() const;
    void ClearObjectiveHitTime() { m_objectiveHitTime = -1; }

    ChallengeSnapshot& GetChallengeSnapshot() { return m_challengeSnapshot; }

private:
    struct MilitarySupport
    {
        std::vector<std::int32_t> counts;
        std::int32_t progress = 0;
    };

    std::int32_t Now() const;
    // The count of killStreak, null outside the table or without a record.
    std::int32_t* Count(std::int32_t killStreak) const;
    void ClearAttackers();
    void ClearRecentKills();

    GameObject* m_character;
    RecentKill m_recentKills[kRecentKillSlots];
    std::int32_t m_recentKillsStart = 0;
    std::int32_t m_recentKillsNext = 0;
    Attacker m_attackers[kAttackers];
    bool m_revengeAvailable = false;
    std::int32_t m_killsThisLife = 0;
    std::unique_ptr<MilitarySupport> m_militarySupport;
    std::int32_t m_zoneAwardTime = -1;
    std::int32_t m_objectiveHitTime = -1;
    ChallengeSnapshot m_challengeSnapshot;
};
