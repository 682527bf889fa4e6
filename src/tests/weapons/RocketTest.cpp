#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "physics/PhysicsObject.h"
#include "support/LevelKitCombat.h"
#include "support/SceneObjectModels.h"
#include "weapons/Rocket.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/scene/CCameraSceneNode.h"

namespace {
namespace rocket {

using gametest::RocketFields;
using zanith::core::aabbox3df;
using zanith::core::vector3df;

constexpr std::int32_t kStepMs = 16;

// Record fields by name (in file order).
enum Field { kInherit, kPeriodA, kPeriodB, kHomingDelay, kAmplitudeA, kAmplitudeB, kTurnRate, kSpeed, kCorkscrew };

RocketFields Fields(std::initializer_list<std::pair<Field, std::int32_t>> values)
{
    RocketFields fields;
    for (const auto& [field, value] : values)
        fields.values[field] = value;
    return fields;
}

// Rockets of the combat level: walls and character bodies of the physics
// kit that the rockets' rays hit.
class RocketTest : public ::testing::Test
{
protected:
    RocketTest()
    {
        player = level.AddPlayer({0, 100, -1000});
        soldier = level.AddCharacter("Soldier", 2, {0, 100, -2000});
    }

    Rocket* Fire(GameObject* shooter, const vector3df& from, const vector3df& along, const RocketFields& fields = {})
    {
        Rocket* rocket = level.AddRocketKind("Rocket" + std::to_string(++rockets), 0, from, fields);
        rocket->Reset();
        // Facing along the direction (yaw 0 faces +z), level.
        rocket->m_rotation = {0.0f, std::atan2(along.Z, along.X) - 1.5707963f, 0.0f};
        rocket->Launch(shooter, along);
        return rocket;
    }

    static void Fly(Rocket* rocket, int steps, std::int32_t dt = kStepMs)
    {
        for (int i = 0; i < steps && !rocket->IsInactive(); ++i)
            rocket->Update(dt);
    }

    // A body for the character (a box of 100 units around its position) that
    // rays hit.
    void GiveBody(GameObject* object)
    {
        object->m_localBox = aabbox3df(-50, -50, -50, 50, 50, 50);
        level.physicsObjects.push_back(PhysicsObject::Create(-1, object, level.physics.get(), -1));
        const float at[3] = {object->m_position.X, object->m_position.Y, object->m_position.Z};
        level.physicsObjects.back()->SetPosition(at);
    }

