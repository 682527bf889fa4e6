#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsObject.h"
#include "records/AssignOwnedString.h"
#include "records/GameObjectBasic.h"
#include "support/CallLog.h"
#include "level/SceneObject.h"
#include "weapons/Weapon.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitPlacement.h"
#include "support/ScriptedDraws.h"
#include "support/RecordingKinds.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::CombatLevel;
using gametest::ExpectNear;
using gametest::PooledObject;
using zanith::core::vector3df;

constexpr float kPi = 3.14159265358979f;

// An object and its target in a level with a navigation floor (y 0 over x
// and z in [0, 1000]), a player with arms, and a mount with a seat node.
class PlacementActions : public ::testing::Test
{
protected:
    PlacementActions()
    {
        level.world.m_pathFinding = &floor.search;
        self = level.AddKind<PooledObject>("Self", 0, 0, {100, 0, 100});
        target = level.AddKind<PooledObject>("Target", 0, 0, {300, 0, 300});
        target->m_rotation = {0, 1.0f, 0};
        self->m_rotation = {0, 0.5f, 0};
        self->m_linkedObject = target;
        player = level.AddPlayer({200, 0, 200});
        mount = gametest::AddToLevel(level.world, gametest::MakeMount("Gun", GameObject::kTypeTurret, {500, 0, 500},
                                                                      {0, 40, 0}, &level.world));
        CallLog::Clear();
    }
    ~PlacementActions() override { level.world.m_pathFinding = nullptr; }

    void Run(std::int32_t action, std::int32_t argument = 0) { self->ExecuteScriptAction(action, argument); }
    static void SetSeatName(GameObject* object, const char* name)
    {
        AssignOwnedString(object->GetDescriptor()->seatNodeName, name);
    }
    // A model whose root has one child at the offset.
    SceneObject* GiveModel(GameObject* object, const vector3df& childOffset)
    {
        models.push_back(std::make_unique<SceneObject>(900, 0));
        SceneObject* model = models.back().get();
        zanith::scene::ISceneNode::Ptr child(new zanith::scene::CEmptySceneNode(-1));
        child->setPosition(childOffset);
        model->m_rootNode->addChild(child);
        model->m_rootNode->refreshAbsolutePosition(true);
        object->m_sceneObject = model;
        return model;
    }

    // The active object of the metatype (pooled ones are inactive until spawned).
    GameObject* FindActive(std::int32_t metatype)
    {
        for (GameObject* object = level.world.m_objectManager->GetHead(); object; object = object->m_next)
            if (object->m_metatype == metatype && !object->IsInactive())
                return object;
        return nullptr;
    }

    std::vector<std::unique_ptr<SceneObject>> models;
    gametest::NavFloor floor;
    CombatLevel level;
    GameObject* self = nullptr;
    GameObject* target = nullptr;
    Character* player = nullptr;
    GameObject* mount = nullptr;
};

TEST_F(PlacementActions, MountAndDismount)
{
    self->m_linkedObject = mount;
    Run(158);
    EXPECT_EQ(self->m_mount, mount);
    Run(157);
    EXPECT_EQ(self->m_mount, nullptr);

    // Above 100 % the player turns against the mount, as the level asks.
    Run(268, 150);
    EXPECT_EQ(player->m_mount, mount);
    EXPECT_FLOAT_EQ(player->m_mountYawFollow, -0.5f);
    Run(272);
    EXPECT_EQ(player->m_mount, nullptr);
    // Any percentage the level gives is taken without overflow.
    Run(268, -2147483647 - 1);
    EXPECT_FLOAT_EQ(player->m_mountYawFollow, 21474837.48f);
    Run(272);

    mount->m_linkedObject = self;
    self->m_linkedObject = mount;
    mount->ExecuteScriptAction(150, 0);
    EXPECT_EQ(self->m_mount, mount);
    mount->ExecuteScriptAction(151, 0);
    EXPECT_EQ(self->m_mount, nullptr);
}

