// 100,000 IrradianceField::Sample calls at random points over 300 volumes with
// the grid, beside the same calls on a field without the grid (its linear
// search with move-to-front): the same answers. And Evaluate
// beside a plain 9-term dot product per channel, which skips the reduction to
// shader constants: a self-check.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "RegisterCase.h"
#include "records/RecordReader.h"
#include "render/IrradianceField.h"
#include "support/IrradianceFileWriter.h"

namespace {

// Times two pairs of cases on data made from fixed seeds. SampleField loads one generated level
// file into a field with or without its grid and sums one value per sampled point, while Evaluate
// and DotProduct work on one fixed sample. The file and the points are function-local statics,
// built on first use and then shared, so the cases of a pair get identical input. The points serve
// twice: as positions for sampling and as normals for the other pair.
constexpr int kQueries = 100000;

const std::vector<std::uint8_t>& LevelFile()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> where(-5000.0f, 5000.0f);
        std::vector<gametest::IrradianceVolumeRecord> volumes;
        for (int i = 0; i < 300; ++i) {
            // Corners lie within 5000 of the origin and boxes are 200 by 200 on the ground.
            // Together they cover at most 300 * 40,000 = 12 million of the 108 million square
            // units the points are drawn from, so most queries fall outside every volume.
            const float x = where(random), z = where(random);
            const float box[6] = {x, 0, z, x + 200, 100, z + 200};
            // A 200 by 100 by 200 box with a sample every 100 units, both ends included, needs 3 *
            // 2 * 3 = 18 samples. A change to the box or the spacing has to change this product
            // too.
            volumes.push_back(gametest::UniformVolume(i, box, 100.0f, {float(i % 7), float(i % 5)}, 3 * 2 * 3));
        }
        return gametest::IrradianceFileBytes(5, gametest::FlatSample(0.5f), volumes);
    }();
    return bytes;
}

const std::vector<zanith::core::vector3df>& Points()
{
    static const std::vector<zanith::core::vector3df> points = [] {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> where(-5200.0f, 5200.0f), height(0.0f, 100.0f);
        std::vector<zanith::core::vector3df> p;
        for (int i = 0; i < kQueries; ++i)
            p.emplace_back(where(random), height(random), where(random));
        return p;
    }();
    return points;
}

void SampleField(benchmark::State& state, bool grid)
{
    // Loading happens before the timed loop, so only the sampling is measured. The reader works on
    // the bytes of the static vector, which outlives it.
    IrradianceField field(grid);
    RecordReader in(LevelFile().data(), std::int32_t(LevelFile().size()));
    if (!field.Read(in, "bench"))
        state.SkipWithError("the level file was refused");
    for (auto _ : state) {
        float sum = 0.0f;
        for (const zanith::core::vector3df& p : Points())
            sum += field.Sample(p).values[0];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void WithGrid(benchmark::State& state)
{
    SampleField(state, true);
}

void Linear(benchmark::State& state)
{
    SampleField(state, false);
}

IrradianceSample Lit()
{
    IrradianceSample s;
    // The 27 values are three channels of nine. i % 9 gives each channel the same run, from -0.3
    // at i = 0 to 0.5 at i = 8.
    for (int i = 0; i < 27; ++i)
        s.values[i] = 0.1f * float(i % 9) - 0.3f;
    return s;
}

void Evaluate(benchmark::State& state)
{
    const IrradianceSample s = Lit();
    const std::vector<zanith::core::vector3df>& normals = Points();
    for (auto _ : state) {
        zanith::core::vector3df sum(0, 0, 0), out;
        // The first 10,000 points are used as normals without being normalised, as only the cost
        // counts here. kQueries must stay at 10,000 or more, or this index leaves the vector.
        for (int i = 0; i < 10000; ++i) {
            IrradianceSample::Evaluate(s, normals[std::size_t(i)], out, nullptr);
            sum += out;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void DotProduct(benchmark::State& state)
{
    const IrradianceSample s = Lit();
    const std::vector<zanith::core::vector3df>& normals = Points();
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < 10000; ++i) {
            const zanith::core::vector3df& n = normals[std::size_t(i)];
            // The order of these terms has to fit the index channel * 9 + k below. For n = (1, 2,
            // 3) they are 1, 2, 3, 1, 2, 6, 9, 3 and -3.
            const float basis[9] = {1, n.Y, n.Z, n.X, n.X * n.Y, n.Y * n.Z, n.Z * n.Z, n.Z * n.X, n.X * n.X - n.Y * n.Y};
            for (int channel = 0; channel < 3; ++channel)
                for (int k = 0; k < 9; ++k)
                    sum += s.values[channel * 9 + k] * basis[k];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

const bool kRegistered = [] {
    // The linear search is the same field's own search without its grid: our code beside our code, a self-check.
    benchsupport::RegisterCheck("Irradiance/Sample_100k_300_volumes_grid", WithGrid,
                                "Irradiance/Sample_100k_300_volumes_linear", nullptr, benchmark::kMillisecond);
    benchsupport::Register("Irradiance/Sample_100k_300_volumes_linear", Linear, "", nullptr, benchmark::kMillisecond);
    benchsupport::RegisterCheck("Irradiance/Evaluate_10k", Evaluate, "Irradiance/plain_dot_product_10k", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Irradiance/plain_dot_product_10k", DotProduct, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
