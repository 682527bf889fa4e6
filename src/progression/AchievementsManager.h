#pragma once

#include <cstdint>
#include <vector>

#include "brum/Mutex.h"
#include "progression/GameTable.h"
#include "progression/Trophy.h"

class DataStream;
class PlayerProfileBase;
class PlayerProfileLocal;
class RecordReader;

// The game's trophies: the trophy table, each trophy's unlocked flag, and
// the counters and flags that the game's events feed through the hooks
// below, each of which tests its rule and unlocks one trophy by index. An
// unlocked trophy stays unlocked: every unlock saves the settings at once,
// whose record carries the flags and the lasting counters (Save, Load).
// Most hooks count only in ranked online play. The single instance is made
// on first use and lives until DestroyInstance. Main thread, except
// QueueNotification, which may come from any thread (the pending list is
// under the mutex).
class AchievementsManager
{
public:
    static constexpr std::int32_t kResource = 6358;
    // The rules unlock trophies 0 to 48: a smaller table is refused.
    static constexpr std::int32_t kMinTrophies = 49;
    // A settings record of version 100 lacks the last three trophies' flags.
    static constexpr std::int32_t kOldRecordVersion = 100;
    static constexpr std::int32_t kExtraTrophiesLate = 3;
    // The block's bytes after the trophies' flags: four counters, six flags.
    static constexpr std::int32_t kCounterBytes = 4 * 4 + 6;

    AchievementsManager();
    ~AchievementsManager();
    AchievementsManager(const AchievementsManager&) = delete;
    AchievementsManager& operator=(const AchievementsManager&) = delete;

    // The instance, made on first use.
    static AchievementsManager* singleton();
    static void DestroyInstance();

    // Loads the trophy table; false, and an empty table with one log line,
    // when the resource is missing, damaged or holds fewer than kMinTrophies.
    bool Init();
    // The same from a reader (the resource's bytes).
    bool Read(RecordReader& in);

    // The persisted block: one int32 per trophy (its unlocked flag), the
    // tally, the single-player, multiplayer and accumulated counts, then
    // flags A to F as bytes.
    void Save(DataStream& out) const;
    // Reads the block of a settings record of the version given; tailBytes
    // is what the record holds after the block. A block the bytes left
    // cannot hold is refused with one log line: nothing changes, false.
    bool Load(DataStream& in, std::int32_t recordVersion, std::int32_t tailBytes = 0);
    // The block's size in a record of the version.
    std::int32_t GetBlockSize(std::int32_t recordVersion) const;

    std::int32_t GetTrophyCount() const { return m_trophies.GetCount(); }
    // Null outside the table.
    const Structs::Trophy* GetTrophy(std::int32_t index) const { return m_trophies.Get(index); }
    bool IsTrophyUnlocked(std::int32_t index) const;
    std::int32_t GetUnlockedCount() const;
    // The first index whose external id matches; 0 when none does.
    std::int32_t FindTrophyByExternalId(std::int32_t externalId) const;
    // Unlocks, saves the settings and logs, unless already unlocked; an
    // index outside the table is logged and ignored.
    void UnlockTrophy(std::int32_t index);

    // The trophy popup: queued from any thread when a HUD is up, shown by
    // the frame's Update.
    void QueueNotification(std::int32_t externalId);
    void Update();

    // Counter and flag hooks.
    void AddLifeKill();
    void ResetLifeKills() { m_lifeKills = 0; }
    void ClearLifeAssists() { m_lifeAssists = 0; }
    void AddAssist();
    void AddAccumulated(std::int32_t amount);
    void AddTally() { ++m_tally; }
    void AddModeCount(bool multiplayer);
    void AddStandingCount();
    void AddRunCount(std::int32_t amount, bool reset);
    void SetMatchFlagG(bool value) { m_matchFlagG = value ? 1 : 0; }
    void SetMatchFlagH(bool value) { m_matchFlagH = value ? 1 : 0; }
    void StartTimer(std::int32_t ms) { m_timer = ms; }
    void TickTimer(std::int32_t ms);
    void CheckTimer();
    void SetMissionFlagD() { m_flags[kFlagD] = 1; }
    void SetMissionFlagE(bool clear) { m_flags[kFlagE] = clear ? 0 : 1; }
    void SetMissionFlagF(bool clear) { m_flags[kFlagF] = clear ? 0 : 1; }

