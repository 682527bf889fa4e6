// SetAnimation through a 2,000-pair transition table for 500 objects (half of
// the switches find a transition, half do not). The reference starts the same
// animations on the models directly, without looking up a transition, so it
// is a self-check (both times, no ratio).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "objects/GameObject.h"
#include "level/SceneObject.h"
#include "support/LevelKitObjects.h"
#include "world/AnimationTransitions.h"

namespace {

constexpr std::int32_t kObjects = 500;
// 100 from animations x 20 to animations.
constexpr std::int32_t kFrom = 100;
constexpr std::int32_t kTo = 20;
constexpr std::int32_t kFirst = 3;
constexpr std::int32_t kTransition = kFirst + kFrom + kTo;

struct Level
{
    Level() : table("bench")
    {
        for (std::int32_t from = 0; from < kFrom; ++from)
            for (std::int32_t to = 0; to < kTo; ++to)
                table.Add(kFirst + from, kTransition, kFirst + 200 + to);
        for (std::int32_t i = 0; i < kObjects; ++i) {
            models.push_back(std::make_unique<SceneObject>());
            objects.push_back(gametest::MakeObject(0, 0, "Object"));
            objects.back()->m_sceneObject = models.back().get();
            objects.back()->m_animTransitions = &table;
        }
    }

    AnimationTransitions table;
    std::vector<std::unique_ptr<SceneObject>> models;
    std::vector<std::unique_ptr<GameObject>> objects;
};

Level& TheLevel()
{
    static Level level;
    return level;
}

// Object i plays from animation i % kFrom, then switches to a to animation:
// one with a pair (a transition) for even i, one without for odd i.
std::int32_t Target(std::int32_t i) { return kFirst + (i % 2 ? 100 : 200) + i % kTo; }

void ThroughTable(benchmark::State& state)
{
    Level& level = TheLevel();
    for (auto _ : state)
        for (std::int32_t i = 0; i < kObjects; ++i) {
            GameObject* object = level.objects[static_cast<std::size_t>(i)].get();
            object->m_sceneObject->m_currentAnimation = kFirst + i % kFrom;
            object->SetAnimation(Target(i), true, 200);
            benchmark::DoNotOptimize(object->m_pendingAnimation);
        }
}

void Direct(benchmark::State& state)
{
    Level& level = TheLevel();
    for (auto _ : state)
        for (std::int32_t i = 0; i < kObjects; ++i) {
            SceneObject* model = level.models[static_cast<std::size_t>(i)].get();
            model->m_currentAnimation = kFirst + i % kFrom;
            model->PlayAnimation(Target(i), 200, 0, 1);
            benchmark::DoNotOptimize(model->m_currentAnimation);
        }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Animation/SetAnimation_table_2000_x500", ThroughTable, "Animation/PlayAnimation_x500",
                                nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Animation/PlayAnimation_x500", Direct, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
