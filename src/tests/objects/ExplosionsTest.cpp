#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "physics/PhysicsBody.h"
#include "support/CallLog.h"
#include "support/ProgressionTables.h"
#include "level/SceneObject.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/TrophyTable.h"
#include "support/RecordingKinds.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::CombatLevel;
using gametest::LoggedCalls;
using zanith::core::vector3df;
using Calls = std::vector<std::string>;

class Explosions : public ::testing::Test
{
protected:
    static std::string Damage(const std::string& victim, const std::string& amount, const std::string& source)
    {
        return victim + " " + amount + " from " + source;
    }
    // Who the call hurt among the characters, in their order, each starting
    // it at 1000 health with no attacker.
    static Calls Hurt(const std::vector<Character*>& characters, const std::function<void()>& call)
    {
        for (Character* c : characters) {
            c->health = 1000.0f;
            c->lastAttacker = nullptr;
        }
        const gametest::HealthWatch watch(characters);
        call();
        return watch.Hurt();
    }

    gametest::LogFilterScope filters{true, 0};
    CombatLevel level;
};

// A grenade on a client does nothing; on the server it hurts the thrower's
// enemies (and the thrower) and spares its team mates and the main
// character of its team, between the score copy and the sending of the
// changes. In single player nobody is spared, and the player's arms shake.
TEST_F(Explosions, GrenadesSpareTeamMatesInAMatch)
{
    Character* player = level.AddPlayer({0, 0, 100});
    Character* thrower = level.AddCharacter("Thrower", 1, {0, 0, -100});
    Character* mate = level.AddCharacter("Mate", 1, {100, 0, 0});
    Character* enemy = level.AddCharacter("Enemy", 2, {-100, 0, 0});
    enemy->m_team = 1;
    player->m_team = thrower->m_team = mate->m_team = 0;
    Grenade* grenade = level.AddGrenade({}, thrower);
    const std::vector<Character*> everyone = {thrower, mate, enemy, player};
    const auto explode = [&] { grenade->ApplyAreaDamage(100, 500, 0, false); };

    level.Network(false);
    EXPECT_EQ(Hurt(everyone, explode), Calls{});

    level.Play(everyone);
    EXPECT_EQ(Hurt(everyone, explode), (Calls{Damage("Thrower", "100", "Thrower"), Damage("Enemy", "100", "Thrower")}));

    // An inactive main character is not spared by the blast, but the hit
    // itself still refuses the friendly fire.
    player->m_runtimeFlags |= GameObject::kRuntimeInactive;
    EXPECT_EQ(Hurt(everyone, explode), (Calls{Damage("Thrower", "100", "Thrower"), Damage("Enemy", "100", "Thrower")}));
    player->m_runtimeFlags &= ~GameObject::kRuntimeInactive;

    level.Offline();
    EXPECT_EQ(Hurt(everyone, explode),
              (Calls{Damage("Thrower", "100", "Grenade"), Damage("Mate", "100", "Grenade"),
                     Damage("Enemy", "100", "Grenade"), Damage("Player", "100", "Grenade")}));
    EXPECT_EQ(player->fpArms->shakeKind, 4);
}

// A charge of metatype 987 explodes for the thrower of its linked grenade,
// with the grenade as the damage's source: a remote player's charge only on
// the host, where it spares the thrower's team mates.
TEST_F(Explosions, LinkedChargesExplodeForTheirThrower)
{
    Character* remote = level.AddCharacter("Remote", 2, {0, 5000, 0});
    remote->m_flags |= GameObject::kFlagRemotePlayer;
    remote->m_team = 0;
    Character* mate = level.AddCharacter("Mate", 2, {100, 0, 0});
    mate->m_team = 0;
    Character* enemy = level.AddCharacter("Enemy", 1, {-100, 0, 0});
    enemy->m_team = 1;
    Grenade* grenade = level.AddGrenade({0, 5000, 0}, remote, "Sticky");
    GameObject* charge = level.AddKind<GameObject>("Charge", 0, 987, {});
    charge->m_linkedObject = grenade;
    const std::vector<Character*> everyone = {remote, mate, enemy};
    const auto explode = [&] { charge->ApplyAreaDamage(100, 500, 0, true); };

    level.Network(false);
    EXPECT_EQ(Hurt(everyone, explode), Calls{});

    level.Play(everyone);
    EXPECT_EQ(Hurt(everyone, explode), (Calls{Damage("Enemy", "100", "Remote")}));
}

