// The movie reader's hot paths beside plain forms of the same work: a 16 MiB
// zlib stream read through the inflating File in the bit stream's 1- and
// 2-byte reads and in 4096-byte reads, beside zlib's one-call uncompress;
// and bit fields of random widths through the Stream beside a plain loop
// over a 64-bit accumulator.
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/io/zlib_adapter.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kSize = std::size_t(16) << 20;

struct Data
{
    Data()
    {
        vantle::init(nullptr);
        std::mt19937 random(1234);
        plain.resize(kSize);
        // Shape-record-like content: runs of small values with some noise.
        for (std::size_t i = 0; i < kSize; ++i)
            plain[i] = std::uint8_t((i % 64 < 40 ? i / 64 : random()) & 0xFF);
        uLongf size = compressBound(uLong(kSize));
        compressed.resize(size);
        compress2(compressed.data(), &size, plain.data(), uLong(kSize), 6);
        compressed.resize(size);

        std::uint64_t bits = 0;
        while (bits + 32 <= kSize * 8) {
            int width = int(random() % 32) + 1;
            widths.push_back(std::uint8_t(width));
            bits += std::uint64_t(width);
        }
    }
    std::vector<std::uint8_t> plain;
    std::vector<std::uint8_t> compressed;
    std::vector<std::uint8_t> widths;
};

const Data& data()
{
    static Data d;
    return d;
}

void BM_ZlibUncompress(benchmark::State& state)
{
    const Data& d = data();
    std::vector<std::uint8_t> out(kSize);
    for (auto _ : state) {
        uLongf size = uLongf(kSize);
        uncompress(out.data(), &size, d.compressed.data(), uLong(d.compressed.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

void inflaterReads(benchmark::State& state, int chunk)
{
    const Data& d = data();
    std::vector<std::uint8_t> out(4096);
    for (auto _ : state) {
        vantle::File in(d.compressed.data(), int(d.compressed.size()));
        std::unique_ptr<vantle::File> file(vantle::zlib_adapter::make_inflater(&in));
        std::size_t total = 0;
        for (int got; (got = file->read(out.data(), chunk)) > 0;)
            total += std::size_t(got);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
    state.SetLabel("peer=BM_ZlibUncompress");
}

void BM_InflaterRead1(benchmark::State& state)
{
    inflaterReads(state, 1);
}
BENCHMARK(BM_InflaterRead1)->Unit(benchmark::kMillisecond);

void BM_InflaterRead2(benchmark::State& state)
{
    inflaterReads(state, 2);
}
BENCHMARK(BM_InflaterRead2)->Unit(benchmark::kMillisecond);

void BM_InflaterRead4096(benchmark::State& state)
{
    inflaterReads(state, 4096);
}
BENCHMARK(BM_InflaterRead4096)->Unit(benchmark::kMillisecond);

void BM_PlainBitReader(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state) {
        const std::uint8_t* p = d.plain.data();
        std::uint64_t accumulator = 0;
        int held = 0;
        std::uint32_t sum = 0;
        for (std::uint8_t width : d.widths) {
            while (held < width) {
                accumulator = (accumulator << 8) | *p++;
                held += 8;
            }
            held -= width;
            sum += std::uint32_t((accumulator >> held) & ((std::uint64_t(1) << width) - 1));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(d.widths.size()));
}
BENCHMARK(BM_PlainBitReader)->Unit(benchmark::kMillisecond);

void BM_StreamBitFields(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state) {
        vantle::File file(d.plain.data(), int(d.plain.size()));
        vantle::Stream stream(&file, false);
        std::uint32_t sum = 0;
        for (std::uint8_t width : d.widths)
            sum += stream.readUInt(width);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(d.widths.size()));
    state.SetLabel("peer=BM_PlainBitReader");
}
BENCHMARK(BM_StreamBitFields)->Unit(benchmark::kMillisecond);

} // namespace
