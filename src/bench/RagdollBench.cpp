// The per-tick exchange between ragdoll bodies and scene nodes: both passes
// of PhysicsManager::SyncBindings (steering towards the pose, then the nodes
// following the bodies) for 16 ragdolls of 15 bones. The reference reads the
// same 240 Bullet transforms into game matrices directly, with no steering and
// no node written: a self-check (both times, no ratio).

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "objects/GameObject.h"
#include "physics/GameTransform.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsManager.h"
#include "level/SceneObject.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitPhysics.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

// Times the exchange between bodies and nodes apart from the simulation itself. Scene turns one
// generated bone chain into a mounted resource, makes a pool from it, starts a ragdoll for each
// model and steps the world once. Both cases build such a scene before their loop, and neither
// steps it while being timed. Bodies are placed in Bullet units and nodes in units 100 times
// smaller, so a spacing of 0.12 in the chain is 12 between nodes.
constexpr int kRagdolls = 16;
constexpr int kBones = 15;
constexpr float kBounds[6] = {-10000.0f, -10000.0f, -10000.0f, 10000.0f, 10000.0f, 10000.0f};

// A chain of bones, each hung on the one before by a ragdoll joint.
gametest::Bytes ChainFile()
{
    std::vector<gametest::PhysicsBodySpec> bodies;
    for (int i = 0; i < kBones; ++i) {
        gametest::PhysicsBodySpec bone;
        bone.name = "Ragdoll_Bone" + std::to_string(i);
        bone.mass = 1.0f;
        bone.motionType = PhysicsBody::kMotionDynamic;
        bone.size[0] = bone.size[1] = bone.size[2] = 0.05f;
        bone.position[1] = 0.12f * i;
        // The first bone has no parent; each later one names the body just before it, which is
        // already in the list.
        if (i > 0) {
            gametest::PhysicsConstraintSpec joint;
            joint.kind = PhysicsFile::kConstraintRagdoll;
            joint.parent = static_cast<std::uint32_t>(i - 1);
            // The two pivots meet halfway between the bones: bone 3 at 0.36 less 0.06 and bone 2
            // at 0.24 plus 0.06 both give 0.30.
            joint.pivotChild[1] = -0.06f;
            joint.pivotParent[1] = 0.06f;
            bone.constraints.push_back(joint);
        }
        bodies.push_back(bone);
    }
    return gametest::BuildPhysicsFile({bodies});
}

struct Scene
{
    Scene()
    {
        // The chain has to be mounted before the pool is created from it.
        resources.Set(PhysicsManager::kRagdollResource, ChainFile());
        resources.Mount();
        manager = std::make_unique<PhysicsManager>(kBounds);
        // One pool entry for each StartRagdoll call below.
        manager->CreateRagdollPool(kRagdolls);
        for (int r = 0; r < kRagdolls; ++r) {
            auto model = std::make_unique<SceneObject>();
            model->m_rootNode = new zanith::scene::CEmptySceneNode(-1);
            model->m_rootNode->setName("Root");
            model->m_rootNode->setPosition(300.0f * r, 0.0f, 0.0f);
            for (int i = 0; i < kBones; ++i) {
                zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
                // The node names are the body names without the Ragdoll_ prefix. Every bone hangs
                // directly on the root, so its height is the full 12 * i rather than a step from
                // the bone before.
                node->setName("Bone" + std::to_string(i));
                node->setPosition(0.0f, 12.0f * i, 0.0f);
                model->m_rootNode->addChild(node);
            }
            // Only relative positions have been set so far; the absolute ones must be worked out
            // before the ragdoll starts.
            zanith::scene::refreshSubtreeAbsolutePositions(model->m_rootNode.get());
            characters.push_back(gametest::MakeObject(0, 0, "Ragdoll" + std::to_string(r)));
            // A plain pointer: moving the model into the vector below passes on ownership but
            // leaves its address unchanged.
            characters.back()->m_sceneObject = model.get();
            const float still[3] = {0.0f, 0.0f, 0.0f};
            manager->StartRagdoll(characters.back().get(), 0.5f, still);
            models.push_back(std::move(model));
        }
        manager->Step(PhysicsManager::kFixedStep);
    }

    gametest::LevelResources resources;
    std::unique_ptr<PhysicsManager> manager;
    std::vector<std::unique_ptr<SceneObject>> models;
    // Declared after the models, so the characters are destroyed before the scene objects they
    // point to.
    std::vector<std::unique_ptr<GameObject>> characters;
};

void SyncBoth(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.manager->SyncBindings(0);
        scene.manager->SyncBindings(1);
    }
    state.SetItemsProcessed(state.iterations() * kRagdolls * kBones);
}

void ReadTransforms(benchmark::State& state)
{
    Scene scene;
    std::vector<btRigidBody*> bodies;
    // Bindings are looked up by model and dereferenced at once, so each model must already have
    // its ragdoll started. Collecting the bodies here leaves only the conversion in the timed
    // loop.
    for (const auto& model : scene.models)
        for (const RagdollBinding& binding : *scene.manager->GetBindings(model.get()))
            bodies.push_back(binding.body->GetRigidBody());
    // Sixteen floats for each body, so body i writes from index i * 16.
    std::vector<float> matrices(bodies.size() * 16);
    for (auto _ : state) {
        for (std::size_t i = 0; i < bodies.size(); ++i)
            GameTransform::ToGameMatrix(bodies[i]->getWorldTransform(), &matrices[i * 16]);
        benchmark::DoNotOptimize(matrices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bodies.size()));
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Ragdoll/SyncBindings_16x15", SyncBoth, "Ragdoll/bullet_read_transforms_16x15", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Ragdoll/bullet_read_transforms_16x15", ReadTransforms, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
