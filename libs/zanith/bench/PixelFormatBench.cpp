// Throughput of pixel conversion and ETC1 decompression, each beside a memcpy
// of the same bytes, which converts and decodes nothing: self-checks, which
// scripts/bench.sh prints with both times and no ratio.
#include "zanith/video/image/pixelFormatConvert.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace zanith::video;
using namespace zanith::video::pixel_format;

namespace {

std::vector<std::uint8_t> noise(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    // The fixed start value gives the same bytes on every run. It must not be zero, as the
    // xorshift steps below would then yield nothing but zeros.
    std::uint32_t state = 2463534242u;
    for (auto& b : bytes)
    {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        b = std::uint8_t(state);
    }
    return bytes;
}

void BM_MemcpyRGBA8_2048(benchmark::State& state)
{
    // Four bytes for each of 2048 x 2048 pixels, 16,777,216 bytes, the size of the source that
    // convertFrom2048RGBA8 reads.
    const std::size_t size = 2048u * 2048u * 4u;
    const std::vector<std::uint8_t> src = noise(size);
    std::vector<std::uint8_t> dst(size);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), size);
        benchmark::DoNotOptimize(dst.data());
        // Makes the compiler treat memory as read and written here, so the copy cannot be dropped
        // or merged across iterations.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}

void convertFrom2048RGBA8(benchmark::State& state, E_PIXEL_FORMAT dstFormat)
{
    const std::uint32_t side = 2048;
    const std::vector<std::uint8_t> src = noise(std::size_t(side) * side * 4);
    // The destination is sized by its own format: R5G6B5 has two bytes a pixel and L8 one, against
    // four in the source.
    std::vector<std::uint8_t> dst(computeSizeInBytes(dstFormat, side, side));
    for (auto _ : state)
    {
        // A refused conversion is reported as an error, since its time would otherwise pass for a
        // very fast conversion.
        if (!convert(EPF_R8G8B8A8, src.data(), 0, dstFormat, dst.data(), 0, side, side))
            state.SkipWithError("conversion refused");
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    // Measured on the source bytes, as the memcpy peer.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(src.size()));
    state.SetLabel("check=BM_MemcpyRGBA8_2048");
}

void BM_ConvertRGBA8ToR5G6B5_2048(benchmark::State& state) { convertFrom2048RGBA8(state, EPF_R5G6B5); }
void BM_ConvertRGBA8ToL8_2048(benchmark::State& state) { convertFrom2048RGBA8(state, EPF_L8); }

void BM_MemcpyRGB8_1024(benchmark::State& state)
{
    // Three bytes a pixel, 3,145,728 in all, as many as the ETC1 benchmark below decodes to.
    const std::size_t size = 1024u * 1024u * 3u;
    const std::vector<std::uint8_t> src = noise(size);
    std::vector<std::uint8_t> dst(size);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), size);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}

void BM_DecompressETC1_1024(benchmark::State& state)
{
    const std::uint32_t side = 1024;
    // ETC1 packs each block of 4 x 4 pixels into 8 bytes, so the source is 524,288 bytes, a sixth
    // of the decoded image. Counting source bytes would make the rate six times lower than one set
    // against the memcpy.
    const std::vector<std::uint8_t> src = noise(computeSizeInBytes(EPF_COMPRESSED_RGB8_ETC, side, side));
    std::vector<std::uint8_t> dst(std::size_t(side) * side * 3);
    for (auto _ : state)
    {
        if (!convert(EPF_COMPRESSED_RGB8_ETC, src.data(), 0, EPF_R8G8B8, dst.data(), 0, side, side))
            state.SkipWithError("decompression refused");
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    // Measured on the decoded bytes, as the memcpy peer.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(dst.size()));
    state.SetLabel("check=BM_MemcpyRGB8_1024");
}

} // namespace

// One iteration handles a whole image, hence milliseconds rather than the default nanoseconds.
BENCHMARK(BM_MemcpyRGBA8_2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGBA8ToR5G6B5_2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGBA8ToL8_2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyRGB8_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressETC1_1024)->Unit(benchmark::kMillisecond);

