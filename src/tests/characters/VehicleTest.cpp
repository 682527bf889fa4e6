#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/GameObjectState.h"
#include "records/StructsGameObjectState.h"
#include "characters/FPArms.h"
#include "characters/Vehicle.h"
#include "characters/VehicleSpring.h"
#include "level/SceneObject.h"
#include "records/Vehicle.h"
#include "support/CallLog.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitLifecycle.h"
#include "support/LevelKitNavigation.h"
#include "support/LevelKitPlacement.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"
#include "support/ScriptedDraws.h"
#include "support/RecordingKinds.h"

namespace {

using vector3df = zanith::core::vector3df;
using zanith::scene::CEmptySceneNode;
using zanith::scene::ISceneNode;

constexpr float kVehicleDegree = 3.14159265358979f / 180.0f;

// A pooled smoke object that counts its activations.
class WreckPuff : public gametest::PooledObject
{
public:
    using PooledObject::PooledObject;
    void Reset() override
    {
        m_runtimeFlags &= ~kRuntimeInactive;
        ++resets;
    }
    std::int32_t resets = 0;
};

// A truck of faction 2 with speed factor 5 and a limit of 100 % of it, 30
// degrees of steering (60 deg/s away from the centre, 120 back), 50 %/s of
// acceleration, 200 %/s of braking, 40 % kept while turning; its model has
// the body and both front wheel nodes.
class VehicleTest : public ::testing::Test
{
protected:
    VehicleTest() : filters(false)
    {
        gametest::CharacterFields fields;
        fields.words[Structs::Character::kFaction] = 2;
        truck = level.Join(gametest::ConstructCharacter<Vehicle>("Truck", fields, 0, GameObject::kTypeVehicle,
                                                                 nullptr, &level.world));
        gametest::PrepareCharacter(truck);
        truck->SetSpeedFactor(5.0f);
        auto* record = const_cast<Structs::Vehicle*>(truck->GetVehicleRecord());
        std::fill(record->values, record->values + Structs::Vehicle::kValueCount, 0);
        Set(Vehicle::kEngineSoundId, -1);
        Set(Vehicle::kEngineLoadSoundId, -1);
        Set(Vehicle::kMaxSpeedPercent, 100);
        Set(Vehicle::kMaxSteerDegrees, 30);
        Set(Vehicle::kSteerRate, 60);
        Set(Vehicle::kSteerReturnRate, 120);
        Set(Vehicle::kAccelerationRate, 50);
        Set(Vehicle::kBrakingRate, 200);
        Set(Vehicle::kTurningSpeedPercent, 40);

        model = std::make_unique<SceneObject>(910, 0);
        body = AddNode("DummyBody", {0, 0, 0});
        wheelA = AddNode("Dummy_Wheel_FP", {-80, 0, 200});
        wheelB = AddNode("Dummy_Wheel_FD", {80, 0, 200});
        gametest::RecordingSoundManager::Get().plays.clear();
        CallLog::Clear();
    }
    ~VehicleTest() override
    {
        truck->m_sceneObject = nullptr;
        gametest::RecordingSoundManager::Get().plays.clear();
    }

    void Set(std::int32_t word, std::int32_t value)
    {
        const_cast<Structs::Vehicle*>(truck->GetVehicleRecord())->values[word] = value;
    }
    ISceneNode* AddNode(const char* name, const vector3df& at)
    {
        ISceneNode::Ptr node(new CEmptySceneNode(-1));
        node->setName(name);
        node->setPosition(at);
        model->m_rootNode->addChild(node);
        return node.get();
    }
    // The truck's model with its nodes found (the body only with a pitch or
    // roll limit).
    void GiveModel()
    {
        truck->m_sceneObject = model.get();
        truck->bodyNode = body;
        truck->frontWheelNodeA = wheelA;
        truck->frontWheelNodeB = wheelB;
    }
    std::vector<std::int32_t> SoundsPlayed() const
    {
        std::vector<std::int32_t> ids;
        for (const auto& play : gametest::RecordingSoundManager::Get().plays)
            ids.push_back(play.soundId);
        return ids;
    }