// A human player's own explosion does nothing in a match; vehicles take
// the damage kind as their extra.
TEST_F(Explosions, PlayersInAMatchAndVehicles)
{
    Character* player = level.AddPlayer({5000, 0, 0});
    Character* human = level.AddCharacter("Human", 1, {});
    human->m_flags |= GameObject::kFlagHumanControlled;
    Character* tank = level.AddCharacter("Tank", 2, {100, 0, 0}, GameObject::kTypeVehicle);
    tank->headBone = nullptr;

    const std::vector<Character*> everyone = {player, human, tank};

    level.Network(true);
    EXPECT_EQ(Hurt(everyone, [&] { human->ApplyAreaDamage(100, 500, 7, true); }), Calls{});

    level.Offline();
    GameObject* barrel = level.AddKind<GameObject>("Barrel", 0, 0, {});
    EXPECT_EQ(Hurt(everyone, [&] { barrel->ApplyAreaDamage(100, 500, 7, true); }),
              (Calls{Damage("Human", "100", "Barrel"), Damage("Tank", "107", "Barrel")}));
}

// Perk 12 of (20, 10) makes damage 100 and radius 500 into 120 and 550;
// perk 17 of a grenade's thrower adds its share to the radius; perks count
// only in a match. The victim stands 570 from the blast, 50 large.
TEST_F(Explosions, PerksRaiseDamageAndRadius)
{
    Character* gunner = level.AddCharacter("Gunner", 1, {0, 5000, 0});
    Character* victim = level.AddCharacter("Victim", 2, {570, 0, 0});
    GameObject* mortar = level.AddKind<GameObject>("Mortar", 0, 0, {});
    mortar->m_ownerMP = gunner;
    Grenade* grenade = level.AddGrenade({}, gunner);
    struct Case
    {
        const char* name;
        GameObject* exploding;
        std::int32_t perk;
        bool match;
        Calls dealt;
    };
    const Case cases[] = {
        // 120 + 120 × (570 − 204) / (204 − 600)
        {"perk 12", mortar, 12, true, {Damage("Victim", "9", "Mortar")}},
        {"no perk", mortar, 0, true, {}},
        {"perk 12 out of a match", mortar, 12, false, {}},
        // 100 + 100 × (570 − 204) / (204 − 600)
        {"perk 17", grenade, 17, true, {Damage("Victim", "7", "Gunner")}},
    };
    for (const Case& c : cases) {
        gunner->perks = PerkSet(gametest::kPerkCount);
        level.tables.SetPerkValues({{12, {20, 10}}, {17, {10, 0}}});
        if (c.perk)
            gunner->perks.AddPerk(c.perk);
        if (c.match)
            level.Play({gunner, victim});
        else
            level.Offline();
        EXPECT_EQ(Hurt({victim}, [&] { c.exploding->ApplyAreaDamage(100, 500, 0, true); }), c.dealt) << c.name;
    }
}

// Bodies are pushed unless the metatype is 1484 or 987; objects within
// half the radius are told either way.
TEST_F(Explosions, PushAndNotification)
{
    GameObject* near = level.AddKind<GameObject>("Near", 0, 0, {});
    GameObject* far = level.AddKind<GameObject>("Far", 0, 0, {});
    level.AddCrate({100, 0, 0}, near);
    level.AddCrate({0, 0, 300}, far);
    PhysicsBody* crate = level.AddCrate({-200, 0, 0});
    for (const std::int32_t metatype : {0, 1484, 987}) {
        crate->GetRigidBody()->setLinearVelocity(btVector3(0, 0, 0));
        near->ClearEvents();
        far->ClearEvents();
        GameObject* bomb = level.AddKind<GameObject>("Bomb", 0, metatype, {});
        bomb->ApplyAreaDamage(10, 500, 0, true);
        EXPECT_EQ(crate->GetRigidBody()->getLinearVelocity().length() > 0.0f, metatype == 0) << metatype;
        EXPECT_EQ(near->m_eventBits, 2u) << metatype;
        EXPECT_EQ(far->m_eventBits, 0u) << metatype;
        EXPECT_EQ(near->m_user, bomb);
    }
}