// The target goes onto its own link: mounted (159), attached at its seat
// node (162), moved there turning (472); without a link nothing.
TEST_F(PlacementActions, TargetsGoToTheirOwnLink)
{
    Run(159);
    Run(162);
    Run(472, 100);
    EXPECT_EQ(target->m_mount, nullptr);
    EXPECT_FALSE(target->IsAttachedToNode());
    EXPECT_EQ(target->m_moveElapsed, -1);

    target->m_linkedObject = mount;
    Run(159);
    EXPECT_EQ(target->m_mount, mount);
    target->SetMount(nullptr, 0);
    SetSeatName(target, "Seat_Gunner");
    Run(162);
    EXPECT_TRUE(target->IsAttachedToNode());
    target->Detach();

    target->m_linkedObject = self;
    Run(472, 300);
    EXPECT_EQ(target->m_moveDuration, 300);
    EXPECT_EQ(target->m_moveTo, self->m_position);
    EXPECT_FLOAT_EQ(target->m_moveToRotation.Y, 0.5f);
    // 477 moves the target to this object's owner.
    self->m_owner = mount;
    Run(477, 200);
    EXPECT_EQ(target->m_moveTo, mount->m_position);
}

// A character copying the target's turn also aims along it.
TEST_F(PlacementActions, ACharacterCopyingATurnAimsAlongIt)
{
    player->m_linkedObject = target;
    player->m_viewYaw = 0.0f;
    player->ExecuteScriptAction(154, 0);
    EXPECT_FLOAT_EQ(player->m_rotation.Y, 1.0f);
    EXPECT_FLOAT_EQ(player->m_viewYaw, 1.0f);
}

// A body out of the physics world goes in at the object's place; one in
// it is taken out; each only from the other state.
TEST_F(PlacementActions, PhysicsBodiesGoInAndOut)
{
    Run(181);
    Run(182);
    self->m_localBox = zanith::core::aabbox3df(-10, -10, -10, 10, 10, 10);
    std::unique_ptr<PhysicsObject> body = PhysicsObject::Create(-1, self, level.physics.get(), -1);
    ASSERT_NE(body, nullptr);
    self->m_physicsObject = body.get();
    if (body->IsInWorld())
        Run(182);
    ASSERT_FALSE(body->IsInWorld());
    Run(182);
    EXPECT_FALSE(body->IsInWorld());
    self->m_position = {100, 200, 300};
    Run(181);
    EXPECT_TRUE(body->IsInWorld());
    const btVector3 at = body->GetBody()->GetRigidBody()->getWorldTransform().getOrigin();
    ExpectNear({at.x(), at.y(), at.z()}, {1, 2, 3});
    // Already in: a second 181 does not move it.
    self->m_position = {500, 0, 500};
    Run(181);
    EXPECT_NEAR(body->GetBody()->GetRigidBody()->getWorldTransform().getOrigin().x(), 1.0f, 1e-5f);
    Run(182);
    EXPECT_FALSE(body->IsInWorld());
    self->m_physicsObject = nullptr;
}

// The seat node name of the object's own record becomes Bip0<n> or Bip00<n>.
TEST_F(PlacementActions, AttachBoneNamesTheSeatNode)
{
    Run(163, 1);
    EXPECT_STREQ(self->GetAttachNodeName(), "Bip01");
    Run(164, 1);
    EXPECT_STREQ(self->GetAttachNodeName(), "Bip001");
    Run(163, -2147483647 - 1);
    EXPECT_STREQ(self->GetAttachNodeName(), "Bip0-2147483648");
    EXPECT_EQ(target->GetAttachNodeName(), nullptr);
}

// Arms attached with 1 turn their owner half round and face pi themselves;
// any other object only attaches.
TEST_F(PlacementActions, AttachingArmsTurnsTheirOwner)
{
    FPArms* arms = player->fpArms;
    SetSeatName(arms, "Seat_Gunner");
    arms->m_linkedObject = mount;
    player->m_rotation.Y = 0.25f;
    arms->ExecuteScriptAction(161, 1);
    EXPECT_TRUE(arms->IsAttachedToNode());
    EXPECT_FLOAT_EQ(player->m_rotation.Y, 0.25f + kPi);
    EXPECT_FLOAT_EQ(arms->m_rotation.Y, kPi);

    SetSeatName(self, "Seat_Gunner");
    self->m_linkedObject = mount;
    Run(161, 1);
    EXPECT_TRUE(self->IsAttachedToNode());
    EXPECT_FLOAT_EQ(self->m_rotation.Y, 0.5f);
    Run(165);
    EXPECT_FALSE(self->IsAttachedToNode());
}

