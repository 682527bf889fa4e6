/*
 * Drives ragdolls through PhysicsManager, from the pool up to a bound, simulated and checkpointed
 * character. A test mounts generated physics files, builds the manager, then creates the pool, and
 * only after that can a character acquire or start a ragdoll. The first fixture deals with bare
 * pool entries; the second adds a skeleton model, so that bodies and scene nodes are matched by
 * name and move one another. Bodies work in units a hundred times larger than the game's, so a
 * game length of 100 is compared with 1.0 on the rigid body. The warnings printed on the console
 * are part of the checked results.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/GameTransform.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "physics/RagdollBindingParameters.h"
#include "level/SceneObject.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitPhysics.h"
#include "support/LogFilterScope.h"

namespace {

// The crate file is mounted under this number, and the checkpoint test passes the same number to
// BindCrateProp, so both uses have to agree.
constexpr std::int32_t kPropResource = 7;

class RagdollPoolTest : public ::testing::Test
{
protected:
    // Registers both files before mounting them and builds the manager last. The pool is left to
    // the caller, which picks its size. Call it once per test, since a second call would append
    // three more characters to the list.
    void Mount(const gametest::Bytes& ragdoll)
    {
        resources.Set(PhysicsManager::kRagdollResource, ragdoll);
        // A level prop: one crate.
        resources.Set(kPropResource, gametest::CratePropPhysicsFile());
        resources.Mount();
        manager = std::make_unique<PhysicsManager>(gametest::kPhysicsBounds);
        // Three characters are one more than the largest pool used here, which lets a test run a
        // pool of two dry.
        for (const char* name : {"First", "Second", "Third"})
            characters.push_back(gametest::MakeObject(0, 0, name));
    }

    // Members are destroyed in reverse order of declaration: the characters go first, then the
    // manager, while the mounted resources and the log filters still exist.
    gametest::LogFilterScope filters;
    gametest::LevelResources resources;
    std::unique_ptr<PhysicsManager> manager;
    std::vector<std::unique_ptr<GameObject>> characters;
};

TEST_F(RagdollPoolTest, EachRagdollIsAGroupWhoseJoinedBonesNeverCollide)
{
    Mount(gametest::BuildRagdollFile());
    manager->CreateRagdollPool(2);
    ASSERT_EQ(manager->GetRagdollPoolSize(), 2);
    PhysicsSystem* first = manager->AcquireRagdoll(characters[0].get());
    PhysicsSystem* second = manager->AcquireRagdoll(characters[1].get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->GetBodyCount(), 3);
    // Six bodies go into this set. Two distinct values at the end, neither of them 0, mean that
    // the two ragdolls do not share one group and that no bone was left in group 0.
    std::set<std::uint32_t> groups;
    for (PhysicsSystem* system : {first, second})
        for (std::int32_t i = 0; i < system->GetBodyCount(); ++i) {
            const std::uint32_t info = system->GetBody(i)->GetFilterInfo();
            EXPECT_EQ(CollisionFilter::Layer(info), 5u);
            groups.insert(CollisionFilter::SystemGroup(info));
        }
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.count(0u), 0u);

    const CollisionFilter& filter = manager->GetFilter();
    auto info = [](PhysicsSystem* system, int i) { return system->GetBody(i)->GetFilterInfo(); };
    // Root and forearm are joined; the two forearms are not; nor are bones of two ragdolls.
    EXPECT_FALSE(filter.IsCollisionEnabled(info(first, 0), info(first, 1)));
    // The child comes first here and the root second, the reverse of the check before, so the
    // answer must not depend on the order of the arguments.
    EXPECT_FALSE(filter.IsCollisionEnabled(info(first, 2), info(first, 0)));
    // These two share both layer and group, so sharing a group is not enough to switch a collision
    // off; a joint between the two is what does it.
    EXPECT_TRUE(filter.IsCollisionEnabled(info(first, 1), info(first, 2)));
    // Bones 0 and 1 are a joined pair within one ragdoll, but here they come from two groups and
    // must collide.
    EXPECT_TRUE(filter.IsCollisionEnabled(info(first, 0), info(second, 1)));

    // A thin forearm's inertias are evened out: none below the largest / 1.5.
    const btVector3 inverse = first->GetBody(1)->GetRigidBody()->getInvInertiaDiagLocal();
    // The body stores inverse inertias, so the axis with the largest inverse has the smallest
    // inertia. With inverses 2, 4 and 5 the smallest inertia is 1/5 = 0.2 and the largest 1/2 =
    // 0.5.
    const float smallest = 1.0f / inverse[inverse.maxAxis()];
    const float largest = 1.0f / inverse[inverse.minAxis()];
    // A largest inertia of 0.3 needs a smallest of about 0.2. The factor 0.999 leaves room for
    // float rounding through the two reciprocals.
    EXPECT_GE(smallest * 1.5f, largest * 0.999f);
    EXPECT_EQ(first->GetBody(1)->GetRigidBody()->getInvMass(), 1.0f);
}

// An exhausted pool answers null and does not take a ragdoll away from a character that still
// holds one. Stopping is what returns an entry to the pool.
TEST_F(RagdollPoolTest, APoolOfTwoServesAThirdDeathOnlyAfterAStop)
{
    Mount(gametest::BuildRagdollFile());
    manager->CreateRagdollPool(2);
    GameObject* first = characters[0].get();
    PhysicsSystem* firstRagdoll = manager->AcquireRagdoll(first);
    ASSERT_NE(manager->AcquireRagdoll(characters[1].get()), nullptr);
    EXPECT_EQ(manager->AcquireRagdoll(characters[2].get()), nullptr);
    // The pointer is kept across the stop below, so the later kNone check reads the same record
    // and shows that it is reset in place.
    const PhysicsUserData* data = firstRagdoll->GetBody(0)->GetUserData();
    EXPECT_EQ(data->kind, PhysicsUserData::kRagdollBone);
    EXPECT_EQ(data->object, static_cast<SceneEntity*>(first));

    manager->AddToWorld(firstRagdoll);
    // The result tells whether the character held a ragdoll: true for this call, false for the
    // repeat, which finds nothing to stop.
    EXPECT_TRUE(manager->StopRagdoll(first));
    EXPECT_EQ(firstRagdoll->GetWorld(), nullptr);
    EXPECT_EQ(data->kind, PhysicsUserData::kNone);
    EXPECT_FALSE(manager->StopRagdoll(first));
    // The pool hands out the very system that was just released, not a newly built one.
    EXPECT_EQ(manager->AcquireRagdoll(characters[2].get()), firstRagdoll);
}

// The pool has a single entry, so the last acquire can succeed only if leaving the box also gave
// the ragdoll back, without any call to StopRagdoll.
TEST_F(RagdollPoolTest, ABoneLeavingTheWorldBoxStopsItsRagdoll)
{
    Mount(gametest::BuildRagdollFile());
    manager->CreateRagdollPool(1);
    PhysicsSystem* ragdoll = manager->AcquireRagdoll(characters[0].get());
    ASSERT_NE(ragdoll, nullptr);
    btRigidBody* root = ragdoll->GetBody(0)->GetRigidBody();
    btTransform far = root->getWorldTransform();
    // A height of 20 lies outside the world bounds. The root is moved before the ragdoll is added,
    // so the exit is noticed during AddToWorld and no simulation step is needed.
    far.setOrigin(btVector3(0, 20, 0));
    root->setWorldTransform(far);
    gametest::ConsoleCapture console;
    manager->AddToWorld(ragdoll);
    // The whole output is compared: one bone is outside, and one warning is printed for it. The
    // system as a whole then has no world, including the bones that were still inside.
    EXPECT_EQ(console.Take(), "WARNING: Entity Ragdoll_Bip01_Pelvis exited broadphase border\n");
    EXPECT_EQ(ragdoll->GetWorld(), nullptr);
    EXPECT_EQ(manager->AcquireRagdoll(characters[1].get()), ragdoll);
}

// A file with no physics data is not fatal. The pool stays empty, although two entries were asked
// for, and acquiring and stopping then report null and false.
TEST_F(RagdollPoolTest, ARagdollFileWithoutDataGivesNoEntries)
{
    Mount(gametest::BuildPhysicsFile({}));
    gametest::ConsoleCapture console;
    manager->CreateRagdollPool(2);
    EXPECT_EQ(manager->GetRagdollPoolSize(), 0);
    EXPECT_EQ(manager->AcquireRagdoll(characters[0].get()), nullptr);
    EXPECT_FALSE(manager->StopRagdoll(characters[0].get()));
    EXPECT_NE(console.Take().find("holds no physics data"), std::string::npos);
}

} // namespace

namespace {

// Gives the first character a skeleton model and a pool of two. SetUp already calls Mount, so
// tests built on this fixture must not call it again.
class RagdollBindingTest : public RagdollPoolTest
{
protected:
    void SetUp() override
    {
        Mount(gametest::BuildRagdollFile());
        manager->CreateRagdollPool(2);
        gametest::BuildRagdollSkeleton(model);
        character = characters[0].get();
        // This link lets calls that take the character and calls that take the model reach the
        // same set of bindings.
        character->m_sceneObject = &model;
    }

    // The name has to exist in the model, because the found node is used without a check.
    zanith::core::vector3df NodePosition(const char* name) { return model.FindNode(name)->getAbsolutePosition(); }

    SceneObject model;
    GameObject* character = nullptr;
};

TEST_F(RagdollBindingTest, StartedRagdollBindsItsBonesByNameAndSnapsToThem)
{
    // In game units; the bodies are expected to carry (1, 0, -2) after scaling by 0.01.
    const float velocity[3] = {100.0f, 0.0f, -200.0f};
    {
        // Empty output means that no body failed to find its node. The inner block ends this
        // capture before the test opens another one further down.
        gametest::ConsoleCapture console;
        ASSERT_TRUE(manager->StartRagdoll(character, 0.2f, velocity));
        EXPECT_EQ(console.Take(), "");
    }
    ASSERT_TRUE(manager->HasRagdollBindings(character));
    const std::vector<RagdollBinding>& bindings = *manager->GetBindings(&model);
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].node, model.FindNode("Bip01_Pelvis"));
    // "Ragdoll_Bip01 R Forearm" binds with '_' for its spaces, and drives the twist node found in any case.
    EXPECT_EQ(bindings[1].node, model.FindNode("Bip01_R_Forearm"));
    EXPECT_EQ(bindings[1].twistNode, model.FindNode("bip01_r_foretwist"));
    // Looking the node up by name ignores case, so the name itself is compared to make sure that
    // the lower-case node was the one found.
    EXPECT_STREQ(bindings[1].twistNode->getName(), "bip01_r_foretwist");
    EXPECT_EQ(bindings[2].twistNode, nullptr);
    for (const RagdollBinding& binding : bindings) {
        EXPECT_EQ(binding.weight, 0.2f);
        EXPECT_TRUE(binding.body->IsInWorld());
        const zanith::core::vector3df node = binding.node->getAbsolutePosition();
        // Starting the ragdoll places the bodies on the skeleton's current pose, so before any
        // step a body's origin equals its node's position times 0.01.
        EXPECT_NEAR((binding.body->GetRigidBody()->getWorldTransform().getOrigin()
                     - btVector3(node.X, node.Y, node.Z) * 0.01f).length(), 0.0f, 1e-5f);
        EXPECT_NEAR((binding.body->GetRigidBody()->getLinearVelocity() - btVector3(1, 0, -2)).length(), 0.0f, 1e-5f);
    }
    float root[3] = {};
    manager->GetRagdollRootPosition(root, character);
    // The root position is reported in game units: 100 here stands for a height of 1.0 in the
    // physics world.
    EXPECT_EQ(root[1], 100.0f);

    // Binding the model again keeps only the second set; without the prefix no name matches.
    PhysicsSystem* other = manager->AcquireRagdoll(characters[1].get());
    RagdollBindingParameters parameters;
    // The prefix is dropped from the body's name before the node is looked up:
    // "Ragdoll_Bip01_Pelvis" becomes "Bip01_Pelvis".
    parameters.prefix = "Ragdoll_";
    manager->BindBodiesToNodes(&model, other, parameters);
    // Three and not six: a new binding replaces the model's set and is not appended to it.
    ASSERT_EQ(manager->GetBindings(&model)->size(), 3u);
    for (const RagdollBinding& binding : *manager->GetBindings(&model))
        EXPECT_EQ(binding.body->GetSystem(), other);
    gametest::ConsoleCapture console;
    // Default parameters carry no prefix, so the full body names are looked up and none fits. The
    // old set is still dropped, which leaves an empty list and not the previous one.
    manager->BindBodiesToNodes(&model, other, {});
    EXPECT_EQ(manager->GetBindings(&model)->size(), 0u);
    EXPECT_NE(console.Take().find("WARNING: Unable to bind Ragdoll_Bip01_Pelvis to a scene node\n"), std::string::npos);
    // The character still holds its own ragdoll from the pool, even though the model's bindings
    // were replaced since, so stopping it succeeds.
    EXPECT_TRUE(manager->StopRagdoll(character));
    EXPECT_FALSE(manager->HasRagdollBindings(character));
}

TEST_F(RagdollBindingTest, BodiesWithoutANodeAreLoggedAndLeftUnbound)
{
    // Renaming the node leaves the third body without a partner. The start must still succeed,
    // with one warning and the two remaining bindings.
    model.FindNode("Bip01_L_Forearm")->setName("Bip01_L_Hand");
    gametest::ConsoleCapture console;
    const float still[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(manager->StartRagdoll(character, 0.0f, still));
    EXPECT_EQ(console.Take(), "WARNING: Unable to bind Ragdoll_Bip01_L_Forearm to a scene node\n");
    EXPECT_EQ(manager->GetBindings(&model)->size(), 2u);

    // A body already in the world leaves it when asked to.
    PhysicsSystem* ragdoll = manager->GetBindings(&model)->front().body->GetSystem();
    RagdollBindingParameters parameters;
    parameters.prefix = "Ragdoll_";
    parameters.removeUnbound = true;
    manager->BindBodiesToNodes(&model, ragdoll, parameters);
    // Body 2 is the left forearm, whose node was renamed. The bound root stays in the world, so
    // the option reaches just the bodies that found no node.
    EXPECT_FALSE(ragdoll->GetBody(2)->IsInWorld());
    EXPECT_TRUE(ragdoll->GetBody(0)->IsInWorld());
}

TEST_F(RagdollBindingTest, SyncSteersWeightedBodiesAndMovesEveryNode)
{
    const float still[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(manager->StartRagdoll(character, 0.0f, still));
    // A step is run before steering is tested, because the expected speed below divides by the
    // manager's frame time.
    manager->Step(PhysicsManager::kFixedStep);
    const std::vector<RagdollBinding>& bindings = *manager->GetBindings(&model);
    btRigidBody* arm = bindings[1].body->GetRigidBody();
    // Turn the arm's node a quarter about z; the arm body still points along x.
    zanith::core::CMatrix4 turned = bindings[1].node->getAbsoluteTransformation();
    // The first row sends x to y and the second sends y to -x, a quarter turn about z. Elements 12
    // to 14 keep the node's position, so the target differs in rotation alone.
    const float quarter[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, turned[12], turned[13], turned[14], 1};
    std::copy(quarter, quarter + 16, turned.pointer());
    bindings[1].node->setAbsoluteTransformation(turned);
    // Clears any spin left by the step; the exact comparisons with zero below depend on it.
    arm->setAngularVelocity(btVector3(0, 0, 0));

    // Weight 0 (and -1): nothing is steered.
    for (float weight : {0.0f, -1.0f}) {
        manager->SetRagdollWeight(character, weight);
        manager->SyncBindings(0);
        EXPECT_EQ(arm->getAngularVelocity(), btVector3(0, 0, 0)) << weight;
    }
    // Weight 1: the whole turn within one frame time.
    manager->SetRagdollWeight(character, 1.0f);
    // Taken before the sync, as the expected speed is measured from the pose that the body has
    // when steering begins.
    const btQuaternion before = arm->getWorldTransform().getRotation();
    manager->SyncBindings(0);
    // The rotation still to be made, as an axis times an angle, divided by the frame time. A
    // quarter turn is 1.571 rad, so a frame time of 1/60 s would give about 94 rad/s.
    const btVector3 expected = GameTransform::ShortestArc(before, GameTransform::RotationOf(quarter))
                               / manager->GetFrameTime();
    EXPECT_NEAR((arm->getAngularVelocity() - expected).length(), 0.0f, 1e-3f);
    // Fixes the direction of the turn and rules out that the previous check passed with both
    // speeds near zero.
    EXPECT_GT(arm->getAngularVelocity().z(), 10.0f);
    // The root has no ragdoll parent: its body is not steered.
    EXPECT_EQ(bindings[0].body->GetRigidBody()->getAngularVelocity(), btVector3(0, 0, 0));

    // Mode 1 moves every node and the twist node to its body, in game units.
    manager->SetRagdollWeight(character, 0.0f);
    // With weight 0 the nodes must still follow the bodies, so moving nodes does not depend on
    // steering. The body goes to (1, 2, 3), hence the expected 100, 200 and 300.
    btTransform moved = arm->getWorldTransform();
    moved.setOrigin(btVector3(1.0f, 2.0f, 3.0f));
    arm->setWorldTransform(moved);
    manager->SyncBindings(1);
    for (const char* name : {"Bip01_R_Forearm", "bip01_r_foretwist"}) {
        const zanith::core::vector3df position = NodePosition(name);
        EXPECT_NEAR(position.X, 100.0f, 1e-3f) << name;
        EXPECT_NEAR(position.Y, 200.0f, 1e-3f) << name;
        EXPECT_NEAR(position.Z, 300.0f, 1e-3f) << name;
    }
}

// The mode picks the action: 1 saves, 2 restores, 0 discards. The call names no character, so one
// call covers the ragdoll and the level prop together.
TEST_F(RagdollBindingTest, CheckpointRestoresTransformsBrokenJointsAndPropsThatLeft)
{
    const float still[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(manager->StartRagdoll(character, 0.0f, still));
    // A level prop bound to its own model.
    SceneObject level;
    PhysicsSystem* prop = gametest::BindCrateProp(*manager, level, kPropResource);
    ASSERT_NE(prop, nullptr);

    const std::vector<RagdollBinding>& bindings = *manager->GetBindings(&model);
    btRigidBody* arm = bindings[1].body->GetRigidBody();
    // A copy, not a reference, because the body's own transform is overwritten below.
    const btVector3 savedArm = arm->getWorldTransform().getOrigin();
    manager->CheckpointBindings(1);
    ASSERT_NE(bindings[1].savedTransform, nullptr);
    EXPECT_EQ(bindings[1].savedBroken, 0);

    // The arm moves and its joint breaks; the prop leaves the world box.
    btTransform moved = arm->getWorldTransform();
    moved.setOrigin(savedArm + btVector3(0, 1, 0));
    arm->setWorldTransform(moved);
    arm->setLinearVelocity(btVector3(0, 5, 0));
    PhysicsManager::SetBodyBroken(bindings[1].body, true);
    EXPECT_TRUE(PhysicsManager::IsBodyBroken(bindings[1].body));
    EXPECT_FALSE(PhysicsManager::IsBodyBroken(bindings[0].body));
    btRigidBody* box = prop->GetBody(0)->GetRigidBody();
    btTransform away = box->getWorldTransform();
    // A height of -20 is outside the world box, so the next step takes the crate out of the world
    // and prints its warning.
    away.setOrigin(btVector3(0, -20, 0));
    box->setWorldTransform(away);
    gametest::ConsoleCapture console;
    manager->Step(PhysicsManager::kFixedStep);
    EXPECT_EQ(console.Take(), "WARNING: Entity Crate exited broadphase border\n");
    ASSERT_FALSE(prop->GetBody(0)->IsInWorld());
    // Read after the step, since simulating may have changed the 5 that was set. The restore is
    // compared with this value.
    const float armSpeed = arm->getLinearVelocity().y();

    manager->CheckpointBindings(2);
    EXPECT_NEAR((arm->getWorldTransform().getOrigin() - savedArm).length(), 0.0f, 1e-5f);
    EXPECT_FALSE(PhysicsManager::IsBodyBroken(bindings[1].body));
    // Velocities are not kept.
    EXPECT_EQ(arm->getLinearVelocity().y(), armSpeed);
    // Restoring does more than set a transform: a body that had left is put back into the world,
    // at the origin where it was saved.
    EXPECT_TRUE(prop->GetBody(0)->IsInWorld());
    EXPECT_NEAR(box->getWorldTransform().getOrigin().length(), 0.0f, 1e-5f);

    // After the discard there is no saved transform, so the restore that follows has nothing to
    // apply.
    manager->CheckpointBindings(0);
    EXPECT_EQ(bindings[1].savedTransform, nullptr);
    manager->CheckpointBindings(2);
    EXPECT_EQ(arm->getLinearVelocity().y(), armSpeed);
}

TEST_F(RagdollBindingTest, ImpulsesPushAndDetachedBonesLeaveTheirJoints)
{
    const float still[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(manager->StartRagdoll(character, 0.0f, still));
    const std::vector<RagdollBinding>& bindings = *manager->GetBindings(&model);
    const float impulse[3] = {0.0f, 100.0f, 0.0f};
    const float at[3] = {0.0f, 100.0f, 0.0f};
    // The impulse acts at once, without a step, and reaches the three bodies, not just the one
    // nearest to the point.
    manager->ApplyRagdollImpulse(character, impulse, at);
    for (const RagdollBinding& binding : bindings)
        EXPECT_GT(binding.body->GetRigidBody()->getLinearVelocity().y(), 0.0f);

    ASSERT_EQ(manager->GetWorld()->getNumConstraints(), 2);
    const float kick[3] = {0.0f, 0.0f, 500.0f};
    // The speed before the kick is kept because the earlier impulse may have left some motion. The
    // kick is in game units, so 500 must add 5.0.
    const float before = bindings[2].body->GetRigidBody()->getLinearVelocity().z();
    // Three bones hang together by two joints, so cutting off the left forearm leaves one.
    manager->DetachRagdollBone(character, bindings[2].node, kick);
    EXPECT_EQ(manager->GetWorld()->getNumConstraints(), 1);
    EXPECT_NEAR(bindings[2].body->GetRigidBody()->getLinearVelocity().z(), before + 5.0f, 1e-5f);

    gametest::ConsoleCapture console;
    // A node without a body gives an error and changes nothing. The empty node name explains the
    // blank at the end of the message.
    manager->DetachRagdollBone(character, model.GetRootNode(), kick);
    // The model's root is bound to no body (and has no name).
    EXPECT_EQ(console.Take(), "ERROR: DetachRagdollBone could not find \n");
    EXPECT_EQ(manager->GetWorld()->getNumConstraints(), 1);
}

TEST_F(RagdollBindingTest, ADroppedRagdollSettlesWithoutExploding)
{
    // A keyframed floor on layer 1, its top at y = 0.
    characters[2]->m_localBox = zanith::core::aabbox3df(-500, -10, -500, 500, 10, 500);
    auto floor = PhysicsObject::Create(-1, characters[2].get(), manager.get(), 1);
    const float below[3] = {0.0f, -10.0f, 0.0f};
    floor->SetPosition(below);
    const float falling[3] = {50.0f, 0.0f, 0.0f};
    ASSERT_TRUE(manager->StartRagdoll(character, 0.0f, falling));
    for (int i = 0; i < 600; ++i)
        manager->Step(PhysicsManager::kFixedStep);
    for (const RagdollBinding& binding : *manager->GetBindings(&model)) {
        const btRigidBody* rigid = binding.body->GetRigidBody();
        // The limits allow slow residual motion but not a ragdoll whose joints fight one another
        // and never come to rest.
        EXPECT_LT(rigid->getLinearVelocity().length(), 0.5f);
        EXPECT_LT(rigid->getAngularVelocity().length(), 2.0f);
        // From -0.1 to 0.5 in physics units: a bone may sink slightly into the floor but neither
        // fall through it nor be thrown up.
        EXPECT_GT(rigid->getWorldTransform().getOrigin().y(), -0.1f);
        EXPECT_LT(rigid->getWorldTransform().getOrigin().y(), 0.5f);
    }
}

TEST_F(RagdollBindingTest, RagdollsPassThroughTheBackFacesOfTheLevel)
{
    struct Case
    {
        const char* name;
        bool faceUp;
        bool rests;
    };
    for (const Case& c : {Case{"FrontFace", true, true}, Case{"BackFace", false, false}}) {
        // Both cases need a world of their own, so the manager is replaced. The new one has no
        // ragdolls yet, which is why the pool is created again.
        manager = std::make_unique<PhysicsManager>(gametest::kPhysicsBounds);
        manager->CreateRagdollPool(1);
        // A slope rising along x; its vertex order turns its face up or down.
        gametest::MeshPartSpec slope;
        slope.vertices = {{-5, -0.5f, -5, 0, 0}, {5, 0.5f, -5, 0, 0}, {5, 0.5f, 5, 0, 0}, {-5, -0.5f, 5, 0, 0}};
        // For 0, 2, 1 the edges are (10, 1, 10) and (10, 1, 0), whose cross product is (-10, 100,
        // 0), pointing up. Swapping the last two indices reverses it.
        slope.indices = c.faceUp ? std::vector<std::uint16_t>{0, 2, 1, 0, 3, 2}
                                 : std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(gametest::AddMeshPart(manager->GetEnvironmentMesh(), slope, nullptr));
        // Compiled once the part has been added and before the ragdoll starts to fall.
        manager->GetEnvironmentMesh()->Compile(-1, false);
        const float still[3] = {0.0f, 0.0f, 0.0f};
        ASSERT_TRUE(manager->StartRagdoll(character, 0.0f, still));
        const btRigidBody* root = manager->GetBindings(&model)->front().body->GetRigidBody();
        for (int i = 0; i < 45; ++i)
            manager->Step(PhysicsManager::kFixedStep);
        const float y = root->getWorldTransform().getOrigin().y();
        // The lowest edge of the slope is at -0.5, so -0.6 separates a root that rests on the
        // slope from one that has passed through it.
        EXPECT_EQ(y > -0.6f, c.rests) << c.name << " " << y;
        // Ends the ragdoll while its manager still exists; the next pass replaces the manager.
        EXPECT_TRUE(manager->StopRagdoll(character));
    }
}

} // namespace
