// TextureSequence::GetFrame for 1,000,000 increasing times over a 64-frame
// sequence beside std::upper_bound over the same frame ends; and
// PointLight::GetContribution for 64 lights at 10,000 points beside a plain
// loop over structs of floats doing the same arithmetic.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ResourceIndexScope.h"
#include "graphics/PointLight.h"
#include "graphics/TextureSequence.h"
#include "level/LevelSceneDriver.h"
#include "resources/AKLogger.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

// Each benchmark builds its input before its timed loop, so setup is not measured, and passes its
// results to DoNotOptimize so the work cannot be dropped. The two reference loops take their frame
// ends, textures and light values from the real objects, so both sides of a pair work on the same
// data.
constexpr std::int32_t kFrames = 64;
constexpr std::int32_t kTimes = 1000000;
constexpr std::int32_t kLights = 64;
constexpr std::int32_t kPoints = 10000;

// A sequence of 64 frames of 10 to 73 ms, its files in one folder of the
// resource index, its textures in the driver's texture manager.
struct SequenceFixture
{
    SequenceFixture()
    {
        AKLogger::s_akLogLevel = 4;
        std::vector<contentkit::IndexEntry> entries;
        for (std::int32_t i = 0; i < kFrames; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "screen_sequence_%02d_time%d", i, 10 + i);
            // Index and texture manager get the same name. For i = 3 it is
            // screen_sequence_03_time13, a frame of 13 ms; the zero padding keeps text order equal
            // to frame order.
            entries.push_back({std::string("data/fx/") + name, name});
            zanith::video::STextureDesc desc;
            desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
            desc.Width = desc.Height = 2;
            textures.push_back(level.driver->getTextureManager()->addTexture(name, desc, false).first);
        }
        // The index lives only until the constructor returns, so the sequence has to be built
        // after it, in this same scope.
        const gametest::ResourceIndexScope index(entries);
        sequence = std::make_unique<TextureSequence>(0, textures.front().get());
    }

    // Declared first so that it is destroyed last: the sequence and the texture handles go before
    // the level whose driver made the textures.
    gametest::LevelScene level;
    std::vector<TextureSequence::TexturePtr> textures;
    std::unique_ptr<TextureSequence> sequence;
};

void BM_TextureSequenceGetFrame(benchmark::State& state)
{
    SequenceFixture fixture;
    for (auto _ : state)
        for (std::int32_t t = 0; t < kTimes; ++t)
            benchmark::DoNotOptimize(fixture.sequence->GetFrame(t).get());
    state.SetItemsProcessed(state.iterations() * kTimes);
    state.SetLabel("peer=BM_UpperBoundFrameEnds");
}

void BM_UpperBoundFrameEnds(benchmark::State& state)
{
    SequenceFixture fixture;
    const auto& frames = fixture.sequence->GetFrames();
    std::vector<std::int32_t> ends;
    // Borrowed pointers; the fixture outlives the timed loop and keeps the textures alive.
    std::vector<zanith::video::ITexture*> images;
    for (const TextureSequence::Frame& frame : frames) {
        ends.push_back(frame.end);
        images.push_back(frame.texture.get());
    }
    const std::int32_t total = fixture.sequence->GetTotalDuration();
    for (auto _ : state)
        for (std::int32_t t = 0; t < kTimes; ++t) {
            // The first frame whose end is at least the time into the loop.
            const std::int32_t into = t % total;
            // upper_bound finds the first end greater than into - 1, which for integers is the
            // first end not below into. With ends 10 and 21, time 10 still gives the first frame
            // and 11 the second.
            const auto at = std::upper_bound(ends.begin(), ends.end(), into - 1);
            // A handle is built for every lookup, so its cost is part of the measured time.
            const TextureSequence::TexturePtr texture(images[static_cast<std::size_t>(at - ends.begin())]);
            benchmark::DoNotOptimize(texture.get());
        }
    state.SetItemsProcessed(state.iterations() * kTimes);
}

// A 100 x 100 grid in x and z, up to 3663 and 4059, with heights cycling from 0 to 120.
std::vector<zanith::core::vector3df> Points()
{
    std::vector<zanith::core::vector3df> points;
    for (std::int32_t i = 0; i < kPoints; ++i)
        points.emplace_back(static_cast<float>(i % 100) * 37.0f, static_cast<float>(i % 7) * 20.0f,
                            static_cast<float>(i / 100) * 41.0f);
    return points;
}

// An 8 x 8 grid 500 units apart at height 100. No point from Points() coincides with a light, so
// the plain loop never divides by a zero distance.
std::vector<PointLight> Lights()
{
    std::vector<PointLight> lights;
    for (std::int32_t i = 0; i < kLights; ++i)
        lights.emplace_back(zanith::core::vector3df(static_cast<float>(i % 8) * 500.0f, 100.0f,
                                                    static_cast<float>(i / 8) * 500.0f),
                            zanith::core::vector3df(0.2f + 0.01f * static_cast<float>(i), 0.5f, 0.8f), i);
    return lights;
}

void BM_PointLightContribution(benchmark::State& state)
{
    const std::vector<zanith::core::vector3df> points = Points();
    const std::vector<PointLight> lights = Lights();
    for (auto _ : state) {
        // Restarting the sum on each pass keeps every iteration's additions the same.
        float sum = 0.0f;
        for (const zanith::core::vector3df& p : points)
            for (const PointLight& light : lights)
                sum += light.GetContribution(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLights * kPoints);
    // The label is plain text: renaming the reference function means changing it here too.
    state.SetLabel("peer=BM_PlainLightLoop");
}

void BM_PlainLightLoop(benchmark::State& state)
{
    struct Plain
    {
        float x, y, z, r, g, b, range;
    };
    const std::vector<zanith::core::vector3df> points = Points();
    std::vector<Plain> lights;
    for (const PointLight& light : Lights()) {
        const zanith::core::vector3df q = light.GetPosition();
        const zanith::core::vector3df& c = light.GetColour();
        lights.push_back({q.X, q.Y, q.Z, c.X, c.Y, c.Z, light.GetRange()});
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (const zanith::core::vector3df& p : points)
            for (const Plain& l : lights) {
                const float dx = p.X - l.x, dy = p.Y - l.y, dz = p.Z - l.z;
                const float d2 = (dx * dx + dy * dy + dz * dz) * 0.0001f;
                // The range is compared with the scaled squared distance, not the distance. The
                // point at the origin is 100 units from the first light, so d2 is 1 and, if that
                // is within range, it adds 0.06 + 0.295 + 0.088 = 0.443.
                sum += d2 < l.range ? (0.3f * l.r + 0.59f * l.g + 0.11f * l.b) / d2 : 0.0f;
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLights * kPoints);
}

} // namespace

BENCHMARK(BM_TextureSequenceGetFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpperBoundFrameEnds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointLightContribution)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLightLoop)->Unit(benchmark::kMillisecond);
