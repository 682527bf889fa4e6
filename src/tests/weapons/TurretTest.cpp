#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "records/Turret.h"
#include "support/CallLog.h"
#include "weapons/Turret.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitLifecycle.h"
#include "objects/GameObjectManager.h"
#include "records/RecordReader.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitWeapons.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"
#include "support/RecordingKinds.h"

namespace {

using vector3df = zanith::core::vector3df;
using zanith::core::quaternion;
using zanith::scene::CEmptySceneNode;
using zanith::scene::ISceneNode;

constexpr float kTurretDegree = 0.017453292f;

// The overheat smoke of the pool: coming to life clears its inactive bit,
// and the events it receives are kept.
class TurretSmoke : public gametest::PooledObject
{
public:
    using PooledObject::PooledObject;
    void Reset() override { m_runtimeFlags &= ~kRuntimeInactive; }
    void Trigger(GameObject* user, std::int32_t event, GameObject* triggerer) override
    {
        events.push_back(event);
        (void)user;
        (void)triggerer;
    }
    std::vector<std::int32_t> events;
};

// A turret of capacity 100 with its gun and smoke nodes, held by the player
// (or by a soldier), and a free smoke object in the level's pool. Limits:
// 30 degrees either side, 10 down, 45 up; sway damping 200 %/s, pickup 100 %
// and aim friction 50 %.
class TurretTest : public ::testing::Test
{
protected:
    TurretTest() : filters(false)
    {
        player = level.AddPlayer({0, 0, 0});
        soldier = level.AddCharacter("Soldier", 2, {500, 0, 0});
        auto smokeObject = gametest::MakePlainKind<TurretSmoke>("Smoke", Turret::kOverheatSmokeMetatype, nullptr,
                                                           &level.world, 0);
        smokeObject->m_runtimeFlags |= GameObject::kRuntimeInactive;
        smoke = level.Join(std::move(smokeObject));

        model = std::make_unique<SceneObject>(900, 0);
        gun = AddNode(model->m_rootNode.get(), Turret::kGunNode);
        canon = AddNode(gun, Turret::kSmokeNode);

        turret = gametest::MakeTurret("Turret", {0, 10, 30, 45, 200, 100, 50}, 100, player, &level.world);
        turret->m_sceneObject = model.get();
        turret->m_masterTurretNode = gun;
        carrierModel = std::make_unique<SceneObject>(901, 0);
        carrier = carrierModel->m_rootNode.get();
        carrier->updateAbsolutePosition();
        gametest::RecordingSoundManager::Get().plays.clear();
        CallLog::Clear();
    }
    ~TurretTest() override
    {
        turret->Detach();
        turret.reset();
        gametest::RecordingSoundManager::Get().plays.clear();
    }

    static ISceneNode* AddNode(ISceneNode* parent, const char* name)
    {
        ISceneNode::Ptr node(new CEmptySceneNode(-1));
        node->setName(name);
        parent->addChild(node);
        return node.get();
    }
    static std::int32_t PlaysOf(std::int32_t id)
    {
        std::int32_t count = 0;
        for (const auto& play : gametest::RecordingSoundManager::Get().plays)
            count += play.soundId == id ? 1 : 0;
        return count;
    }
    // Shots every frame of 25 ms for ms milliseconds (a held trigger goes on
    // firing), each followed by the heat step, until the gun overheats.
    void Fire(std::int32_t ms)
    {
        for (std::int32_t t = 0; t < ms; t += 25) {
            if (turret->m_heat >= 1.0f)
                break;
            turret->OnShot();
            turret->UpdateHeat(25);
        }
    }
    void Wait(std::int32_t ms)
    {
        for (std::int32_t t = 0; t < ms; t += 25)
            turret->UpdateHeat(25);
    }

    gametest::LogFilterScope filters;
    gametest::CombatLevel level;
    Character* player = nullptr;
    Character* soldier = nullptr;
    TurretSmoke* smoke = nullptr;
    std::unique_ptr<SceneObject> model;
    ISceneNode* gun = nullptr;
    ISceneNode* canon = nullptr;
    // A parent node of another model that carries the turret.
    std::unique_ptr<SceneObject> carrierModel;
    ISceneNode* carrier = nullptr;
    std::unique_ptr<Turret> turret;
};

// The factory makes turrets of type 12; loading finds the gun node and
// loads the turret's sound.
TEST(TurretLoad, TheFactoryMakesAndLoadsATurret)
{
    gametest::LogFilterScope filters(false);
    gametest::LifecycleLevel level;
    CallLog::Clear();
    Turret::RegisterKind();
    auto* gun = level.Load<Turret>(gametest::LifecycleLevel::Fields("Gun"), GameObject::kTypeTurret);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->m_masterTurretNode, nullptr);
    EXPECT_EQ(gametest::LoggedCalls("SoundManager::LoadSound 403 1").size(), 1u);
    EXPECT_TRUE(gun->m_firstUpdate);