// Placing on a node named by the record's seat node name; a target's link
// is used only when the target's record names a seat.
TEST_F(PlacementActions, PlacesAtSeatNodes)
{
    target->m_linkedObject = mount;
    Run(473);
    EXPECT_EQ(target->m_position, vector3df(300, 0, 300));
    SetSeatName(target, "Seat_Gunner");
    Run(473);
    ExpectNear(target->m_position, {500, 40, 500});

    SetSeatName(self, "Seat_Gunner");
    self->m_linkedObject = mount;
    Run(474);
    ExpectNear(self->m_position, {500, 40, 500});
    SetSeatName(player, "Seat_Gunner");
    Run(260);
    ExpectNear(player->m_position, {500, 40, 500});
}

// Beyond 1500 units or with a negative duration the object jumps (470 takes
// the target's turn, 471 keeps its own); otherwise a move of the duration,
// 500 ms for 0.
TEST_F(PlacementActions, MoveToTargetJumpsOrInterpolates)
{
    struct Case
    {
        std::int32_t action;
        float distance;
        std::int32_t argument;
        bool jumps;
        std::int32_t duration;
        float yaw;
    };
    for (const Case& c : std::vector<Case>{{470, 1600, 300, true, 0, 1.0f},
                                           {470, 1400, 0, false, 500, 1.0f},
                                           {471, 1400, 250, false, 250, 0.5f},
                                           {471, 100, -1, true, 0, 0.5f}}) {
        self->m_position = {0, 0, 0};
        self->m_rotation = {0, 0.5f, 0};
        self->m_moveElapsed = -1;
        target->m_position = {c.distance, 0, 0};
        Run(c.action, c.argument);
        if (c.jumps) {
            EXPECT_EQ(self->m_position, target->m_position) << c.action << " " << c.distance;
            EXPECT_FLOAT_EQ(self->m_rotation.Y, c.yaw) << c.action;
            EXPECT_EQ(self->m_moveElapsed, -1);
        } else {
            EXPECT_EQ(self->m_position, vector3df(0, 0, 0));
            EXPECT_EQ(self->m_moveElapsed, 0);
            EXPECT_EQ(self->m_moveDuration, c.duration);
            EXPECT_EQ(self->m_moveTo, target->m_position);
            EXPECT_FLOAT_EQ(self->m_moveToRotation.Y, c.yaw) << c.action;
        }
        EXPECT_EQ(self->m_moveRotates, 1);
    }
}

// A negative duration from the level never reaches a move: the target jumps.
TEST_F(PlacementActions, TargetMovesClampNegativeDurations)
{
    Run(476, -40);
    EXPECT_EQ(target->m_position, self->m_position);
    EXPECT_FLOAT_EQ(target->m_rotation.Y, 1.0f);
    EXPECT_EQ(target->m_moveElapsed, -1);
    target->m_position = {300, 0, 300};
    Run(475, -1);
    EXPECT_EQ(target->m_position, self->m_position);
    EXPECT_FLOAT_EQ(target->m_rotation.Y, 0.5f);
    target->m_position = {300, 0, 300};
    Run(475, 200);
    EXPECT_EQ(target->m_moveDuration, 200);
    EXPECT_EQ(target->m_moveElapsed, 0);
}

TEST_F(PlacementActions, ScatterAroundTheActivationPosition)
{
    target->m_activationPosition = {1000, 7, 1000};
    {
        gametest::ScriptedDraws draws({600, 0});
        Run(478);
    }
    EXPECT_EQ(target->m_position, vector3df(1050, 7, 450));

    // Away from where the target stands; an odd third draw lets the fourth
    // turn x (odd) or z (even) round.
    target->m_activationPosition = {0, 7, 0};
    struct Case
    {
        std::int32_t third;
        std::int32_t fourth;
        vector3df expected;
    };
    for (const Case& c : std::vector<Case>{{0, 0, {-10, 7, 20}}, {1, 1, {10, 7, 20}}, {1, 0, {-10, 7, -20}}}) {
        target->m_position = {100, 0, -100};
        gametest::ScriptedDraws draws({10, 20, c.third, c.fourth});
        Run(479);
        EXPECT_EQ(target->m_position, c.expected) << c.third << " " << c.fourth;
    }
}