// In single player a rocket of the player that kills two living enemies
// or more awards the multi-kill achievement.
TEST_F(Explosions, RocketMultiKill)
{
    Character* player = level.AddPlayer({5000, 0, 0});
    Character* guard = level.AddCharacter("Guard", 2, {100, 0, 0});
    Character* sentry = level.AddCharacter("Sentry", 2, {-100, 0, 0});
    Character* ally = level.AddCharacter("Ally", 1, {0, 0, 100});
    Character* gunman = level.AddCharacter("Gunman", 2, {0, 5000, 0});
    struct Case
    {
        const char* name;
        GameObject* shooter;
        float sentryHealth;
        // Trophy 31, for two kills by one of the player's explosions.
        bool award;
    };
    const Case cases[] = {
        {"two kills", player, 50, true},
        {"one dead already", player, 0, false},
        {"not the player's", gunman, 50, false},
    };
    for (const Case& c : cases) {
        guard->health = 50;
        sentry->health = c.sentryHealth;
        ally->health = 50;
        Rocket* rocket = level.AddRocket({}, c.shooter);
        ASSERT_TRUE(gametest::LoadTrophies());
        rocket->ApplyAreaDamage(100, 500, 0, true);
        EXPECT_EQ(AchievementsManager::singleton()->IsTrophyUnlocked(31), c.award) << c.name;
    }
}

class KillCredit : public Explosions
{
protected:
    KillCredit()
    {
        player = level.AddPlayer({});
        enemy = level.AddCharacter("Enemy", 2, {});
        enemy->m_statValues[0] = 4;
        enemy->m_statValues[1] = 5;
        gunman = level.AddCharacter("Gunman", 2, {});
    }
    MissionStats& Stats() { return level.world.m_missionStats; }

    Character* player;
    Character* enemy;
    Character* gunman;
};

// A grenade's thrower and the first object up a rocket's shooter chain
// that is no rocket get the kill; players met on the way reset the kill
// chain; only the player's kills of humanoids and vehicles count; a cycle
// of rockets credits nobody.
TEST_F(KillCredit, ThrowersAndShooterChains)
{
    Grenade* playerGrenade = level.AddGrenade({}, player, "PlayerGrenade");
    Rocket* playerRocket = level.AddRocket({}, player, "PlayerRocket");
    Rocket* relay = level.AddRocket({}, playerRocket, "Relay");
    Rocket* enemyRocket = level.AddRocket({}, gunman, "EnemyRocket");
    Rocket* grenadeRocket = level.AddRocket({}, playerGrenade, "GrenadeRocket");
    Rocket* loopA = level.AddRocket({}, nullptr, "LoopA");
    Rocket* loopB = level.AddRocket({}, loopA, "LoopB");
    loopA->m_shooter = loopB;
    Character* drone = level.AddCharacter("Drone", 2, {});
    drone->headBone = nullptr;
    Character* tank = level.AddCharacter("Tank", 2, {}, GameObject::kTypeVehicle);
    tank->headBone = nullptr;
    struct Case
    {
        const char* name;
        GameObject* killer;
        GameObject* victim;
        std::int32_t kills;
        bool chainReset;
    };
    const Case cases[] = {
        {"the player", player, enemy, 1, false},
        {"the player's grenade", playerGrenade, enemy, 1, true},
        {"a relayed rocket", relay, enemy, 1, true},
        {"a rocket from a grenade", grenadeRocket, enemy, 1, true},
        {"an enemy's rocket", enemyRocket, player, 0, false},
        {"a drone", player, drone, 0, false},
        {"a vehicle", player, tank, 1, false},
        {"a cycle", loopA, enemy, 0, false},
    };
    for (const Case& c : cases) {
        Stats() = MissionStats();
        Stats().m_killChain = 3;
        Stats().m_chainKills = 2;
        gametest::ConsoleCapture console;
        GameObject::CreditKill(c.killer, c.victim, false, 0, 9);
        EXPECT_EQ(Stats().m_kills, c.kills) << c.name;
        EXPECT_EQ(Stats().m_killChain, c.chainReset ? MissionStats::kNoChain : 3) << c.name;
        // A chain kill while the chain runs.
        EXPECT_EQ(Stats().m_chainKills, c.chainReset ? 0 : 2 + c.kills) << c.name;
        EXPECT_EQ(console.Take(),
                  std::string(c.killer == loopA ? "The shooter chain of LoopA is longer than 64 links: no kill credit\n"
                                                : ""))
            << c.name;
    }
}

