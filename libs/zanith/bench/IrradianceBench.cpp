// Irradiance constants for 10,000 points in one 32 x 32 x 32 volume, beside a
// plain trilinear loop over the same grid.

#include "IrradianceFileBuilder.h"

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/irradiance/CIrradianceManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace zanith;

namespace {

// Times blended lookups through the irradiance manager against the same blend written out by hand.
// SGrid writes a one-volume file in memory, loads it into a manager and draws the points. The
// grid() function builds it once, so both cases share samples and points, and set-up stays outside
// their loops. The second case takes the sample array out of the manager's first volume and
// indexes it itself.
constexpr int N = 32;
constexpr int Points = 10000;

struct SGrid
{
    SGrid() : manager(new irradiance::CIrradianceManager(nullptr))
    {
        irradiancetest::FileBuilder file(0x5368494D, 2, 1);
        const float box[6] = {0, 0, 0, N - 1, N - 1, N - 1};
        file.volume(box, 1.f, 1.f, 1);
        irradiance::SIrradianceSample s;
        for (int i = 0; i < N * N * N; ++i) {
            // Gives values from 0 to 1 in steps of 0.01: sample 1, float 2 is (31 + 14) % 101 =
            // 45, so 0.45.
            for (int f = 0; f < irradiance::SIrradianceSample::FloatCount; ++f)
                s.v[f] = float((i * 31 + f * 7) % 101) / 100.f;
            file.sample(s);
        }
        boost::intrusive_ptr<io::IReadFile> read(new io::CMemoryReadFile(
            file.bytes.data(), static_cast<std::int32_t>(file.bytes.size()), "bench.irr", false));
        manager->load(read.get());
        // The fixed seed repeats the same points in each run, and the range keeps them within the
        // box written above.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(0.f, float(N - 1));
        for (int i = 0; i < Points; ++i)
            points.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    }
    boost::intrusive_ptr<irradiance::CIrradianceManager> manager;
    std::vector<core::vector3df> points;
};

SGrid& grid()
{
    static SGrid g;
    return g;
}

void BM_GetIrradianceConstants(benchmark::State& state)
{
    SGrid& g = grid();
    float block[33];
    for (auto _ : state) {
        for (const core::vector3df& p : g.points) {
            // The nine outputs tile the block: six of four floats from 0 to 23, then three of
            // three floats from 24 to 32.
            g.manager->getIrradianceConstants(p, block, block + 4, block + 8, block + 12, block + 16, block + 20,
                                              block + 24, block + 27, block + 30);
            benchmark::DoNotOptimize(block);
        }
    }
    state.SetItemsProcessed(state.iterations() * Points);
    state.SetLabel("peer=BM_PlainTrilinearLoop");
}
BENCHMARK(BM_GetIrradianceConstants);

// Eight reads and seven blends of the 33 floats per point, nothing else.
void BM_PlainTrilinearLoop(benchmark::State& state)
{
    SGrid& g = grid();
    // A borrowed pointer, valid because the static grid keeps the manager alive.
    const irradiance::SIrradianceSample* samples = g.manager->getVolumes()[0]->layers[0].get();
    float out[33];
    for (auto _ : state) {
        for (const core::vector3df& p : g.points) {
            // Capping the cell at N - 2 keeps the + 1 neighbour inside the grid: a coordinate of
            // 31 becomes cell 30 with a fraction of 1.
            const int x = std::min(int(p.X), N - 2), y = std::min(int(p.Y), N - 2), z = std::min(int(p.Z), N - 2);
            const float tx = p.X - x, ty = p.Y - y, tz = p.Z - z;
            // X runs fastest, then Y, then Z: cell (1, 2, 3) is sample 1 + 32 * (2 + 32 * 3) =
            // 3137.
            const auto at = [&](int dx, int dy, int dz) { return samples[(x + dx) + N * ((y + dy) + N * (z + dz))].v; };
            for (int f = 0; f < 33; ++f) {
                // Four blends along Z come first, then two along Y and one along X.
                const float a = at(0, 0, 0)[f] + tz * (at(0, 0, 1)[f] - at(0, 0, 0)[f]);
                const float b = at(1, 0, 0)[f] + tz * (at(1, 0, 1)[f] - at(1, 0, 0)[f]);
                const float c = at(0, 1, 0)[f] + tz * (at(0, 1, 1)[f] - at(0, 1, 0)[f]);
                const float d = at(1, 1, 0)[f] + tz * (at(1, 1, 1)[f] - at(1, 1, 0)[f]);
                const float e = a + ty * (c - a);
                const float h = b + ty * (d - b);
                out[f] = e + tx * (h - e);
            }
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_PlainTrilinearLoop);

} // namespace
