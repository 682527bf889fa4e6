#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using vector3df = zanith::core::vector3df;
using quaternion = zanith::core::quaternion;
using gametest::kPi;

class CharacterAim : public ::testing::Test
{
protected:
    // The character gets an aim pivot whose animated rotation is identity.
    void GivePivot(Character* c)
    {
        pivots.push_back(zanith::scene::ISceneNode::Ptr(new zanith::scene::CEmptySceneNode(-1)));
        c->upperSpineBone = pivots.back().get();
    }
    Character* Soldier()
    {
        Character* c = level.Join(gametest::ConstructCharacter("Soldier", {}, 0, GameObject::kTypeCharacter, nullptr,
                                                               &level.world));
        gametest::PrepareCharacter(c);
        GivePivot(c);
        return c;
    }
    Character* Machine(std::int32_t metatype, std::uint32_t recordFlags = 0)
    {
        Character* c = level.Join(gametest::MakeMachine("Drone", recordFlags, metatype, &level.world));
        GivePivot(c);
        return c;
    }
    ~CharacterAim() override { level.Offline(); }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    std::vector<zanith::scene::ISceneNode::Ptr> pivots;
};

TEST_F(CharacterAim, NetworkPitchNibbleAndVehicleYawByte)
{
    struct Case
    {
        std::uint8_t nibble;
        float pitch;
    };
    // (nibble x 10 - 80) degrees, held to [-80, 70].
    const Case pitches[] = {{15, 1.2217305f}, {0, -1.3962634f}, {8, 0.0f}, {9, 0.17453292f}};
    for (const Case& c : pitches) {
        SCOPED_TRACE(static_cast<int>(c.nibble));
        Character* remote = Soldier();
        remote->m_flags |= GameObject::kFlagHumanControlled;
        remote->CreateNetworkState();
        remote->m_networkState[7] = static_cast<std::uint8_t>(0xF0 | c.nibble);
        remote->UpdateAim(200);
        EXPECT_NEAR(remote->aimPitch, c.pitch, 1e-6f);
        EXPECT_EQ(remote->aimYaw, 0.0f);
        // A network-driven humanoid's pivot is not turned locally.
        EXPECT_EQ(remote->upperSpineBone->getRotation(), quaternion());
    }
    Character* falling = Soldier();
    falling->m_flags |= GameObject::kFlagHumanControlled;
    falling->CreateNetworkState();
    falling->m_networkState[7] = 15;
    falling->m_stance = 1;
    falling->UpdateAim(200);
    EXPECT_EQ(falling->aimPitch, 0.0f);

    level.Network(false);
    struct YawCase
    {
        std::uint8_t byte;
        float yaw;
    };
    const YawCase yaws[] = {{0, -kPi}, {255, kPi}};
    for (const YawCase& c : yaws) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        Character* vehicle = Machine(0, Character::kCharacterVehicleLayer);
        vehicle->m_flags |= GameObject::kFlagRemotePlayer;
        vehicle->CreateNetworkState();
        vehicle->m_networkState[8] = c.byte;
        vehicle->UpdateAim(200);
        EXPECT_NEAR(std::fabs(vehicle->aimYaw), kPi, 1e-5f);
        EXPECT_EQ(vehicle->aimPitch, 0.0f);
    }
}