    // Rule hooks, one trophy each.
    void CheckRatio50(std::int32_t a, std::int32_t b);
    // The profile is the current one, the caller's.
    void CheckAllModesPlayed(const PlayerProfileBase* profile);
    void CheckMultiHit(std::int32_t n);
    void CheckMultiKill(std::int32_t killerNetworkId, std::int32_t n);
    void OnRankChanged(std::int32_t rank);
    void OnItemBought() { UnlockTrophy(9); }
    void OnKillAction();
    void CheckAllMapsWon(const PlayerProfileBase* profile, std::int32_t currentMap);
    void OnMatchResult(bool won);
    void CheckFirstOfMany(std::int32_t place, std::int32_t players);
    void CheckTopScore(std::int32_t score, std::int32_t teamScore, std::int32_t otherScore);
    void CheckScoreLimit(std::int32_t score, std::int32_t limit);
    void CheckMatchFlagH();
    void CheckShutout(std::int32_t scoreA, std::int32_t scoreB);
    void CheckMatchFlagG();
    void OnArmsAction();
    void CheckGrenadeEvent(std::int32_t a, std::int32_t b);
    void CheckMatchTime(std::int32_t limitMinutes, std::int32_t elapsedMs);
    void CheckRatio90(std::int32_t a, std::int32_t b);
    void CheckCount2(std::int32_t n);
    // Every single-player weapon upgrade has kills on the local profile.
    void CheckAllWeaponsUsed(const PlayerProfileLocal* profile);
    void OnMissionCompleted(std::int32_t mission, float seconds, std::int32_t difficulty);
    void CheckCampaignDifficulty();

    // The counters and flags, for the menus and the tests.
    std::int32_t GetTally() const { return m_tally; }
    std::int32_t GetSinglePlayerCount() const { return m_singlePlayerCount; }
    std::int32_t GetMultiplayerCount() const { return m_multiplayerCount; }
    std::int32_t GetAccumulated() const { return m_accumulated; }
    bool GetMissionFlag(std::int32_t flag) const { return flag >= 0 && flag < kFlagCount && m_flags[flag] != 0; }
    std::int32_t GetLifeKills() const { return m_lifeKills; }
    std::int32_t GetLifeAssists() const { return m_lifeAssists; }
    std::int32_t GetWinStreak() const { return m_winStreak; }
    std::int32_t GetTimer() const { return m_timer; }
    bool GetMatchFlagG() const { return m_matchFlagG != 0; }
    bool GetMatchFlagH() const { return m_matchFlagH != 0; }

    enum MissionFlag
    {
        kFlagA,
        kFlagB,
        kFlagC,
        kFlagD,
        kFlagE,
        kFlagF,
        kFlagCount
    };

private:
    static bool IsRanked();

    GameTable<Structs::Trophy> m_trophies;
    std::int32_t m_lifeKills = 0;
    std::int32_t m_singlePlayerCount = 0;
    std::int32_t m_multiplayerCount = 0;
    std::int32_t m_runCount = 0;
    std::int32_t m_tally = 0;
    std::int32_t m_accumulated = 0;
    std::int32_t m_lifeAssists = 0;
    std::uint8_t m_flags[kFlagCount] = {};
    std::int32_t m_winStreak = 0;
    std::int32_t m_standingCount = 0;
    std::uint8_t m_matchFlagG = 0;
    std::uint8_t m_matchFlagH = 0;
    std::int32_t m_timer = 0;
    brum::Mutex m_mutex{0};
    std::vector<std::int32_t> m_pending;
};