TEST_F(PlacementActions, ReturnSpeedAndTurns)
{
    self->m_activationPosition = {50, 0, 60};
    self->m_activationRotation = {0, 2.0f, 0};
    self->m_position = {900, 0, 900};
    Run(480);
    EXPECT_EQ(self->m_position, vector3df(50, 0, 60));
    EXPECT_FLOAT_EQ(self->m_rotation.Y, 2.0f);

    Run(180, 150);
    EXPECT_FLOAT_EQ(self->m_speedScale, 1.5f);

    Run(154);
    EXPECT_FLOAT_EQ(self->m_rotation.Y, 1.0f);
    Run(175, 0);
    EXPECT_EQ(self->m_turnSpeed, 0.0f);
    Run(175, 90);
    EXPECT_GT(self->m_turnSpeed, 0.0f);
    EXPECT_EQ(self->m_turnTarget, target);
    // Without a target the turn under way goes on.
    self->m_turnState = 2;
    self->m_linkedObject = nullptr;
    Run(175, 90);
    EXPECT_EQ(self->m_turnState, 2u);
    EXPECT_EQ(self->m_turnTarget, target);
}

// The weapon's pose goes to the target's model; without a target only the
// script object is cleared.
TEST_F(PlacementActions, WeaponPoseCopiesToTheTarget)
{
    auto* weapon = level.AddKind<Weapon>("Rifle", GameObject::kTypeWeapon, 0, {});
    GiveModel(weapon, {1, 2, 3});
    SceneObject* targetModel = GiveModel(target, {0, 0, 0});
    gametest::HandWeapon(player, weapon);
    player->m_linkedObject = target;
    player->ExecuteScriptAction(143, 0);
    EXPECT_EQ(player->m_scriptObject, target);
    ExpectNear(targetModel->m_rootNode->getChildren().front().getAbsolutePosition(), {1, 2, 3});
    EXPECT_EQ(targetModel->overrideValue, 1000);

    player->m_linkedObject = nullptr;
    player->ExecuteScriptAction(143, 0);
    EXPECT_EQ(player->m_scriptObject, nullptr);
}

class SpawningActions : public PlacementActions
{
protected:
    SpawningActions() { level.AddPool(77, 2, "Crate"); }
};

// 331 to 333 link the result, 332 and 333 own it, 333 also as the match
// owner; grenades spawn without passing their turn.
TEST_F(SpawningActions, SpawnHere)
{
    Run(331, 77);
    GameObject* spawned = self->GetLinkedObject();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->m_position, self->m_position);
    EXPECT_FLOAT_EQ(spawned->m_rotation.Y, 0.5f);
    EXPECT_EQ(spawned->m_owner, nullptr);
    EXPECT_EQ(self->m_runtimeFlags & GameObject::kRuntimeIsOwner, 0u);

    Run(333, 77);
    GameObject* owned = self->GetLinkedObject();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->m_owner, self);
    EXPECT_EQ(owned->m_ownerMP, self);
    EXPECT_NE(self->m_runtimeFlags & GameObject::kRuntimeIsOwner, 0u);

    Run(331, 12345);
    EXPECT_EQ(self->GetLinkedObject(), nullptr);

    Grenade* grenade = level.AddGrenade({10, 0, 10}, nullptr);
    grenade->m_rotation = {0, 2.5f, 0};
    level.AddPool(78, 1, "Smoke");
    grenade->ExecuteScriptAction(330, 78);
    GameObject* smoke = FindActive(78);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->m_position, grenade->m_position);
    EXPECT_FLOAT_EQ(smoke->m_rotation.Y, 0.0f);
}

