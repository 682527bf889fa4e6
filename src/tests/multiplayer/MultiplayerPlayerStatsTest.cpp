// One player's match record: the damage window and the best assistant, the
// ring of recent kills and the look-backs built on it, the objective time
// stamps, and the earned killstreaks with their guards.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "multiplayer/MultiplayerPlayerStats.h"
#include "resources/AKLogger.h"
#include "support/LevelKitMatch.h"
#include "support/MatchKit.h"

namespace {

using gametest::MatchKit;

class MultiplayerPlayerStatsTest : public ::testing::Test
{
protected:
    MultiplayerPlayerStatsTest() : stats(kit.Player(1), nullptr) { stats.Reset(); }

    // A hit on the record's player by player attacker at the time.
    void HitAt(std::int32_t ms, std::int32_t attacker, float damage)
    {
        kit.SetTime(ms);
        stats.RecordHit(kit.Player(attacker), damage);
    }
    static std::string Logged(const std::function<void()>& action)
    {
        return gametest::CaptureLog(AKLP_MULTIPLAYER, 3, action);
    }

    MatchKit kit;
    MultiplayerPlayerStats stats;
};

TEST_F(MultiplayerPlayerStatsTest, HitsAddUpWithinTheDamageWindowAndStartAgainAfterIt)
{
    struct Case
    {
        std::int32_t gap;
        bool accumulates;
    };
    for (const Case& c : {Case{8000, true}, Case{8001, false}}) {
        SCOPED_TRACE(c.gap);
        stats.Reset();
        // Player 2 hits 10 then 20; player 4 hits 25 with the second hit.
        HitAt(1000, 2, 10.0f);
        HitAt(1000 + c.gap, 2, 20.0f);
        HitAt(1000 + c.gap, 4, 25.0f);
        // 30 beats 25 only when the two hits added up.
        EXPECT_EQ(stats.GetBestAssistant(kit.Player(5)), kit.Player(c.accumulates ? 2 : 4));
    }
}

TEST_F(MultiplayerPlayerStatsTest, TheBestAssistantIsTheRecentTopDamageOtherThanTheKiller)
{
    struct Case
    {
        const char* what;
        std::int32_t age;     // of player 2's hit of 50 when player 4 hits
        float later;          // player 4's damage
        std::int32_t killer;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"a hit 8000 ms old still counts", 8000, 30.0f, 5, 2},
        {"one 8001 ms old has expired", 8001, 30.0f, 5, 4},
        {"the killer is never its own assistant", 0, 30.0f, 2, 4},
        {"equal damage: the lower entry", 0, 50.0f, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stats.Reset();
        HitAt(10000, 2, 50.0f);
        HitAt(10000 + c.age, 4, c.later);
        EXPECT_EQ(stats.GetBestAssistant(kit.Player(c.killer)), kit.Player(c.expected));
    }
    // Nobody hurt the player, or only the killer did.
    stats.Reset();
    EXPECT_EQ(stats.GetBestAssistant(kit.Player(5)), nullptr);
    HitAt(100, 5, 90.0f);
    EXPECT_EQ(stats.GetBestAssistant(kit.Player(5)), nullptr);
    // An expired entry stays expired when the clock goes on.
    kit.SetTime(100 + 8001);
    EXPECT_EQ(stats.GetBestAssistant(kit.Player(6)), nullptr);
    EXPECT_FALSE(stats.WasRecentlyDamagedBy(kit.Player(5)));
}

TEST_F(MultiplayerPlayerStatsTest, TwelveAttackersAreRememberedAndTheThirteenthIsNot)
{
    // The eleven other players fill eleven entries; a second kit's players
    // are the twelfth and thirteenth attackers.
    MatchKit other;
    for (std::int32_t i = 0; i < MatchKit::kPlayers; ++i)
        if (i != 1)
            HitAt(100, i, 1.0f);
    stats.RecordHit(other.Player(0), 2.0f);
    stats.RecordHit(other.Player(1), 500.0f);
    EXPECT_EQ(stats.GetBestAssistant(kit.Player(1)), other.Player(0)) << "the 13th attacker's hit is not recorded";
    EXPECT_FALSE(stats.WasRecentlyDamagedBy(other.Player(1)));
}

TEST_F(MultiplayerPlayerStatsTest, TheRingHoldsTheFourNewestKillsWhereverItStands)
{
    for (std::int32_t kills = 0; kills <= 9; ++kills) {
        SCOPED_TRACE(kills);
        stats.Reset();
        for (std::int32_t k = 0; k < kills; ++k) {
            kit.SetTime(1000 * k);
            stats.RecordKill(kit.Player(k % MatchKit::kPlayers));
        }
        const std::int32_t held = kills < 4 ? kills : 4;
        for (std::int32_t k = 1; k <= 5; ++k) {
            const MultiplayerPlayerStats::RecentKill* kill = stats.GetRecentKill(k);
            if (k > held) {
                EXPECT_EQ(kill, nullptr) << k;
                continue;
            }
            ASSERT_NE(kill, nullptr) << k;
            EXPECT_EQ(kill->victim, kit.Player((kills - k) % MatchKit::kPlayers)) << k;
            EXPECT_EQ(kill->time, 1000 * (kills - k)) << k;
        }
    }
    EXPECT_EQ(stats.GetRecentKill(0), nullptr);
}

TEST_F(MultiplayerPlayerStatsTest, TeammateKillsAndDamageLookBackFiveSeconds)
{
    // Player 1 killed player 2 (team 0) at 1000 and player 4 (team 0) at 3000.
    kit.SetTime(1000);
    stats.RecordKill(kit.Player(2));
    kit.SetTime(3000);
    stats.RecordKill(kit.Player(4));
    HitAt(3000, 6, 10.0f);
    struct Case
    {
        std::int32_t now;
        std::int32_t asker;
        bool killedTeammate;
        bool damaged;  // by player 6
    };
    const Case cases[] = {
        {8000, 0, true, true},    // player 4 killed 5000 ms ago, a teammate of 0
        {8001, 0, false, false},  // the newest kill is too old: the search stops
        {8000, 4, false, true},   // 4 itself is no teammate of 4; 2 is older than 5000 ms
        {6000, 4, true, true},    // ... and 2 within 5000 ms is
        {6000, 3, false, true},   // team 1 lost nobody
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.now) + " " + std::to_string(c.asker));
        kit.SetTime(c.now);
        EXPECT_EQ(stats.HasRecentlyKilledTeammateOf(kit.Player(c.asker)), c.killedTeammate);
        EXPECT_EQ(stats.WasRecentlyDamagedBy(kit.Player(6)), c.damaged);
    }
    // A player who leaves is forgotten: its kill ends the search, its
    // damage no longer counts.
    kit.SetTime(6000);
    stats.Forget(kit.Player(4));
    stats.Forget(kit.Player(6));
    EXPECT_FALSE(stats.HasRecentlyKilledTeammateOf(kit.Player(0)));
    EXPECT_FALSE(stats.WasRecentlyDamagedBy(kit.Player(6)));
    EXPECT_EQ(stats.GetBestAssistant(kit.Player(5)), nullptr);
}

