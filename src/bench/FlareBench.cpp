// 200 flares animated over 400 frames, their occlusion rays cast by a double
// that costs one segment and triangle test against each of 1,000 triangles,
// beside the same rays tested against the same triangles directly on every
// frame of every flare: the difference is what the every-fourth-frame rule and the
// kept blocking triangle save.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "RegisterCase.h"
#include "render/FlareBillboardSceneNode.h"
#include "render/SegmentIntersectsTriangle.h"
#include "support/LevelSceneFixture.h"
#include "support/RayCastServices.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using zanith::core::vector3df;

constexpr int kFlares = 200;
constexpr int kFrames = 400;
constexpr int kTriangles = 1000;

// Flares on a 20 x 10 grid 1,000 units in front of the camera; small
// triangles at depth 500, one in front of every other flare, the rest off
// to the side.
struct FlareField
{
    FlareField()
    {
        gametest::PlaceCamera(*scene, {0, 0, 0});
        const zanith::collada::CColladaDatabase database{boost::intrusive_ptr<zanith::collada::CResFile>()};
        for (int i = 0; i < kFlares; ++i) {
            const vector3df at(float(i % 20) * 20.0f - 190.0f, float(i / 20) * 20.0f - 90.0f, 1000.0f);
            zanith::scene::ISceneNode::Ptr pivot(new zanith::scene::CEmptySceneNode(-1));
            pivot->setPosition(at);
            scene->getRootSceneNode()->addChild(pivot);
            boost::intrusive_ptr<FlareBillboardSceneNode> flare(
                new FlareBillboardSceneNode(database, zanith::res::SRecord(), false));
            pivot->addChild(flare);
            flares.push_back(flare.get());
            targets.push_back(at);
        }
        for (int t = 0; t < kTriangles; ++t) {
            const bool blocks = t < kFlares && t % 2 == 0;
            const vector3df c = blocks ? targets[t] * 0.5f : vector3df(5000.0f + float(t) * 30.0f, 0, 500);
            const float corners[9] = {c.X - 5, c.Y - 5, c.Z, c.X + 5, c.Y - 5, c.Z, c.X, c.Y + 5, c.Z};
            triangles.insert(triangles.end(), corners, corners + 9);
        }
    }

    // The closest-first order does not matter here: the first blocking
    // triangle is the only one on its ray.
    RayCastResult Cast(const float from[3], const float vector[3]) const
    {
        RayCastResult result;
        const float to[3] = {from[0] + vector[0], from[1] + vector[1], from[2] + vector[2]};
        float point[3];
        for (int t = 0; t < kTriangles; ++t)
            if (SegmentIntersectsTriangle(&triangles[9 * t], from, to, point)) {
                result.distance = vector3df(point[0], point[1], point[2]).getDistanceFrom({from[0], from[1], from[2]});
                std::copy(&triangles[9 * t], &triangles[9 * t] + 9, result.triangle);
                return result;
            }
        return result;
    }

    boost::intrusive_ptr<CustomSceneManager> scene = gametest::MakeSceneManager();
    std::vector<FlareBillboardSceneNode*> flares;
    std::vector<vector3df> targets;
    std::vector<float> triangles;
};

FlareField& Field()
{
    static FlareField field;
    return field;
}

void FlaresWithTheCache(benchmark::State& state)
{
    FlareField& field = Field();
    std::optional<gametest::RayCastServices> caster(std::in_place, [&field](const float from[3], const float vector[3],
                                                                           std::int32_t) { return field.Cast(from, vector); });
    float brightness = 0.0f;
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame)
            for (FlareBillboardSceneNode* flare : field.flares)
                flare->onAnimate(16.0f);
        for (FlareBillboardSceneNode* flare : field.flares)
            brightness += flare->GetBrightness();
        benchmark::DoNotOptimize(brightness);
    }
    caster.reset();
    // Half the flares are behind a triangle: they end dark, the rest bright.
    float lit = 0.0f;
    for (FlareBillboardSceneNode* flare : field.flares)
        lit += flare->GetBrightness();
    if (lit < 90.0f || lit > 110.0f)
        state.SkipWithError("the occlusion results are wrong");
}

void DirectRayTriangleTests(benchmark::State& state)
{
    FlareField& field = Field();
    std::int32_t hidden = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame)
            for (const vector3df& target : field.targets) {
                const float from[3] = {0, 0, 0};
                const float vector[3] = {target.X, target.Y, target.Z};
                hidden += field.Cast(from, vector).distance > 0.0f ? 1 : 0;
            }
        benchmark::DoNotOptimize(hidden);
    }
    if (hidden != kFrames * kFlares / 2 * static_cast<std::int32_t>(state.iterations()))
        state.SkipWithError("the direct tests are wrong");
}

const bool kRegistered = [] {
    // The direct tests run on every frame where the flares test one in four and keep the blocking triangle: other
    // work, a self-check.
    benchsupport::RegisterCheck("Flares/on_animate_200_flares_400_frames_cached_occlusion", FlaresWithTheCache,
                                "Flares/direct_ray_triangle_tests_every_frame", nullptr, benchmark::kMillisecond);
    benchsupport::Register("Flares/direct_ray_triangle_tests_every_frame", DirectRayTriangleTests, "", nullptr,
                           benchmark::kMillisecond);
    return true;
}();

} // namespace