TEST_F(CharacterAim, TargetAnglesAreLimitedAndEased)
{
    Character* target = Soldier();
    struct Case
    {
        const char* name;
        std::int32_t metatype;
        bool humanoid;
        bool aimEnabled;
        vector3df at;
        std::int32_t dt;
        float pitch;
        float yaw;
    };
    // Yaw 0 faces +z; a target at +x lies a quarter turn to one side.
    const Case cases[] = {
        {"humanoid up and ahead", 0, true, true, {0, 100, 100}, 200, kPi / 4, 0.0f},
        {"humanoid yaw held to 60 degrees", 0, true, true, {-100, 0, 0}, 200, 0.0f, kPi / 3},
        {"humanoid without aim keeps yaw 0", 0, true, false, {-100, 0, 0}, 200, 0.0f, 0.0f},
        {"ground drone turns all the way", 1324, false, true, {-100, 0, 0}, 200, 0.0f, kPi / 2},
        {"hover drone held to 60 degrees", 1375, false, true, {-100, 0, 0}, 200, 0.0f, kPi / 3},
        {"eased by dt x 0.006", 0, true, true, {0, 100, 100}, 100, 0.6f * kPi / 4, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* aimer = c.humanoid ? Soldier() : Machine(c.metatype);
        aimer->aimEnabled = c.aimEnabled ? 1 : 0;
        aimer->target = target;
        target->m_position = c.at;
        aimer->UpdateAim(c.dt);
        EXPECT_NEAR(aimer->aimPitch, c.humanoid ? c.pitch : 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(aimer->aimYaw), c.yaw, 1e-5f);
    }
}

TEST_F(CharacterAim, DronesSweepWithoutATarget)
{
    Character* hover = Machine(1375);
    hover->aimEnabled = 1;
    hover->sweepReverse = 0;
    hover->aimYaw = 1.3f;
    // Sweep target 1.3 - 0.45; eased by min(100 x 0.006, 1) = 0.6.
    hover->UpdateAim(100);
    EXPECT_NEAR(hover->aimYaw, 1.3f - 0.6f * 0.45f, 1e-5f);
    EXPECT_EQ(hover->sweepReverse, 0);
    hover->sweepReverse = 1;
    hover->aimYaw = 1.3f;
    // 1.3 + 0.9 leaves [-pi/2, pi/2]: the sweep turns back.
    hover->UpdateAim(200);
    EXPECT_NEAR(hover->aimYaw, 2.2f, 1e-5f);
    EXPECT_EQ(hover->sweepReverse, 0);

    Character* sentry = Machine(1324);
    sentry->aimEnabled = 1;
    sentry->sweepReverse = 1;
    sentry->aimYaw = 3.0f;
    sentry->UpdateAim(200);
    EXPECT_NEAR(sentry->aimYaw, 3.9f - 2 * kPi, 1e-5f);

    Character* thrown = Machine(470);
    thrown->aimEnabled = 1;
    thrown->aimYaw = 0.5f;
    thrown->UpdateAim(200);
    EXPECT_EQ(thrown->aimYaw, 0.0f);
}

TEST_F(CharacterAim, ThePivotTurnsEulerFirstAboveTheThreshold)
{
    Character* target = Soldier();
    const quaternion animated(0.2f, 0.1f, 0.0f);
    struct Case
    {
        const char* name;
        bool humanoid;
        vector3df at;
        quaternion expected;
    };
    const float pitch = kPi / 4;
    const float yaw = kPi / 3;
    const Case cases[] = {
        {"humanoid pitch", true, {0, 100, 100}, quaternion(0.0f, -pitch / 2, -pitch / 2) * animated},
        {"humanoid yaw", true, {-100, 0, 0}, quaternion(-yaw, 0.0f, 0.0f) * animated},
        {"drone yaw", false, {-100, 0, 0}, quaternion(0.0f, -kPi / 2, 0.0f) * animated},
        {"below the threshold", true, {0.5f, 0.0f, 100}, animated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* aimer = c.humanoid ? Soldier() : Machine(1324);
        aimer->aimEnabled = 1;
        aimer->target = target;
        target->m_position = c.at;
        aimer->upperSpineBone->setRotation(animated);
        aimer->UpdateAim(200);
        EXPECT_EQ(aimer->spineRotation, animated);
        EXPECT_TRUE(aimer->upperSpineBone->getRotation().equals(c.expected, 1e-5f));
    }
    // No pivot, or the aim-free clip playing: nothing moves.
    Character* none = Soldier();
    none->upperSpineBone = nullptr;
    none->target = target;
    none->UpdateAim(200);
    EXPECT_EQ(none->aimPitch, 0.0f);
}

} // namespace