// In a match the statistics count the kill for the credited killer (a
// grenade's thrower), whether or not the match still runs, unless someone
// remote is involved.
TEST_F(KillCredit, MatchStatistics)
{
    level.Network(true);
    level.synchronizer.m_stats = &level.stats;
    Grenade* grenade = level.AddGrenade({}, player);
    struct Case
    {
        const char* name;
        bool over;
        bool remoteVictim;
        GameObject* killer;
        bool counted;
    };
    const Case cases[] = {
        {"running", false, false, player, true},
        {"over", true, false, player, true},
        {"a remote victim", false, true, player, false},
        {"by a grenade", false, false, grenade, true},
    };
    for (const Case& c : cases) {
        level.synchronizer.m_matchState.state = static_cast<std::uint8_t>((c.over) ? 1 : 0);
        enemy->m_flags = c.remoteVictim ? enemy->m_flags | GameObject::kFlagRemotePlayer
                                        : enemy->m_flags & ~GameObject::kFlagRemotePlayer;
        level.stats.Reset();
        GameObject::CreditKill(c.killer, enemy, false, 0, 9);
        EXPECT_EQ(level.stats.HasPlayer(player), c.counted) << c.name;
        EXPECT_EQ(level.stats.HasPlayer(enemy), c.counted) << c.name;
        EXPECT_FALSE(level.stats.HasPlayer(grenade)) << c.name;
    }
}

// A gunship: its model's gun nodes left and right, a muzzle node ahead;
// pooled shots (metatype 1866) and flashes (2494).
class ScriptedFire : public Explosions
{
protected:
    ScriptedFire()
    {
        gunship = level.AddKind<GameObject>("Gunship", 0, 0, {});
        model.m_rootNode = new zanith::scene::CEmptySceneNode(-1);
        for (const auto& [name, at] : {std::pair<const char*, vector3df>{"GunLeft", {-50, 0, 0}},
                                        {"GunRight", {50, 0, 0}},
                                        {"muzzle_flash", {0, 0, 100}}}) {
            zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
            node->setName(name);
            node->setPosition(at);
            model.m_rootNode->addChild(node);
        }
        gunship->m_sceneObject = &model;
        level.AddPool(1866, 2, "Shot");
        level.AddPool(2494, 1, "Flash");
    }
    ~ScriptedFire() override { gunship->m_sceneObject = nullptr; }
    // The rockets launched since the last call, in the object list's order:
    // "<name> by <shooter> at (start) along (direction)". Reading one
    // forgets its shooter.
    Calls TakeLaunches()
    {
        Calls launches;
        for (GameObject* object = level.world.m_objectManager->GetHead(); object; object = object->m_next) {
            auto* rocket = dynamic_cast<Rocket*>(object);
            if (!rocket || !rocket->m_shooter)
                continue;
            // The kit's rockets fly 1000 units a second; adding 0 writes a
            // negative zero as 0.
            const vector3df at = rocket->m_pathPosition;
            const vector3df along = rocket->m_flightVelocity * 0.001f;
            char line[160];
            std::snprintf(line, sizeof line, "%s by %s at (%.1f %.1f %.1f) along (%.3f %.3f %.3f)",
                          rocket->GetName(), rocket->m_shooter->GetName(), at.X + 0.0f, at.Y + 0.0f, at.Z + 0.0f,
                          along.X + 0.0f, along.Y + 0.0f, along.Z + 0.0f);
            launches.push_back(line);
            rocket->m_shooter = nullptr;
        }
        return launches;
    }
    // Every pooled projectile back in the pool.
    void Refill()
    {
        for (GameObject* object = level.world.m_objectManager->GetHead(); object; object = object->m_next)
            if (object->m_metatype == 1866 || object->m_metatype == 2494)
                object->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }

    GameObject* gunship;
    SceneObject model;
};

