#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "physics/PhysicsBody.h"
#include "records/Weapon.h"
#include "settings/GameSettings.h"
#include "support/LevelKitLifecycle.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitPhysics.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "support/RecordingKinds.h"
#include "support/CallLog.h"
#include "weapons/Weapon.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using vector3df = zanith::core::vector3df;
using NodePtr = zanith::scene::ISceneNode::Ptr;
using Calls = std::vector<std::string>;

// A skinned mesh node of the model (only its engine type matters here).
class SkinnedMeshNode : public zanith::scene::CEmptySceneNode
{
public:
    SkinnedMeshNode() : CEmptySceneNode(-1) { setName("Body"); }
    std::uint32_t getType() const override { return zanith::collada::ESNT_DAE_SKINNED_MESH; }
};

// A model of the ragdoll file's skeleton with a head and legs, and one
// skinned mesh.
void BuildBody(SceneObject& model)
{
    gametest::BuildRagdollSkeleton(model);
    auto node = [](const char* name, float x, float y) {
        NodePtr made(new zanith::scene::CEmptySceneNode(-1));
        made->setName(name);
        made->setPosition(x, y, 0.0f);
        return made;
    };
    zanith::scene::ISceneNode* pelvis = model.FindNode("Bip01_Pelvis");
    NodePtr neck = node("Bip01_Neck", 0.0f, 50.0f);
    pelvis->addChild(neck);
    NodePtr head = node("Bip01_Head", 0.0f, 10.0f);
    neck->addChild(head);
    head->addChild(node("Bip01_HeadNub", 0.0f, 10.0f));
    for (const char* side : {"L", "R"}) {
        NodePtr thigh = node((std::string("Bip01_") + side + "_Thigh").c_str(), side[0] == 'L' ? 10.0f : -10.0f, -10.0f);
        pelvis->addChild(thigh);
        thigh->addChild(node((std::string("Bip01_") + side + "_Calf").c_str(), 0.0f, -40.0f));
    }
    model.GetRootNode()->addChild(NodePtr(new SkinnedMeshNode));
    zanith::scene::refreshSubtreeAbsolutePositions(model.GetRootNode());
}

class CharacterRagdoll : public ::testing::Test
{
protected:
    CharacterRagdoll()
    {
        // The world kit mounts the ragdoll file the pool is made of.
        level.physics->CreateRagdollPool(2);
        level.settings.gore = true;
        attacker = level.AddCharacter("Attacker", 1, {-300, 0, 0});
        for (std::int32_t i = 0; i < 2; ++i) {
            BuildBody(models[i]);
            victims[i] = level.AddCharacter("Victim" + std::to_string(i), 2, {0, 0, 0});
            victims[i]->m_sceneObject = &models[i];
            victims[i]->health = 0.0f;
            victims[i]->lastAttacker = attacker;
            victims[i]->damagedZone = 1;
            victims[i]->deathKind = 1;
        }
        level.world.m_time = 10000;
        level.world.m_frameTime = 0;
    }
    ~CharacterRagdoll() override
    {
        for (Character* victim : victims)
            if (victim)
                level.physics->StopRagdoll(victim);
    }

    // The victim's state began ms ago.
    void InState(Character* victim, std::int32_t ms) { victim->m_stateTime = level.world.m_time - ms; }
    const std::vector<RagdollBinding>& Bindings(std::int32_t i) { return *level.physics->GetBindings(&models[i]); }
    btVector3 RootVelocity(std::int32_t i) { return Bindings(i)[0].body->GetRigidBody()->getLinearVelocity(); }
    // count free gore pieces.
    void AddGorePieces(std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i)
            level.AddKind<gametest::PooledRocket>("Gore" + std::to_string(i), Rocket::kTypeRocket, 950, {})
                ->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }
    Weapon* HandWeapon(Character* holder, std::int32_t scale, std::int32_t pellets)
    {
        auto* record = new Structs::Weapon;
        record->dismemberChanceScale = scale;
        record->pelletCount = pellets;
        weapons.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, record, holder, nullptr));
        gametest::HandWeapon(holder, weapons.back().get());
        return weapons.back().get();
    }

    gametest::LogFilterScope filters{false};
    SceneObject models[2];
    gametest::LifecycleLevel world;
    gametest::CombatLevel& level = world.combat;
    gametest::ScriptedDraws draws;
    Character* attacker = nullptr;
    Character* victims[2] = {};
    std::vector<std::unique_ptr<Weapon>> weapons;
};

