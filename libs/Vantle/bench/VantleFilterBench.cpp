// The software blur: a 4 x 4 blur record through applyFilter (two separable
// Gaussian passes of radius 4) on a 256 x 256 one-byte image, beside a naive
// two-dimensional 9 x 9 convolution with the same weights on the same image.
#include "vantle/display/Effect.h"
#include "vantle/render/applyFilter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kSide = 256;
constexpr int kRadius = 4;

std::vector<std::uint8_t> glyphLikeImage()
{
    std::vector<std::uint8_t> image(std::size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            image[std::size_t(y) * kSide + std::size_t(x)] = std::uint8_t((x / 8 + y / 8) % 2 ? 255 : (x * y) & 0x3F);
    return image;
}

void BM_ApplyFilterBlur4x4(benchmark::State& state)
{
    std::vector<std::uint8_t> source = glyphLikeImage();
    std::vector<std::uint8_t> destination(source.size());
    const vantle::FilterRecord blur = vantle::FilterRecord::blur(float(kRadius), float(kRadius));
    for (auto _ : state) {
        vantle::FilterJob job;
        job.filter = &blur;
        job.source = vantle::ImageView{source.data(), 0, 0, kSide, kSide, kSide, 1};
        job.destination = vantle::ImageView{destination.data(), 0, 0, kSide, kSide, kSide, 1};
        vantle::applyFilter(job);
        benchmark::DoNotOptimize(job.destination.data[kSide * kSide / 2]);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    state.SetLabel("peer=BM_NaiveConvolution9x9");
}
BENCHMARK(BM_ApplyFilterBlur4x4);

// The peer: every output pixel sums its 9 x 9 neighbourhood at once with the
// outer product of the same kernel, taps outside the image skipped.
void BM_NaiveConvolution9x9(benchmark::State& state)
{
    const std::vector<std::uint8_t> source = glyphLikeImage();
    std::vector<std::uint8_t> destination(source.size());
    float line[2 * kRadius + 1];
    vantle::makeGaussianKernel(line, kRadius);
    float weights[2 * kRadius + 1][2 * kRadius + 1];
    for (int j = 0; j <= 2 * kRadius; ++j)
        for (int i = 0; i <= 2 * kRadius; ++i)
            weights[j][i] = line[j] * line[i];
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                float sum = 0.0f;
                for (int j = -kRadius; j <= kRadius; ++j) {
                    const int sy = y + j;
                    if (sy < 0 || sy >= kSide)
                        continue;
                    for (int i = -kRadius; i <= kRadius; ++i) {
                        const int sx = x + i;
                        if (sx >= 0 && sx < kSide)
                            sum += float(source[std::size_t(sy) * kSide + std::size_t(sx)]) *
                                weights[j + kRadius][i + kRadius];
                    }
                }
                destination[std::size_t(y) * kSide + std::size_t(x)] = sum >= 255.0f ? 255 : std::uint8_t(sum);
            }
        benchmark::DoNotOptimize(destination[kSide * kSide / 2]);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_NaiveConvolution9x9);

} // namespace