// Each pattern bit fires from its node, with or without the side turn; 0
// fires the muzzle shot. Without target the shot goes forward, 0.5 down,
// turned 60 degrees to a random side with the option.
TEST_F(ScriptedFire, PatternsPickTheNodes)
{
    const std::string ahead = "along (0.000 -0.447 0.894)";
    const std::string turned = "along (-0.775 -0.447 0.447)";
    struct Case
    {
        std::int32_t pattern;
        Calls launches;
    };
    const Case cases[] = {
        {6, {"Shot1 by Gunship at (50.0 0.0 0.0) " + ahead,
             "Shot2 by Gunship at (-50.0 0.0 0.0) " + turned}},
        {0, {"Flash1 by Gunship at (0.0 0.0 100.0) " + ahead}},
        {8, {"Shot1 by Gunship at (50.0 0.0 0.0) " + turned}},
        {1, {"Shot1 by Gunship at (-50.0 0.0 0.0) " + ahead}},
    };
    for (const Case& c : cases) {
        Refill();
        gametest::ScriptedDraws draws{1};
        CallLog::Clear();
        gunship->FireScripted(c.pattern, 0);
        EXPECT_EQ(TakeLaunches(), c.launches) << c.pattern;
    }
}

// With a target the shot aims at it (250 above or below with the option),
// and with a mode the shot is linked to it; a shot without room takes the
// linked object's room (the room at its place when it has none), and mode 0
// lets portals track it.
TEST_F(ScriptedFire, TargetsAndRooms)
{
    Character* gunner = level.AddCharacter("Gunner", 2, {});
    gunner->m_sceneObject = &model;
    Character* target = level.AddCharacter("Target", 1, {50, 0, 1000});
    SceneRoom* room = level.rooms.AddRoom({-100, -100, 900}, {100, 100, 1100});

    gunner->m_enemy = target;
    gametest::ScriptedDraws draws{0};
    CallLog::Clear();
    GameObject* shot = level.world.GetFreeObjectOfMetatype(1866);
    gunner->FireFromNode(1866, "GunRight", 1, true);
    EXPECT_EQ(TakeLaunches(), Calls{"Shot1 by Gunner at (50.0 0.0 0.0) along (0.000 -0.243 0.970)"});
    EXPECT_EQ(shot->GetLinkedObject(), target);
    EXPECT_EQ(level.world.GetFreeObjectOfMetatype(1866)->GetName(), std::string("Shot2"));
    Refill();

    gunner->m_enemy = nullptr;
    gunner->m_linkedObject = target;
    shot->SetLinkedObject(nullptr);
    ASSERT_EQ(level.world.GetFreeObjectOfMetatype(1866), shot);
    shot->m_flags |= GameObject::kFlagNoPortalTracking;
    gunner->FireFromNode(1866, "GunRight", 0, false);
    EXPECT_EQ(shot->GetRoom(), room);
    EXPECT_FALSE(shot->m_flags & GameObject::kFlagNoPortalTracking);
    EXPECT_EQ(shot->GetLinkedObject(), nullptr);
    gunner->m_sceneObject = nullptr;
    gunner->m_linkedObject = nullptr;
}

// Metatype 294 drops a shot from 2500 above, at a random angle and a random
// share of the pattern's distance; no pooled shot or no node fires nothing.
TEST_F(ScriptedFire, SkyDropAndNothingToFire)
{
    GameObject* dropper = level.AddKind<GameObject>("Dropper", 0, 294, {10, 20, 30});
    level.AddPool(952, 1, "Bomb");
    gametest::ScriptedDraws draws{90, 50};
    CallLog::Clear();
    dropper->FireScripted(200, 0);
    const Calls launches = TakeLaunches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_NE(launches[0].find("along (0.000 -1.000 0.000)"), std::string::npos);
    GameObject* bomb = nullptr;
    for (GameObject* object = level.world.m_objectManager->GetHead(); object; object = object->m_next)
        if (object->m_metatype == 952)
            bomb = object;
    ASSERT_NE(bomb, nullptr);
    EXPECT_NEAR(bomb->GetPosition().X, 10.0f, 1e-3f);
    EXPECT_NEAR(bomb->GetPosition().Y, 2520.0f, 1e-3f);
    EXPECT_NEAR(bomb->GetPosition().Z, 130.0f, 1e-3f);
    // A metatype without a pool.
    CallLog::Clear();
    gunship->FireFromNode(4242, "GunLeft", 0, false);
    EXPECT_TRUE(TakeLaunches().empty());

    model.m_rootNode->removeAll();
    {
        gametest::ConsoleCapture console;
        gunship->FireScripted(1, 0);
        EXPECT_EQ(console.Take(), "Gunship: no node GunLeft to fire from\n");
    }
    EXPECT_EQ(level.world.GetFreeObjectOfMetatype(1866)->GetName(), std::string("Shot1"));
    EXPECT_TRUE(TakeLaunches().empty());
}

} // namespace
