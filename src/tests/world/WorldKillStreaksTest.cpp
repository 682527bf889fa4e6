/*
 * Drives the World's killstreak, lottery, air strike and designator code on small made-up levels
 * and compares the results with log text, recorded calls and the state of statistics, profile and
 * HUD. The fixtures build on one another: a match level gains nine killstreak records, statistics
 * and an online profile, and the lottery level adds a crate, prizes and prices to that. A launch
 * request goes from the World through the synchronizer's use records and the player's stock to an
 * action, a message to the clients or a refund. The tables are handed over explicitly, so a test
 * that edits a record has to hand them over again before the World is asked.
 */
#include <gtest/gtest.h>

#include "support/MatchKit.h"
#include "support/StoreFixtures.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "level/CustomSceneManager.h"
#include "physics/PhysicsManager.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "profile/PlayerProfileOnline.h"
#include "support/ScriptedProfileStorage.h"
#include "support/CurrentOnlineProfile.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitMatch.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "world/World.h"
#include "support/SyncRole.h"
#include "support/LocalProfileKit.h"
#include "support/RecordingKinds.h"

namespace {

using gametest::MatchLevel;

// Runs the action and returns what the multiplayer log channel wrote at minLevel or above.
// Expectations on return values sit inside the action, because the captured text is all that comes
// back. Level 3 is used where a refusal's text must match exactly, level 1 where the details of a
// launch are wanted too.
std::string Logged(int minLevel, const std::function<void()>& action)
{
    return gametest::CaptureLog(AKLP_MULTIPLAYER, minLevel, action);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A timed match running for a minute, every player alive for five seconds
// and with match statistics, the nine killstreaks without limits; the
// host's own player bought killstreak 3.
class KillStreakLevel : public MatchLevel
{
public:
    // The body runs after the members below are built, so the nine default records already exist
    // when they are handed to the tables.
    explicit KillStreakLevel(std::int32_t mode = 1) : MatchLevel(mode)
    {
        tables.SetKillStreaks(streaks);
        // This leaves 300000 + 10000 - 60000 = 250000 ms. The clock counts down: a test below sets
        // it to 305000 for a match that has just begun, and to -1 for one without a time limit.
        sync.m_matchState.clock = 5 * 60000 + 10000 - 60000;
        // Both times are equal, so no frame time is pending. The cooldown and spawn cases below
        // reckon from this 5000.
        world.m_time = world.m_previousTime = 5000;
        // The records again, sized by these killstreaks.
        stats.Reset();
        // The lookup is made for its side effect: after the reset, asking for a character's
        // statistics creates the record, which StatsOf then relies on.
        for (auto& team : players)
            for (Character* character : team)
                stats.GetPlayerStats(character);
        profile.ValidateProfile();
        // Killstreak 3 is the one launched by event 18, so the bought launches below send event 18
        // with a param of 1.
        profile.boughtKillStreaks = {3};
    }
    // The lookup can give null, as for a character who finds the slots full, and it is
    // dereferenced unchecked here; pass a character who has a record.
    MultiplayerPlayerStats& StatsOf(Character* character) { return *stats.GetPlayerStats(character); }

    // The killstreak records; a test that changes them gives them again.
    void SetKillStreaks() { tables.SetKillStreaks(streaks); }

    // Must stay declared before profile, which is a reference into it: members are initialised in
    // the order of their declaration.
    gametest::CurrentOnlineProfile currentOnline;
    PlayerProfileOnline& profile = currentOnline.profile;
    // The position in this vector is the killstreak's index, 0 to 8. Editing a record here reaches
    // the World's tables through SetKillStreaks.
    std::vector<contentkit::KillStreakSource> streaks = std::vector<contentkit::KillStreakSource>(9);
};

TEST(WorldKillStreaks, IndicesAndEventTypesMapBothWays)
{
    // Position is the killstreak index, value the event type. The order is not a plain offset:
    // index 2 is event 19, index 3 is event 18 and index 8 is event 17, so adding 15 to the index
    // would be wrong for these.
    const std::int32_t events[] = {15, 16, 19, 18, 20, 21, 22, 23, 17};
    for (std::int32_t index = 0; index < 9; ++index) {
        EXPECT_EQ(World::KillStreakIndexToKillStreakEventType(index), events[index]);
        EXPECT_EQ(World::KillStreakEventTypeToKillStreakIndex(events[index]), index);
    }
    // Just outside the ranges, event 14 and index 9 give -1 and a log line, so callers have to
    // check the result before using it as an index.
    EXPECT_EQ(Logged(3, [] { EXPECT_EQ(World::KillStreakEventTypeToKillStreakIndex(14), -1); }),
              "World::KillStreakEventTypeToKillStreakIndex - Killstreak event 14 doesn't exist\n");
    EXPECT_EQ(Logged(3, [] { EXPECT_EQ(World::KillStreakIndexToKillStreakEventType(9), -1); }),
              "World::KillStreakIndexToKillStreakEventType - Killstreak index 9 doesn't exist\n");
}

TEST(WorldKillStreaks, RequestsThatCannotBeCheckedAreRefusedWithTheirLog)
{
    KillStreakLevel level;
    Character* a1 = level.players[0][1];
    // Event 12 returns 0 like a refusal, yet it has an effect: the score display is updated once.
    // Events 13 and 14 after it are refused as unknown killstreaks.
    EXPECT_EQ(level.world.HandleKillStreakEvent(a1, 12, 0), 0);
    EXPECT_EQ(level.sync.m_scoreDisplayUpdates, 1);
    for (std::int32_t event : {13, 14})
        EXPECT_TRUE(Contains(Logged(2, [&] { EXPECT_EQ(level.world.HandleKillStreakEvent(a1, event, 0), 0); }),
                             "World::KillStreak - Killstreak with event type " + std::to_string(event) +
                                 " doesn't exist"));
    EXPECT_EQ(Logged(3, [&] { level.world.KillStreak(nullptr, 15, 0); }), "World::KillStreak - Player is null\n");

    // This character is in the level but is no network object yet, so its network id is -1 and the
    // request stops there, before any statistics are looked up.
    Character* stranger = gametest::AddToLevel(
        level.world, gametest::MakeCharacter("Stranger", 1, 0, GameObject::kTypeCharacter, nullptr, &level.world));
    EXPECT_EQ(Logged(3, [&] { EXPECT_EQ(level.world.KillStreak(stranger, 15, 0), 0); }),
              "World::KillStreak - Problem with player networkId -1\n");
    // With the flag set and an entry in the synchronizer's list the stranger has network id 12,
    // which takes the next request past the id check and on to the statistics.
    stranger->m_flags |= WorldSynchronizer::kNetworkObjectFlag;
    level.sync.m_networkObjects.push_back(stranger);
    // With every slot of the statistics taken the stranger gets no record.
    for (std::int32_t i = 0; i < MultiplayerStatsManager::kSlots; ++i)
        level.stats.PlayerConnected(gametest::AddToLevel(
            level.world, gametest::MakeCharacter("Filler" + std::to_string(i), 1, 0, GameObject::kTypeCharacter,
                                                 nullptr, &level.world)));
    // The first line comes from the attempt to register the stranger, which fails for want of a
    // slot; the second is the launch giving up because there is still no record.
    EXPECT_EQ(Logged(3, [&] { EXPECT_EQ(level.world.KillStreak(stranger, 15, 0), 0); }),
              "ERROR in MultiplayerStatsManager::PlayerConnected invalid PlayerId\n"
              "World::KillStreak - Player stats not found for player with networkId 12 (who tries to launch "
              "killstreak of event type 15)\n");
    // A player who passed the earlier checks is used here, so that the missing synchronizer is
    // what stops the launch. The pointer is put back afterwards, before the level is torn down.
    level.gameplay.m_synchronizer = nullptr;
    EXPECT_EQ(Logged(3, [&] { EXPECT_EQ(level.world.KillStreak(a1, 15, 0), 0); }),
              "World::KillStreak - World synchronizer doesn't exist\n");
    level.gameplay.m_synchronizer = &level.sync;
}

TEST(WorldKillStreaks, AClientShowsWhatTheServerLaunched)
{
    KillStreakLevel level;
    level.NameModeEvents();
    // From here the game acts as a client, which takes the server's word: neither player below was
    // given any stock, and both launches still return 1.
    gametest::SetSyncRole(false);
    EXPECT_EQ(Logged(1, [&] { EXPECT_EQ(level.world.KillStreak(level.players[1][0], 19, 0), 1); }),
              "World::KillStreak - eventType 19 - param 0\n"
              "World::KillStreak - Killstreak 2 launched with success by server and received by client\n");
    // The message is worded from the local player's side: B0 of the other team shows as an enemy,
    // A1 as an ally.
    EXPECT_TRUE(level.ShowedModeMessage("B0 19 enemy"));
    EXPECT_EQ(level.world.KillStreak(level.players[0][1], 17, 0), 1);
    EXPECT_TRUE(level.ShowedModeMessage("A1 17 ally"));
    // A client announces the launch without performing it; the turret throw does not appear among
    // the recorded calls.
    EXPECT_FALSE(gametest::Logged("Character::PerformAction_ThrowTurret A1"));
}

TEST(WorldKillStreaks, TheServerLaunchesWonAndOwnBoughtKillstreaks)
{
    KillStreakLevel level;
    level.NameModeEvents();
    Character* a1 = level.players[0][1];
    Character* b0 = level.players[1][0];

    // Won in the match: launched, one taken from the stock.
    level.AddPooled("Airstrike", 298);
    // The bomber serves killstreak 3, launched further down. A later test leaves it out to make
    // that same launch fail.
    level.AddPooled("Bomber", 893, "BomberTarget");
    level.Add("BomberTarget", 0);
    // Two are given so that a single launch leaves a count of 1, which tells taking one from
    // emptying the stock.
    gametest::SetMilitarySupport(level.StatsOf(a1), 0, 2);
    std::string log = Logged(1, [&] { EXPECT_EQ(level.world.KillStreak(a1, 15, 0), 1); });
    EXPECT_TRUE(Contains(log, "World::KillStreak - Player with networkId 1 launched killstreak 0 with success - "
                              "isFromBoughtKillstreak false - hasKillstreak true - isKillstreakBought false"))
        << log;
    EXPECT_TRUE(Contains(log, "World::KillStreak - Player with networkId 1 - RemoveMilitarySupport - killstreak 0"));
    EXPECT_EQ(level.StatsOf(a1).GetCurrentMilitarySupportCount(0), 1);
    EXPECT_TRUE(Contains(log, "Character::PerformAction_CallAirstrike")) << log;
    // Recorded as used, and told to every client as its event message.
    EXPECT_EQ(level.sync.m_killStreakUses[1].launches[0], 1);
    EXPECT_TRUE(Contains(log, "[SENDING] -- size: 4 -- message: RequestMessage --")) << log;
    EXPECT_TRUE(level.ShowedModeMessage("A1 15 ally"));

    // The host's own bought stock: launched, the won count untouched.
    gametest::SetMilitarySupport(level.StatsOf(level.main), 3, 1);
    // A param of 1 claims the bought stock, 0 the won one. The host also holds one won killstreak
    // 3, which must still be there afterwards to show that the two stocks are kept apart.
    log = Logged(1, [&] { EXPECT_EQ(level.world.KillStreak(level.main, 18, 1), 1); });
    EXPECT_TRUE(Contains(log, "isFromBoughtKillstreak true - hasKillstreak true - isKillstreakBought true")) << log;
    EXPECT_FALSE(Contains(log, "RemoveMilitarySupport"));
    EXPECT_EQ(level.StatsOf(level.main).GetCurrentMilitarySupportCount(3), 1);

    // Neither won nor bought, a bought claim the server cannot check (a
    // peer's, though the host bought it), and game mode 8: not won.
    struct Request
    {
        Character* character;
        std::int32_t event;
        std::int32_t param;
    };
    // The third request is the subtle one: a1 still has one won killstreak 0 from above, but
    // claims it as bought, and the won stock does not stand in for it.
    for (const Request& r : {Request{a1, 16, 0}, Request{b0, 18, 1}, Request{a1, 15, 1}}) {
        CallLog::Clear();
        const std::int32_t index = World::KillStreakEventTypeToKillStreakIndex(r.event);
        EXPECT_TRUE(Contains(Logged(2, [&] { EXPECT_EQ(level.world.KillStreak(r.character, r.event, r.param), 0); }),
                             "tries to launch killstreak " + std::to_string(index) + " which is not won"));
        // A request for something the player does not have ends without any recorded call: no
        // action, no message and no refund, unlike the launches given back in the next test.
        EXPECT_TRUE(CallLog::Calls().empty());
    }
    // The stock is filled here just as in mode 1, so the refusal comes from the mode and not from
    // a missing killstreak.
    KillStreakLevel noObjective(8);
    Character* winner = noObjective.players[0][1];
    gametest::SetMilitarySupport(noObjective.StatsOf(winner), 0, 1);
    EXPECT_TRUE(Contains(Logged(2, [&] { EXPECT_EQ(noObjective.world.KillStreak(winner, 15, 0), 0); }),
                         "which is not won"));
}

TEST(WorldKillStreaks, ImpossibleOrFailedLaunchesAreGivenBack)
{
    struct Case
    {
        const char* what;
        std::function<void(KillStreakLevel&, Character*)> arrange;
        const char* log;
    };
    const char* const kRestore = "tries to launch killstreak 0 but it is not actually possible (because of cooldowns, "
                                 "respawn time, ...). We restore it";
    // Each row spoils one condition of a launch that is otherwise in order. The spawn row leaves
    // the player 5000 - (5000 - 1999) = 1999 ms alive, which is too short where the fixture's 5000
    // ms is enough; the early row sets the clock to 305000, above the five minutes' 300000.
    for (const Case& c : {
             Case{"no time limit", [](KillStreakLevel& l, Character*) { l.sync.m_matchState.clock = -1; }, kRestore},
             Case{"match over", [](KillStreakLevel& l, Character*) { l.sync.m_matchState.state = static_cast<std::uint8_t>((true) ? 1 : 0); }, kRestore},
             Case{"dead", [](KillStreakLevel& l, Character* a) { l.Kill(a); }, kRestore},
             Case{"just spawned", [](KillStreakLevel& l, Character* a) { a->m_activationTime = l.world.m_time - 1999; },
                  kRestore},
             Case{"early in the match", [](KillStreakLevel& l, Character*) { l.sync.m_matchState.clock = 5 * 60000 + 5000; },
                  kRestore},
             // Refused by the use records: its own launch, a team mate's,
             // and the match's only launch already made.
             Case{"player cooldown",
                  [](KillStreakLevel& l, Character* a) {
                      l.streaks[0].playerCooldown = 7000;
                      l.SetKillStreaks();
                      // The earlier use is recorded directly, at the same world time as the
                      // request, so the whole cooldown of 7000 is still to run.
                      l.sync.UseKillStreak(a, 0);
                  },
                  "WorldSynchronizer::CanPlayerUseKillStreak - Player with networkId 1 can't use killStreak 0 "
                  "because of player cooldown 7000"},
             Case{"team cooldown",
                  [](KillStreakLevel& l, Character*) {
                      l.streaks[0].teamCooldown = 3000;
                      l.SetKillStreaks();
                      // Another member of a1's team makes the earlier use, so a1's own record
                      // stays empty and the team cooldown alone can refuse.
                      l.sync.UseKillStreak(l.players[0][2], 0);
                  },
                  "WorldSynchronizer::CanPlayerUseKillStreak - Player with networkId 1 can't use killStreak 0 "
                  "because of team cooldown 3000"},
             Case{"match limit",
                  [](KillStreakLevel& l, Character* a) {
                      l.streaks[0].matchLimit = 1;
                      l.SetKillStreaks();
                      // No cooldown is set in this row, so the one recorded use reaching the limit
                      // of 1 is what refuses the second.
                      l.sync.UseKillStreak(a, 0);
                  },
                  "WorldSynchronizer::CanPlayerUseKillStreak - Player with networkId 1 can't use killStreak 0 "
                  "because of killstreak match limit 1"},
             // The level has no airstrike object to launch.
             Case{"launch failed", [](KillStreakLevel&, Character*) {},
                  "failed to launch killstreak 0 but it was legit, we restore it"},
         }) {
        // A new level for each row keeps use records, clock and table edits from leaking into the
        // next one.
        KillStreakLevel level;
        Character* a1 = level.players[0][1];
        gametest::SetMilitarySupport(level.StatsOf(a1), 0, 1);
        c.arrange(level, a1);
        const std::string log = Logged(1, [&] { EXPECT_EQ(level.world.KillStreak(a1, 15, 0), 0) << c.what; });
        EXPECT_TRUE(Contains(log, c.log)) << c.what << ": " << log;
        // Refused by a rule or failed in the launch itself, both ways end in this same line and in
        // the refund message sent to the player's network id.
        EXPECT_TRUE(Contains(log, "World::KillStreak - Player with networkId 1 failed to launch killstreak 0 but it "
                                  "was legit, we restore it"))
            << c.what;
        EXPECT_TRUE(Contains(log, "[SENDING TO 1  ] -- size: 9 -- message: kAddKillStreak --")) << c.what;
        EXPECT_EQ(level.hud.m_notificationTimeLeft, 5000) << c.what << ": notice 153";
        level.hud.m_notificationTimeLeft = -1;
        // The stock ends where it began, at 1: a launch that did not happen must cost the player
        // nothing.
        EXPECT_EQ(level.StatsOf(a1).GetCurrentMilitarySupportCount(0), 1) << c.what;
    }

    // Online, the host's own bought killstreak that fails goes back to its
    // bought stock, without the offline notice.
    gametest::StandinScope standins;
    gametest::TestApplication app;
    // Set before the level is built and the launch made, since being online is what separates this
    // refund from the offline ones above, which show the notice.
    app.m_onlineServices.online = true;
    // The level has no bomber.
    KillStreakLevel level;
    EXPECT_TRUE(Contains(Logged(1, [&] { EXPECT_EQ(level.world.KillStreak(level.main, 18, 1), 0); }),
                         "[SENDING TO 0  ] -- size: 9 -- message: kAddKillStreak --"));
    EXPECT_FALSE(gametest::Logged("Hud::ShowNotification 153 5000"));
}

// ---- Lottery.

class LotteryLevel : public KillStreakLevel
{
public:
    LotteryLevel()
    {
        // The crate is lottery 3, whose ticket is store item 93; each prize's
        // killstreak and message.
        contentkit::LotterySource crate;
        crate.storeId = 93;
        std::vector<contentkit::LotteryPrizeSource> prizes(4);
        // Each row is a killstreak and a message. The rows cover different displays: 5 and 2 have
        // icon numbers, 20 lies beyond the nine killstreaks and is shown as 20 itself, and the
        // last has no message (-1) and shows nothing.
        const std::int32_t prizeFields[4][2] = {{5, 77}, {20, 78}, {2, 79}, {6, -1}};
        for (std::size_t i = 0; i < prizes.size(); ++i) {
            prizes[i].killStreak = prizeFields[i][0];
            prizes[i].amount = 1;
            prizes[i].message = prizeFields[i][1];
            prizes[i].chances = {25, 25, 25, 25};
            // Each grants one store item: the code of prize i is i * 1024.
            prizes[i].storeItems = {static_cast<std::int32_t>(100 + i)};
        }
        // Three empty lotteries come first to put the crate at index 3.
        SetLottery({{}, {}, {}, crate}, prizes);
        // The profile's own document is written when a crate pays.
        tables.SetGameModes(std::vector<contentkit::GameModeSource>(8));
        streaks[5].iconNumber = 500;
        streaks[2].iconNumber = 200;
        // The base constructor has already handed over the records without icon numbers, so they
        // are given again.
        SetKillStreaks();
        // With the 50 here the price of 400 comes down to 200, which is why credits go from 1000
        // to 800 in the tests below.
        gametest::SetStorePrices({{93, 400}}, 50);
        gametest::SetCredits(profile, 1000);
        profile.SetServerTime(12345.0);
        // The player bought a spin and awaits its answer.
        hud.SetPlayer(main);
        // While this flag is set the HUD counts as awaiting an answer for its player; a result
        // that arrives clears it, and with it the chance of being paid twice.
        hud.m_killstreakFlag = true;
    }
};

TEST(WorldKillStreaks, ALotteryResultOpensTheAwaitedCrateOnce)
{
    LotteryLevel level;
    // A peer's request changes nothing; a result for a lottery the HUD
    // does not show is ignored.
    level.hud.m_killstreakFlag = true;
    // Message 66 is a request and 67 a result. The request leaves both the wait and the credits
    // alone.
    EXPECT_FALSE(level.sync.ReceiveLotteryMessage(&level.world, 66, level.main, 0));
    EXPECT_TRUE(level.hud.IsLotteryAwaitedBy(level.main));
    EXPECT_EQ(level.profile.GetCredits(), 1000);
    EXPECT_FALSE(level.sync.ReceiveLotteryMessage(&level.world, 67, level.players[0][1], 0));
    EXPECT_FALSE(level.sync.ReceiveLotteryMessage(&level.world, 67, nullptr, 0));
    EXPECT_TRUE(level.hud.IsLotteryAwaitedBy(level.main));
    EXPECT_FALSE(level.profile.HasItem(100));
    // Code 0 names prize 0, so item 100 is granted, message 77 is shown, and the prize number is
    // 500, the icon number of killstreak 5.
    EXPECT_TRUE(level.sync.ReceiveLotteryMessage(&level.world, 67, level.main, 0));
    EXPECT_FALSE(level.hud.IsLotteryAwaitedBy(level.main));
    // The next crate is due 90 after the server time of 12345 set by the fixture.
    EXPECT_EQ(level.profile.GetNextSupplyCrateTime(), 12345u + 90u);
    EXPECT_EQ(level.profile.GetCredits(), 800);
    EXPECT_TRUE(level.profile.HasItem(100)) << "the crate's prize is paid";
    EXPECT_EQ(level.hud.lotteryDisplayItem, 77);
    EXPECT_EQ(level.hud.lotteryPrize, 500);
    EXPECT_FALSE(level.hud.m_killstreakFlag) << "the purchase is over";
    // The same message again pays nothing more.
    EXPECT_FALSE(level.sync.ReceiveLotteryMessage(&level.world, 67, level.main, 0));
    EXPECT_EQ(level.profile.GetCredits(), 800);

    level.hud.m_killstreakFlag = true;
    // A result of -1 means no prize. It is still accepted and ends the wait, and it replaces the
    // 500 shown before with -1.
    EXPECT_TRUE(level.world.ReceiveLotteryResult(level.main, -1));
    EXPECT_EQ(level.hud.lotteryPrize, -1);
    EXPECT_FALSE(level.hud.IsLotteryAwaitedBy(level.main));
    EXPECT_FALSE(level.hud.m_killstreakFlag);
}

TEST(WorldKillStreaks, CratePrizesComeFromTheKillstreakTable)
{
    struct Case
    {
        std::int32_t entry;
        std::int32_t credits;
        // The item and prize shown (-1: none).
        std::int32_t item;
        std::int32_t prize;
        const char* log;
    };
    // The crate's price leaves the profile with its console lines.
    const char* const paid = "RemoveCredits: balance 1000, removing 200\nRemoveCredits: new balance 800\n";
    // A code that names no prize pays nothing and costs nothing.
    const char* const refused = "ERROR PlayerProfileOnline::ApplyLotteryLot refused code 64512: no prize 63\n";
    for (const Case& c : {Case{-1, 1000, -1, -1, refused}, Case{1, 800, 78, 20, paid}, Case{3, 800, -1, -1, paid},
                          Case{2, 800, 79, 200, paid}}) {
        LotteryLevel level;
        level.hud.m_killstreakFlag = true;
        bool result = false;
        // The prize number is multiplied by 1024 to form the code. Entry -1 uses 63, giving 64512,
        // a number far beyond the four prizes.
        const std::int32_t code = (c.entry >= 0 ? c.entry : 63) * 1024;
        EXPECT_EQ(Logged(3, [&] { result = level.world.ReceiveLotteryCrate(level.main, code); }), c.log) << c.entry;
        // True even for the refused code: the answer was dealt with and the purchase ended, though
        // nothing was paid or charged.
        EXPECT_TRUE(result);
        EXPECT_EQ(level.profile.GetCredits(), c.credits) << c.entry;
        EXPECT_FALSE(level.hud.m_killstreakFlag) << c.entry;
        EXPECT_EQ(level.hud.lotteryDisplayItem, c.item) << c.entry;
        EXPECT_EQ(level.hud.lotteryPrize, c.prize) << c.entry;
    }
    LotteryLevel level;
    // With no online profile loaded there is nobody to pay, and the crate is turned down with
    // false.
    gametest::CurrentOnlineProfile::Manager().UnloadAll();
    EXPECT_FALSE(level.world.ReceiveLotteryCrate(level.main, 4));
}

} // namespace

namespace {

// ---- Air strikes and the designator.

TEST(WorldKillStreaks, AnAirStrikeApproachesItsTargetFromTheClosestWaypoint)
{
    MatchLevel level(1);
    Character* b0 = level.players[1][0];
    b0->m_position = {0, 0, 10000};
    level.players[1][1]->health = 0.0f;
    level.players[1][2]->m_targetable = false;
    // Called after one enemy is dead and another made untargetable, which leaves b0 as the target.
    level.world.CollectCharacters();
    GameObject* aircraft = level.Add("Aircraft", 0);
    GameObject* waypoints[3] = {level.Add("W0", 0), level.Add("W1", 0), level.Add("W2", 0)};
    // Facing +x from x = -5000, facing +z from z = -5000 (straight over the
    // target), facing +z from beyond it.
    waypoints[0]->m_position = {-5000, 0, 0};
    waypoints[0]->m_rotation.Y = -1.5707964f;
    waypoints[1]->m_position = {0, 0, -5000};
    // Plain distance would pick W0: it is about 11180 from b0 and W1 is 15000. But W0's line of
    // flight passes 10000 to the side, while W1's runs through the target. The odd 0.25 does not
    // turn the heading; it lets the test see that the rotation is copied whole.
    waypoints[1]->m_rotation = {0, 0, 0.25f};
    waypoints[2]->m_position = {0, 0, 30000};
    aircraft->SetTargetList(waypoints, 3);
    CallLog::Clear();

    level.world.StartAirstrike(aircraft, level.main);
    EXPECT_EQ(aircraft->m_user, b0);
    EXPECT_EQ(level.world.m_lastWaypointIndex, 1);
    EXPECT_EQ(aircraft->GetPosition(), waypoints[1]->GetPosition());
    EXPECT_EQ(aircraft->m_rotation, waypoints[1]->m_rotation);
    EXPECT_EQ(aircraft->GetLinkedObject(), waypoints[1]);
    EXPECT_EQ(aircraft->m_launcher, level.main);
    EXPECT_EQ(CallLog::Calls(), (std::vector<std::string>{"Reset Aircraft", "Reset Aircraft"}));

    // Nobody to aim at: a random waypoint stands in, and the aircraft
    // starts from it.
    b0->m_targetable = false;
    // Scripts the random pick to index 2, so the outcome is known. With no enemy to aim at, the
    // waypoint itself becomes the aircraft's target.
    gametest::ScriptedDraws draws({2});
    level.world.StartAirstrike(aircraft, level.main);
    EXPECT_EQ(aircraft->m_user, waypoints[2]);
    EXPECT_EQ(level.world.m_lastWaypointIndex, 2);

    // Without waypoints nothing is placed.
    GameObject* empty = level.Add("Empty", 0);
    // Put back to -1 so that a launch wrongly choosing a waypoint would show in the check below.
    level.world.m_lastWaypointIndex = -1;
    level.world.StartAirstrike(empty, level.main);
    EXPECT_EQ(empty->m_user, nullptr);
    EXPECT_EQ(level.world.m_lastWaypointIndex, -1);
}

TEST(WorldKillStreaks, TheDesignatorTakesAndReturnsItsTwoMarkers)
{
    MatchLevel level(1);
    level.main->m_position = {10, 20, 30};
    GameObject* near = level.Add("Near", 1299);
    GameObject* far = level.Add("Far", 1300);
    for (GameObject* marker : {near, far})
        marker->m_runtimeFlags |= GameObject::kRuntimeInactive;
    CallLog::Clear();
    level.world.SetDesignatorActive(true);
    // The near marker is the active one at first, until an aiming ray decides between the two.
    EXPECT_EQ(level.world.m_designatorNear, near);
    EXPECT_EQ(level.world.m_designatorActive, near);
    EXPECT_EQ(level.world.m_designatorFar, far);
    EXPECT_EQ(far->GetPosition(), level.main->GetPosition());
    // Taking the markers resets and then hides them; they stay unseen until the designator is
    // updated with a hit.
    EXPECT_EQ(CallLog::Calls(), (std::vector<std::string>{"Reset Near", "Hide Near", "Reset Far", "Hide Far"}));
    CallLog::Clear();
    level.world.SetDesignatorActive(false);
    EXPECT_EQ(CallLog::Calls(), (std::vector<std::string>{"Deactivate Near", "Deactivate Far"}));
    EXPECT_EQ(level.world.m_designatorActive, nullptr);
    EXPECT_EQ(level.world.m_designatorNear, nullptr);
    EXPECT_EQ(level.world.m_designatorFar, nullptr);
}

} // namespace

namespace {

TEST(WorldKillStreaks, TheDesignatorMarksWhereTheAimingRayHits)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    app.SetScreenSize(800, 600);
    MatchLevel level(1);
    const float bounds[6] = {-100000.0f, -100000.0f, -100000.0f, 100000.0f, 100000.0f, 100000.0f};
    PhysicsManager physics(bounds);
    // Two walls across the z axis: 1000 and 3000 units away.
    const float nearWall[6] = {-200.0f, -200.0f, 1000.0f, 200.0f, 200.0f, 1100.0f};
    // The corners are minimum then maximum. The walls do not overlap in x (-200 to 200 and 300 to
    // 700), so a ray at x 0 meets the near one, at 500 the far one and at 5000 neither.
    const float farWall[6] = {300.0f, -200.0f, 3000.0f, 700.0f, 200.0f, 3100.0f};
    auto walls = std::make_pair(physics.CreateBoxSystem(nearWall, true), physics.CreateBoxSystem(farWall, true));
    // The scene manager is reference counted, so it is made on the heap and held by an intrusive
    // pointer.
    const boost::intrusive_ptr<gametest::ProjectingSceneManager> sceneHolder(new gametest::ProjectingSceneManager());
    CustomSceneManager& scene = *sceneHolder;
    level.world.m_physicsManager = &physics;
    level.world.m_sceneManager = &scene;
    GameObject* near = level.Add("Near", 1299);
    GameObject* far = level.Add("Far", 1300);
    for (GameObject* marker : {near, far})
        marker->m_runtimeFlags |= GameObject::kRuntimeInactive;
    level.world.SetDesignatorActive(true);

