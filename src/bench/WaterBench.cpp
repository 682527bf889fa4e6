// One refresh of a water normal map (WaterNormalMap::Step, not split) for
// N = 64 and N = 128, beside FFTW's single-precision 2D complex inverse
// transform of the same field, filled from the same spectrum at the same
// time, followed by the same texel loop into plain memory.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <fftw3.h>

#include "graphics/WaterGenerator.h"
#include "graphics/WaterNormalMap.h"
#include "level/LevelSceneDriver.h"
#include "resources/AKLogger.h"

namespace {

constexpr std::int32_t kStepMs = 16;

void BM_WaterNormalMapStep(benchmark::State& state)
{
    AKLogger::s_akLogLevel = 4;
    gametest::LevelScene level;
    WaterNormalMap map(level.scene.get(), static_cast<std::int32_t>(state.range(0)), false);
    for (auto _ : state) {
        map.Step(kStepMs);
        // Empties the driver's call list in each pass, so that recorded calls cannot pile up over
        // the iterations.
        level.driver->calls.clear();
        benchmark::DoNotOptimize(map.GetTexture()->getLevelData(0));
    }
    state.SetLabel(state.range(0) == 64 ? "peer=BM_FftwWaterStep/64" : "peer=BM_FftwWaterStep/128");
}

void BM_FftwWaterStep(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto size = static_cast<std::size_t>(n);
    WaterGenerator generator(n);
    fftwf_complex* field = fftwf_alloc_complex(size * size);
    // Input and output are the same array. FFTW_MEASURE overwrites it while planning, so the plan
    // has to be made before the spectrum is written.
    fftwf_plan plan = fftwf_plan_dft_2d(n, n, field, field, FFTW_BACKWARD, FFTW_MEASURE);
    std::vector<std::uint8_t> texels(size * size * 4);
    float time = 0.0f;
    const std::int32_t half = n / 2;
    for (auto _ : state) {
        time += static_cast<float>(kStepMs) * WaterNormalMap::k_timeScale;
        for (std::int32_t m = -half; m < half; ++m)
            for (std::int32_t k = -half; k < half; ++k) {
                const float w = generator.GetOmega(m, k) * time;
                const float c = std::cos(w), s = std::sin(w);
                const float* h = generator.GetH0(m, k);
                // The sum runs from -half to half - 1, so the mirrored index reaches +half: for n
                // = 64, m = -32 asks for 32.
                const float* o = generator.GetH0(-m, -k);
                // FFTW keeps negative frequencies in the upper half of each axis: for n = 64, m =
                // -1 goes to row 63 and m = -32 to row 32.
                fftwf_complex& at = field[static_cast<std::size_t>(m < 0 ? m + n : m) * size +
                                         static_cast<std::size_t>(k < 0 ? k + n : k)];
                // This is h * e^(iw) plus the conjugate of o * e^(iw), multiplied out into its
                // real and imaginary parts.
                at[0] = c * (h[0] + o[0]) - s * (h[1] + o[1]);
                at[1] = s * (h[0] - o[0]) + c * (h[1] - o[1]);
            }
        // The transform replaces the spectrum with heights, so the loop above must refill the
        // whole field in each pass. FFTW does not scale the result.
        fftwf_execute(plan);
        for (std::size_t y = 0; y < size; ++y)
            for (std::size_t x = 0; x < size; ++x) {
                const float v = field[y * size + x][0];
                // The neighbour index wraps, so the last column is compared with column 0 and the
                // map tiles without a seam.
                const float dX = v - field[y * size + (x + 1) % size][0];
                const float dY = v - field[((y + 1) % size) * size + x][0];
                const float r = 1.0f / std::sqrt(1.0f + dX * dX + dY * dY);
                std::uint8_t* texel = &texels[(y * size + x) * 4];
                // The cast drops the fraction before 127 is added, so components from -1 to 1 land
                // in 0 to 254. A flat spot gives 127, 127, 254.
                texel[0] = static_cast<std::uint8_t>(static_cast<std::int32_t>(dX * r * 127.5f) + 127);
                texel[1] = static_cast<std::uint8_t>(static_cast<std::int32_t>(dY * r * 127.5f) + 127);
                texel[2] = static_cast<std::uint8_t>(static_cast<std::int32_t>(r * 127.5f) + 127);
                texel[3] = 255;
            }
        benchmark::DoNotOptimize(texels.data());
    }
    fftwf_destroy_plan(plan);
    fftwf_free(field);
}

} // namespace

BENCHMARK(BM_WaterNormalMapStep)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftwWaterStep)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);
