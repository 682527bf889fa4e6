// One frame of a 257 × 257 terrain with patch size 17 (level choice for the
// camera and the index rebuild) while the camera moves far enough every frame
// to choose again, beside a plain loop that writes as many indices, which
// chooses no level (a self-check: both times, no ratio).

#include "TerrainFixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace zanith;

namespace {

struct STerrainBench
{
    STerrainBench()
    {
        fixture.logger.threshold = 4;
        terrain = fixture.makeTerrain(17, 17, 4);
        const terraintest::PixelFunction hills = [](std::uint32_t x, std::uint32_t y) {
            const double h = 60.0 + 50.0 * std::sin(x * 0.05) * std::cos(y * 0.07);
            return terraintest::grey(static_cast<std::uint32_t>(h));
        };
        terrain->loadHeightMap(terraintest::heightmapFile(257, 257, hills), video::SColor(0xFFFFFFFF), 0);
        // A circle of 64 stops around the middle, 12.5 units apart, each
        // looking across the terrain: one camera a stop, placed beforehand, so
        // that a frame times the terrain's work only.
        for (int k = 0; k < 64; ++k) {
            const double a = k * 2.0 * 3.14159265358979323846 / 64.0;
            const core::vector3df at(128.0f + 128.0f * float(std::cos(a)), 80.0f, 128.0f + 128.0f * float(std::sin(a)));
            boost::intrusive_ptr<scene::CCameraSceneNode> camera(new scene::CCameraSceneNode(
                -1, at, core::vector3df(256.0f - at.X, 20.0f, 256.0f - at.Z), false));
            camera->setAspectRatio(640.0f / 480.0f);
            fixture.scene->getRootSceneNode()->addChild(camera);
            camera->refreshAbsolutePosition(false);
            camera->updateViewAndFrustum();
            path.push_back(camera);
        }
        std::uint64_t total = 0;
        for (const auto& stop : path) {
            frame(stop);
            total += terrain->getIndicesToRender();
        }
        meanIndices = static_cast<std::uint32_t>(total / path.size());
    }
    void frame(const boost::intrusive_ptr<scene::CCameraSceneNode>& camera)
    {
        fixture.scene->setActiveCamera(camera);
        terrain->onRegisterSceneNode(0);
        fixture.registerer.calls.clear();
    }

    terraintest::TerrainScene fixture;
    boost::intrusive_ptr<scene::CTerrainSceneNode> terrain;
    std::vector<boost::intrusive_ptr<scene::CCameraSceneNode>> path;
    std::uint32_t meanIndices = 0;
};

STerrainBench& bench()
{
    static STerrainBench instance;
    return instance;
}

void BM_TerrainFrame(benchmark::State& state)
{
    STerrainBench& b = bench();
    std::size_t k = 0;
    for (auto _ : state) {
        b.frame(b.path[k++ % b.path.size()]);
        benchmark::DoNotOptimize(b.terrain->getIndicesToRender());
    }
    state.counters["indices"] = b.meanIndices;
    state.SetLabel("check=BM_PlainIndexLoop");
}
BENCHMARK(BM_TerrainFrame);

void BM_PlainIndexLoop(benchmark::State& state)
{
    const std::uint32_t count = bench().meanIndices;
    std::vector<std::uint32_t> out(count);
    for (auto _ : state) {
        std::uint32_t* p = out.data();
        for (std::uint32_t i = 0; i < count; ++i)
            p[i] = i + (i >> 3);
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
    }
    state.counters["indices"] = count;
}
BENCHMARK(BM_PlainIndexLoop);

} // namespace