    gametest::BasicFields basic;
    basic.name = "Made";
    const gametest::Bytes bytes = gametest::BuildKindRecord(GameObject::kTypeTurret, basic);
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    std::unique_ptr<GameObject> made(level.world.m_objectManager->CreateFromStream(in, nullptr));
    EXPECT_NE(dynamic_cast<Turret*>(made.get()), nullptr);
    GameObjectManager::RegisterKind(GameObject::kTypeTurret, nullptr);
}

TEST_F(TurretTest, ShotsNeverSpendAmmunitionAndTheTypeIsATurret)
{
    EXPECT_TRUE(turret->IsTurret());
    EXPECT_EQ(turret->GetDescriptor(), turret->m_record);
    for (std::int32_t clip : {100, 40, 1}) {
        turret->SetClipAmmo(clip);
        turret->m_timeSinceShot = 500;
        turret->OnShot();
        EXPECT_EQ(turret->GetClipAmmo(), clip);
        EXPECT_EQ(turret->m_timeSinceShot, 0);
    }
}

// Continuous fire heats the barrel by 0.08 per second; the clip shows what
// is left. Overheating happens once, with its sound, the world's flag and,
// for the local player only, the smoke at the gun's muzzle node.
TEST_F(TurretTest, HeatFollowsTheFireTime)
{
    struct Case
    {
        bool localPlayer;
        std::int32_t fireMs;
        float heat;
        std::int32_t clip;
        bool overheated;
    };
    // 12.5 s of fire reach the limit within the frame that ends there.
    const Case cases[] = {
        {true, 1000, 0.08f, 92, false},   {true, 6250, 0.5f, 50, false},  {true, 12400, 0.992f, 0, false},
        {true, 12525, 1.0f, 0, true},     {true, 20000, 1.0f, 0, true},   {false, 12525, 1.0f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fireMs) + (c.localPlayer ? " player" : " soldier"));
        turret->m_owner = c.localPlayer ? player : soldier;
        turret->m_heat = 0.0f;
        turret->m_timeSinceShot = 1;
        turret->SetClipAmmo(100);
        turret->m_overheatSmoke = nullptr;
        level.world.m_turretOverheated = 0;
        smoke->m_runtimeFlags |= GameObject::kRuntimeInactive;
        smoke->m_attachNode = nullptr;
        gametest::RecordingSoundManager::Get().plays.clear();

        Fire(c.fireMs);
        EXPECT_NEAR(turret->m_heat, c.heat, 1e-4f);
        EXPECT_NEAR(turret->GetClipAmmo(), c.clip, 1);
        EXPECT_EQ(PlaysOf(Turret::kSoundOverheat), c.overheated ? 1 : 0);
        EXPECT_EQ(level.world.m_turretOverheated, c.overheated ? 1 : 0);
        const bool smoking = c.overheated && c.localPlayer;
        EXPECT_EQ(turret->m_overheatSmoke, smoking ? smoke : nullptr);
        EXPECT_EQ(smoke->m_attachNode, smoking ? canon : nullptr);
        EXPECT_EQ(smoke->IsInactive(), !smoking);
    }
}

TEST_F(TurretTest, AnOverheatedBarrelHoldsFourSecondsThenCoolsInTwoAndAHalf)
{
    Fire(12525);
    ASSERT_EQ(turret->m_heat, 1.0f);
    ASSERT_EQ(turret->GetClipAmmo(), 0);
    // The last shot was on the last frame that could fire.
    Wait(3900);
    EXPECT_EQ(turret->m_heat, 1.0f);
    EXPECT_EQ(turret->GetClipAmmo(), 0);
    Wait(200);
    EXPECT_LT(turret->m_heat, 1.0f);
    Wait(2300);
    EXPECT_GT(turret->GetClipAmmo(), 90);
    EXPECT_LT(turret->GetClipAmmo(), 100);
    Wait(200);
    EXPECT_EQ(turret->m_heat, 0.0f);
    EXPECT_EQ(turret->GetClipAmmo(), 100);
    EXPECT_EQ(PlaysOf(Turret::kSoundOverheat), 1);
}

