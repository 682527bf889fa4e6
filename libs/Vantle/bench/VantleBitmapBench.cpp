// A DefineBitsLossless2 tag of a 1024 x 1024 image in format 5 (premultiplied
// A, R, G, B) read through its loader (the tag's bytes taken through the bit
// stream, inflated, un-premultiplied into RGBA), beside zlib's one-call
// uncompress of the same zlib stream followed by a plain conversion loop.
#include "support/BitmapTags.h"
#include "support/BytesStream.h"
#include "support/MemoryFileHost.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/display/bitmapLoaders.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using vantle_test::Bytes;

constexpr int kSide = 1024;
constexpr std::size_t kPixelBytes = std::size_t(kSide) * kSide * 4;
// The tag's fixed fields before the zlib stream: id, format, width, height.
constexpr std::size_t kHeaderBytes = 7;

struct Data
{
    Data()
    {
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
        player = new vantle::Player();
        // Premultiplied colours in runs, as drawn artwork compresses.
        std::mt19937 random(99);
        pixels.resize(kPixelBytes);
        for (std::size_t i = 0; i < kPixelBytes; i += 4) {
            const std::uint8_t a = (i / 4) % 97 < 60 ? 255 : std::uint8_t(random());
            pixels[i] = a;
            for (int c = 1; c < 4; ++c)
                pixels[i + c] = std::uint8_t(((i / 256) * std::size_t(c * 37)) % (std::size_t(a) + 1));
        }
        vantle_test::BitWriter out;
        vantle_test::writeTag(out, 36, vantle_test::losslessBody(1, 5, kSide, kSide, pixels), true);
        tag = out.bytes();
        // The zlib stream sits after the long tag header and the fixed fields.
        zlibStream.assign(tag.begin() + 6 + kHeaderBytes, tag.end());
    }
    vantle_test::MemoryFileHost host;
    vantle::SmartPtr<vantle::Player> player;
    Bytes pixels;
    Bytes tag;
    Bytes zlibStream;
};

Data& data()
{
    static Data* d = new Data();
    return *d;
}

void BM_UncompressAndConvert(benchmark::State& state)
{
    const Data& d = data();
    std::vector<std::uint8_t> argb(kPixelBytes);
    std::vector<std::uint8_t> rgba(kPixelBytes);
    for (auto _ : state) {
        uLongf size = uLongf(kPixelBytes);
        if (uncompress(argb.data(), &size, d.zlibStream.data(), uLong(d.zlibStream.size())) != Z_OK)
            state.SkipWithError("uncompress failed");
        for (std::size_t i = 0; i < kPixelBytes; i += 4) {
            const int a = argb[i];
            for (int c = 0; c < 3; ++c) {
                const int value = a ? argb[i + 1 + c] * 255 / a : 0;
                rgba[i + c] = std::uint8_t(value > 255 ? 255 : value);
            }
            rgba[i + 3] = std::uint8_t(a);
        }
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixelBytes));
}
BENCHMARK(BM_UncompressAndConvert)->Unit(benchmark::kMillisecond);

void BM_LosslessTagLoad(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        vantle::SmartPtr<vantle::MovieDefImpl> movie(new vantle::MovieDefImpl(d.player.get()));
        vantle_test::BytesStream in(d.tag);
        in.stream.openTag();
        vantle::define_bits_lossless_2_loader(&in.stream, 36, movie.get());
        in.stream.closeTag();
        vantle::BitmapCharacterDef* bitmap = movie->getBitmapCharacter(1);
        if (!bitmap)
            state.SkipWithError("no bitmap");
        benchmark::DoNotOptimize(bitmap);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixelBytes));
    state.SetLabel("peer=BM_UncompressAndConvert");
}
BENCHMARK(BM_LosslessTagLoad)->Unit(benchmark::kMillisecond);

} // namespace