    struct Case
    {
        std::int32_t x;
        std::int32_t y;
        float rayX; // the ray runs from (rayX, 0, 0) along +z
        GameObject* shown;
        // The asked point lies 25 above the given one and is clamped to the 800 by 600 screen:
        // (400, 300) gives (400, 275), (900, 10) gives (799, 0) because 10 - 25 is negative, and
        // (-5, 700) gives (0, 599).
        std::array<std::int32_t, 2> screen; // the point the ray was asked for
    };
    for (const Case& c : {Case{400, 300, 0.0f, near, {400, 275}}, Case{900, 10, 500.0f, far, {799, 0}},
                          Case{-5, 700, 5000.0f, nullptr, {0, 599}}}) {
        sceneHolder->m_hasScreenRay = true;
        sceneHolder->m_screenRay[0] = {c.rayX, 0.0f, 0.0f};
        sceneHolder->m_screenRay[1] = {c.rayX, 0.0f, 10000.0f};
        CallLog::Clear();
        sceneHolder->m_rayPoints.clear();
        level.world.UpdateDesignator(c.x, c.y);
        EXPECT_NE(std::find(sceneHolder->m_rayPoints.begin(), sceneHolder->m_rayPoints.end(), c.screen),
                  sceneHolder->m_rayPoints.end())
            << c.screen[0] << " " << c.screen[1];
        if (c.shown) {
            EXPECT_EQ(level.world.m_designatorActive, c.shown) << c.screen[0] << " " << c.screen[1];
            EXPECT_TRUE(c.shown->m_flags & GameObject::kFlagVisible);
            EXPECT_FALSE((c.shown == near ? far : near)->m_flags & GameObject::kFlagVisible);
            // The marker is put on the wall's front face, at z 1000 or 3000, within one unit.
            EXPECT_NEAR(c.shown->GetPosition().Z, c.shown == near ? 1000.0f : 3000.0f, 1.0f);
        } else {
            // On a miss the active marker is hidden but stays set, so the pointer can still be
            // used here.
            EXPECT_FALSE(level.world.m_designatorActive->m_flags & GameObject::kFlagVisible);
        }
    }
    // The same point again casts nothing.
    CallLog::Clear();
    level.world.UpdateDesignator(-5, 700);
    EXPECT_TRUE(CallLog::Calls().empty());
    // The physics and scene objects are declared after the level and so are destroyed before it;
    // clearing the pointers keeps the World from holding dead ones during its own teardown.
    level.world.m_physicsManager = nullptr;
    level.world.m_sceneManager = nullptr;
}

} // namespace