TEST_F(TurretTest, AWarmBarrelCoolsOnlyAfterTwoHundredMilliseconds)
{
    Fire(2500);
    ASSERT_NEAR(turret->m_heat, 0.2f, 1e-4f);
    // Within 100 ms of the last shot the barrel still counts as firing.
    Wait(75);
    const float hot = turret->m_heat;
    EXPECT_NEAR(hot, 0.2f + 3 * 25 * 0.00008f, 1e-4f);
    Wait(100);
    EXPECT_EQ(turret->m_heat, hot);
    Wait(50);
    EXPECT_LT(turret->m_heat, hot);
    EXPECT_GT(turret->m_heat, hot - 0.1f * 0.0004f * 1000.0f);
    // A full clip never cools (nothing to refill).
    turret->m_heat = 0.0f;
    turret->SetClipAmmo(100);
    turret->m_timeSinceShot = 1000;
    turret->UpdateHeat(25);
    EXPECT_EQ(turret->m_heat, 0.0f);
}

TEST_F(TurretTest, TheSmokeGoesWithAFullClipAndWithDeactivationOrReset)
{
    turret->m_owner = player;
    Fire(12525);
    ASSERT_EQ(turret->m_overheatSmoke, smoke);
    // Back to a full clip through the turret's own update: the smoke is told
    // (event 2) and forgotten.
    for (std::int32_t t = 0; t < 8000 && turret->m_overheatSmoke; t += 25)
        turret->Update(25);
    EXPECT_EQ(turret->GetClipAmmo(), 100);
    EXPECT_EQ(turret->m_overheatSmoke, nullptr);
    EXPECT_EQ(smoke->events, std::vector<std::int32_t>{2});

    for (const bool deactivate : {true, false}) {
        SCOPED_TRACE(deactivate ? "Deactivate" : "Reset");
        CallLog::Clear();
        turret->m_overheatSmoke = smoke;
        deactivate ? turret->Deactivate(0) : turret->Reset();
        EXPECT_EQ(turret->m_overheatSmoke, nullptr);
        EXPECT_EQ(gametest::LoggedCalls("Deactivate Smoke").size(), 1u);
    }
}

TEST_F(TurretTest, AimInputStopsAtTheLimits)
{
    struct Case
    {
        float pitch, yaw;
        float wantPitch, wantYaw;
    };
    const Case cases[] = {
        {0.1f, 0.2f, 0.1f, 0.2f},
        {2.0f, 2.0f, 45 * kTurretDegree, 30 * kTurretDegree},
        {-2.0f, -2.0f, -10 * kTurretDegree, -30 * kTurretDegree},
        {-5 * kTurretDegree, 0.0f, -5 * kTurretDegree, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pitch) + " " + std::to_string(c.yaw));
        turret->ResetAim();
        turret->AddAimInput(c.pitch, c.yaw);
        EXPECT_NEAR(turret->m_aimPitch, c.wantPitch, 1e-6f);
        EXPECT_NEAR(turret->m_aimYaw, c.wantYaw, 1e-6f);
    }
    EXPECT_NEAR(turret->GetYawLimit(), 30 * kTurretDegree, 1e-6f);
    turret->m_rotation.Y = 1.0f;
    turret->m_baseYaw = 0.5f;
    EXPECT_NEAR(turret->GetWorldYaw(), turret->m_aimYaw + 1.5f, 1e-6f);
}

