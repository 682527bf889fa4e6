// The achievements: the persisted block and its refusal when cut short, the
// counter and rule hooks with their thresholds, the ranked gate, one save per
// unlock, the multi-kill count over the match's player slots, and the trophy
// popups queued from another thread and shown by the frame.

#include "menus/MenuTrophy.h"

#include <gtest/gtest.h>
#include <deque>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/Comms.h"
#include "progression/AchievementsManager.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "menus/MenuBase.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/SaveFiles.h"
#include "support/TempHome.h"
#include "support/TrophyTable.h"

namespace achievements_test {

// A 49-trophy table on a fresh manager, a combat level whose HUD has a
// trophy popup, and ranked online play unless a test turns it off.
class Achievements : public ::testing::Test
{
protected:
    // The members are initialised first, so the manager is already a new instance when the
    // trophies are loaded. The last call discards a save request left from before, so a test sees
    // only the ones it causes.
    Achievements()
    {
        gametest::LoadTrophies();
        level.hud.m_menuTrophy = &trophyMenu;
        Ranked(true);
        gametest::TakeSettingsSave();
    }
    ~Achievements() override
    {
        // The popup is declared after the level and is destroyed before it, so the HUD must let go
        // of the pointer here.
        level.hud.m_menuTrophy = nullptr;
        // The manager reference dangles from this point on, so nothing in the teardown after it
        // may use it.
        AchievementsManager::DestroyInstance();
    }

    // The custom game setting is cleared in both cases, which leaves the transport mode as the
    // only difference between ranked and unranked.
    void Ranked(bool on)
    {
        level.transport.m_mode = on ? Comms::COMMS_MODE_ONLINE : Comms::COMMS_MODE_LOCAL;
        level.app.m_transport = &level.transport;
        level.settings.matchSettings.customGame = false;
    }
    // Returns the indexes in ascending order, so a test can compare the exact set and also catch a
    // trophy that should have stayed locked.
    std::vector<std::int32_t> Unlocked() const
    {
        std::vector<std::int32_t> unlocked;
        for (std::int32_t i = 0; i < manager.GetTrophyCount(); ++i)
            if (manager.IsTrophyUnlocked(i))
                unlocked.push_back(i);
        return unlocked;
    }
    static std::vector<std::uint8_t> Saved(const AchievementsManager& from)
    {
        BufferStream bytes(BufferStream::kWrite, 4096, nullptr);
        DataStream out(&bytes, 0);
        from.Save(out);
        const auto* data = static_cast<const std::uint8_t*>(bytes.GetBuffer());
        // The length comes from the write position, not from the 4096 bytes of capacity. The bytes
        // are copied because the stream is gone once the function returns.
        return std::vector<std::uint8_t>(data, data + out.Tell());
    }
    // The block is taken by value, so the stream gets writable memory without touching the
    // caller's copy. The tail is the number of bytes at the end that belong to the rest of the
    // record and not to the achievements.
    static bool Loaded(AchievementsManager& into, std::vector<std::uint8_t> block, std::int32_t version = 102,
                       std::int32_t tail = 0)
    {
        BufferStream bytes(BufferStream::kRead, static_cast<std::int32_t>(block.size()), block.data());
        DataStream in(&bytes, 0);
        return into.Load(in, version, tail);
    }

