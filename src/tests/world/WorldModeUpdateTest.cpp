/*
 * Runs small matches through the world's frame update and checks what each game mode leaves behind
 * in scores, owners, timers, bars and sounds. A test builds a MatchLevel for one mode number,
 * writes the starting state straight into its sync, hud, gameplay and world members, and then
 * moves time on. Step advances one frame of the given length, while Run covers a total time in
 * frames of the given length, so most limits are checked one frame before and at the frame that
 * reaches them. Calls and sounds land in recorders outside the level that keep adding up, so tests
 * clear them or compare counts where earlier entries would matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/PostEffectsFixture.h"
#include "level/CustomSceneManager.h"
#include "render/InfraEffect.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitMatch.h"
#include "support/MatchActionBar.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "world/World.h"
#include "support/SyncRole.h"
#include "support/RecordingSoundManager.h"

namespace {

using gametest::MatchLevel;
using Calls = std::vector<std::string>;

// Compares whole strings, so the arguments written after the call's name must match too:
// "SoundManager::LoadSound 194 1" is not found by its name alone.
std::int32_t CountCalls(const std::string& call)
{
    const Calls& calls = CallLog::Calls();
    return static_cast<std::int32_t>(std::count(calls.begin(), calls.end(), call));
}

// Counts plays of one sound id since the recorder's list was last cleared, not since the current
// level was built.
std::int32_t CountSounds(std::int32_t id)
{
    const std::vector<std::int32_t> sounds = gametest::RecordingSoundManager::Get().SoundIds();
    return static_cast<std::int32_t>(std::count(sounds.begin(), sounds.end(), id));
}

// ---- The last minute.

TEST(WorldModeUpdate, TheLastMinuteIsAnnouncedOncePerMatch)
{
    MatchLevel level(1);
    // Exactly 60000 ms is still outside the last minute; the announcement needs a clock below it,
    // so 59999 is the first value that sets it off.
    level.sync.m_matchState.clock = 60000;
    level.Step(16);
    EXPECT_FALSE(level.world.m_matchFlag);
    level.sync.m_matchState.clock = 59999;
    level.Step(16);
    // A second frame at the same clock shows that the flag, not the clock, holds back a repeat.
    level.Step(16);
    EXPECT_EQ(CountSounds(7516), 1);
    EXPECT_TRUE(level.world.m_matchFlag);
    EXPECT_TRUE(level.world.m_musicStarted);
    EXPECT_EQ(level.world.m_pendingMusicState, 2);

    // The clock stays at 59999 here, so clearing the flag is enough for the next frame to announce
    // again and bring the count to 2.
    level.world.StartMP();
    EXPECT_FALSE(level.world.m_matchFlag);
    level.Step(16);
    EXPECT_EQ(CountSounds(7516), 2);

    // Not in the end phase, and never without a time limit.
    gametest::RecordingSoundManager::Get().plays.clear();
    MatchLevel ended(1);
    ended.sync.m_matchState.state = static_cast<std::uint8_t>((true) ? 4 : 0);
    ended.sync.m_matchState.clock = 1000;
    ended.Step(16);
    ended.sync.m_matchState.state = static_cast<std::uint8_t>((false) ? 4 : 0);
    // A negative clock means no time limit. It is also below 60000, so it has to be told apart
    // from a clock that is nearly out.
    ended.sync.m_matchState.clock = -1;
    ended.Step(16);
    EXPECT_FALSE(ended.world.m_matchFlag);
    EXPECT_EQ(CountSounds(7516), 0);
}

// ---- Capture the flag and king of the hill.

TEST(WorldModeUpdate, FlagCarriersAreNoticedOnceTheirTimerRunsOut)
{
    MatchLevel level(2);
    Character* a1 = level.players[0][1];
    // The carrier belongs to team 0, yet the notice appears at index 1: the entry is the other
    // team's, and index 0 must stay untouched.
    ASSERT_EQ(level.world.OnMultiplayerEvent(a1, 3), 1);
    CallLog::Clear();
    // The two runs end at 29900 and 30100 ms, which puts the limit between them.
    level.Run(29900, 100);
    EXPECT_FALSE(level.world.m_modeFlags[1]);
    level.Run(200, 100);
    EXPECT_TRUE(level.world.m_modeFlags[1]);
    EXPECT_FALSE(level.world.m_modeFlags[0]);
    // The flag is placed again once.
    EXPECT_LT(level.world.m_modeCounters[1], 0);

    // A new match's reset starts the carrier's timer afresh; a team that
    // does not exist is ignored.
    level.world.ResetFlagState(1);
    level.world.ResetFlagState(2);
    level.world.ResetFlagState(-1);
    EXPECT_FALSE(level.world.m_modeFlags[1]);
    // The full 29900 ms pass again without a notice, so the reset cleared the elapsed time as well
    // as the flag.
    level.Run(29900, 100);
    EXPECT_FALSE(level.world.m_modeFlags[1]);
    level.Run(200, 100);
    EXPECT_TRUE(level.world.m_modeFlags[1]);

    // A server without a local player leaves the notices alone.
    MatchLevel dedicated(2);
    dedicated.sync.m_localSlot = -1;
    ASSERT_EQ(dedicated.world.OnMultiplayerEvent(dedicated.players[0][1], 3), 1);
    // 31000 ms is beyond the time after which the notice came above, so only the absent local
    // player explains its absence here.
    dedicated.Run(31000, 1000);
    EXPECT_FALSE(dedicated.world.m_modeFlags[1]);
}

TEST(WorldModeUpdate, HoldingTheHillTwelveSecondsGivesTwoPoints)
{
    MatchLevel level(3);
    Character* b0 = level.players[1][0];
    ASSERT_EQ(level.world.OnMultiplayerEvent(b0, 4), 1);
    level.Run(4900, 100);
    EXPECT_EQ(level.sync.GetTeamScore(1), 0);
    // This frame completes 5000 ms and brings the first point. The next 7000 ms make 12000 in all
    // and bring just one more, as a point every 5000 ms would, with 2000 ms left over.
    level.Run(100, 100);
    EXPECT_EQ(level.sync.GetTeamScore(1), 1);
    level.Run(7000, 100);
    EXPECT_EQ(level.sync.GetTeamScore(1), 2);
    EXPECT_EQ(level.sync.GetTeamScore(0), 0);

    // Paused, or with the match over, the hill gives nothing.
    level.gameplay.m_paused = true;
    // Each of these two runs is longer than the 5000 ms a point takes, so the score would rise if
    // the hill still counted.
    level.Run(6000, 100);
    level.gameplay.m_paused = false;
    level.sync.m_matchState.state = static_cast<std::uint8_t>((true) ? 1 : 0);
    level.Run(6000, 100);
    EXPECT_EQ(level.sync.GetTeamScore(1), 2);
}

// ---- Conquest zones.

TEST(WorldModeUpdate, ZonesAreCapturedFasterByMoreMembersAndByThePerk)
{
    struct Case
    {
        std::int32_t members;
        std::int32_t perkValue; // -1 without the perk
        // The longest tested time at which the zone is still neutral; captured is the total one
        // 100 ms frame later.
        std::int32_t notYet;
        std::int32_t captured;
    };
    // Capture time 10000 ms at 1 + (members - 1) x 0.5; perk 10 at 20
    // shortens it to 8000 ms.
    for (const Case& c : {Case{1, -1, 9900, 10000}, Case{2, -1, 6600, 6700}, Case{2, 20, 5300, 5400},
                          Case{3, -1, 4900, 5000}}) {
        // Two members fill the zone at 1.5 times the speed: 10000 / 1.5 is about 6667 ms, so it is
        // neutral at 6600 and taken at 6700. With the perk it is 8000 / 1.5, about 5333 ms. Three
        // members count double and need 5000 ms.
        MatchLevel level(4);
        gametest::MatchActionBar bar(level.hud);
        for (std::int32_t i = 0; i < c.members; ++i)
            level.sync.AddZoneMember(1, level.players[0][i]);
        if (c.perkValue >= 0) {
            // The perk goes to the second player, who stands in the zone only when the case has at
            // least two members.
            level.players[0][1]->perks.AddPerk(10);
            level.tables.SetPerkValues({{10, {c.perkValue, 0}}});
        }
        level.Run(c.notYet, 100);
        EXPECT_EQ(level.sync.GetZoneOwnerTeam(1), -1) << c.members << " " << c.perkValue;
        // Progress is a percentage of the capture: 6600 ms at 1.5 times the speed is 9900 of
        // 10000, or 99.
        EXPECT_GT(level.world.m_objectiveProgress[1], 90);
        EXPECT_EQ(bar.Progress(), level.world.m_objectiveProgress[1]);
        level.Run(c.captured - c.notYet, 100);
        EXPECT_EQ(level.sync.GetZoneOwnerTeam(1), 0) << c.members << " " << c.perkValue;
        // The timer has to return to zero at the capture because a held zone uses the same timer
        // to count towards its next point.
        EXPECT_EQ(level.sync.GetZoneTimer(1), 0.0f);
    }

    // A perk share beyond 0 to 100 % is kept inside: the capture is at
    // once or at its usual time, never negative or longer.
    for (std::int32_t value : {150, -20}) {
        MatchLevel level(4);
        level.sync.AddZoneMember(0, level.main);
        level.main->perks.AddPerk(10);
        level.tables.SetPerkValues({{10, {value, 0}}});
        // A share of 150 counts as 100 and leaves no capture time, so one frame is enough. A share
        // of -20 counts as 0 and keeps 10000 ms; unclamped it would take 12000.
        level.Run(value > 100 ? 100 : 10000, 100);
        EXPECT_EQ(level.sync.GetZoneOwnerTeam(0), 0) << value;
    }
}

TEST(WorldModeUpdate, ContestedZonesStandStillAndHeldZonesScore)
{
    MatchLevel level(9);
    gametest::MatchActionBar bar(level.hud);
    level.sync.AddZoneMember(0, level.players[0][1]);
    level.sync.AddZoneMember(0, level.players[1][1]);
    // Timer and rate get values that no reset would produce, so standing still can be told from
    // being set back to zero.
    level.sync.SetZoneTimer(0, 1234.0f);
    level.sync.SetZoneRate(0, 1.5f);
    level.sync.SetZoneOwnerTeam(2, 1);
    level.Run(4900, 100);
    EXPECT_EQ(level.sync.GetZoneTimer(0), 1234.0f);
    EXPECT_EQ(level.sync.GetZoneRate(0), 1.5f);
    EXPECT_EQ(level.sync.GetZoneOwnerTeam(0), -1);
    // The main character is in no zone: the bar is hidden.
    EXPECT_EQ(bar.Progress(), -1);
    EXPECT_EQ(level.sync.GetTeamScore(1), 0);

    // Zone 2 is team 1's and empty: a point every 5000 ms, queued and sent
    // once the broadcast timer passed 4999 ms.
    CallLog::Clear();
    // This frame brings both the zone timer and the broadcast timer to 5000 ms, so the new point
    // is queued and sent within the same frame.
    level.Run(100, 100);
    EXPECT_EQ(level.sync.GetTeamScore(1), 1);
    EXPECT_EQ(level.sync.m_queuedConquestPoints[1], 0) << "sent";
    EXPECT_EQ(level.world.m_conquestBroadcastTimer, 0);
    // Moving the zone timer forward makes a point fall due just 100 ms after a broadcast, which
    // leaves it waiting in the queue.
    level.sync.SetZoneTimer(2, 4900.0f);
    level.Step(100);
    EXPECT_EQ(level.sync.GetTeamScore(1), 2);
    EXPECT_EQ(level.sync.m_queuedConquestPoints[1], 1);
    // The broadcast timer now stands at 4900 ms and the zone timer at 4800, so the next frame
    // sends the queued point without adding another.
    level.Run(4800, 100);
    EXPECT_EQ(level.sync.m_queuedConquestPoints[1], 1);
    level.Step(100);
    EXPECT_EQ(level.sync.m_queuedConquestPoints[1], 0);

    // A client shows the capture but leaves scores and owners to the server.
    MatchLevel client(4);
    gametest::SetSyncRole(false);
    client.sync.AddZoneMember(0, client.main);
    // Zone 1 is already held by team 0, so on a server the 10000 ms below would also bring that
    // team points.
    client.sync.SetZoneOwnerTeam(1, 0);
    client.Run(10000, 100);
    EXPECT_EQ(client.sync.GetZoneOwnerTeam(0), -1);
    EXPECT_EQ(client.sync.GetTeamScore(0), 0);
    // The client's timer still starts over when the capture is full, although the owner stays
    // unset until the server names one.
    EXPECT_EQ(client.sync.GetZoneTimer(0), 0.0f);
}

// ---- Bomb.

TEST(WorldModeUpdate, TheBombIsPlantedDefusedOrExplodesWhenItsBarsFill)
{
    MatchLevel level(6);
    gametest::MatchActionBar bar(level.hud);
    // The first point decides a bomb match; while a score snapshot is held
    // the end conditions wait, so that the bars can be followed past it.
    level.sync.m_scoreSnapshotValid = true;
    Character* b0 = level.players[1][0];
    Character* a1 = level.players[0][1];
    ASSERT_EQ(level.world.OnMultiplayerEvent(b0, 27), 1);
    b0->SetLinkedObject(level.sites[0]);
    ASSERT_EQ(level.world.HandleMultiplayerEvent(b0, 32, level.sites[0]), 1);
    // The action takes 10000 ms, so the bar reads 50 halfway. When it fills, the site becomes the
    // bomb's owner and the countdown bar takes over from the action bar.
    level.Run(5000, 100);
    EXPECT_EQ(bar.Progress(), 50);
    level.Run(5000, 100);
    EXPECT_EQ(level.sync.GetBombOwner(), level.sites[0]);
    EXPECT_TRUE(level.hud.countdownBar.IsRunning());
    EXPECT_FALSE(level.hud.actionBar.IsRunning());

    // The action is now started by a player of the other team; once it fills, within 15000 ms,
    // that team gets the point.
    ASSERT_EQ(level.world.OnMultiplayerEvent(a1, 31), 1);
    level.Run(15000, 100);
    EXPECT_EQ(level.sync.GetTeamScore(0), 1);
    EXPECT_FALSE(level.hud.actionBar.IsRunning());

    // The countdown runs out: team 1 scores.
    level.Run(120000 - 15000, 100);
    EXPECT_EQ(level.sync.GetTeamScore(1), 1);
    EXPECT_FALSE(level.hud.countdownBar.IsRunning());

    // Time is up: team 0 scores and both bars stop.
    level.hud.StartCountdownBar(120000, 131274);
    // The new countdown has barely begun, so it is the match clock at zero that stops it and gives
    // the point to team 0.
    level.sync.m_matchState.clock = 0;
    level.Step(100);
    EXPECT_EQ(level.sync.GetTeamScore(0), 2);
    EXPECT_FALSE(level.hud.countdownBar.IsRunning());
}

TEST(WorldModeUpdate, BombBeepsQuickenOverTheSecondHalfOfTheCountdown)
{
    struct Case
    {
        std::int32_t total;
        std::int32_t elapsed;
        std::int32_t interval;
    };
    // The interval stays at 3000 ms for the first half and then falls evenly to 150. At 90000 of
    // 120000 half of the second half is gone: 3000 - 2850 x 0.5 = 1575. Beyond the total it stays
    // at 150, and totals of 0 to 2 check that a tiny or zero half is handled.
    for (const Case& c : {Case{120000, 0, 3000}, Case{120000, 60000, 3000}, Case{120000, 90000, 1575},
                          Case{120000, 120000, 150}, Case{120000, 200000, 150}, Case{0, 0, 3000}, Case{0, 5, 150},
                          Case{1, 1, 150}, Case{2, 2, 150}})
        EXPECT_EQ(World::BombBeepInterval(c.total, c.elapsed), c.interval) << c.total << " " << c.elapsed;

    MatchLevel level(6);
    level.hud.StartCountdownBar(120000, 131274);
    level.Run(60000, 100);
    EXPECT_EQ(CountSounds(194), 0);
    // Exactly at the halfway point the beeping has not begun, which the timer shows as -1.
    EXPECT_EQ(level.world.m_countdownBeepTimer, -1);
    level.Step(100);
    EXPECT_EQ(CountSounds(194), 1);
    EXPECT_EQ(level.world.m_countdownBeepTimer, World::BombBeepInterval(120000, 60100));
    // At 60100 ms the interval is about 2995 ms, so 2900 ms leave some 95 to go and the next frame
    // of 100 ms beeps.
    level.Run(2900, 100);
    EXPECT_EQ(CountSounds(194), 1);
    level.Step(100);
    EXPECT_EQ(CountSounds(194), 2);
    // In the last second the beeps come about every 200 ms.
    level.Run(56000, 100);
    const std::int32_t before = CountSounds(194);
    // The countdown stands at 119100 ms, where the interval is about 193 ms. Frames of 50 ms keep
    // the rounding to whole frames small, and the lower bound of 4 leaves room for what remains of
    // it.
    level.Run(1000, 50);
    EXPECT_GE(CountSounds(194) - before, 4);
    EXPECT_LE(level.world.m_countdownBeepTimer, 200);
}

// ---- VIPs.

TEST(WorldModeUpdate, ALostVIPIsReplacedAfterSixSeconds)
{
    MatchLevel level(7);
    // Only unhurt players are candidates: b2 of team 1, nobody of team 0.
    for (std::int32_t team = 0; team < 2; ++team)
        for (Character* player : level.players[team])
            player->health = player->GetMaxHealth(false) - 1.0f;
    Character* b2 = level.players[1][2];
    // A single candidate makes the result certain, however the choice among several is made.
    b2->health = b2->GetMaxHealth(false);
    level.sync.StartVIPTimer(1);
    level.Run(5900, 100);
    EXPECT_EQ(level.sync.GetVIP(1), nullptr);
    level.Step(100);
    EXPECT_EQ(level.sync.GetVIP(1), b2);
    // kNoTimer means that no replacement is pending, whereas 0 further down is a timer that has
    // just been started again.
    EXPECT_EQ(level.sync.m_vipTimers[1], WorldSynchronizer::kNoTimer);

    // Nobody to choose: the timer starts again.
    level.sync.StartVIPTimer(0);
    level.Run(6000, 100);
    EXPECT_EQ(level.sync.GetVIP(0), nullptr);
    EXPECT_EQ(level.sync.m_vipTimers[0], 0);

    // A candidate whose NewVIP the match refuses (the server waits for
    // players) leaves the slot empty: the timer starts again, and the next
    // try makes it the VIP.
    level.players[0][1]->health = level.players[0][1]->GetMaxHealth(false);
    level.sync.m_waitingForPlayers = true;
    level.Run(6000, 100);
    EXPECT_EQ(level.sync.GetVIP(0), nullptr);
    EXPECT_EQ(level.sync.m_vipTimers[0], 0);
    level.sync.m_waitingForPlayers = false;
    // The restarted timer needs its full 6000 ms before the next try; lifting the refusal does not
    // make the choice happen earlier.
    level.Run(6000, 100);
    EXPECT_EQ(level.sync.GetVIP(0), level.players[0][1]);
    EXPECT_EQ(level.sync.m_vipTimers[0], WorldSynchronizer::kNoTimer);
}

// ---- Match start, death and entering the level.

TEST(WorldModeUpdate, StartingAMatchResetsTheWorld)
{
    MatchLevel level(6);
    GameObject* holder = level.Add("Holder", 0);
    // The holder carries bit 0x800 in its current flags, the pick-up in its initial ones. By the
    // counts below, the holder is deactivated once and reset, while the pick-up is deactivated
    // twice and not reset.
    holder->m_flags |= 0x800;
    level.pickUp->m_taken = true;
    level.pickUp->m_initialFlags |= 0x800;
    level.world.m_matchFlag = true;
    level.world.m_countdownBeepTimer = 700;
    level.world.m_teamSpawnCount[0] = 3;
    // Each spawn point takes one bit of the mask: 3 points give 0x7. A full 32 needs separate
    // care, because shifting a 32-bit value by 32 is undefined in C++.
    level.world.m_teamSpawnCount[1] = 32;
    level.world.m_lastChosenSpawnPoint = holder;
    level.hud.centreText = 77;
    level.settings.matchSettings.worldId = 4751;
    // StartMP runs inside the capture, so this statement is also the one call whose effects the
    // checks below look at.
    EXPECT_EQ(gametest::CaptureLog(AKLP_MULTIPLAYER, 1, [&] { level.world.StartMP(); }),
              "World::StartMP - Current world id 4751\n");
    EXPECT_FALSE(level.world.m_matchFlag);
    EXPECT_EQ(level.world.m_countdownBeepTimer, -1);
    EXPECT_EQ(level.hud.centreText, -1);
    EXPECT_EQ(level.world.m_teamSpawnMask[0], 0x7u);
    EXPECT_EQ(level.world.m_teamSpawnMask[1], 0xffffffffu);
    EXPECT_EQ(level.world.m_lastChosenSpawnPoint, nullptr);
    EXPECT_FALSE(level.pickUp->m_taken);
    EXPECT_EQ(CountCalls("Deactivate PickUp"), 2);
    EXPECT_EQ(CountCalls("Reset PickUp"), 0);
    EXPECT_EQ(CountCalls("Deactivate Holder"), 1);
    EXPECT_EQ(CountCalls("Reset Holder"), 1);
    EXPECT_EQ(CountCalls("SoundManager::LoadSound 194 1"), 1);
    EXPECT_EQ(level.hud.matchTimer, 5 * 60000 + 10000);

    struct Case
    {
        bool ended;
        bool custom;
        std::int16_t leading;
        bool waiting;
        std::int32_t timer;
    };
    // After an ended match the timer is 90000 ms in the custom game, 60000 with a leading value of
    // 1 and 10000 with 2. While the server waits for players it is -1.
    for (const Case& c : {Case{true, true, 5, false, 90000}, Case{true, false, 1, false, 60000},
                          Case{true, false, 2, false, 10000}, Case{false, false, 0, true, -1}}) {
        MatchLevel match(1);
        match.sync.m_matchState.state = static_cast<std::uint8_t>((c.ended) ? 4 : 0);
        match.sync.m_waitingForPlayers = c.waiting;
        match.settings.matchSettings.customGame = c.custom;
        match.settings.matchSettings.leadingValue = c.leading;
        // The countdown is started beforehand because StartMP leaves a running one alone, except
        // while the match waits for players.
        match.hud.StartCountdownBar(1000, 1);
        match.world.StartMP();
        EXPECT_EQ(match.hud.matchTimer, c.timer) << c.timer;
        EXPECT_EQ(match.hud.countdownBar.IsRunning(), !c.waiting);
    }
}

TEST(WorldModeUpdate, TheRespawnStepRunsWhileTheDeadPlayerMayRespawn)
{
    MatchLevel level(1);
    const boost::intrusive_ptr<CustomSceneManager> sceneHolder = gametest::MakeSceneManager();
    CustomSceneManager& scene = *sceneHolder;
    gametest::PlaceCamera(scene, {0, 0, 0});
    level.world.m_sceneManager = &scene;
    level.world.m_tickCount = 3;
    struct Case
    {
        float health;
        bool over;
        std::int32_t state;
        std::int32_t count;
        bool respawns;
    };
    // A living player gets no respawn step. A dead one gets it while endOfMatchCount is below 5000
    // in state 1 and below 10000 in state 3, so each limit is tried at its last allowed value and
    // at the limit itself.
    for (const Case& c : {Case{100, false, 1, 0, false}, Case{0, false, 1, 0, true}, Case{0, true, 1, 4999, true},
                          Case{0, true, 1, 5000, false}, Case{0, true, 3, 9999, true},
                          Case{0, true, 3, 10000, false}}) {
        level.main->health = c.health;
        level.sync.m_matchState.state = static_cast<std::uint8_t>((c.over) ? 1 : 0);
        level.sync.m_matchState.state = static_cast<std::uint8_t>(c.state);
        level.gameplay.endOfMatchCount = c.count;
        CallLog::Clear();
        // The death menu's step takes the frame time.
        level.hud.m_aimState.frameTime = 0;
        level.world.UpdatePlayerDeath(16);
        EXPECT_EQ(level.hud.m_aimState.frameTime, c.respawns ? 16 : 0) << c.health << " " << c.count;
    }
    level.world.m_tickCount = 2;
    CallLog::Clear();
    level.world.UpdatePlayerDeath(16);
    EXPECT_EQ(CountCalls("Hud::UpdateRespawn 16"), 0);
    // sceneHolder is declared after the level and so is released before it; the world has to let
    // go of the scene first.
    level.world.m_sceneManager = nullptr;
}

TEST(WorldModeUpdate, EnteringTheLevelSetsUpCameraAndHud)
{
    MatchLevel level(1);
    gametest::PostEffectsRig rig;
    // The effects are not passed to the world, so they have to exist before EnterMultiplayer can
    // switch their infrared view off.
    PostEffects effects(rig.device.get());
    effects.SetInfraEnabled(true);
    level.world.m_blackoutTicks = 1;
    level.world.EnterMultiplayer();
    EXPECT_FALSE(effects.GetInfraEffect()->m_enabled) << "the level offers no infrared view";
    EXPECT_TRUE(level.hud.IsHidden());
    EXPECT_EQ(CountCalls("SoundManager::LoadSound 194 1"), 1);
    EXPECT_EQ(level.world.m_blackoutTicks, 3);

    // Single player: the HUD shows in its start state; infrared stays.
    level.gameplay.m_synchronizer = nullptr;
    level.world.m_infraAvailable = true;
    level.world.m_blackoutTicks = 8;
    CallLog::Clear();
    // A counter other than zero is needed here, or its return to the start would not show.
    level.hud.m_frameCounter = 5;
    level.world.EnterMultiplayer();
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_FALSE(level.hud.IsHidden());
    EXPECT_EQ(level.hud.m_frameCounter, 0) << "play counts from its start";
    EXPECT_EQ(level.world.m_blackoutTicks, 8);
    // Without a synchronizer there is no match to update, and the call must simply return; no
    // check follows it.
    level.world.UpdateGameMode(16);
    // The level gets its synchronizer back before it is destroyed.
    level.gameplay.m_synchronizer = &level.sync;
}

} // namespace
