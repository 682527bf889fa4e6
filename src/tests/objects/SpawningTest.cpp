#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "support/CallLog.h"
#include "level/SceneRoom.h"
#include "support/LevelKitCombat.h"
#include "support/RecordingKinds.h"

namespace {

using gametest::CombatLevel;
using gametest::LoggedCalls;
using gametest::PooledObject;
using gametest::PooledRocket;
using zanith::core::vector3df;
using Calls = std::vector<std::string>;

// A launcher in a room, facing +z (yaw 0) tilted by 0.25 about x, beside
// pools of rockets.
class Spawning : public ::testing::Test
{
protected:
    Spawning()
    {
        room = level.rooms.AddRoom({-1000, -1000, -1000}, {1000, 1000, 1000});
        launcher = level.AddKind<PooledObject>("Launcher", 0, 0, {100, 20, 30});
        launcher->m_rotation = {0.25f, 0, 0};
        launcher->SetRoom(room);
    }

    CombatLevel level;
    SceneRoom* room = nullptr;
    GameObject* launcher = nullptr;
};

// Metatypes 0 and below ask for 1860. The free rocket is reset, placed and
// turned like the launcher, launched along its forward axis (the launch
// leaves it without owner, so that it goes back to the pool) and enabled
// with the launcher as user; the launcher is marked an owner.
TEST_F(Spawning, LaunchesAFreePooledRocketAlongTheForwardAxis)
{
    level.AddPool(1860, 2, "Rocket");
    for (std::int32_t metatype : {0, -5}) {
        CallLog::Clear();
        GameObject* rocket = launcher->SpawnOwnedObject(metatype);
        ASSERT_NE(rocket, nullptr) << metatype;
        EXPECT_EQ(rocket->m_metatype, 1860);
        EXPECT_EQ(rocket->m_owner, nullptr);
        EXPECT_EQ(rocket->m_user, launcher);
        EXPECT_NE(rocket->m_flags & GameObject::kFlagEnabled, 0u);
        EXPECT_EQ(rocket->m_position, launcher->GetPosition());
        EXPECT_EQ(rocket->GetRoom(), room);
        EXPECT_EQ(rocket->m_rotation, launcher->GetRotation());
        const std::string name = rocket->GetName();
        EXPECT_EQ(CallLog::Calls(), (Calls{"Reset " + name}));
        const auto* launched = dynamic_cast<Rocket*>(rocket);
        ASSERT_NE(launched, nullptr);
        EXPECT_EQ(launched->m_shooter, launcher);
        EXPECT_EQ(launched->m_pathPosition, launcher->GetPosition());
        // The kit's rockets fly 1000 units a second.
        const vector3df along = launched->m_flightVelocity * 0.001f;
        EXPECT_NEAR(along.X, 0.0f, 1e-3f);
        EXPECT_NEAR(along.Y, 0.247f, 1e-3f);
        EXPECT_NEAR(along.Z, 0.969f, 1e-3f);
    }
    EXPECT_NE(launcher->m_runtimeFlags & GameObject::kRuntimeIsOwner, 0u);
    // Both rockets are in use now: no fallback to one of them.
    EXPECT_EQ(launcher->SpawnOwnedObject(0), nullptr);
}

// A guided rocket takes the launcher's linked object as its target; an
// unguided one does not.
TEST_F(Spawning, GuidedRocketsTakeTheLaunchersTarget)
{
    GameObject* target = level.AddKind<PooledObject>("Target", 0, 0, {});
    launcher->m_linkedObject = target;
    gametest::RocketFields guided;
    guided.values[6] = 1; // a turn rate
    level.AddPool(33, 1, "Unguided");
    level.AddPool(34, 1, "Guided", guided);
    EXPECT_EQ(launcher->SpawnOwnedObject(33)->GetLinkedObject(), nullptr);
    EXPECT_EQ(launcher->SpawnOwnedObject(34)->GetLinkedObject(), target);
}

// With every object of the metatype in use, placing takes the one
// activated longest ago (a never-activated one first); with none at all,
// null. The position and rotation given are taken, those not given kept,
// and the launcher's own position brings its room along.
TEST_F(Spawning, PlacingReusesTheOldestObjectWhenNoneIsFree)
{
    EXPECT_EQ(launcher->SpawnObjectAt(50, nullptr, nullptr), nullptr);
    level.world.m_time = 10000;
    level.AddPool(50, 3, "Crate");
    for (const auto& [name, activated] : {std::pair{"Crate1", 4000}, std::pair{"Crate2", 0}, std::pair{"Crate3", 2000}}) {
        GameObject* crate = level.world.m_objectManager->GetHead();
        while (crate && std::string(crate->GetName()) != name)
            crate = crate->m_next;
        ASSERT_NE(crate, nullptr) << name;
        crate->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
        crate->m_activationTime = activated;
        crate->m_rotation = {0, 1, 0};
    }
    EXPECT_EQ(launcher->SpawnOwnedObject(50), nullptr);

    const vector3df there{400, 0, 0};
    CallLog::Clear();
    GameObject* crate = launcher->SpawnObjectAt(50, &there, nullptr);
    ASSERT_NE(crate, nullptr);
    EXPECT_STREQ(crate->GetName(), "Crate2");
    EXPECT_EQ(crate->m_position, there);
    EXPECT_FLOAT_EQ(crate->m_rotation.Y, 1);
    EXPECT_EQ(crate->GetRoom(), nullptr);
    EXPECT_EQ(CallLog::Calls(), (Calls{"Reset Crate2"}));

    crate->m_activationTime = 9000;
    const vector3df turn{0, 2, 0};
    crate = launcher->SpawnObjectAt(50, &launcher->GetPosition(), &turn);
    EXPECT_STREQ(crate->GetName(), "Crate3");
    EXPECT_EQ(crate->m_position, launcher->GetPosition());
    EXPECT_FLOAT_EQ(crate->m_rotation.Y, 2);
    EXPECT_EQ(crate->GetRoom(), room);
}

// A free object of the metatype goes before the one activated longest ago.
TEST_F(Spawning, PlacingPrefersAFreeObject)
{
    level.world.m_time = 10000;
    level.AddPool(50, 3, "Crate");
    for (GameObject* crate = level.world.m_objectManager->GetHead(); crate; crate = crate->m_next) {
        if (crate->m_metatype != 50)
            continue;
        const std::string name = crate->GetName();
        if (name == "Crate1" || name == "Crate2")
            crate->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
        crate->m_activationTime = name == "Crate1" ? 4000 : name == "Crate2" ? 0 : 2000;
    }
    GameObject* crate = launcher->SpawnObjectAt(50, nullptr, nullptr);
    ASSERT_NE(crate, nullptr);
    EXPECT_STREQ(crate->GetName(), "Crate3");
}

} // namespace