// 330 passes this object's turn; 334 spawns at the target's place and turn,
// owned; 178 launches a rocket through the object's own spawn, and the
// launch leaves the rocket without owner (so that it goes back to the pool).
TEST_F(SpawningActions, SpawnAtTargetAndOwned)
{
    GameObject* launcher = level.AddKind<PooledObject>("Launcher", 0, 0, {700, 0, 700});
    struct Case
    {
        GameObject* runner;
        std::int32_t action;
        vector3df position;
        float yaw;
        GameObject* owner;
    };
    for (const Case& c : {Case{self, 330, self->m_position, 0.5f, nullptr},
                          Case{self, 334, target->m_position, 1.0f, self},
                          Case{launcher, 178, launcher->m_position, 0.0f, nullptr}}) {
        c.runner->ExecuteScriptAction(c.action, 77);
        GameObject* spawned = FindActive(77);
        ASSERT_NE(spawned, nullptr) << c.action;
        EXPECT_EQ(spawned->m_position, c.position) << c.action;
        if (c.action != 178) {
            EXPECT_FLOAT_EQ(spawned->m_rotation.Y, c.yaw) << c.action;
        }
        EXPECT_EQ(spawned->m_owner, c.owner) << c.action;
        spawned->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }
    EXPECT_EQ(self->GetLinkedObject(), target);
    EXPECT_NE(self->m_runtimeFlags & GameObject::kRuntimeIsOwner, 0u);

    // No target: 334 spawns nothing.
    GameObject* lonely = level.AddKind<PooledObject>("Lonely", 0, 0, {});
    lonely->ExecuteScriptAction(334, 77);
    EXPECT_EQ(lonely->m_runtimeFlags & GameObject::kRuntimeIsOwner, 0u);
}

// Near the target: on the floor below a random point (raised by 5), owned;
// no floor below, nothing and no owner mark.
TEST_F(SpawningActions, SpawnNearTargetNeedsAFloor)
{
    target->m_position = {500, 0, 500};
    {
        gametest::ScriptedDraws draws({0, 0});
        Run(335, 77);
    }
    GameObject* spawned = FindActive(77);
    ASSERT_NE(spawned, nullptr);
    ExpectNear(spawned->m_position, {500, 5, 500});
    EXPECT_EQ(spawned->m_owner, self);

    GameObject* other = level.AddKind<PooledObject>("Far", 0, 0, {5000, 0, 5000});
    GameObject* spawner = level.AddKind<PooledObject>("Spawner", 0, 0, {});
    spawner->m_linkedObject = other;
    gametest::ScriptedDraws draws({0, 0});
    spawner->ExecuteScriptAction(335, 77);
    EXPECT_EQ(spawner->m_runtimeFlags & GameObject::kRuntimeIsOwner, 0u);
}

// Attached by the new object's seat node name, else mounted with 0.
TEST_F(SpawningActions, SpawnAttachedToTarget)
{
    self->m_linkedObject = mount;
    Run(336, 77);
    GameObject* first = FindActive(77);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_mount, mount);
    EXPECT_FLOAT_EQ(first->m_mountYawFollow, 1.0f);

    for (std::int32_t i = 1; i <= 2; ++i) {
        GameObject* crate = level.world.m_objectManager->GetHead();
        for (; crate; crate = crate->m_next)
            if (crate->GetName() == "Crate" + std::to_string(i))
                SetSeatName(crate, "Seat_Gunner");
    }
    Run(336, 77);
    bool attached = false;
    for (GameObject* object = level.world.m_objectManager->GetHead(); object; object = object->m_next)
        attached = attached || (object->m_metatype == 77 && object->IsAttachedToNode());
    EXPECT_TRUE(attached);
}

// Only a multiplayer server spawns 297 ahead of the user, (argument - 2) x
// 400 units along the target's facing, on the floor below, linked back.
TEST_F(SpawningActions, SpawnAheadOfUserOnTheServerOnly)
{
    level.AddPool(297, 1, "Drop");
    GameObject* user = level.AddKind<PooledObject>("User", 0, 0, {100, 100, 100});
    self->m_user = user;
    target->m_rotation = {0, 0, 0};
    Run(337, 3);
    level.Network(false);
    Run(337, 3);
    EXPECT_EQ(FindActive(297), nullptr);

    level.Network(true);
    Run(337, 3);
    GameObject* drop = FindActive(297);
    ASSERT_NE(drop, nullptr);
    ExpectNear(drop->m_position, {100, 0, 500});
    EXPECT_EQ(drop->GetLinkedObject(), self);
    level.Offline();
}

} // namespace