    gametest::CombatLevel level;
    Character* player = nullptr;
    Character* soldier = nullptr;
    int rockets = 0;
};

// A rocket flies its speed along the direction, stops at the wall it meets
// and raises condition 393 from that frame until it is reset; a hit rocket
// stays where it hit.
TEST_F(RocketTest, FlightStopsAtTheWallItHits)
{
    level.AddWall({-500, 0, 500}, {500, 300, 520});
    Rocket* rocket = Fire(player, {0, 100, 0}, {0, 0, 1});
    EXPECT_EQ(rocket->m_owner, nullptr);
    EXPECT_EQ(rocket->m_flightVelocity, vector3df(0, 0, 1000));

    Fly(rocket, 10);
    EXPECT_FALSE(rocket->m_hit);
    EXPECT_EQ(rocket->GetConditionValue(nullptr, Rocket::kConditionHit), 0);
    EXPECT_NEAR(rocket->m_position.Z, 160.0f, 1e-3f);
    EXPECT_NEAR(rocket->m_distanceFlown, 160.0f, 1e-3f);
    EXPECT_NE(rocket->m_runtimeFlags & GameObject::kRuntimeToBeDrawn, 0u);

    Fly(rocket, 30);
    ASSERT_TRUE(rocket->m_hit);
    EXPECT_EQ(rocket->m_hitObject, nullptr);
    EXPECT_NEAR(rocket->m_position.Z, 500.0f, 0.5f);
    EXPECT_EQ(rocket->GetConditionValue(nullptr, Rocket::kConditionHit), 1);
    const vector3df stopped = rocket->m_position;
    Fly(rocket, 5);
    EXPECT_EQ(rocket->m_position, stopped);
    EXPECT_EQ(rocket->GetConditionValue(nullptr, Rocket::kConditionHit), 1);

    rocket->Reset();
    EXPECT_EQ(rocket->GetConditionValue(nullptr, Rocket::kConditionHit), 0);
    EXPECT_EQ(rocket->m_shooter, nullptr);
    EXPECT_EQ(rocket->m_distanceFlown, 0.0f);
    // Without a shooter a rocket does not move.
    const vector3df still = rocket->m_position;
    Fly(rocket, 3);
    EXPECT_EQ(rocket->m_position, still);
}

// A character's body is hit and named; the shooter's own body is flown
// through.
TEST_F(RocketTest, HitsACharacterButNotItsShooter)
{
    Character* target = level.AddCharacter("Target", 2, {0, 100, 600});
    player->m_position = {0, 100, 150};
    GiveBody(player);
    GiveBody(target);
    Rocket* rocket = Fire(player, {0, 100, 0}, {0, 0, 1});
    Fly(rocket, 60);
    ASSERT_TRUE(rocket->m_hit);
    EXPECT_EQ(rocket->m_hitObject, target);
    EXPECT_NEAR(rocket->m_position.Z, 550.0f, 0.5f);
}

// A soldier's rocket cannot hit anything over its first 50 units, so that it
// does not hit the soldier; the player's can.
TEST_F(RocketTest, OnlyThePlayersRocketHitsWithinFiftyUnits)
{
    level.AddWall({-500, 0, 20}, {500, 300, 25});
    level.AddWall({-500, 0, 800}, {500, 300, 820});
    struct Case
    {
        const char* name;
        Character* shooter;
        float stop;
    } cases[] = {{"player", player, 20.0f}, {"soldier", soldier, 800.0f}};
    for (const Case& c : cases) {
        Rocket* rocket = Fire(c.shooter, {0, 100, 0}, {0, 0, 1});
        Fly(rocket, 60);
        ASSERT_TRUE(rocket->m_hit) << c.name;
        EXPECT_NEAR(rocket->m_position.Z, c.stop, 0.5f) << c.name;
    }
}

// With the record's mark the shooter's last move per frame time is added
// (units per second); a frame time of 0 counts as 1 ms. A direction that is
// no number gives no speed.
TEST_F(RocketTest, LaunchInheritsTheShootersMotion)
{
    player->m_lastMove = {10, 0, 0};
    struct Case
    {
        std::int32_t inherit, frameMs;
        vector3df velocity;
    } cases[] = {{0, 20, {0, 0, 1000}}, {1, 20, {500, 0, 1000}}, {1, 0, {10000, 0, 1000}}};
    for (const Case& c : cases) {
        level.world.m_frameTime = c.frameMs;
        Rocket* rocket = Fire(player, {}, {0, 0, 2}, Fields({{kInherit, c.inherit}}));
        EXPECT_EQ(rocket->m_flightVelocity, c.velocity) << c.inherit << " " << c.frameMs;
    }
    // No direction, or one that is not a number: no speed.
    for (const vector3df& along : {vector3df(0, 0, 0), vector3df(NAN, 0, 1), vector3df(INFINITY, 0, 0)})
        EXPECT_EQ(Fire(player, {}, along)->m_flightVelocity, vector3df(0, 0, 0));
}

// A corkscrew rocket with amplitude 100 swings 10 units to each side of its
// straight path; a period of 0 gives no wave on that side.
TEST_F(RocketTest, CorkscrewSwingsAroundTheStraightPath)
{
    Rocket* rocket = Fire(player, {0, 100, 0}, {0, 0, 1},
                          Fields({{kCorkscrew, 1}, {kAmplitudeA, 100}, {kPeriodA, 400}, {kAmplitudeB, 50}}));
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        rocket->Update(4);
        const vector3df off = rocket->m_position - rocket->m_pathPosition;
        ASSERT_TRUE(std::isfinite(off.X) && std::isfinite(off.Y) && std::isfinite(off.Z));
        const float side = off.dotProduct(rocket->GetSideAxis());
        lowest = std::min(lowest, side);
        highest = std::max(highest, side);
        EXPECT_NEAR(off.dotProduct(rocket->GetUpAxis()), 0.0f, 1e-3f);
    }
    EXPECT_NEAR(highest, 10.0f, 0.05f);
    EXPECT_NEAR(lowest, -10.0f, 0.05f);
    EXPECT_NEAR(rocket->m_pathPosition.Z, 400.0f, 1e-2f);
    EXPECT_NEAR(rocket->m_distanceFlown, 400.0f, 1e-2f);
}

// Steering ramps up over its first half second: after 250 ms it turns at
// half the full rate.
TEST_F(RocketTest, SteeringRampsUpOverHalfASecond)
{
    GameObject* target = level.AddKind<GameObject>("Target", 0, 0, {5000, 100, 0});
    const RocketFields fields = Fields({{kTurnRate, 90}});
    Rocket* ramping = Fire(player, {0, 100, 0}, {0, 0, 1}, fields);
    Rocket* full = Fire(player, {0, 100, 0}, {0, 0, 1}, fields);
    full->m_timeSinceLaunch = Rocket::kSteeringRampMs;
    for (Rocket* rocket : {ramping, full}) {
        rocket->SetLinkedObject(target);
        rocket->m_rotation = {0, 0, 0};
        rocket->Update(250);
    }
    const float fullTurn = 90 * 0.000017453292f * 250;
    EXPECT_NEAR(std::fabs(full->m_rotation.Y), fullTurn, 1e-5f);
    EXPECT_NEAR(std::fabs(ramping->m_rotation.Y), fullTurn * 0.5f, 1e-5f);
    EXPECT_EQ(ramping->m_timeSinceLaunch, 250);
    EXPECT_EQ(ramping->GetPreviousRotation(), ramping->m_rotation);

    // A rocket launched again from its pool ramps up again.
    full->Reset();
    full->m_position = {0, 100, 0};
    full->m_rotation = {0, 0, 0};
    full->Launch(player, {0, 0, 1});
    full->SetLinkedObject(target);
    full->Update(250);
    EXPECT_NEAR(std::fabs(full->m_rotation.Y), fullTurn * 0.5f, 1e-5f);
}

// A homing rocket turns towards a target above and to its side and closes
// on it; in single player it drops the target within 75 units and flies on
// straight, in a match it keeps it.
TEST_F(RocketTest, HomingRocketClosesOnItsTarget)
{
    for (bool match : {false, true}) {
        level.world.m_isMultiplayer = match;
        GameObject* target = level.AddKind<GameObject>("Target", 0, 0, {1500, 600, 3000});
        Rocket* rocket = Fire(player, {0, 100, 0}, {0, 0, 1}, Fields({{kTurnRate, 360}, {kHomingDelay, 100}}));
        rocket->SetLinkedObject(target);
        float closest = rocket->m_position.getDistanceFrom(target->m_position);
        for (int i = 0; i < 300 && rocket->m_position.getDistanceFrom(target->m_position) > 80.0f; ++i) {
            rocket->Update(kStepMs);
            closest = std::min(closest, rocket->m_position.getDistanceFrom(target->m_position));
        }
        EXPECT_LE(closest, 80.0f) << match;
        Fly(rocket, 3);
        EXPECT_EQ(rocket->GetLinkedObject(), match ? target : nullptr) << match;
    }
    level.world.m_isMultiplayer = false;
}

// A rocket guided by the player's view (its target the arms) turns to fly
// where the arms' camera looks.
TEST_F(RocketTest, GuidedRocketFollowsTheView)
{
    boost::intrusive_ptr<zanith::scene::CCameraSceneNode> camera(
        new zanith::scene::CCameraSceneNode(-1, {0, 100, -1000}, {1000, 100, -1000}, false));
    camera->updateAbsolutePosition();
    camera->updateViewAndFrustum();
    player->fpArms->camera = camera.get();
    Rocket* rocket = Fire(player, {0, 100, 0}, {0, 0, 1}, Fields({{kTurnRate, 180}}));
    rocket->SetLinkedObject(player->fpArms);
    Fly(rocket, 120);
    vector3df heading = rocket->m_flightVelocity;
    heading.normalize();
    EXPECT_GT(heading.X, 0.99f);
    player->fpArms->camera = nullptr;
}

// Past 70000 units the rocket deactivates itself.
TEST_F(RocketTest, DeactivatesPastItsRange)
{
    Rocket* rocket = Fire(player, {0, 100, 0}, {0, 1, 0}, Fields({{kSpeed, 35000}}));
    rocket->Update(1000);
    EXPECT_FALSE(rocket->IsInactive());
    rocket->Update(1000);
    EXPECT_FALSE(rocket->IsInactive());
    rocket->Update(1000);
    EXPECT_TRUE(rocket->IsInactive());
}

// The trail's emitters go to the scene manager when the rocket is
// deactivated (they fade out there) and come back with the next reset; a
// rocket already inactive hands nothing on.
TEST_F(RocketTest, TrailEmittersGoToTheSceneWhileTheRocketIsAway)
{
    gametest::ModelScope models;
    models.Add(1, "rocket_bsdb", gametest::ModelFile({{"body"}}));
    models.Mount();
    SceneObject model(1, 0);
    auto* root = dynamic_cast<zanith::collada::CRootSceneNode*>(model.GetRootNode());
    ASSERT_NE(root, nullptr);
    const zanith::collada::CColladaDatabase database{boost::intrusive_ptr<zanith::collada::CResFile>()};
    boost::intrusive_ptr<zanith::collada::CParticleSystemEmitterSceneNode> trail(
        new zanith::collada::CParticleSystemEmitterSceneNode(database, {}, {}, nullptr));
    trail->setParticleSystem(zanith::collada::ps::CParticleSystemManager::getInstance().createParticleSystem());
    root->addEmitter(trail);

    Rocket* rocket = Fire(player, {0, 100, 0}, {0, 0, 1});
    rocket->m_sceneObject = &model;
    const std::vector<zanith::scene::ISceneNode*> handed{trail.get()};
    rocket->Deactivate(0);
    EXPECT_EQ(level.rooms.scene.m_emitterNodes, handed);
    level.rooms.scene.UnregisterEmitterNode(trail.get());
    rocket->Deactivate(0);
    EXPECT_TRUE(level.rooms.scene.m_emitterNodes.empty());

    level.rooms.scene.RegisterEmitterNode(trail.get());
    rocket->Reset();
    EXPECT_TRUE(level.rooms.scene.m_emitterNodes.empty());
    rocket->m_sceneObject = nullptr;
}

// Action 417: in single player the living soldiers hostile to a noticeable
// humanoid shooter hear a loud noise; the player, the dead and other
// shooters' enemies hear nothing.
TEST_F(RocketTest, AlertReachesTheShootersLivingEnemies)
{
    Character* guard = level.AddCharacter("Guard", 1, {0, 100, 0});
    Character* dead = level.AddCharacter("Dead", 1, {0, 100, 0});
    dead->health = 0.0f;
    struct Case
    {
        const char* name;
        bool noticeable, match;
        bool heard;
    } cases[] = {{"single player", true, false, true},
                 {"a shooter not noticed", false, false, false},
                 {"a match", true, true, false}};
    for (const Case& c : cases) {
        guard->heardNoise = dead->heardNoise = player->heardNoise = 0;
        level.world.m_isMultiplayer = c.match;
        soldier->m_flags = c.noticeable ? soldier->m_flags | 0x1000u : soldier->m_flags & ~0x1000u;
        Rocket* rocket = Fire(soldier, {0, 100, 0}, {0, 0, 1});
        rocket->ExecuteScriptAction(Rocket::kActionAlertEnemies, 0);
        EXPECT_EQ(guard->heardNoise != 0, c.heard) << c.name;
        EXPECT_EQ(dead->heardNoise, 0) << c.name;
        EXPECT_EQ(player->heardNoise, 0) << c.name;
    }
    level.world.m_isMultiplayer = false;
}

} // namespace rocket
} // namespace
