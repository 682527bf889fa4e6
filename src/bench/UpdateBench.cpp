// One frame of 2,000 plain objects (GameObject::Update: a three-state
// automaton, a model stand-in, the velocity, rooms, navigation and the
// drawing transform). The reference is a minimal loop doing the same field
// updates and root-node writes over the same number of objects, with no
// automaton, model, rooms or navigation: a self-check (both times, no
// ratio).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "RegisterCase.h"
#include "objects/GameObject.h"
#include "level/SceneObject.h"
#include "support/LevelKitLifecycle.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kObjects = 2000;
constexpr std::int32_t kFrame = 16;

struct UpdateLevel
{
    UpdateLevel()
    {
        level.combat.rooms.AddRoom({-100000, -1000, -100000}, {100000, 1000, 100000});
        for (std::int32_t i = 0; i < kObjects; ++i) {
            gametest::BasicFields fields;
            fields.name = "Object";
            fields.modelResourceId = gametest::LifecycleLevel::kModelLamp;
            fields.flags |= GameObject::kFlagNotPooledModel;
            fields.automatonIds = {gametest::LifecycleLevel::kAutomatonRing};
            fields.position[0] = 10 * i;
            GameObject* object = level.Load(fields);
            object->Init();
            objects.push_back(object);
        }
    }

    gametest::LifecycleLevel level;
    std::vector<GameObject*> objects;
};

// The level is built for each run and gone before the program exits (the
// application it holds must not outlive the thread's buffers).
void ObjectUpdate(benchmark::State& state)
{
    UpdateLevel level;
    for (auto _ : state)
        for (GameObject* object : level.objects) {
            object->m_position.X += 1.0f;
            object->Update(kFrame);
            benchmark::DoNotOptimize(object->m_velocity);
        }
}

// The fields the update writes for a plain object without anything to do,
// and its root node's place and turn.
struct PlainObject
{
    vector3df position;
    vector3df previousPosition;
    vector3df lastMove;
    vector3df velocity;
    vector3df rotation;
    vector3df previousRotation;
    std::uint32_t frameFlags = 0;
    std::uint32_t runtimeFlags = 0;
    std::int32_t lifeTime = 0;
    std::int32_t stateTime = 0;
    zanith::scene::ISceneNode::Ptr root{new zanith::scene::CEmptySceneNode(-1)};
};

void MinimalLoop(benchmark::State& state)
{
    std::vector<PlainObject> objects(kObjects);
    for (auto _ : state)
        for (PlainObject& object : objects) {
            object.position.X += 1.0f;
            object.previousRotation = object.rotation;
            object.frameFlags = 0;
            if (object.lifeTime > 0)
                object.lifeTime -= kFrame;
            object.lastMove = object.position - object.previousPosition;
            object.previousPosition = object.position;
            object.stateTime += kFrame;
            object.velocity = object.lastMove / (kFrame * 0.001f);
            object.runtimeFlags |= 0x10;
            object.root->setPosition(object.position);
            object.root->setRotation(GameObject::GetOrientation(object.rotation));
            object.root->refreshAbsolutePosition(true);
            object.runtimeFlags &= ~0x10u;
            benchmark::DoNotOptimize(object.velocity);
        }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Objects/Update_x2000", ObjectUpdate, "Objects/MinimalUpdate_x2000", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Objects/MinimalUpdate_x2000", MinimalLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