TEST_F(MultiplayerPlayerStatsTest, ObjectiveTimeStampsAreRecentForJustUnderFiveSeconds)
{
    EXPECT_FALSE(stats.WasZoneAwardedRecently()) << "never awarded";
    EXPECT_FALSE(stats.WasObjectiveHitRecently());
    kit.SetTime(20000);
    stats.SetZoneAwardTime();
    stats.SetObjectiveHitTime();
    for (const auto& [age, recent] : {std::pair{0, true}, std::pair{4999, true}, std::pair{5000, false}}) {
        kit.SetTime(20000 + age);
        EXPECT_EQ(stats.WasZoneAwardedRecently(), recent) << age;
        EXPECT_EQ(stats.WasObjectiveHitRecently(), recent) << age;
    }
    kit.SetTime(20001);
    stats.ClearZoneAwardTime();
    stats.ClearObjectiveHitTime();
    EXPECT_FALSE(stats.WasZoneAwardedRecently());
    EXPECT_FALSE(stats.WasObjectiveHitRecently());
}

TEST_F(MultiplayerPlayerStatsTest, EarnedKillstreaksCountInsideTheTableOnly)
{
    stats.IncMilitarySupport(0);
    stats.IncMilitarySupport(2);
    stats.IncMilitarySupport(2);
    stats.DecMilitarySupport(0);
    stats.DecMilitarySupport(0);
    EXPECT_EQ(stats.GetCurrentMilitarySupportCount(0), 0) << "a count never goes below 0";
    EXPECT_EQ(stats.GetCurrentMilitarySupportCount(2), 2);
    // An index from outside the table changes nothing and reads 0 with the
    // error line (two blanks before the parenthesis).
    for (std::int32_t bad : {-1, MatchKit::kKillStreaks}) {
        SCOPED_TRACE(bad);
        stats.IncMilitarySupport(bad);
        stats.DecMilitarySupport(bad);
        stats.SetCurrentMilitarySupport(bad);
        std::int32_t count = -1;
        const std::string log = Logged([&] { count = stats.GetCurrentMilitarySupportCount(bad); });
        EXPECT_EQ(count, 0);
        EXPECT_NE(log.find("Error in GetCurrentMilitarySupportCount, invalid index  (" + std::to_string(bad) + ")"),
                  std::string::npos)
            << log;
    }
    EXPECT_EQ(stats.GetCurrentMilitarySupportCount(2), 2);
    // Setting adds one to an earned kind; on a kind with none it refuses.
    stats.SetCurrentMilitarySupport(2);
    EXPECT_EQ(stats.GetCurrentMilitarySupportCount(2), 3);
    const std::string log = Logged([&] { stats.SetCurrentMilitarySupport(1); });
    EXPECT_NE(log.find("Error in SetCurrentMilitarySupport. military support count must be greater then 0"),
              std::string::npos)
        << log;
    EXPECT_EQ(stats.GetCurrentMilitarySupportCount(1), 0);
}