    // The order matters: the temporary home exists before the level and the manager, and it is
    // destroyed after the other members.
    gametest::TempHome home;
    gametest::CombatLevel level;
    MenuTrophy trophyMenu;
    AchievementsManager& manager = Fresh();

private:
    // The old instance is destroyed first, so counters from an earlier test cannot carry over into
    // this one.
    static AchievementsManager& Fresh()
    {
        AchievementsManager::DestroyInstance();
        return *AchievementsManager::singleton();
    }
};

TEST_F(Achievements, TheBlockHoldsEveryTrophyThenTheCountersAndFlagsAndIsRefusedWhenCut)
{
    manager.UnlockTrophy(3);
    // Index 48 is the last trophy, so a block that drops its final entry is noticed.
    manager.UnlockTrophy(48);
    manager.AddTally();
    manager.AddModeCount(false);
    manager.AddAccumulated(7);
    manager.SetMissionFlagD();
    // Flag F reads as set after this call with false, as the check after loading shows.
    manager.SetMissionFlagF(false);
    std::vector<std::uint8_t> block = Saved(manager);
    // The size is 196 bytes of trophies, 16 of counters and 6 flag bytes, 218 in all. It is
    // asserted because the code below writes into the block by position.
    ASSERT_EQ(block.size(), 4u * 49 + 22);
    EXPECT_EQ(manager.GetBlockSize(102), 4 * 49 + 22);
    // The old record version has 46 trophies and the same 22 bytes behind them, which makes 206.
    EXPECT_EQ(manager.GetBlockSize(AchievementsManager::kOldRecordVersion), 4 * 46 + 22);
    // Any non-zero flag byte reads back as set.
    block[4 * 49 + 16 + AchievementsManager::kFlagA] = 7;

    // A separate manager that has seen none of the calls above, so its values can only come from
    // the block.
    AchievementsManager other;
    const std::vector<std::uint8_t> table = contentkit::BuildTrophyRecords(gametest::Trophies());
    RecordReader in(table.data(), static_cast<std::int32_t>(table.size()));
    // The trophy table must be read before the block, because the number of trophies decides how
    // many bytes the block needs.
    ASSERT_TRUE(other.Read(in));
    ASSERT_TRUE(Loaded(other, block));
    EXPECT_EQ(other.GetUnlockedCount(), 2);
    EXPECT_TRUE(other.IsTrophyUnlocked(48));
    EXPECT_EQ(other.GetTally(), 1);
    EXPECT_EQ(other.GetSinglePlayerCount(), 1);
    EXPECT_EQ(other.GetAccumulated(), 7);
    for (const auto flag : {AchievementsManager::kFlagA, AchievementsManager::kFlagD, AchievementsManager::kFlagF})
        EXPECT_TRUE(other.GetMissionFlag(flag)) << flag;
    // Flag E was not set, which shows that the flag bytes are read one by one and not all taken as
    // set.
    EXPECT_FALSE(other.GetMissionFlag(AchievementsManager::kFlagE));

    // One byte short (or short of the record's tail): nothing changes.
    AchievementsManager fresh;
    // The first reader has already been consumed, so the same table needs a new one.
    RecordReader again(table.data(), static_cast<std::int32_t>(table.size()));
    ASSERT_TRUE(fresh.Read(again));
    block.pop_back();
    gametest::LogFilterScope filters(true, 0);
    gametest::ConsoleCapture console;
    EXPECT_FALSE(Loaded(fresh, block));
    block.push_back(0);
    // The block is back to its full 218 bytes, but a tail of 12 leaves only 206 for it. Version
    // 102 still demands 218, so the load is refused.
    EXPECT_FALSE(Loaded(fresh, block, 102, 12));
    EXPECT_NE(console.Take().find("achievements block needs 218 bytes for 49 trophies"), std::string::npos);
    // The two unlocks and the tally stored in the block must not have been applied in part before
    // the refusal.
    EXPECT_EQ(fresh.GetUnlockedCount(), 0);
    EXPECT_EQ(fresh.GetTally(), 0);
}

TEST_F(Achievements, ATableTooSmallForTheRulesIsRefused)
{
    // The rules unlock trophies up to index 48, so 48 entries are one too few.
    const std::vector<std::uint8_t> table = contentkit::BuildTrophyRecords(gametest::Trophies(48));
    RecordReader in(table.data(), static_cast<std::int32_t>(table.size()));
    AchievementsManager small;
    EXPECT_FALSE(small.Read(in));
    EXPECT_EQ(small.GetTrophyCount(), 0);
    // Unlocking outside the table is ignored, with a log line.
    gametest::LogFilterScope filters(true, 0);
    gametest::ConsoleCapture console;
    // The refused table left this manager with no trophies, so even index 0 is outside it.
    small.UnlockTrophy(0);
    manager.UnlockTrophy(49);
    EXPECT_NE(console.Take().find("trophy 49 is not in the table of 49"), std::string::npos);
    EXPECT_EQ(manager.GetUnlockedCount(), 0);
    EXPECT_FALSE(gametest::TakeSettingsSave());
}

TEST_F(Achievements, AnUnlockSavesTheSettingsOnceAndLogsTheTrophysId)
{
    gametest::LogFilterScope filters(true, 0);
    {
        gametest::ConsoleCapture console;
        // Buying an item unlocks index 9. In this table the logged id is 100 plus the index and
        // the external id is 200 plus the index, hence 109 here and 209 below.
        manager.OnItemBought();
        EXPECT_NE(console.Take().find("Trophy: (109) has been unlocked"), std::string::npos);
    }
    EXPECT_TRUE(manager.IsTrophyUnlocked(9));
    // Asking also clears the request, so the second check below reports only what the second
    // purchase did.
    EXPECT_TRUE(gametest::TakeSettingsSave());
    gametest::ConsoleCapture console;
    manager.OnItemBought();
    EXPECT_EQ(console.Take().find("Trophy:"), std::string::npos);
    EXPECT_FALSE(gametest::TakeSettingsSave()) << "already unlocked";
    EXPECT_EQ(manager.GetUnlockedCount(), 1);
    EXPECT_EQ(manager.FindTrophyByExternalId(209), 9);
    // An unknown external id answers 0, which a caller cannot tell from the trophy at index 0.
    EXPECT_EQ(manager.FindTrophyByExternalId(999), 0);
}

TEST_F(Achievements, LifeKillsAssistsAndTheCountsUnlockAtTheirThresholds)
{
    // The two runs add up to 38 kills with a reset between them. The trophy needs 20 without a
    // reset, so the total must not count.
    for (int i = 0; i < 19; ++i)
        manager.AddLifeKill();
    manager.ResetLifeKills();
    for (int i = 0; i < 19; ++i)
        manager.AddLifeKill();
    EXPECT_FALSE(manager.IsTrophyUnlocked(0)) << "a death started the count again";
    manager.AddLifeKill();
    EXPECT_TRUE(manager.IsTrophyUnlocked(0));
    for (int i = 0; i < 9; ++i)
        manager.AddAssist();
    EXPECT_FALSE(manager.IsTrophyUnlocked(2));
    manager.AddAssist();
    EXPECT_TRUE(manager.IsTrophyUnlocked(2));

    // The single-player count at exactly 100, 500 and 1000.
    struct Step
    {
        std::int32_t count;
        std::int32_t trophy;
    };
    for (const Step step : {Step{100, 25}, Step{500, 26}, Step{1000, 27}}) {
        // The count carries over from step to step, so the loop only tops it up to one below the
        // threshold: 99, 499 and 999.
        while (manager.GetSinglePlayerCount() < step.count - 1)
            manager.AddModeCount(false);
        EXPECT_FALSE(manager.IsTrophyUnlocked(step.trophy)) << step.count;
        manager.AddModeCount(false);
        EXPECT_TRUE(manager.IsTrophyUnlocked(step.trophy)) << step.count;
    }
    // The other mode has its own count, since the 1000 single-player calls above did not help it.
    // Its trophy comes with call 666.
    for (int i = 0; i < 665; ++i)
        manager.AddModeCount(true);
    EXPECT_FALSE(manager.IsTrophyUnlocked(5));
    manager.AddModeCount(true);
    EXPECT_TRUE(manager.IsTrophyUnlocked(5));
}

TEST_F(Achievements, ACountLoadedPastAThresholdDoesNotUnlockItsTrophy)
{
    std::vector<std::uint8_t> block = Saved(manager);
    // The single-player count, after the trophies and the tally.
    block[4 * 49 + 4] = 100;
    ASSERT_TRUE(Loaded(manager, block));
    // The count goes from 100 to 101 and never equals 100 during an add. The threshold is tested
    // for equality, so a count that was loaded at or past it gets no trophy afterwards.
    manager.AddModeCount(false);
    EXPECT_EQ(manager.GetSinglePlayerCount(), 101);
    EXPECT_FALSE(manager.IsTrophyUnlocked(25));
}

TEST_F(Achievements, MissionEndsUnlockByTimeDifficultyAndFlags)
{
    struct Case
    {
        std::int32_t mission;
        float seconds;
        std::int32_t difficulty;
        bool hurt;
        std::vector<std::int32_t> unlocked;
    };
    // The first two cases show that the limit for mission 0 is strict: 899.9 seconds earn trophy
    // 33 and exactly 900 do not. The cases with an empty list make sure that completing a mission
    // is not enough by itself.
    const Case cases[] = {
        {0, 899.9f, 3, true, {33, 45, 48}},
        {0, 900.0f, 3, true, {45, 48}},
        {6, 10.0f, 1, false, {}},
        {11, 100.0f, 0, false, {29, 30, 43}},
        {3, 700.0f, 2, true, {}},
    };
    for (const Case& c : cases) {
        // Loading the table again clears the unlocks, so each case starts with none. Without it
        // the second case would still show trophy 33.
        gametest::LoadTrophies();
        // Both flags are set before the completion call, because that call evaluates them.
        manager.SetMissionFlagE(!c.hurt);
        manager.SetMissionFlagF(!c.hurt);
        manager.OnMissionCompleted(c.mission, c.seconds, c.difficulty);
        EXPECT_EQ(Unlocked(), c.unlocked) << c.mission << " " << c.seconds;
    }
    // Missions 0, 3 and 4 under their limits (A, B and C): trophy 44.
    gametest::LoadTrophies();
    manager.SetMissionFlagD();
    // The three missions run without a reload between them, since the trophy depends on what the
    // earlier completions left behind. Two of the three are not enough.
    manager.OnMissionCompleted(0, 100.0f, 0);
    manager.OnMissionCompleted(3, 100.0f, 0);
    EXPECT_FALSE(manager.IsTrophyUnlocked(44));
    manager.OnMissionCompleted(4, 479.0f, 0);
    EXPECT_TRUE(manager.IsTrophyUnlocked(44));
    EXPECT_FALSE(manager.IsTrophyUnlocked(48)) << "flag D blocks it";
}

TEST_F(Achievements, MatchRulesAndTheRankedGate)
{
    // Eight wins around one loss stay below the threshold, because five wins in a row are needed.
    for (int i = 0; i < 4; ++i)
        manager.OnMatchResult(true);
    manager.OnMatchResult(false);
    for (int i = 0; i < 4; ++i)
        manager.OnMatchResult(true);
    EXPECT_FALSE(manager.IsTrophyUnlocked(12)) << "the loss reset the streak";
    manager.OnMatchResult(true);
    EXPECT_TRUE(manager.IsTrophyUnlocked(12));

    manager.CheckMatchTime(10, 479000);
    EXPECT_FALSE(manager.IsTrophyUnlocked(22));
    // The time limit is inclusive: 480000 unlocks the trophy and 479000 does not.
    manager.CheckMatchTime(10, 480000);
    EXPECT_TRUE(manager.IsTrophyUnlocked(22));
    // The rank must be exactly 49; a higher one does not count.
    manager.OnRankChanged(50);
    EXPECT_FALSE(manager.IsTrophyUnlocked(8));
    manager.OnRankChanged(49);
    EXPECT_TRUE(manager.IsTrophyUnlocked(8));
    // A match without any score is not a shutout, although one side has zero.
    manager.CheckShutout(0, 0);
    EXPECT_FALSE(manager.IsTrophyUnlocked(17));
    manager.CheckShutout(3, 0);
    EXPECT_TRUE(manager.IsTrophyUnlocked(17));
    // Flag H blocks its trophy once, then is cleared.
    manager.SetMatchFlagH(true);
    // The first check uses up the flag, so the second one finds it cleared and unlocks the trophy.
    manager.CheckMatchFlagH();
    EXPECT_FALSE(manager.IsTrophyUnlocked(16));
    manager.CheckMatchFlagH();
    EXPECT_TRUE(manager.IsTrophyUnlocked(16));

    // Outside ranked play the gated hooks do nothing; the others still count.
    gametest::LoadTrophies();
    Ranked(false);
    // The counters are compared with their values from just before the calls, so the test does not
    // depend on whether loading the table resets them.
    const std::int32_t lifeKills = manager.GetLifeKills();
    const std::int32_t streak = manager.GetWinStreak();
    // Twenty kills and five wins would each reach their threshold in ranked play, so a missing
    // gate would show up both in the counter and in the unlocked list.
    for (int i = 0; i < 20; ++i)
        manager.AddLifeKill();
    for (int i = 0; i < 5; ++i)
        manager.OnMatchResult(true);
    manager.OnRankChanged(49);
    manager.CheckMatchTime(10, 600000);
    manager.CheckMultiHit(3);
    EXPECT_EQ(manager.GetLifeKills(), lifeKills);
    EXPECT_EQ(manager.GetWinStreak(), streak);
    manager.CheckCount2(2);
    manager.CheckRatio90(10, 10);
    // These two trophies come from the two hooks without a gate just above. The exact list also
    // proves that none of the gated hooks unlocked anything.
    EXPECT_EQ(Unlocked(), (std::vector<std::int32_t>{28, 31}));
}

TEST_F(Achievements, AMultiKillCountsTheKillersDeadHumanoidVictimsInThePlayerSlots)
{
    Character* player = level.AddPlayer({0, 0, 0});
    level.Network(true);
    // Ranked play is set again after the network is switched on, so the mode and the transport are
    // right whatever that call did to them.
    Ranked(true);
    // The killer is given as a slot number, so the player sits in slot 0 and the victims in slots
    // 1 to 3.
    level.synchronizer.m_playerSlots[0].player = player;
    std::vector<Character*> victims;
    for (int i = 0; i < 3; ++i) {
        Character* victim = level.AddCharacter("Victim" + std::to_string(i), 2, {100.0f * (i + 1), 0, 0});
        // A victim counts only when it is dead, was last hit by the killer and has the right
        // damage kind, so all of these fields are filled in by hand.
        victim->health = 0.0f;
        victim->lastAttacker = player;
        victim->lastDamageType = 1;
        victim->lastDamageKind = 0;
        level.synchronizer.m_playerSlots[i + 1].player = victim;
        victims.push_back(victim);
    }
    // Asserted because only humanoid victims count; without that the negative checks below would
    // pass for the wrong reason.
    ASSERT_TRUE(victims[0]->IsHumanoid());
    // A victim killed another way, and a kill by someone else, do not count.
    victims[2]->lastDamageKind = 2;
    // Three kills are reported, but only two victims in the slots qualify, so the reported number
    // is not taken on its own.
    manager.CheckMultiKill(0, 3);
    EXPECT_FALSE(manager.IsTrophyUnlocked(7));
    manager.CheckMultiKill(1, 3);
    EXPECT_FALSE(manager.IsTrophyUnlocked(7)) << "the killer is not the player";
    victims[2]->lastDamageKind = 0;
    // Now all three victims qualify and the reported number is too low, so both have to reach
    // three.
    manager.CheckMultiKill(0, 2);
    EXPECT_FALSE(manager.IsTrophyUnlocked(7)) << "fewer than three reported";
    manager.CheckMultiKill(0, 3);
    EXPECT_TRUE(manager.IsTrophyUnlocked(7));
    // The slots hold plain pointers to characters, so they are emptied before the level is torn
    // down.
    for (int i = 0; i < 4; ++i)
        level.synchronizer.m_playerSlots[i].player = nullptr;
}

TEST_F(Achievements, NotificationsQueuedFromAnotherThreadAreShownByTheFrame)
{
    // The pop-up state has no HUD movie here: what it is asked to show
    // waits in its list.
    manager.QueueNotification(205);
    manager.QueueNotification(200); // index 0 is never shown
    // An unknown id is found as index 0 and is dropped in the same way as the entry before it.
    manager.QueueNotification(999);
    manager.Update();
    EXPECT_EQ(trophyMenu.GetPending(), (std::deque<std::int32_t>{105}));
    manager.Update();
    EXPECT_EQ(trophyMenu.GetPendingCount(), 1u) << "the list was drained";

    constexpr int kQueued = 2000;
    std::atomic<bool> done{false};
    std::thread queuing([&] {
        // The ids run from 201 to 248, so index 0 never occurs and each queued entry must be
        // shown.
        for (int i = 0; i < kQueued; ++i)
            manager.QueueNotification(201 + i % 48);
        done = true;
    });
    // Updating while the other thread is still queuing makes both sides use the queue at the same
    // time, which is what this part tests.
    while (!done)
        manager.Update();
    queuing.join();
    // Entries queued after the last update in the loop are still waiting, so one more is needed
    // once the thread has ended.
    manager.Update();
    // The extra one is the 105 from the start. The 2000 entries repeat 48 ids, so repeated
    // notifications are kept, and none is lost or shown twice.
    EXPECT_EQ(trophyMenu.GetPendingCount(), static_cast<std::size_t>(kQueued) + 1);
}

} // namespace achievements_test