    gametest::LogFilterScope filters;
    gametest::CombatLevel level;
    Vehicle* truck = nullptr;
    std::unique_ptr<SceneObject> model;
    ISceneNode* body = nullptr;
    ISceneNode* wheelA = nullptr;
    ISceneNode* wheelB = nullptr;
};

TEST(VehicleSpring, StepsTowardItsTargetAndStopsAtTheBounds)
{
    struct Case
    {
        const char* what;
        float target, value, velocity;
        std::int32_t stiffness, moving, stopped, dt;
        bool stoppedVehicle;
        float wantValue, wantVelocity;
    };
    // Step: v += e * stiffness * t * |e|; d = v * t * damping; v -= d and
    // value += v * t unless d would reverse v, which stops it instead.
    const Case cases[] = {
        {"pulled", 1.0f, 0.0f, 0.0f, 10, 50, 0, 100, false, 0.095f, 0.95f},
        {"pulled back", -1.0f, 0.0f, 0.0f, 10, 50, 0, 100, false, -0.095f, -0.95f},
        {"stopped damping", 1.0f, 0.0f, 0.0f, 10, 0, 50, 100, true, 0.095f, 0.95f},
        {"damping past zero", 0.0f, 0.5f, 2.0f, 0, 1000, 0, 200, false, 0.5f, 0.0f},
        {"past the top", 1.0f, 0.9f, 50.0f, 0, 0, 0, 16, false, 1.0f, 0.0f},
        {"past the bottom", -1.0f, -0.9f, -50.0f, 0, 0, 0, 16, false, -1.0f, 0.0f},
        {"no time", 1.0f, 0.2f, 3.0f, 10, 50, 50, 0, false, 0.2f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleSpring spring;
        spring.Configure(20, c.stiffness, c.moving, c.stopped);
        spring.target = c.target;
        spring.value = c.value;
        spring.velocity = c.velocity;
        spring.Step(c.dt, c.stoppedVehicle);
        EXPECT_NEAR(spring.value, c.wantValue, 1e-6f);
        EXPECT_NEAR(spring.velocity, c.wantVelocity, 1e-6f);
    }
    VehicleSpring spring;
    spring.Configure(20, 0, 0, 0);
    EXPECT_NEAR(spring.maxAngle, 20 * kVehicleDegree, 1e-6f);
    spring.AddImpulse(0.5f);
    spring.AddImpulse(0.25f);
    EXPECT_EQ(spring.velocity, 0.75f);
}

// Loading configures the springs from the record's words (here 1 to 27 in
// file order) and loads the engine, load and skid sounds.
TEST(VehicleLoad, TheSpringsAndSoundsComeFromTheRecord)
{
    gametest::LogFilterScope filters(false);
    gametest::LifecycleLevel level;
    CallLog::Clear();
    auto* van = level.Load<Vehicle>(gametest::LifecycleLevel::Fields("Van"), GameObject::kTypeVehicle);
    ASSERT_NE(van, nullptr);
    const struct
    {
        const VehicleSpring& spring;
        float degrees, stiffness, moving, stopped;
    } springs[] = {
        {van->pitchSpring, 20, 19, 0.17f, 0.18f},
        {van->rollSpring, 24, 23, 0.21f, 0.22f},
        {van->swingSpring, 16, 15, 0.14f, 0.14f},
    };
    for (const auto& s : springs) {
        EXPECT_NEAR(s.spring.maxAngle, s.degrees * kVehicleDegree, 1e-6f);
        EXPECT_EQ(s.spring.stiffness, s.stiffness);
        EXPECT_NEAR(s.spring.dampingMoving, s.moving, 1e-6f);
        EXPECT_NEAR(s.spring.dampingStopped, s.stopped, 1e-6f);
    }
    std::vector<std::string> loads;
    for (const std::string& call : CallLog::Calls())
        if (call.rfind("SoundManager::LoadSound", 0) == 0)
            loads.push_back(call);
    EXPECT_EQ(loads, (std::vector<std::string>{"SoundManager::LoadSound 6 1", "SoundManager::LoadSound 11 1",
                                               "SoundManager::LoadSound 8651 1"}));
    EXPECT_EQ(van->GetCollisionLayer(), 5);
    EXPECT_FALSE(van->IsHumanoid());
}

TEST_F(VehicleTest, TheRecordsWordsAreReadInFileOrder)
{
    // A record as the content kit writes it: the 27 words 1, 2, ... 27.
    auto van = gametest::ConstructCharacter<Vehicle>("Van", {}, 0, GameObject::kTypeVehicle);
    EXPECT_EQ(van->Word(Vehicle::kAccelerationRate), 1);
    EXPECT_EQ(van->Word(Vehicle::kEngineSoundId), 6);
    EXPECT_EQ(van->Word(Vehicle::kMaxSteerDegrees), 9);
    EXPECT_EQ(van->Word(Vehicle::kSwingDamping), 14);
    EXPECT_EQ(van->Word(Vehicle::kRollMaxDegrees), 24);
    EXPECT_EQ(van->Word(Vehicle::kSteerRate), 27);
    EXPECT_EQ(van->Word(Structs::Vehicle::kValueCount), 0);
    // A character record under a vehicle has no words: no sounds.
    auto soldier = gametest::ConstructCharacter<Vehicle>("Soldier", {}, 0, GameObject::kTypeCharacter);
    EXPECT_EQ(soldier->Word(Vehicle::kEngineSoundId), -1);
    EXPECT_EQ(soldier->Word(Vehicle::kMaxSpeedPercent), 0);
}

// From +0.3 toward -0.3 rad the angle comes back at the return rate while it
// is positive and goes on at the steering rate past 0; it never passes the
// wanted angle or the largest one, and turning starts above a fifth of it.
TEST_F(VehicleTest, SteeringReturnsThenSteersWithinItsLimit)
{
    truck->steerAngle = 0.3f;
    truck->moveOrderRotation.Y = -0.3f;
    const float back = 120 * kVehicleDegree * 0.05f;
    const float away = 60 * kVehicleDegree * 0.05f;
    float previous = truck->steerAngle;
    for (std::int32_t i = 0; i < 100; ++i) {
        truck->UpdateSteering(50);
        const float step = previous - truck->steerAngle;
        if (truck->steerAngle > -0.3f) {
            EXPECT_NEAR(step, previous > 0.0f ? back : away, 1e-5f) << "from " << previous;
        }
        previous = truck->steerAngle;
    }
    EXPECT_NEAR(truck->steerAngle, -0.3f, 1e-6f);

    struct Case
    {
        float from, wanted, angle;
        std::uint8_t turning;
    };
    const float m = 30 * kVehicleDegree;
    const Case cases[] = {{0.5f, 2.0f, m, 1}, {-0.5f, -2.0f, -m, 1}, {0.1f, 0.1047f, 0.1047f, 0},
                          {0.1f, 0.11f, 0.11f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        truck->steerAngle = c.from;
        truck->moveOrderRotation.Y = c.wanted;
        truck->UpdateSteering(1000);
        EXPECT_NEAR(truck->steerAngle, c.angle, 1e-5f);
        EXPECT_LE(std::fabs(truck->steerAngle), 0.5236f);
        EXPECT_EQ(truck->turning, c.turning);
    }
    // Reversing never turns the brake on.
    truck->reversing = 1;
    truck->UpdateSteering(1000);
    EXPECT_EQ(truck->turning, 0);
}

TEST_F(VehicleTest, ThrottleFollowsTheLinkReverseAndWreck)
{
    Set(Vehicle::kReverseAcceleration, 150);
    auto post = gametest::MakePooledObject("Post", 0, nullptr, &level.world);
    truck->UpdateSteering(10);
    EXPECT_EQ(truck->throttle, 0.0f);
    truck->SetLinkedObject(post.get());
    truck->UpdateSteering(10);
    EXPECT_EQ(truck->throttle, 1.0f);
    truck->reversing = 1;
    truck->UpdateSteering(10);
    EXPECT_EQ(truck->throttle, -1.5f);
    truck->reversing = 0;
    truck->Wreck();
    EXPECT_EQ(truck->engineSoundEnabled, 0);
    truck->speed = 1.0f;
    truck->UpdateSteering(10);
    EXPECT_EQ(truck->throttle, -5.0f);
}

TEST_F(VehicleTest, SpeedAcceleratesBrakesAndReverses)
{
    struct Case
    {
        const char* what;
        float speedFactor, speed, throttle;
        std::uint8_t turning, reversing;
        float steer;
        std::int32_t dt;
        float want;
    };
    const float m = 30 * kVehicleDegree;
    const Case cases[] = {
        {"accelerates", 5, 0.0f, 1.0f, 0, 0, 0.0f, 1000, 0.5f},
        {"up to the limit", 5, 4.8f, 1.0f, 0, 0, 0.0f, 1000, 5.0f},
        {"no throttle", 5, 2.0f, 0.0f, 0, 0, 0.0f, 1000, 2.0f},
        {"brakes over the limit", 5, 8.0f, 1.0f, 0, 0, 0.0f, 1000, 6.0f},
        {"down to the limit", 5, 8.0f, 1.0f, 0, 0, 0.0f, 3000, 5.0f},
        {"turning brake", 5, 4.0f, 1.0f, 1, 0, m / 2, 1000, 3.0f},
        {"kept while turning", 5, 4.0f, 1.0f, 1, 0, m, 2000, 2.0f},
        {"reverse brakes", 5, 3.0f, -1.5f, 0, 1, 0.0f, 1000, 1.5f},
        {"reverse stops", 5, 1.0f, -1.5f, 0, 1, 0.0f, 1000, 0.0f},
        {"wrecked", 5, 3.0f, -5.0f, 0, 0, 0.0f, 1000, 0.5f},
        {"backward", -5, 0.0f, 1.0f, 0, 0, 0.0f, 1000, -0.5f},
        {"backward limit", -5, -4.8f, 1.0f, 0, 0, 0.0f, 1000, -5.0f},
        {"no time", 5, 2.0f, 1.0f, 0, 0, 0.0f, 0, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        truck->SetSpeedFactor(c.speedFactor);
        truck->speed = c.speed;
        truck->throttle = c.throttle;
        truck->turning = c.turning;
        truck->reversing = c.reversing;
        truck->steerAngle = c.steer;
        truck->m_rotation.Y = 0.0f;
        truck->UpdateSpeed(c.dt);
        EXPECT_NEAR(truck->speed, c.want, 1e-5f);
        EXPECT_NEAR(truck->m_rotation.Y, c.steer * 4.0f * static_cast<float>(c.dt) * 0.001f * truck->speed, 1e-5f);
    }
}

TEST_F(VehicleTest, ScriptActions)
{
    truck->ExecuteScriptAction(Vehicle::kActionSetSpeed, 50);
    EXPECT_FLOAT_EQ(truck->speed, truck->GetSpeedLimit() / 2.0f);
    truck->ExecuteScriptAction(Vehicle::kActionEngineOff, 0);
    EXPECT_EQ(truck->engineSoundEnabled, 0);
    truck->ExecuteScriptAction(Vehicle::kActionEngineOn, 0);
    EXPECT_EQ(truck->engineSoundEnabled, 1);
    truck->fireTimer = 70;
    truck->ExecuteScriptAction(Vehicle::kActionTimedFire, 0);
    EXPECT_EQ(truck->fireInterval, 100);
    EXPECT_EQ(truck->fireTimer, 0);
}

// Action 12 starts the timed weapon: every 100 ms a target search, and a
// shot at a target the vehicle is aware of; none without one.
TEST_F(VehicleTest, TheTimedWeaponFiresEveryHundredMilliseconds)
{
    Character* player = level.AddPlayer({0, 0, 500});
    // The player counts as a threat ahead of the truck.
    player->threatWeight = 50;
    truck->GetCharacterRecord()->words[Structs::Character::kPlayerBonus] = 10;
    AIAwareness table;
    gametest::Know(table, player, 1);
    truck->awarenessManager = &table;
    truck->ExecuteScriptAction(Vehicle::kActionTimedFire, 0);
    const auto shots = [&](std::int32_t frames) {
        std::vector<std::int32_t> fired;
        for (std::int32_t i = 0; i < frames; ++i) {
            truck->hasFired = 0;
            truck->Update(40);
            if (truck->hasFired)
                fired.push_back(i);
        }
        return fired;
    };
    EXPECT_EQ(shots(6), (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(truck->target, player);

    // Unaware of the target: no shot, and the weapon switch is let go.
    truck->awarenessManager = nullptr;
    EXPECT_EQ(shots(6), std::vector<std::int32_t>{});
    EXPECT_NE(truck->pendingAction, Character::kActionWeaponSwitch);
}

// Behind within the check distance: a truck that cannot reverse is done; one
// that can backs away and is done once it has stopped.
TEST_F(VehicleTest, MoveOrdersReverseFromATargetBehind)
{
    Set(Vehicle::kReverseCheckDistance, 300);
    auto post = gametest::MakePooledObject("Post", 0, nullptr, &level.world);
    truck->SetLinkedObject(post.get());
    struct Case
    {
        vector3df target;
        std::int32_t reverseAcceleration;
        bool done;
        std::uint8_t reversing;
    };
    // Yaw 0 faces +z.
    const Case cases[] = {
        {{0, 0, 200}, 0, false, 0},   {{0, 0, -200}, 0, true, 0},   {{0, 0, -200}, 100, false, 1},
        {{0, 0, -400}, 100, false, 0}, {{250, 0, -10}, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.Z);
        truck->reversing = 0;
        truck->moveTarget = c.target;
        Set(Vehicle::kReverseAcceleration, c.reverseAcceleration);
        EXPECT_EQ(truck->UpdateMoveOrder(false), c.done);
        EXPECT_EQ(truck->reversing, c.reversing);
    }
    EXPECT_EQ(truck->reverseFromObject, post.get());
    // Reversing: done once the speed is 0.
    truck->reversing = 1;
    truck->speed = 0.5f;
    EXPECT_FALSE(truck->UpdateMoveOrder(false));
    truck->speed = 0.0f;
    EXPECT_TRUE(truck->UpdateMoveOrder(false));
    EXPECT_EQ(truck->reversing, 0);

    // Driving backward the heading is turned round.
    truck->SetSpeedFactor(-5.0f);
    Set(Vehicle::kReverseAcceleration, 0);
    truck->moveTarget = {0, 0, -200};
    EXPECT_FALSE(truck->UpdateMoveOrder(false));
}

TEST_F(VehicleTest, OnAPathOnlyTheLastLinkedEntryIsBackedAwayFrom)
{
    Set(Vehicle::kArrivalDistance, 100);
    Set(Vehicle::kReverseAcceleration, 100);
    auto a = gametest::MakePooledObject("A", 0, nullptr, &level.world);
    auto b = gametest::MakePooledObject("B", 0, nullptr, &level.world);
    GameObject* path[2] = {a.get(), b.get()};
    truck->m_targets = path;
    truck->m_targetCount = 2;
    truck->moveTarget = {0, 0, 50};
    truck->SetLinkedObject(a.get());
    truck->m_targetIndex = 0;
    EXPECT_TRUE(truck->UpdateMoveOrder(false));
    EXPECT_EQ(truck->reversing, 0);
    truck->SetLinkedObject(b.get());
    truck->m_targetIndex = 1;
    EXPECT_FALSE(truck->UpdateMoveOrder(false));
    EXPECT_EQ(truck->reversing, 1);
    EXPECT_EQ(truck->reverseFromObject, b.get());
    truck->m_targets = nullptr;
    truck->m_targetCount = 0;
    // A new linked object ends the reverse at the next update.
    truck->SetLinkedObject(a.get());
    truck->Update(16);
    EXPECT_EQ(truck->reversing, 0);
}

// A hit from the left rolls the body, one from behind pitches it; the
// body node takes the springs' angles.
TEST_F(VehicleTest, KnocksAndTurnsMoveTheBodySprings)
{
    GiveModel();
    Set(Vehicle::kKnockPitchImpulse, 3);
    Set(Vehicle::kKnockRollImpulse, 2);
    truck->pitchSpring.Configure(10, 0, 0, 0);
    truck->rollSpring.Configure(10, 0, 0, 0);
    Character* shooter = level.AddCharacter("Shooter", 1, {-300, 0, 0});
    truck->lastAttacker = shooter;
    truck->pendingReaction = 1;
    truck->Update(16);
    EXPECT_EQ(truck->HasPendingReaction(), false);
    EXPECT_NEAR(truck->rollSpring.velocity, 2.0f, 1e-5f);
    EXPECT_NEAR(truck->pitchSpring.velocity, 0.0f, 1e-5f);
    const zanith::core::quaternion expected =
        zanith::core::quaternion(0.0f, 0.0f, -truck->rollSpring.Angle()) *
        zanith::core::quaternion(-truck->pitchSpring.Angle(), 0.0f, 0.0f);
    EXPECT_NEAR(body->getRotation().Z, expected.Z, 1e-5f);
    EXPECT_NE(body->getRotation().Z, 0.0f);

    shooter->m_position = {0, 0, -300};
    truck->rollSpring.Rest();
    truck->lastAttacker = shooter;
    truck->pendingReaction = 1;
    truck->Update(16);
    EXPECT_NEAR(truck->pitchSpring.velocity, -3.0f, 1e-4f);
    EXPECT_NEAR(truck->rollSpring.velocity, 0.0f, 1e-4f);

    // Turning: the roll target is the yaw rate, the swing's its square times
    // the speed, the pitch's the acceleration; each at most 1.
    truck->pitchSpring.Rest();
    truck->previousBodyYaw = truck->bodyYaw;
    truck->previousSpeed = 0.0f;
    truck->speed = 0.002f;
    truck->bodyYaw += 0.008f;
    truck->m_rotation.Y = truck->bodyYaw;
    truck->Update(16);
    EXPECT_NEAR(truck->rollSpring.target, 0.5f, 1e-4f);
    EXPECT_NEAR(truck->swingSpring.target, 0.25f * 0.002f, 1e-6f);
    EXPECT_NEAR(truck->pitchSpring.target, 0.125f, 1e-4f);
}

// On the floor the body tilts toward the floor found between the front
// wheels: a rise of 50 units about 200 ahead tips it by atan2(50, 200).
TEST_F(VehicleTest, TheTerrainTiltsTheBodyOnTheFloor)
{
    gametest::NavMeshKit floor;
    floor.AddSquare(0, 0, 400, 500, 0);
    floor.AddSquare(0, 500, 400, 1000, 50);
    floor.Finish();
    level.world.m_pathFinding = &floor.search;
    GiveModel();
    truck->m_scale = {1, 1, 1};
    truck->m_position = {200, 0, 400};
    truck->m_navNode = floor.At(200, 400);
    struct Case
    {
        bool onFloor;
        float yaw;
    };
    for (const Case& c : {Case{true, 0.0f}, Case{true, 0.6f}, Case{false, 0.0f}}) {
        SCOPED_TRACE(c.yaw);
        truck->m_rotation = {0.0f, c.yaw, 0.0f};
        truck->m_flags = c.onFloor ? truck->m_flags | GameObject::kFlagKeepOnGround
                                   : truck->m_flags & ~GameObject::kFlagKeepOnGround;
        truck->floorProbe = RayCastResult();
        // The first frame places the model; the wheels' places are read
        // once the scene has refreshed them.
        truck->Update(16);
        model->m_rootNode->refreshAbsolutePosition(true);
        truck->Update(16);
        // The probe finds the raised floor about 200 units ahead (the model
        // tilted by the frame before moves the wheels a little).
        const float dx = truck->floorProbe.hitPoint[0] - truck->m_position.X;
        const float dz = truck->floorProbe.hitPoint[2] - truck->m_position.Z;
        const float ahead = std::sqrt(dx * dx + dz * dz);
        if (c.onFloor) {
            EXPECT_EQ(truck->floorProbe.hitPoint[1], 50.0f);
            EXPECT_NEAR(ahead, 200.0f, 10.0f);
        }
        const float p = c.onFloor ? std::atan2(50.0f, ahead) : 0.0f;
        EXPECT_NEAR(truck->m_rotation.X, std::cos(truck->m_rotation.Y) * p, 1e-4f);
        EXPECT_NEAR(truck->m_rotation.Z, std::sin(truck->m_rotation.Y) * p, 1e-4f);
        EXPECT_EQ(truck->floorProbe.distance > 0.0f, c.onFloor);
    }
    level.world.m_pathFinding = nullptr;
}

// The swing turns the written transform about the front axle and leaves the
// simulated place alone.
TEST_F(VehicleTest, TheSwingStaysOutOfTheSimulation)
{
    GiveModel();
    truck->m_position = {1000, 0, 1000};
    truck->swingSpring.Configure(10, 0, 0, 0);
    truck->swingSpring.value = 1.0f;
    truck->m_flags |= GameObject::kFlagVisible;
    truck->PrepareRender();
    EXPECT_EQ(truck->m_position, vector3df(1000, 0, 1000));
    EXPECT_EQ(truck->m_rotation.Y, 0.0f);
    EXPECT_EQ(truck->bodyYaw, 0.0f);
    const float a = 10 * kVehicleDegree;
    const vector3df root = model->m_rootNode->getPosition();
    EXPECT_NEAR(root.X, 1000 - std::sin(a) * -200, 1e-2f);
    EXPECT_NEAR(root.Z, 1000 + std::cos(a) * -200 + 200, 1e-2f);
}

TEST_F(VehicleTest, WreckedTrucksPuffSmokeWhilePooledSmokeIsFree)
{
    std::vector<WreckPuff*> puffs;
    for (std::int32_t i = 0; i < 2; ++i) {
        auto puff = gametest::MakePlainKind<WreckPuff>("Puff" + std::to_string(i), Vehicle::kWreckSmokeMetatype,
                                                       nullptr, &level.world, 0);
        puff->m_runtimeFlags |= GameObject::kRuntimeInactive;
        puffs.push_back(level.Join(std::move(puff)));
    }
    truck->m_position = {100, 0, 100};
    truck->m_rotation.Y = 3.14159265358979f / 2.0f;
    truck->Wreck();
    // Every draw 530: the offset (530 % 25, 530 % 150, 530 % 500) = (5, 80, 30).
    gametest::ScriptedDraws draws;
    draws.Set(std::vector<std::int32_t>(200, 530));
    std::vector<std::int32_t> puffTimes;
    for (std::int32_t t = 0; t < 1600; t += 100) {
        std::int32_t before = 0;
        for (const WreckPuff* puff : puffs)
            before += puff->resets;
        truck->Update(100);
        std::int32_t after = 0;
        for (const WreckPuff* puff : puffs)
            after += puff->resets;
        if (after > before)
            puffTimes.push_back(t);
    }
    // Two puffs 400 ms apart; then no smoke object is free.
    EXPECT_EQ(puffTimes, (std::vector<std::int32_t>{0, 400}));
    // The offset turned by the yaw: x' = x cos - z sin, z' = x sin + z cos.
    gametest::ExpectNear(puffs[0]->m_position, vector3df(100 - 30, 80, 100 + 5));
    EXPECT_EQ(puffs[0]->m_rotation, truck->m_rotation);
}

// The dead truck's engine fades out (2 s) and stays off; no numbers that are
// not numbers reach the transform with no time passed or a zero limit.
TEST_F(VehicleTest, EngineSoundsAndZeroTime)
{
    Set(Vehicle::kEngineSoundId, 700);
    Set(Vehicle::kEngineLoadSoundId, 701);
    truck->characterFlags |= Character::kCharacterSkidSound;
    GiveModel();
    truck->measuredSpeed = 3.0f;
    for (std::int32_t i = 0; i < 7; ++i)
        truck->UpdateSounds(16);
    // The load loop starts once its smoothed load has moved by 0.1; the
    // engine loop when its timer comes round to 0 (the seventh frame).
    const std::vector<std::int32_t> played = SoundsPlayed();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), 701);
    ASSERT_EQ(std::count(played.begin(), played.end(), 700), 1);
    // Going straight (k = 0) never skids.
    EXPECT_EQ(std::count(played.begin(), played.end(), Vehicle::kSoundSkid), 0);
    const auto& plays = gametest::RecordingSoundManager::Get().plays;
    const auto engineAt = static_cast<std::size_t>(std::find(played.begin(), played.end(), 700) - played.begin());
    const auto& engine = plays[engineAt];
    EXPECT_EQ(engine.time, 2000);
    EXPECT_EQ(engine.loop, 1);
    EXPECT_EQ(engine.volume, 1.0f);
    EXPECT_TRUE(engine.hasPosition);
    // The pitch starts at 1 and climbs toward 3/5 + 1 by 0.001 per ms.
    EXPECT_NEAR(truck->enginePitch, 1.0f + 0.016f, 1e-5f);
    // The load level follows (l + 14 x smoothed) / 15 in steps above 0.1.
    float smoothed = 0.0f;
    for (std::int32_t i = 0; i < 7; ++i)
        smoothed = (1.0f + 14.0f * smoothed) / 15.0f;
    EXPECT_NEAR(truck->engineLoadSmoothed, smoothed, 1e-5f);
    EXPECT_LE(std::fabs(truck->engineLoadSmoothed - truck->engineLoadLevel), 0.1f);

    // A skid above |k| 0.15.
    truck->steerAngle = 0.1f;
    gametest::RecordingSoundManager::Get().plays.clear();
    truck->UpdateSounds(16);
    EXPECT_EQ(SoundsPlayed().back(), Vehicle::kSoundSkid);
    // Only vehicles with the skid flag skid.
    truck->characterFlags &= ~Character::kCharacterSkidSound;
    gametest::RecordingSoundManager::Get().plays.clear();
    truck->UpdateSounds(16);
    const std::vector<std::int32_t> unflagged = SoundsPlayed();
    EXPECT_EQ(std::count(unflagged.begin(), unflagged.end(), Vehicle::kSoundSkid), 0);

    truck->health = 0.0f;
    truck->Update(16);
    EXPECT_EQ(truck->engineSoundEnabled, 0);

    // No time and no speed limit.
    truck->health = 100.0f;
    truck->engineSoundEnabled = 1;
    truck->SetSpeedFactor(0.0f);
    Structs::GameObjectState record;
    record.type = Vehicle::kStateDriving;
    GameObjectState driving(nullptr, &record, truck);
    for (std::int32_t dt : {0, 0, 16, 0}) {
        truck->UpdateState(&driving, dt);
        truck->Update(dt);
        truck->PrepareRender();
    }
    for (float v : {truck->m_position.X, truck->m_position.Y, truck->m_position.Z, truck->m_rotation.X,
                    truck->m_rotation.Y, truck->m_rotation.Z, truck->bodyYaw, truck->speed, truck->measuredSpeed,
                    truck->steerAngle, truck->enginePitch, truck->engineLoadSmoothed, truck->pitchSpring.value,
                    truck->rollSpring.value, truck->swingSpring.value, truck->pitchSpring.velocity,
                    truck->rollSpring.velocity, truck->swingSpring.velocity})
        EXPECT_TRUE(std::isfinite(v)) << v;
    for (const vector3df& p : {model->m_rootNode->getPosition(), body->getPosition()})
        EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
    EXPECT_TRUE(std::isfinite(body->getRotation().W));
}

// With the audio engine: the engine loop starts once and is not restarted
// while it plays, its pitch climbs toward the load, and a dead truck's loop
// is stopped (with its 2 s fade) and not started again; the weapon sound is
// cut at once.
TEST_F(VehicleTest, TheEngineLoopPlaysOnceAndFadesWhenTheTruckDies)
{
    gametest::AudioEngineScope audio;
    Set(Vehicle::kEngineSoundId, 700);
    Set(Vehicle::kSoundDistance, 900);
    truck->measuredSpeed = 2.5f; // half the limit: the pitch goes to 1.5
    for (std::int32_t i = 0; i < 100; ++i)
        truck->UpdateSounds(16);
    ASSERT_TRUE(audio.IsPlaying(truck->engineSound));
    EXPECT_EQ(audio.SoundOf(truck->engineSound), 700);
    const auto enginePlays = [] {
        std::int32_t count = 0;
        for (const auto& play : gametest::RecordingSoundManager::Get().plays)
            count += play.soundId == 700 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(enginePlays(), 1);
    EXPECT_EQ(gametest::RecordingSoundManager::Get().plays.front().minDistance, 900.0f);
    EXPECT_NEAR(truck->enginePitch, 1.5f, 1e-5f);

    truck->health = 0.0f;
    truck->Update(16);
    EXPECT_EQ(truck->engineSoundEnabled, 0);
    EXPECT_FALSE(audio.IsPlaying(truck->engineSound));
    for (std::int32_t i = 0; i < 20; ++i)
        truck->UpdateSounds(16);
    EXPECT_EQ(enginePlays(), 1);

    audio.MakePlaying(truck->weaponSound);
    truck->ExecuteScriptAction(Vehicle::kActionWeaponSoundOff, 0);
    EXPECT_FALSE(audio.IsPlaying(truck->weaponSound));
    truck->engineSound = truck->weaponSound = tymp::EmitterHandle();
}

// The first-person arms' action wrecks the vehicle that carries the player.
TEST_F(VehicleTest, TheArmsWreckTheVehicleThatCarriesThePlayer)
{
    Character* player = level.AddPlayer({0, 0, 0});
    player->m_attachParent = truck;
    player->fpArms->ExecuteScriptAction(317, 0);
    EXPECT_EQ(truck->wrecked, 1);
    EXPECT_EQ(truck->engineSoundEnabled, 0);
    // Carried by something else: nothing.
    auto cart = gametest::MakePooledObject("Cart", 0, nullptr, &level.world);
    player->m_attachParent = cart.get();
    player->fpArms->ExecuteScriptAction(317, 0);
    player->m_attachParent = nullptr;
}

} // namespace