TEST_F(MultiplayerPlayerStatsTest, GameModeEightHasNoKillstreaks)
{
    stats.IncMilitarySupport(1);
    kit.SetGameMode(8);
    EXPECT_EQ(stats.GetCurrentMilitarySupportCount(1), 0);
    stats.IncMilitarySupport(1);
    stats.DecMilitarySupport(1);
    stats.DecMilitarySupport(1);
    kit.SetGameMode(4);
    EXPECT_EQ(stats.GetCurrentMilitarySupportCount(1), 1) << "no count changed in mode 8";
}

TEST_F(MultiplayerPlayerStatsTest, DeathEndsTheLifeButKeepsWhatWasEarned)
{
    kit.SetTime(5000);
    stats.IncMilitarySupport(1);
    stats.AddKillStreakProgress(4);
    stats.AddKillsThisLife(4);
    stats.RecordKill(kit.Player(2));
    stats.SetZoneAwardTime();
    stats.SetObjectiveHitTime();
    stats.SetRevengeAvailable(false);
    HitAt(5000, 3, 40.0f);

    stats.OnDeath();
    EXPECT_EQ(stats.GetKillStreakProgress(), 0);
    EXPECT_EQ(stats.GetKillsThisLife(), 0);
    EXPECT_TRUE(stats.IsRevengeAvailable());
    EXPECT_FALSE(stats.WasRecentlyDamagedBy(kit.Player(3)));
    EXPECT_FALSE(stats.WasObjectiveHitRecently());
    EXPECT_EQ(stats.GetCurrentMilitarySupportCount(1), 1);
    ASSERT_NE(stats.GetRecentKill(1), nullptr);
    EXPECT_EQ(stats.GetRecentKill(1)->victim, kit.Player(2));
    EXPECT_TRUE(stats.WasZoneAwardedRecently());

    // A new match clears the earned killstreaks and the look-backs too.
    stats.Reset();
    EXPECT_EQ(stats.GetCurrentMilitarySupportCount(1), 0);
    EXPECT_EQ(stats.GetRecentKill(1), nullptr);
    EXPECT_FALSE(stats.WasZoneAwardedRecently());
}

} // namespace
