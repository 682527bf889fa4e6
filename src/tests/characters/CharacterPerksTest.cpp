#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "graphics/PostEffects.h"
#include "level/SceneRoom.h"
#include "shell/Gameplay.h"
#include "support/CallLog.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "progression/MultiplayerManager.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitNavigation.h"
#include "support/LevelKitRooms.h"
#include "support/SyncRole.h"

#include "CharacterPerksFixture.h"

namespace {

using gametest::LogLine;
using gametest::PerkMatch;
using V = zanith::core::vector3df;

struct Device
{
    std::int32_t perk;
    std::int32_t metatype;
    std::int32_t request;
    const char* name;
    const char* device;
    bool (Character::*place)();
};

const Device kDevices[] = {
    {9, 944, 38, "ThrowDecoy", "a decoy", &Character::ThrowDecoy},
    {11, 923, 35, "ThrowClaymore", "a claymore", &Character::ThrowClaymore},
    {19, 1485, 37, "ThrowIncendiary", "an incendiary", &Character::ThrowIncendiary},
    {32, 909, 36, "ThrowExplosive", "a c4 explosive", &Character::ThrowExplosive},
    {34, 2219, 39, "ThrowSensor", "a sensor", &Character::ThrowSensor},
};

TEST(CharacterPerks, SetPerksGivesTheTableQuantitiesOfTheOwnedPerksAndKeepsItsArray)
{
    PerkMatch match;
    Character* a1 = match.a1;
    match.GivePerks(a1, {{11, 2}, {19, 0}});
    match.SetQuantity(9, 4);
    a1->SetPerks(a1->perks);
    const std::int32_t* uses = a1->m_perksQuantity;
    ASSERT_NE(uses, nullptr);
    EXPECT_EQ(a1->m_perksQuantityCount, MultiplayerManager::GetPerks().GetPerkCount());
    EXPECT_TRUE(a1->perks.HasPerk(11));
    EXPECT_EQ(uses[11], 2);
    EXPECT_EQ(uses[19], 0);
    EXPECT_EQ(uses[9], 0) << "not in the set";

    // A later set without perk 11 clears its uses in the same array.
    a1->m_perksQuantity[11] = 1;
    match.GivePerks(a1, {{9, 4}});
    EXPECT_EQ(a1->m_perksQuantity, uses);
    EXPECT_EQ(uses[11], 0);
    EXPECT_EQ(uses[9], 4);
    EXPECT_FALSE(a1->perks.HasPerk(11));
}

TEST(CharacterPerks, EveryDeviceIsRequestedByAClientAndPlacedByTheServer)
{
    for (const Device& d : kDevices) {
        // A client sends the device's request with parameter 1 and waits
        // for the server (false); the use is spent whatever the server
        // then makes of it.
        {
            PerkMatch match;
            gametest::SetSyncRole(false);
            match.GivePerks(match.a1, {{d.perk, 1}});
            gametest::LogFilterScope filters(true, 1);
            gametest::ConsoleCapture console;
            EXPECT_FALSE(match.a1->UsePerk(d.perk)) << d.name;
            EXPECT_NE(console.Take().find("message: RequestMessage"), std::string::npos) << d.name;
            EXPECT_EQ(match.a1->m_perksQuantity[d.perk], 0) << d.name;
        }

        // The server drops a free object of the device's metatype next to
        // the character and spends the use.
        PerkMatch match;
        match.GivePerks(match.a1, {{d.perk, 2}});
        match.a1->m_rotation = {0.0f, 1.25f, 0.0f};
        GameObject* other = match.AddPooled("Other", d.metatype + 1);
        GameObject* device = match.AddPooled("Device", d.metatype);
        EXPECT_TRUE(match.a1->UsePerk(d.perk)) << d.name;
        EXPECT_EQ(match.a1->m_perksQuantity[d.perk], 1) << d.name;
        EXPECT_FALSE(device->IsInactive()) << d.name;
        EXPECT_TRUE(other->IsInactive()) << d.name;
        EXPECT_EQ(device->m_launcher, match.a1) << d.name;
        EXPECT_EQ(device->m_owner, match.a1) << d.name;
        EXPECT_NE(match.a1->m_runtimeFlags & GameObject::kRuntimeIsOwner, 0u) << d.name;
        EXPECT_EQ(device->m_rotation.Y, 1.25f) << d.name;
        EXPECT_EQ(device->GetPosition(), V(200.0f, 5.0f, 200.0f)) << d.name;

        // The only one is placed now: the next throw fails and spends nothing.
        EXPECT_FALSE(match.a1->UsePerk(d.perk)) << d.name;
        EXPECT_EQ(match.a1->m_perksQuantity[d.perk], 1) << d.name;
    }
}

TEST(CharacterPerks, ThrowsAreRefusedWithTheirLogLines)
{
    for (const Device& d : kDevices) {
        const std::string name = std::string("Character::") + d.name;
        const auto throwIt = [&d](PerkMatch& m) { EXPECT_FALSE((m.a1->*d.place)()); };
        gametest::ExpectMultiplayerLog([](PerkMatch&) { gametest::SetSyncRole(false); }, throwIt,
                                       {{1, name}, {3, name + " - Can be launched only on server."}}, name);
        const std::vector<LogLine> unable = {{1, name}, {2, name + " - Unable to throw " + d.device}};
        gametest::ExpectMultiplayerLog([](PerkMatch&) {}, throwIt, unable, name + " without a free object");
        gametest::ExpectMultiplayerLog(
            [&d](PerkMatch& m) {
                m.AddPooled("Device", d.metatype);
                m.a1->m_navNode = nullptr;
            },
            throwIt, unable, name + " without a navigation node");
    }
}

TEST(CharacterPerks, UsePerkRefusalsAndOtherPerks)
{
    const std::string noUses = "Character::UsePerk - Cannot spawn perk ";
    struct Case
    {
        const char* what;
        bool server;
        std::function<void(PerkMatch&)> arrange;
        std::int32_t perk;
        std::vector<LogLine> log;
        std::int32_t usesAfter;  // of perk 11; -1 when the array is not made
    };
    const Case cases[] = {
        {"no synchroniser", true, [](PerkMatch& m) { m.gameplay.m_synchronizer = nullptr; }, 11,
         {{3, "Character::UsePerk - World synchronizer doesn't exist"}}, -1},
        {"no uses array", true, [](PerkMatch&) {}, 11, {{3, noUses + "11, m_perksQuantity is <= 0"}}, -1},
        {"no uses left", false, [](PerkMatch& m) { m.GivePerks(m.a1, {{11, 0}}); }, 11,
         {{3, noUses + "11, m_perksQuantity is <= 0"}}, 0},
        // Ids from a peer's request outside the table are never read.
        {"id past the table", true, [](PerkMatch& m) { m.GivePerks(m.a1, {{11, 1}}); }, 64,
         {{3, noUses + "64, m_perksQuantity is <= 0"}}, 1},
        {"negative id", true, [](PerkMatch& m) { m.GivePerks(m.a1, {{11, 1}}); }, -3,
         {{3, noUses + "-3, m_perksQuantity is <= 0"}}, 1},
        {"a table grown after the array was made", true,
         [](PerkMatch& m) {
             m.GivePerks(m.a1, {{11, 1}});
             m.tables.SetPerks(gametest::Perks(80));
         },
         70, {{3, noUses + "70, m_perksQuantity is <= 0"}}, 1},
    };
    for (const Case& c : cases) {
        gametest::ExpectMultiplayerLog(
            [&c](PerkMatch& m) {
                gametest::SetSyncRole(c.server);
                c.arrange(m);
            },
            [&c](PerkMatch& m) {
                EXPECT_FALSE(m.a1->UsePerk(c.perk)) << c.what;
                EXPECT_TRUE(CallLog::Calls().empty()) << c.what;
                if (c.usesAfter < 0)
                    EXPECT_EQ(m.a1->m_perksQuantity, nullptr) << c.what;
                else
                    EXPECT_EQ(m.a1->m_perksQuantity[11], c.usesAfter) << c.what;
            },
            c.log, c.what);
    }

    // A perk without a device: a client spends a use, the server nothing;
    // neither succeeds.
    for (bool server : {false, true}) {
        PerkMatch match;
        gametest::SetSyncRole(server);
        match.GivePerks(match.a1, {{5, 2}});
        EXPECT_FALSE(match.a1->UsePerk(5));
        EXPECT_EQ(match.a1->m_perksQuantity[5], server ? 2 : 1);
        EXPECT_TRUE(CallLog::Calls().empty());
    }

    // A client's last claymore: sent (the server answers), spent, then
    // refused.
    PerkMatch match;
    gametest::SetSyncRole(false);
    match.GivePerks(match.a1, {{11, 1}});
    EXPECT_FALSE(match.a1->UsePerk(11));
    EXPECT_EQ(match.a1->m_perksQuantity[11], 0);
    EXPECT_EQ(gametest::CaptureLog(AKLP_MULTIPLAYER, 3, [&] { EXPECT_FALSE(match.a1->UsePerk(11)); }),
              noUses + "11, m_perksQuantity is <= 0\n");
}

// A flat grid from (0, 0) to (400, 400) whose rooms split it at z 200: B
// below, A above; C lies elsewhere.
class DropPoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        level.mesh.AddGrid(4, 4, 100.0f);
        level.world.m_sceneManager = &rooms.scene;
        roomB = rooms.AddRoom({0, -100, 0}, {400, 100, 200});
        roomA = rooms.AddRoom({0, -100, 200}, {400, 100, 400});
        roomC = rooms.AddRoom({1000, -100, 1000}, {1100, 100, 1100});
        walker = level.AddWalker(200.0f, 300.0f);
        walker->m_room = roomA;
    }
    void TearDown() override { level.world.m_sceneManager = nullptr; }

    V Find(V p, bool snap, const V& fallback = {7, 8, 9})
    {
        V out;
        Character::FindDropPoint(out, walker, p, fallback, snap);
        return out;
    }

    gametest::LevelRooms rooms;
    gametest::NavLevel level;
    SceneRoom* roomA = nullptr;
    SceneRoom* roomB = nullptr;
    SceneRoom* roomC = nullptr;
    Character* walker = nullptr;
};

