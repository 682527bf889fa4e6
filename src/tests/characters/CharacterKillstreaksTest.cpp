/*
 * Checks that a character's killstreak calls take a free pooled object, place it in the level and
 * start the matching radar sweep. Most tests build a match, add the pooled object and the named
 * points the launch looks up, and call the launch through the table of member pointers. They then
 * read back the object's place and launcher, the captured log and the players' sweep timers. The
 * later tests drive the timers directly, first on the character and then through the synchroniser,
 * which applies the rules on role, owner and team. A pooled object stays in use after a launch, so
 * a case that needs a free one builds a fresh match.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/CallLog.h"
#include "support/ScriptedDraws.h"
#include "support/SyncRole.h"

#include "CharacterPerksFixture.h"

namespace {

using gametest::LogLine;
using gametest::PerkMatch;
using V = zanith::core::vector3df;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One launch action, so that the same checks can loop over the actions instead of being written
// out for each.
struct Call
{
    // Doubles as the log prefix: the tests put "Character::" in front of it to form the expected
    // line.
    const char* name;
    bool (Character::*launch)();
    // The metatype of the pooled object this launch searches for; a test adds an object of this
    // metatype to make the launch possible.
    std::int32_t metatype;
    // What a launch without any free object logs after the name.
    const char* noObject;
};

// Later tests pick rows by index: 1 artillery, 2 EMP strike, 3 bomber, 4 ground drone, 5 hover
// drone. Append new rows at the end, or those tests run the wrong action.
const Call kCalls[] = {
    {"PerformAction_CallAirstrike", &Character::PerformAction_CallAirstrike, 298, " - Killstreak not available."},
    {"PerformAction_CallArtillery", &Character::PerformAction_CallArtillery, 325, " - Killstreak not available."},
    {"PerformAction_CallEmpStrike", &Character::PerformAction_CallEmpStrike, 966, " - Killstreak not available."},
    {"PerformAction_CallBomber", &Character::PerformAction_CallBomber, 893, " - Killstreak not available."},
    {"PerformAction_CallGroundDrone", &Character::PerformAction_CallGroundDrone, 1324,
     " - Killstreak not available."},
    {"PerformAction_CallHoverDrone", &Character::PerformAction_CallHoverDrone, 1375, " - Killstreak not available."},
    {"PerformAction_CallReconPlane", &Character::PerformAction_CallReconPlane, 1846,
     " - Killstreak not available because recon plane advanced is launched."},
    {"PerformAction_CallReconPlaneAdvanced", &Character::PerformAction_CallReconPlaneAdvanced, 1843,
     " - Killstreak not available because recon plane is launched."},
};

// Every player's timer of the sweep kind, team A then team B.
std::vector<std::int32_t> SweepOf(const PerkMatch& m, std::int32_t kind)
{
    // Gives six entries in player order, which the expected vectors rely on. The kind indexes the
    // timer array directly, so it must be 0, 1 or 2.
    std::vector<std::int32_t> timers;
    for (const auto& team : m.players)
        for (const Character* c : team)
            timers.push_back(c->radarSatelliteTimes[kind]);
    return timers;
}

// The three set-ups each break one condition: no synchroniser, the client role, no pooled object.
// The log must show the action's name at level 1 and then just the line of the check that failed,
// so a launch stops at its first failure.
TEST(CharacterKillstreaks, EveryCallChecksItsPreambleInOrder)
{
    for (const Call& c : kCalls) {
        const std::string name = std::string("Character::") + c.name;
        // The member pointer is applied to a1; the launch must return false in each of the three
        // set-ups.
        const auto launch = [&c](PerkMatch& m) { EXPECT_FALSE((m.a1->*c.launch)()); };
        gametest::ExpectMultiplayerLog([](PerkMatch& m) { m.gameplay.m_synchronizer = nullptr; }, launch,
                                       {{1, name}, {3, name + " - Should have worldSynchronizer here."}}, name);
        gametest::ExpectMultiplayerLog([](PerkMatch&) { gametest::SetSyncRole(false); }, launch,
                                       {{1, name}, {3, name + " - Can be launched only on server."}}, name);
        // Nothing is broken here, but the pool is empty, and that is reported at level 2 rather
        // than as a level 3 error.
        gametest::ExpectMultiplayerLog([](PerkMatch&) {}, launch, {{1, name}, {2, name + c.noObject}},
                                       name + " without its object");
    }
}

// Artillery lands where the launcher stands, while the EMP strike and the bomber go to the point
// their record names as target.
TEST(CharacterKillstreaks, ArtilleryAndStrikesArePlacedAndHeldUntilReleased)
{
    struct Case
    {
        // Refers to a row of kCalls, which lives as long as the program, so the temporary case
        // list can hold it by reference.
        const Call& call;
        const char* target;  // the record's target, "" for none
        V at;
    };
    // The place expected for artillery; it has to agree with where the match puts a1.
    const V launcher(200.0f, 0.0f, 200.0f);
    const V strikeTarget(300.0f, 0.0f, 100.0f);
    for (const Case& c : {Case{kCalls[1], "", launcher}, Case{kCalls[2], "StrikeTarget", strikeTarget},
                          Case{kCalls[3], "StrikeTarget", strikeTarget}}) {
        PerkMatch match;
        // Present in the artillery case too, where it shows that a launch without a target doesn't
        // pick up some point that happens to exist.
        match.AddPoint("StrikeTarget", strikeTarget);
        GameObject* reward = match.AddPooled("Reward", c.call.metatype, c.target);
        EXPECT_TRUE((match.a1->*c.call.launch)()) << c.call.name;
        EXPECT_FALSE(reward->IsInactive()) << c.call.name;
        EXPECT_EQ(reward->GetPosition(), c.at) << c.call.name;
        EXPECT_EQ(reward->m_launcher, match.a1) << c.call.name;
        // Still in use: a second call finds nothing free.
        EXPECT_EQ(gametest::CaptureLog(AKLP_MULTIPLAYER, 2,
                                       [&] { EXPECT_FALSE((match.players[1][0]->*c.call.launch)()) << c.call.name; }),
                  std::string("Character::") + c.call.name + " - Killstreak not available.\n");
    }

    // A strike whose target the level lacks stays in the pool.
    for (const char* target : {"", "Nowhere"}) {
        // A fresh match for each name, and no points in it, so neither name can be resolved.
        PerkMatch match;
        GameObject* bomber = match.AddPooled("Bomber", 893, target);
        EXPECT_EQ(gametest::CaptureLog(AKLP_MULTIPLAYER, 2, [&] { EXPECT_FALSE(match.a1->PerformAction_CallBomber()); }),
                  "Character::PerformAction_CallBomber - Killstreak not available.\n")
            << target;
        // The target is looked up before the object is taken: a refused strike leaves the bomber
        // free for a later call.
        EXPECT_TRUE(bomber->IsInactive()) << target;
    }
}

// The draw chooses one lettered route, and the drone gets that route's points as its targets, in
// number order up to the first missing number.
TEST(CharacterKillstreaks, DronesFollowARouteOfTheDrawnLetter)
{
    struct Case
    {
        const Call& call;
        const char* route;
        std::int32_t draw;  // the letter is A + draw modulo the route count
        char letter;
    };
    // The hover drone has 6 routes and the ground drone 10: 8 % 6 = 2 gives C, 5 % 6 = 5 gives F,
    // 19 % 10 = 9 gives J and 10 % 10 = 0 gives A.
    for (const Case& c : {Case{kCalls[5], "WayPoint_HoverDrone", 8, 'C'}, Case{kCalls[5], "WayPoint_HoverDrone", 5, 'F'},
                          Case{kCalls[4], "WayPoint_GroundDrone", 19, 'J'},
                          Case{kCalls[4], "WayPoint_GroundDrone", 10, 'A'}}) {
        const std::string what = std::string(c.call.name) + " " + c.letter;
        PerkMatch match;
        gametest::ScriptedDraws draws({c.draw});
        const std::string route = std::string(c.route) + c.letter + "_";
        GameObject* points[3] = {};
        // Makes the points 000, 001 and 002 of the drawn route; 003 is left out on purpose to form
        // the gap.
        for (std::int32_t i = 0; i < 3; ++i)
            points[i] = match.AddPoint(route + "00" + std::to_string(i), {10.0f * i, 0.0f, 0.0f});
        // Past the gap nothing joins the route.
        match.AddPoint(route + "004", {});
        // A second route with another letter, A or, when A is drawn, B. A launch that ignored the
        // draw and took the first route it found would fail on it.
        match.AddPoint(std::string(c.route) + static_cast<char>(c.letter == 'A' ? 'B' : 'A') + "_000", {});
        GameObject* drone = match.AddPooled("Drone", c.call.metatype);
        EXPECT_TRUE((match.a1->*c.call.launch)()) << what;
        // The drone starts at its launcher, not at the first way point, which lies at the origin.
        EXPECT_EQ(drone->GetPosition(), match.a1->m_position) << what;
        EXPECT_EQ(drone->m_launcher, match.a1) << what;
        EXPECT_FALSE(drone->IsInactive()) << what;
        // The first way point is both the linked object and target 0.
        EXPECT_EQ(drone->m_linkedObject, points[0]) << what;
        for (std::int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(drone->GetTargetAt(i), points[i]) << what << " way point " << i;
        // Null after the third point marks the end of the route, so 004 was not joined.
        EXPECT_EQ(drone->GetTargetAt(3), nullptr) << what;
    }

    // A letter whose route the level lacks: refused, the drone stays free.
    PerkMatch match;
    // 1 % 6 = 1 asks for route B while the level has just route A; the launch doesn't fall back to
    // the route that exists.
    gametest::ScriptedDraws draws({1});
    match.AddPoint("WayPoint_HoverDroneA_000", {});
    GameObject* drone = match.AddPooled("Drone", 1375);
    EXPECT_EQ(
        gametest::CaptureLog(AKLP_MULTIPLAYER, 2, [&] { EXPECT_FALSE(match.a1->PerformAction_CallHoverDrone()); }),
        "Character::PerformAction_CallHoverDrone - Killstreak not available.\n");
    EXPECT_TRUE(drone->IsInactive());
}

// The strike itself works with or without the perk; perk 5 adds a sweep of kind 2 for the
// launcher's team.
TEST(CharacterKillstreaks, AnAirstrikeSweepsTheRadarOnlyWithPerk5)
{
    for (bool perk5 : {false, true}) {
        PerkMatch match;
        match.AddPooled("Airstrike", 298);
        if (perk5)
            match.GivePerks(match.a1, {{5, 0}});
        EXPECT_TRUE(match.a1->PerformAction_CallAirstrike());
        // The expected timer of the three players of a1's team; the other team's stay at 0 in both
        // rounds.
        const std::int32_t t = perk5 ? 20000 : 0;
        EXPECT_EQ(SweepOf(match, 2), (std::vector<std::int32_t>{t, t, t, 0, 0, 0})) << perk5;
    }
}

// The reconnaissance planes of both teams' pairs, and the start point.
class ReconMatch : public PerkMatch
{
public:
    // Mode 1 is the team mode; with start set to false the level has no start point and a launch
    // has nowhere to place its plane.
    explicit ReconMatch(std::int32_t mode = 1, bool start = true) : PerkMatch(mode)
    {
        // 1846 and 1847 are the plain planes, 1843 and 1844 the advanced ones. Team A flies the
        // lower number of the advanced pair and team B the higher.
        for (std::int32_t metatype : {1846, 1847, 1843, 1844})
            planes[metatype] = AddPooled("Plane" + std::to_string(metatype), metatype);
        if (start)
            AddPoint("WayPoint_ReconPlaneStart01", {50.0f, 900.0f, 60.0f});
    }
    // Launches one of the two plane kinds, checks the result and returns what was logged from the
    // given level up. At the default level 2 a successful launch returns an empty text, because
    // its name is logged at level 1.
    std::string Launch(Character* c, bool advanced, bool expected, int level = 2)
    {
        return gametest::CaptureLog(AKLP_MULTIPLAYER, level, [&] {
            EXPECT_EQ(advanced ? c->PerformAction_CallReconPlaneAdvanced() : c->PerformAction_CallReconPlane(),
                      expected);
        });
    }
    // Keyed by metatype. Look up just the four numbers added above: the index operator would
    // insert a null plane for another one.
    std::map<std::int32_t, GameObject*> planes;
};

TEST(CharacterKillstreaks, AReconPlaneStartsAtItsPointAndSweepsForTheLaunchersTeam)
{
    ReconMatch match;
    // Level 1, because the spawn and the sent message are logged below the default level.
    const std::string log = match.Launch(match.a1, false, true, 1);
    EXPECT_TRUE(Contains(log, "Character::PerformAction_CallReconPlane - SpawnNetworkObject Recon plane which is "
                              "available"))
        << log;
    EXPECT_TRUE(Contains(log, "[SENDING] -- size: 3 -- message: kStartRadarSatellite --")) << log;
    // The message buffer is static and the next launch writes over it, so its bytes are checked
    // before team B launches.
    EXPECT_EQ(WorldSynchronizer::s_messageBuffer[0], 50);
    EXPECT_EQ(WorldSynchronizer::s_messageBuffer[2], 0) << "sweep kind";
    GameObject* plane = match.planes[1846];
    EXPECT_EQ(plane->GetPosition(), V(50.0f, 900.0f, 60.0f));
    EXPECT_EQ(plane->m_launcher, match.a1);
    // A plain plane runs sweep kind 0 for 20000, for the launcher's team alone.
    EXPECT_EQ(SweepOf(match, 0), (std::vector<std::int32_t>{20000, 20000, 20000, 0, 0, 0}));

    // Team 1 flies its own pair's advanced plane.
    EXPECT_EQ(match.Launch(match.players[1][0], true, true), "");
    EXPECT_FALSE(match.planes[1844]->IsInactive());
    EXPECT_TRUE(match.planes[1843]->IsInactive());
    // An advanced plane runs kind 1 for 30000. Team A's plane in the air doesn't hold team B back.
    EXPECT_EQ(SweepOf(match, 1), (std::vector<std::int32_t>{0, 0, 0, 30000, 30000, 30000}));

    // Without a start point the plane stays in the pool.
    ReconMatch bare(1, false);
    EXPECT_EQ(bare.Launch(bare.a1, false, false),
              "Character::PerformAction_CallReconPlane - Killstreak not available.\n");
    EXPECT_TRUE(bare.planes[1846]->IsInactive());
    // A refused launch starts no sweep either.
    EXPECT_EQ(SweepOf(bare, 0), (std::vector<std::int32_t>(6, 0)));
}

TEST(CharacterKillstreaks, OneReconPlaneFliesAtATime)
{
    for (bool advancedFirst : {false, true}) {
        ReconMatch match;
        match.Launch(match.a1, advancedFirst, true);
        // A teammate asks for the other kind of plane. The refusal names the plane that is already
        // flying, so the text depends on which went first.
        EXPECT_EQ(match.Launch(match.players[0][2], !advancedFirst, false),
                  advancedFirst
                      ? "Character::PerformAction_CallReconPlane - Killstreak not available because recon plane "
                        "advanced is launched.\n"
                      : "Character::PerformAction_CallReconPlaneAdvanced - Killstreak not available because recon "
                        "plane is launched.\n");
    }
}

// A plane in the air is renewed by its launcher, and in a team mode by a
// teammate: the sweep is extended, nothing more is placed.
TEST(CharacterKillstreaks, AFlyingReconPlaneIsRenewedByItsSide)
{
    struct Case
    {
        const char* what;
        std::int32_t mode;
        std::int32_t team;
        std::int32_t member;
        bool renewed;
    };
    // a1 is member 1 of team 0, so member 1 is the launcher calling again and member 2 is someone
    // else on the same side.
    for (const Case& c : {Case{"launcher, team mode", 1, 0, 1, true}, Case{"teammate", 1, 0, 2, true},
                          Case{"launcher, mode 0", 0, 0, 1, true},
                          Case{"another player, mode 0", 0, 0, 2, false}}) {
        ReconMatch match(c.mode);
        match.Launch(match.a1, false, true);
        CallLog::Clear();
        Character* second = match.players[c.team][c.member];
        const std::string log = match.Launch(second, false, c.renewed);
        EXPECT_EQ(log, c.renewed ? "" : "Character::PerformAction_CallReconPlane - Killstreak not available.\n")
            << c.what;
        const std::int32_t renewal = c.renewed ? 20000 : 0;
        // No time passes between the calls, so a renewal adds a full sweep to what is left: 20000
        // + 20000 = 40000. A refused call leaves 20000.
        const std::int32_t a = 20000 + renewal;
        // In a team mode the three teammates share the sweep; in mode 0 just the launcher's own
        // timer, at index 1, runs.
        EXPECT_EQ(SweepOf(match, 0), c.mode != 0 ? (std::vector<std::int32_t>{a, a, a, 0, 0, 0})
                                                 : (std::vector<std::int32_t>{0, a, 0, 0, 0, 0}))
            << c.what;
        // A teammate's renewal doesn't take the plane over.
        EXPECT_EQ(match.planes[1846]->m_launcher, match.a1) << c.what;
    }
}

TEST(CharacterRadarSatellites, StartsExtendStopsEndAndOtherKindsAreRefused)
{
    const std::string start = "Character::StartRadarSatellite - ";
    const std::string stop = "Character::StopRadarSatellite - ";
    struct Case
    {
        const char* what;
        bool isStart;
        std::int32_t kind;
        // The timer of the tested kind before the call; it is not used when the kind is outside 0
        // to 2.
        std::int32_t before;
        std::vector<std::int32_t> after;
        std::vector<LogLine> log;
    };
    // A start adds the kind's length to the time left: 5000 + 30000 = 35000, and 100 + 20000 =
    // 20100 for kind 2. A negative rest counts as 0, so -16 gives 30000 and not 29984.
    const Case cases[] = {
        {"kind 1 running", true, 1, 5000, {0, 35000, 0},
         {{1, start + "radarSatelliteType 1"},
          {1, start + "radar satellite timer extended to 35000 for radarSatelliteType 1"}}},
        {"kind 1 overshot", true, 1, -16, {0, 30000, 0},
         {{1, start + "radarSatelliteType 1"},
          {1, start + "radar satellite timer extended to 30000 for radarSatelliteType 1"}}},
        {"kind 0", true, 0, 0, {20000, 5000, 0},
         {{1, start + "radarSatelliteType 0"},
          {1, start + "radar satellite timer extended to 20000 for radarSatelliteType 0"}}},
        {"kind 2", true, 2, 100, {0, 5000, 20100},
         {{1, start + "radarSatelliteType 2"},
          {1, start + "radar satellite timer extended to 20100 for radarSatelliteType 2"}}},
        {"start kind 3", true, 3, 0, {0, 5000, 0},
         {{1, start + "radarSatelliteType 3"}, {3, start + "Problem with radar satellite type 3"}}},
        {"stop kind 1", false, 1, 5000, {0, 0, 0}, {{1, stop + "radarSatelliteType 1 time is now 0"}}},
        {"stop kind 3", false, 3, 0, {0, 5000, 0},
         {{1, stop + "radarSatelliteType 3 time is now 0"}, {3, stop + "Problem with radar satellite type 3"}}},
        // A kind from a peer's message below 0 writes nothing either.
        {"stop kind -1", false, -1, 0, {0, 5000, 0},
         {{1, stop + "radarSatelliteType -1 time is now 0"}, {3, stop + "Problem with radar satellite type -1"}}},
    };
    for (const Case& c : cases)
        gametest::ExpectMultiplayerLog(
            [&c](PerkMatch& m) {
                // Kind 1 runs in each case so that a call for another kind can be seen to leave it
                // alone. This comes first because the kind 1 cases overwrite it just below.
                m.a1->radarSatelliteTimes[1] = 5000;
                // The refused kinds 3 and -1 have no timer, so the set-up must not index the array
                // with them.
                if (c.kind >= 0 && c.kind < 3)
                    m.a1->radarSatelliteTimes[c.kind] = c.before;
            },
            [&c](PerkMatch& m) {
                if (c.isStart)
                    m.a1->StartRadarSatellite(c.kind);
                else
                    m.a1->StopRadarSatellite(c.kind);
                EXPECT_EQ(std::vector<std::int32_t>(m.a1->radarSatelliteTimes, m.a1->radarSatelliteTimes + 3),
                          c.after)
                    << c.what;
            },
            c.log, c.what);

    PerkMatch match;
    // One timer running and one below zero: the reset must bring both to exactly 0.
    match.a1->radarSatelliteTimes[0] = 7;
    match.a1->radarSatelliteTimes[2] = -3;
    EXPECT_EQ(gametest::CaptureLog(AKLP_MULTIPLAYER, 0, [&] { match.a1->ResetRadarSatellites(); }),
              "Character::ResetRadarSatellites\n");
    EXPECT_FALSE(match.a1->IsAnyRadarSatelliteActive());
    EXPECT_EQ(match.a1->radarSatelliteTimes[2], 0);
}

// Runs the checks of the sending call first, then stopping by team, then the checks on placing an
// object.
TEST(CharacterRadarSatellites, TheSynchroniserChecksOwnerKindAndRole)
{
    const std::string send = "WorldSynchronizer::SendStartRadarSatellite - ";
    struct Case
    {
        const char* what;
        bool server;
        bool launcher;
        std::int32_t kind;
        std::vector<LogLine> log;
    };
    // A client is turned away by the sending call itself, with one line. The other cases fail in
    // the inner start, so its line comes first and the sender's follows.
    const Case cases[] = {
        {"client", false, true, 0, {{3, send + "Only the server is allowed to start a new satellite scan"}}},
        {"kind 3", true, true, 3,
         {{3, "WorldSynchronizer::StartRadarSatellite - satellite type 3 not allowed"},
          {3, send + "Unable to start the satellite with type 3"}}},
        {"kind -2", true, true, -2,
         {{3, "WorldSynchronizer::StartRadarSatellite - satellite type -2 not allowed"},
          {3, send + "Unable to start the satellite with type -2"}}},
        {"no launcher", true, false, 0,
         {{3, "WorldSynchronizer::StartRadarSatellite - Satellite owner doesn't exist"},
          {3, send + "Unable to start the satellite with type 0"}}},
    };
    for (const Case& c : cases)
        gametest::ExpectMultiplayerLog([&c](PerkMatch&) { gametest::SetSyncRole(c.server); },
                                       [&c](PerkMatch& m) {
                                           EXPECT_FALSE(m.sync.SendStartRadarSatellite(c.launcher ? m.a1 : nullptr,
                                                                                       c.kind));
                                           EXPECT_EQ(SweepOf(m, 0), std::vector<std::int32_t>(6, 0)) << c.what;
                                       },
                                       c.log, c.what);

    // Stopping: the launcher's team in a team mode, the launcher alone in
    // mode 0.
    for (std::int32_t mode : {1, 0}) {
        PerkMatch match(mode);
        // The same time for everybody, so the timers that drop to 0 show exactly whom the stop
        // reached.
        for (auto& team : match.players)
            for (Character* c : team)
                c->radarSatelliteTimes[1] = 900;
        EXPECT_TRUE(match.sync.StopRadarSatellite(match.a1, 1));
        EXPECT_EQ(SweepOf(match, 1), mode ? (std::vector<std::int32_t>{0, 0, 0, 900, 900, 900})
                                          : (std::vector<std::int32_t>{900, 0, 900, 900, 900, 900}));
        EXPECT_EQ(gametest::CaptureLog(AKLP_MULTIPLAYER, 3, [&] { EXPECT_FALSE(match.sync.StopRadarSatellite(match.a1, 3)); }),
                  "WorldSynchronizer::StopRadarSatellite - satellite type 3 not allowed\n");
    }

    // Placement: only on the server, never a null object.
    PerkMatch match;
    EXPECT_EQ(gametest::CaptureLog(AKLP_MULTIPLAYER, 3, [&] { match.sync.SpawnNetworkObject({}, nullptr, match.a1); }),
              "Character::SpawnNetworkObject - Unable to spawn a game object null\n");
    GameObject* object = match.AddPooled("Object", 325);
    gametest::SetSyncRole(false);
    EXPECT_EQ(gametest::CaptureLog(AKLP_MULTIPLAYER, 3, [&] { match.sync.SpawnNetworkObject({1, 2, 3}, object, match.a1); }),
              "Character::SpawnNetworkObject - Can by called on server only\n");
    // The role is checked before the object is touched: it stays in the pool and gets no launcher.
    EXPECT_TRUE(object->IsInactive());
    EXPECT_EQ(object->m_launcher, nullptr);
}

} // namespace
