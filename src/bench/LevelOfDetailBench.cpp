// One frame of level-of-detail updates for 1,000 unbatched scene objects of
// three levels while the camera moves along the row of objects
// (SceneObject::UpdateLevelOfDetail with the squared camera distance),
// beside a plain loop that compares the same squared distances with the same
// switch tables and keeps each object's level: the difference is what the
// selector, the level switch (nodes shown and hidden) and the per-object
// checks cost over the bare comparison.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "level/SceneObject.h"
#include "render/LODSelector.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kFrames = 200;
constexpr float kSpacing = 10.0f;
// Switch distances of levels 0, 1 and 2.
constexpr float kDistances[3] = {0.0f, 300.0f, 600.0f};

// Objects in a row along x, 10 units apart, each with three level nodes.
struct Row
{
    Row()
    {
        // As in the program: nothing reads the stand-ins' call log.
        for (int i = 0; i < kObjects; ++i) {
            auto object = std::make_unique<SceneObject>();
            for (int level = 0; level < 3; ++level) {
                zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
                node->setName(("l" + std::to_string(level) + "_body").c_str());
                object->GetRootNode()->addChild(node);
            }
            object->GetRootNode()->setVisible(true);
            object->SetupLevelsOfDetail(kDistances, 3);
            objects.push_back(std::move(object));
        }
    }
    // The squared distance of object i from the camera of the frame.
    static float DistanceSq(int i, int frame)
    {
        const float camera = float(frame % kFrames) * (kObjects * kSpacing / kFrames);
        const float d = float(i) * kSpacing - camera;
        return d * d;
    }

    std::vector<std::unique_ptr<SceneObject>> objects;
};

Row& TheRow()
{
    static Row row;
    return row;
}

void SceneObjectUpdates(benchmark::State& state)
{
    Row& row = TheRow();
    int frame = 0;
    std::int64_t levels = 0;
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i) {
            row.objects[i]->UpdateLevelOfDetail(Row::DistanceSq(i, frame));
            levels += row.objects[i]->GetCurrentLevelOfDetail();
        }
        ++frame;
    }
    benchmark::DoNotOptimize(levels);
    if (row.objects[0]->GetCurrentLevelOfDetail() < 0)
        state.SkipWithError("no level was chosen");
}

void PlainComparisons(benchmark::State& state)
{
    float table[3];
    for (int k = 0; k < 3; ++k)
        table[k] = kDistances[k] * kDistances[k];
    std::vector<std::int32_t> current(kObjects, -1);
    int frame = 0;
    std::int64_t levels = 0;
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i) {
            const float d = Row::DistanceSq(i, frame);
            std::int32_t chosen = -1;
            for (std::int32_t k = 0; k < 3; ++k)
                if (table[k] <= d)
                    chosen = k;
            if (chosen != -1)
                current[i] = chosen;
            levels += current[i];
        }
        benchmark::ClobberMemory();
        ++frame;
    }
    benchmark::DoNotOptimize(levels);
}

const bool kRegistered = [] {
    // The plain comparisons leave out the selector and the level switch: less work, a self-check.
    benchsupport::RegisterCheck("LevelOfDetail/update_1000_objects_3_levels", SceneObjectUpdates,
                                "LevelOfDetail/plain_comparisons_1000", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("LevelOfDetail/plain_comparisons_1000", PlainComparisons, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