// The node angles read back the object convention, and the gun node turned
// to an aim of yaw only or pitch only points there.
TEST_F(TurretTest, GunNodeRotationPointsAlongTheAim)
{
    ISceneNode* probe = AddNode(model->m_rootNode.get(), "Probe");
    for (const vector3df& r : {vector3df(0.3f, 0.0f, 0.0f), vector3df(0.0f, -0.7f, 0.0f), vector3df(0.2f, 1.1f, 0.0f)}) {
        probe->setRotation(GameObject::GetOrientation(r));
        probe->updateAbsolutePosition();
        float pitch = 0.0f;
        float yaw = 0.0f;
        Turret::NodeAngles(probe, pitch, yaw);
        EXPECT_NEAR(pitch, r.X, 1e-5f);
        EXPECT_NEAR(yaw, r.Y, 1e-5f);
    }

    for (const auto& [pitch, yaw] : std::vector<std::pair<float, float>>{{0.0f, 0.4f}, {0.3f, 0.0f}, {-0.1f, 0.0f}}) {
        turret->ResetAim();
        turret->AddAimInput(pitch, yaw);
        turret->Update(16);
        // The gun's forward axis in the object convention (yaw 0 along +z,
        // a positive yaw toward -x, a positive pitch up).
        const vector3df forward = gun->getRotation() * vector3df(0.0f, 0.0f, 1.0f);
        const float readYaw = std::atan2(-forward.X, forward.Z);
        const float readPitch = std::atan2(forward.Y, std::sqrt(forward.X * forward.X + forward.Z * forward.Z));
        EXPECT_NEAR(readPitch, pitch, 1e-5f);
        EXPECT_NEAR(readYaw, yaw, 1e-5f);
    }
}

// On a parent that turns, the gun first keeps its world direction (the aim
// takes the turn back) and then follows with a lag as the sway drains.
TEST_F(TurretTest, OnATurningParentTheAimLagsAndFollows)
{
    ISceneNode* parent = carrier;
    turret->AttachToParentNode(parent);
    turret->Update(20); // records the parent only
    EXPECT_EQ(turret->m_aimYaw, 0.0f);

    parent->setRotation(GameObject::GetOrientation({0.0f, 0.2f, 0.0f}));
    parent->updateAbsolutePosition();
    turret->Update(20);
    const float k = 200 * 0.01f * 20 * 0.001f;
    EXPECT_NEAR(turret->m_swayYaw, 0.2f * (1.0f - k), 1e-5f);
    EXPECT_NEAR(turret->m_aimYaw, 0.2f * k - 0.2f, 1e-5f);

    for (std::int32_t i = 0; i < 400; ++i)
        turret->Update(20);
    EXPECT_NEAR(turret->m_aimYaw, 0.0f, 1e-3f);
    EXPECT_NEAR(turret->m_swayYaw, 0.0f, 1e-4f);

    // The player's own aim change brakes the sway: half of it (friction 50 %)
    // comes off the velocity before the pickup.
    parent->setRotation(GameObject::GetOrientation({0.0f, 0.4f, 0.0f}));
    parent->updateAbsolutePosition();
    turret->Update(20);
    const float sway = turret->m_swayYaw;
    turret->AddAimInput(0.0f, 0.1f);
    turret->Update(20);
    EXPECT_NEAR(turret->m_swayYaw, (sway - 0.05f) * (1.0f - k), 1e-5f);
}

TEST_F(TurretTest, OtherHoldersCopyTheirRotationAndTheBaseEasesTowardItsTarget)
{
    turret->m_owner = soldier;
    soldier->m_rotation = {0.0f, 0.8f, 0.0f};
    turret->AddAimInput(0.1f, 0.1f);
    turret->FlipBaseYaw();
    turret->Update(10);
    EXPECT_EQ(turret->m_rotation, soldier->m_rotation);
    // No heat step for another holder's turret.
    EXPECT_EQ(turret->m_timeSinceShot, 1);
    EXPECT_NEAR(turret->m_baseYaw, Turret::kPi * 0.003f * 10, 1e-6f);
    EXPECT_EQ(gun->getRotation(), quaternion());

    // An empty turret only eases its base.
    turret->m_owner = nullptr;
    turret->m_baseYaw = 0.0f;
    turret->Update(10);
    EXPECT_NEAR(turret->m_baseYaw, Turret::kPi * 0.003f * 10, 1e-6f);
    EXPECT_EQ(turret->m_timeSinceShot, 1);
}

TEST_F(TurretTest, OnAParentNodeTheModelTurnsByTheBaseYawOnly)
{
    turret->AttachToParentNode(carrier);
    turret->m_baseYaw = 0.6f;
    turret->m_flags &= ~GameObject::kFlagVisible;
    turret->m_runtimeFlags |= GameObject::kRuntimeToBeDrawn;
    turret->PrepareRender();
    EXPECT_EQ(model->m_rootNode->getRotation(), quaternion(0.0f, -0.6f, 0.0f));
    EXPECT_FALSE(model->m_rootNode->isTrulyVisible());
    EXPECT_EQ(turret->m_runtimeFlags & GameObject::kRuntimeToBeDrawn, 0u);
}

} // namespace