TEST_F(DropPoints, ASnappedPointOnTheMeshIsTruncatedAndRaised)
{
    V p(150.75f, 0.0f, 250.5f);
    V out;
    Character::FindDropPoint(out, walker, p, {7, 8, 9}, true);
    EXPECT_EQ(out, V(150.0f, 5.0f, 250.0f));
    EXPECT_EQ(p, out) << "the point is changed in place";
    // Next to the outer wall the point keeps 50 units from it.
    EXPECT_EQ(Find({10.0f, 0.0f, 250.0f}, true).X, 50.0f);
}

TEST_F(DropPoints, NeighboursAreProbedInOrderAndTheCharactersRoomWins)
{
    // Off the mesh at x -25: the probes at x +25 are the first on it, z 190
    // (room B) before z 240 (room A, the walker's), each pushed off the wall.
    EXPECT_EQ(Find({-25.0f, 0.0f, 190.0f}, true), V(50.0f, 5.0f, 240.0f));
    walker->m_room = roomB;
    EXPECT_EQ(Find({-25.0f, 0.0f, 190.0f}, false), V(50.0f, 5.0f, 190.0f));
    // In no room of the probes: the first probe found is the result.
    walker->m_room = roomC;
    EXPECT_EQ(Find({-25.0f, 0.0f, 190.0f}, true), V(50.0f, 5.0f, 190.0f));
    // Diagonals only: (-50, +50) is off the mesh, (+50, +50) is the first.
    walker->m_room = roomA;
    EXPECT_EQ(Find({-25.0f, 0.0f, -25.0f}, true), V(50.0f, 5.0f, 50.0f));
    // Nothing on the mesh: the fallback.
    EXPECT_EQ(Find({-500.0f, 0.0f, -500.0f}, true), V(7, 8, 9));
    // A disabled node is no drop point.
    level.mesh.At(25.0f, 25.0f)->SetFlagByte(1);
    EXPECT_EQ(Find({-25.0f, 0.0f, -25.0f}, true), V(7, 8, 9));
}