// The ragdoll starts with the animation's share (rand() % 25 hundredths),
// keeps it until 150 ms, runs it out to 0 at 700 ms while a clip plays, and
// the death state reports its end after 2500 ms.
TEST_F(CharacterRagdoll, ShareRunsOutAndTheDeathStateEnds)
{
    Character* victim = victims[0];
    InState(victim, 0);
    draws.Set({20});
    EXPECT_FALSE(victim->UpdateRagdoll());
    ASSERT_TRUE(level.physics->HasRagdollBindings(victim));
    EXPECT_FLOAT_EQ(victim->ragdollBlendStart, 0.2f);
    EXPECT_EQ(victim->ragdollBlendEndMs, 150);
    EXPECT_EQ(victim->ragdollBlendLengthMs, 700);

    models[0].m_currentAnimation = 3;
    const struct
    {
        std::int32_t ms;
        float share;
    } cases[] = {{100, 0.2f}, {150, 0.2f}, {425, 0.1f}, {700, 0.0f}, {900, 0.0f}};
    for (const auto& c : cases) {
        InState(victim, c.ms);
        EXPECT_FALSE(victim->UpdateRagdoll());
        for (const RagdollBinding& binding : Bindings(0))
            EXPECT_FLOAT_EQ(binding.weight, c.share) << c.ms;
    }
    float root[3];
    level.physics->GetRagdollRootPosition(root, victim);
    EXPECT_EQ(victim->m_position, vector3df(root[0], root[1], root[2]));

    InState(victim, 2500);
    EXPECT_FALSE(victim->UpdateRagdoll());
    InState(victim, 2501);
    EXPECT_TRUE(victim->UpdateRagdoll());
}

// The ragdoll is pushed away from the attacker, three times as hard for a
// strong death; a scripted death falls without a push.
TEST_F(CharacterRagdoll, ImpulseAwayFromTheAttackerByDeathKind)
{
    victims[1]->deathKind = 3;
    for (Character* victim : victims) {
        InState(victim, 0);
        victim->UpdateRagdoll();
        ASSERT_TRUE(level.physics->HasRagdollBindings(victim));
    }
    const btVector3 normal = RootVelocity(0);
    const btVector3 strong = RootVelocity(1);
    EXPECT_GT(normal.x(), 0.0f);
    EXPECT_NEAR(strong.x(), normal.x() * 3.0f, std::fabs(normal.x()) * 1e-4f);

    for (Character* victim : victims)
        level.physics->StopRagdoll(victim);
    victims[0]->deathKind = 7;
    InState(victims[0], 0);
    victims[0]->UpdateRagdoll();
    ASSERT_TRUE(level.physics->HasRagdollBindings(victims[0]));
    for (const RagdollBinding& binding : Bindings(0))
        EXPECT_EQ(binding.body->GetRigidBody()->getLinearVelocity(), btVector3(0, 0, 0));
}

// A throwing knife pushes the body along its own flight, not away from
// where it is.
TEST_F(CharacterRagdoll, ThrowingKnifePushesAlongItsFlight)
{
    auto* knife = level.AddKind<GameObject>("Knife", 0, 1312, {-300, 0, 0});
    knife->m_velocity = vector3df(0, 0, 50);
    victims[0]->lastAttacker = knife;
    InState(victims[0], 0);
    victims[0]->UpdateRagdoll();
    ASSERT_TRUE(level.physics->HasRagdollBindings(victims[0]));
    const btVector3 velocity = RootVelocity(0);
    EXPECT_GT(velocity.z(), 0.0f);
    EXPECT_NEAR(velocity.x(), 0.0f, std::fabs(velocity.z()) * 1e-3f);
}

// The limb table is made only for a model of skinned meshes alone.
TEST_F(CharacterRagdoll, LimbTableOnlyForSkinnedModels)
{
    victims[0]->BuildLimbTable();
    ASSERT_NE(victims[0]->limbTable, nullptr);
    EXPECT_EQ(victims[0]->limbTable[0].node, models[0].FindNode("Bip01_Head"));
    EXPECT_EQ(victims[0]->limbTable[3].node, models[0].FindNode("Bip01_L_Calf"));

    models[1].GetRootNode()->addChild(NodePtr(new zanith::scene::CEmptySceneNode(-1)));
    struct PlainMesh : zanith::scene::CEmptySceneNode
    {
        PlainMesh() : CEmptySceneNode(-1) {}
        std::uint32_t getType() const override { return zanith::collada::ESNT_DAE_MESH; }
    };
    models[1].GetRootNode()->addChild(NodePtr(new PlainMesh));
    victims[1]->BuildLimbTable();
    EXPECT_EQ(victims[1]->limbTable, nullptr);
}

// Severing a limb: two gore pieces owned by the body, the severed bone
// pushed along the direction and away from the body's floor point. A second
// death severs nothing more, and the body is made whole again. (The bone
// remaps of the skins are the engine's skinned mesh's, tested with it.)
TEST_F(CharacterRagdoll, SeveringRemapsPushesAndRestores)
{
    Character* victim = victims[0];
    victim->BuildLimbTable();
    AddGorePieces(4);
    // The fall itself cuts nothing (a head-zone death without a rocket).
    victim->damagedZone = 0;
    InState(victim, 0);
    draws.Set({0});
    ASSERT_FALSE(victim->UpdateRagdoll());
    CallLog::Clear();
    const btVector3 before = Bindings(0)[2].body->GetRigidBody()->getLinearVelocity();
    // Only the left arm, for sure.
    draws.Set({0});
    ASSERT_TRUE(victim->SeverLimbs(0x2, 100, -1, vector3df(10, 0, 0)));
    EXPECT_TRUE(victim->limbTable[1].severed);
    std::int32_t owned = 0;
    for (GameObject* object : victim->FindOwnedObjects(false, -1))
        owned += object->m_metatype == 950 ? 1 : 0;
    EXPECT_EQ(owned, 2);
    const vector3df cut = models[0].FindNode("Bip01_L_Forearm")->getAbsolutePosition();
    const vector3df push = vector3df(300, 0, 0) + (cut - victim->m_position) * 3.0f;
    const btVector3 after = Bindings(0)[2].body->GetRigidBody()->getLinearVelocity();
    EXPECT_NEAR(after.x() - before.x(), push.X * 0.01f, 1e-4f);
    EXPECT_NEAR(after.y() - before.y(), push.Y * 0.01f, 1e-4f);

    draws.Set({0, 0, 0, 0, 0});
    EXPECT_FALSE(victim->SeverLimbs(0x1F, 100, -1, vector3df(10, 0, 0)));

    CallLog::Clear();
    victim->RestoreLimbs();
    EXPECT_FALSE(victim->limbTable[1].severed);
    EXPECT_TRUE(victim->FindOwnedObjects(false, -1).empty());
}

