// Loading a generated movie of about 50,000 tags (2,000 frames of a label,
// nine DoActions and a ShowFrame; 200 sprites of 20 frames of six DoActions
// and a ShowFrame) through Player::createMovie, as a plain and as a
// compressed file, beside a pass over the same bytes that only walks the
// top-level tag headers (after zlib's uncompress for the compressed file).
// The walk parses no tag, so both are self-checks (both times, no ratio).
#include "support/MemoryFileHost.h"
#include "moviebuilder/MovieBuilder.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>

namespace {

using vantle_test::BitWriter;
using vantle_test::Bytes;

// 200 x (DefineSprite + 20 x 7 + End) + 2,000 x 11 + End = 50,401 tags.
Bytes movieBody()
{
    BitWriter out;
    vantle_test::writeMovieHeader(out, 11000, 8000, 0x1800, 2000);
    for (int sprite = 0; sprite < 200; ++sprite) {
        BitWriter nested;
        for (int frame = 0; frame < 20; ++frame) {
            for (int action = 0; action < 6; ++action)
                vantle_test::writeTag(nested, 12, {0x07, 0x00});
            vantle_test::writeShowFrame(nested);
        }
        vantle_test::writeTag(nested, 0, {});
        vantle_test::writeDefineSprite(out, std::uint16_t(sprite + 1), 20, nested.bytes());
    }
    for (int frame = 0; frame < 2000; ++frame) {
        vantle_test::writeFrameLabel(out, ("frame" + std::to_string(frame)).c_str());
        for (int action = 0; action < 9; ++action)
            vantle_test::writeTag(out, 12, {0x07, 0x00});
        vantle_test::writeShowFrame(out);
    }
    vantle_test::writeTag(out, 0, {});
    return out.bytes();
}

struct Data
{
    Data()
    {
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
        body = movieBody();
        host.files["plain.swf"] = vantle_test::movieFile(body, false);
        host.files["compressed.swf"] = vantle_test::movieFile(body, true);
    }
    vantle_test::MemoryFileHost host;
    Bytes body;
};

Data& data()
{
    static Data* d = new Data();
    return *d;
}

// Counts the top-level tags of a movie body after its header.
int walkTags(const std::uint8_t* bytes, std::size_t size)
{
    int rectBits = bytes[0] >> 3;
    std::size_t position = (5 + 4 * std::size_t(rectBits) + 7) / 8 + 4;
    int tags = 0;
    while (position + 2 <= size) {
        unsigned header = bytes[position] | unsigned(bytes[position + 1]) << 8;
        position += 2;
        std::size_t length = header & 0x3F;
        if (length == 0x3F) {
            if (position + 4 > size)
                break;
            length = bytes[position] | std::size_t(bytes[position + 1]) << 8 |
                     std::size_t(bytes[position + 2]) << 16 | std::size_t(bytes[position + 3]) << 24;
            position += 4;
        }
        position += length;
        ++tags;
        if ((header >> 6) == 0)
            break;
    }
    return tags;
}

void BM_WalkPlainTags(benchmark::State& state)
{
    const Bytes& file = data().host.files["plain.swf"];
    for (auto _ : state)
        benchmark::DoNotOptimize(walkTags(file.data() + 8, file.size() - 8));
}
BENCHMARK(BM_WalkPlainTags)->Unit(benchmark::kMillisecond);

void BM_UncompressAndWalkTags(benchmark::State& state)
{
    const Bytes& file = data().host.files["compressed.swf"];
    Bytes inflated(data().body.size());
    for (auto _ : state) {
        uLongf size = uLongf(inflated.size());
        uncompress(inflated.data(), &size, file.data() + 8, uLong(file.size() - 8));
        benchmark::DoNotOptimize(walkTags(inflated.data(), size));
    }
}
BENCHMARK(BM_UncompressAndWalkTags)->Unit(benchmark::kMillisecond);

void loadMovie(benchmark::State& state, const char* name)
{
    data();
    for (auto _ : state) {
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        benchmark::DoNotOptimize(player->createMovie(name));
        player->clearMovieLibrary();
    }
}

void BM_LoadPlainMovie(benchmark::State& state)
{
    loadMovie(state, "plain.swf");
    state.SetLabel("check=BM_WalkPlainTags");
}
BENCHMARK(BM_LoadPlainMovie)->Unit(benchmark::kMillisecond);

void BM_LoadCompressedMovie(benchmark::State& state)
{
    loadMovie(state, "compressed.swf");
    state.SetLabel("check=BM_UncompressAndWalkTags");
}
BENCHMARK(BM_LoadCompressedMovie)->Unit(benchmark::kMillisecond);

} // namespace