// The disabling effects by game and character: a multiplayer player with
// perk 37 and every non-player of a match take none (flash and stun answer
// 1, the slowdown 0); in the campaign the perk protects nobody.
TEST(CharacterEffects, ImmunityByGameCharacterAndPerk)
{
    struct Case
    {
        const char* what;
        bool match;
        bool player;
        bool perk37;
        bool affected;
        std::int32_t slowdownResult;
    };
    const Case cases[] = {
        {"match player", true, true, false, true, 1},
        {"match player with perk 37", true, true, true, false, 0},
        {"match non-player", true, false, false, false, 0},
        {"campaign player with perk 37", false, true, true, true, 1},
        {"campaign soldier", false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        PerkMatch match;
        Character* a1 = match.a1;
        if (!c.match)
            match.gameplay.m_synchronizer = nullptr;
        if (c.player)
            a1->characterFlags |= Character::kCharacterPlayer;
        if (c.perk37)
            match.GivePerks(a1, {{37, 0}});
        ASSERT_EQ(a1->IsInMultiplayerGame(), c.match) << c.what;
        ASSERT_EQ(a1->IsPlayer(), c.player) << c.what;

        EXPECT_EQ(a1->StartFlash(nullptr, 4000, true), 1) << c.what;
        EXPECT_EQ(a1->flashTime, c.affected ? 4000 : 0) << c.what;
        EXPECT_EQ(match.gameplay.m_flashDuration, c.affected && c.player ? 5 : 0) << c.what;
        EXPECT_EQ(a1->StartSlowdown(900), c.slowdownResult) << c.what;
        EXPECT_EQ(a1->slowdownTime, c.slowdownResult ? 900 : 0) << c.what;
        EXPECT_EQ(a1->StartStunFromZone(1000), 1) << c.what;
        EXPECT_EQ(a1->stunTime, c.affected ? 1000 : 0) << c.what;
        if (c.affected) {
            EXPECT_EQ(a1->slowdownTime, 0) << c.what << ": the stun ends the slowdown";
        }
    }
}

TEST(CharacterEffects, ASlowdownWaitsForTheRunningEffectsToEnd)
{
    PerkMatch match;
    Character* player = match.main;
    EXPECT_EQ(player->StartFlash(nullptr, 100, false), 1);
    EXPECT_EQ(match.gameplay.m_flashDuration, 3);
    EXPECT_EQ(player->StartStun(nullptr, 800, 3), 1);
    EXPECT_EQ(player->StartSlowdown(500), 0) << "stunned";
    EXPECT_EQ(player->slowdownTime, 0);
    player->stunTime = 0;
    EXPECT_EQ(player->StartSlowdown(500), 1);
    EXPECT_EQ(player->StartSlowdown(700), 0) << "slowed already";
    EXPECT_EQ(player->slowdownTime, 500);
}

// A player's effects show on screen: the flash (1), the stun's own effect
// (3 from damage and landings, 0 from zones) and the slowdown's (3); a
// soldier's show nothing.
TEST(CharacterEffects, APlayersEffectsStartTheirScreenEffect)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    PostEffects effects(app.GetDevice());
    struct Case
    {
        const char* what;
        std::function<void(Character*)> start;
        std::int32_t effect;
    };
    const Case cases[] = {
        {"flash", [](Character* c) { c->StartFlash(nullptr, 500, true); }, 1},
        {"stun from damage", [](Character* c) { c->StartStun(nullptr, 500, 3); }, 3},
        {"stun from a zone", [](Character* c) { c->StartStunFromZone(500); }, 0},
        {"slowdown", [](Character* c) { c->StartSlowdown(500); }, 3},
    };
    for (const Case& c : cases) {
        PerkMatch match;
        match.gameplay.m_screenEffect = -1;
        c.start(match.main);
        EXPECT_EQ(match.gameplay.m_screenEffect, c.effect) << c.what;
        // In the campaign a soldier is affected but shows nothing.
        match.gameplay.m_synchronizer = nullptr;
        match.gameplay.m_screenEffect = -1;
        c.start(match.a1);
        EXPECT_EQ(match.gameplay.m_screenEffect, -1) << c.what;
    }
}

} // namespace