// A single gore piece left is not enough: it goes back, the limb stays and
// the severing ends.
TEST_F(CharacterRagdoll, GorePiecesRunningOutEndTheSevering)
{
    Character* victim = victims[0];
    victim->BuildLimbTable();
    AddGorePieces(1);
    draws.Set({0, 0, 0, 0, 0});
    EXPECT_FALSE(victim->SeverLimbs(0x1F, 100, -1, vector3df(10, 0, 0)));
    EXPECT_FALSE(victim->HasSeveredLimb());
    for (GameObject* object : victim->FindOwnedObjects(true, -1))
        EXPECT_NE(object->m_metatype, 950);
}

// With gore off no limb goes, yet the ragdoll still starts.
TEST_F(CharacterRagdoll, GoreOffSeversNothingButTheBodyStillFalls)
{
    Character* victim = victims[0];
    victim->BuildLimbTable();
    AddGorePieces(2);
    victim->deathKind = 3;
    level.settings.gore = false;
    InState(victim, 0);
    draws.Set({0, 0, 0, 0, 0, 0});
    victim->UpdateRagdoll();
    EXPECT_TRUE(level.physics->HasRagdollBindings(victim));
    EXPECT_FALSE(victim->HasSeveredLimb());
}

// Which limbs a death may sever: a strong death any (25 %), a headshot the
// head (5 %), the other kinds by the zone hit or a rocket, the weapon's
// scale applied as trunc(scale x 0.01 x chance) x chance, and a
// single-pellet weapon in the killer's hands cuts one limb at most.
TEST_F(CharacterRagdoll, DismembermentByDeathKindZoneAndWeapon)
{
    Character* victim = victims[0];
    victim->BuildLimbTable();
    AddGorePieces(30);
    const struct
    {
        std::int32_t kind;
        std::int32_t zone;
        std::int32_t scale;
        std::int32_t pellets;
        std::vector<std::int32_t> draws;
        std::vector<bool> severed;
    } cases[] = {
        // Strong: every limb below 25, the weapon not asked.
        {3, 0, 0, 1, {24, 25, 0, 99, 10}, {true, false, true, false, true}},
        // Headshot: scale 100 makes 5 x 5 = 25.
        {4, 0, 100, 2, {24}, {true, false, false, false, false}},
        // Body zone: both arms, but a single pellet stops at one.
        {1, 1, 100, 1, {0, 0}, {false, true, false, false, false}},
        // Legs: chance trunc(40 x 0.01 x 25) x 25 = 250.
        {2, 2, 40, 3, {99, 99}, {false, false, false, true, true}},
        // A scale too small to make one percent cuts nothing.
        {2, 2, 1, 3, {0, 0}, {false, false, false, false, false}},
        // The head zone of an ordinary death needs a rocket.
        {1, 0, 100, 3, {0, 0, 0, 0, 0}, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        victim->RestoreLimbs();
        victim->deathKind = c.kind;
        victim->damagedZone = c.zone;
        HandWeapon(attacker, c.scale, c.pellets);
        draws.Set(c.draws);
        const bool any = victim->TryDismember();
        std::vector<bool> severed;
        for (std::int32_t i = 0; i < Character::kLimbCount; ++i)
            severed.push_back(victim->limbTable[i].severed);
        EXPECT_EQ(severed, c.severed) << c.kind << " " << c.zone;
        EXPECT_EQ(any, std::find(c.severed.begin(), c.severed.end(), true) != c.severed.end());
    }

    // A rocket of a character takes the shooter's weapon but sets no limit.
    victim->RestoreLimbs();
    HandWeapon(attacker, 100, 1);
    Rocket* rocket = level.AddRocket({-300, 0, 0}, attacker);
    victim->lastAttacker = rocket;
    victim->deathKind = 1;
    victim->damagedZone = 0;
    draws.Set({0, 0, 0, 0, 0});
    EXPECT_TRUE(victim->TryDismember());
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < Character::kLimbCount; ++i)
        count += victim->limbTable[i].severed ? 1 : 0;
    EXPECT_EQ(count, 5);
}

} // namespace
