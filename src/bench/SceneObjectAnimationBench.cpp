// One 16 ms frame of SceneObject::Update for 500 scene objects playing
// looping clips of ten lengths between 500 and 1400 ms (so that a few wrap
// every frame and take the loop-point split), beside the same objects
// advanced by one plain animate of their selector's root animator: the
// same clips on the same nodes, so the difference is the cost of the update's
// fades, detail switch, loop splitting and wrap report.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "level/AnimatorTreeSelector.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "support/LevelKitAnimations.h"
#include "support/SceneObjectModels.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace {

constexpr std::int32_t kObjects = 500;
constexpr std::int32_t kClips = 10;
constexpr std::int32_t kFrame = 16;

struct Crowd
{
    Crowd()
    {
        // As in the program: nothing reads the call log here.
        gametest::ModelNode hips("Hips", {gametest::ModelNode("Pivot"), gametest::ModelNode("Arm")});
        scope.Add(0, "walker_bsdb", gametest::ModelFile({hips}));
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < kClips; ++i)
            names.push_back("cycle" + std::to_string(i) + "_bsdb");
        gametest::AddAnimationFolder(scope.resources, 1, "cycle", names);
        for (std::int32_t i = 0; i < kClips; ++i)
            scope.Add(1 + i, names[i], gametest::KeyedClipFile(500 + 100 * i, "node1", 10.0f));
        scope.Mount();
        for (std::int32_t i = 0; i < kObjects; ++i) {
            auto object = std::make_unique<SceneObject>(0, 0);
            const std::int32_t clip = object->PrepareAnimation(1 + i % kClips, -1);
            object->BuildAnimatorTree(false, false, false, false);
            object->SetForceFullUpdate(true);
            object->PlayAnimation(clip, 0, 0, true);
            objects.push_back(std::move(object));
        }
    }
    ~Crowd()
    {
        objects.clear();
        SceneAnimationSet::DestroyAll();
    }

    gametest::ModelScope scope;
    std::vector<std::unique_ptr<SceneObject>> objects;
};

Crowd& TheCrowd()
{
    static Crowd crowd;
    return crowd;
}

bool Ready(benchmark::State& state)
{
    Crowd& crowd = TheCrowd();
    for (const auto& object : crowd.objects)
        if (!object->m_animatorTreeSelector.GetRootAnimator()) {
            state.SkipWithError("the clips did not load");
            return false;
        }
    return true;
}

void SceneObjectUpdate(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Crowd& crowd = TheCrowd();
    for (auto _ : state) {
        std::int32_t wrapped = 0;
        for (const auto& object : crowd.objects)
            wrapped += object->Update(kFrame) ? 1 : 0;
        benchmark::DoNotOptimize(wrapped);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void PlainAnimate(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Crowd& crowd = TheCrowd();
    for (auto _ : state) {
        for (const auto& object : crowd.objects) {
            auto* root =
                dynamic_cast<zanith::collada::ISceneNodeAnimator*>(object->m_animatorTreeSelector.GetRootAnimator());
            root->computeAnimation(static_cast<float>(kFrame), root->getTargets());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

const bool kRegistered = [] {
    // One plain animate leaves out the fades, the detail switch, the loop splitting and the wrap report: less work,
    // a self-check.
    benchsupport::RegisterCheck("SceneObject/update_16ms_500_looping", SceneObjectUpdate,
                                "SceneObject/plain_root_animate_16ms_500", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("SceneObject/plain_root_animate_16ms_500", PlainAnimate, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
