// The movie reader's hot paths beside plain forms of the same work: a 16 MiB
// zlib stream read through the inflating File in the bit stream's 1- and
// 2-byte reads, beside zlib's inflate into a buffer of the same size read by
// a plain reader (and, for scale, zlib's one-call uncompress), and in
// 4096-byte reads beside uncompress;
// and bit fields of random widths through the Stream beside a plain loop
// over a 64-bit accumulator.
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/io/zlib_adapter.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// The same work in plain code: zlib's inflate into a buffer of the
// inflater's size (4,096 bytes), reads served from it by a bounds test and a
// copy. uncompress inflates in one call into the whole output, so it leaves
// out both the window that a stream's inflate keeps and a call per read.
class PlainInflatingReader
{
public:
    explicit PlainInflatingReader(const std::vector<std::uint8_t>& compressed)
    {
        inflateInit(&m_zstream);
        m_zstream.next_in = const_cast<Bytef*>(compressed.data());
        m_zstream.avail_in = uInt(compressed.size());
    }
    ~PlainInflatingReader() { inflateEnd(&m_zstream); }
    PlainInflatingReader(const PlainInflatingReader&) = delete;
    PlainInflatingReader& operator=(const PlainInflatingReader&) = delete;

    int read(std::uint8_t* out, int bytes)
    {
        if (bytes > m_end - m_next)
            return refill(out, bytes);
        if (bytes > 2) {
            std::memcpy(out, m_next, std::size_t(bytes));
        } else {
            out[0] = m_next[0];
            if (bytes == 2)
                out[1] = m_next[1];
        }
        m_next += bytes;
        return bytes;
    }

private:
    [[gnu::noinline]] int refill(std::uint8_t* out, int bytes)
    {
        int total = 0;
        while (total < bytes) {
            if (m_next == m_end) {
                if (m_ended)
                    break;
                m_zstream.next_out = m_buffer;
                m_zstream.avail_out = sizeof m_buffer;
                int result = inflate(&m_zstream, Z_SYNC_FLUSH);
                m_ended = result != Z_OK;
                m_next = m_buffer;
                m_end = m_buffer + (sizeof m_buffer - m_zstream.avail_out);
                continue;
            }
            int count = std::min(int(m_end - m_next), bytes - total);
            std::memcpy(out + total, m_next, std::size_t(count));
            m_next += count;
            total += count;
        }
        return total;
    }

    z_stream m_zstream{};
    const std::uint8_t* m_next = nullptr;
    const std::uint8_t* m_end = nullptr;
    bool m_ended = false;
    std::uint8_t m_buffer[4096];
};

// Reads the whole 16 MiB through reader in reads of chunk bytes, as both
// sides of the small-read rows do.
template <class Reader>
void readWhole(benchmark::State& state, Reader& reader, std::vector<std::uint8_t>& out, int chunk)
{
    std::size_t total = 0;
    for (int got; (got = reader.read(out.data(), chunk)) > 0;)
        total += std::size_t(got);
    if (total != kSize)
        state.SkipWithError("short read");
    // A copy: the count itself stays in a register through the loop.
    std::size_t counted = total;
    benchmark::DoNotOptimize(counted);
}

void plainReads(benchmark::State& state, int chunk)
{
    const Data& d = data();
    std::vector<std::uint8_t> out(4096);
    for (auto _ : state) {
        auto reader = std::make_unique<PlainInflatingReader>(d.compressed);
        readWhole(state, *reader, out, chunk);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}

void BM_PlainInflateRead1(benchmark::State& state)
{
    plainReads(state, 1);
}
BENCHMARK(BM_PlainInflateRead1)->Unit(benchmark::kMillisecond);

void BM_PlainInflateRead2(benchmark::State& state)
{
    plainReads(state, 2);
}
BENCHMARK(BM_PlainInflateRead2)->Unit(benchmark::kMillisecond);

void inflaterReads(benchmark::State& state, int chunk, const char* label)
{
    const Data& d = data();
    std::vector<std::uint8_t> out(4096);
    for (auto _ : state) {
        vantle::File in(d.compressed.data(), int(d.compressed.size()));
        std::unique_ptr<vantle::File> file(vantle::zlib_adapter::make_inflater(&in));
        readWhole(state, *file, out, chunk);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
    state.SetLabel(label);
}

void BM_InflaterRead1(benchmark::State& state)
{
    inflaterReads(state, 1, "peer=BM_PlainInflateRead1;check=BM_ZlibUncompress");
}
BENCHMARK(BM_InflaterRead1)->Unit(benchmark::kMillisecond);

void BM_InflaterRead2(benchmark::State& state)
{
    inflaterReads(state, 2, "peer=BM_PlainInflateRead2;check=BM_ZlibUncompress");
}
BENCHMARK(BM_InflaterRead2)->Unit(benchmark::kMillisecond);

void BM_InflaterRead4096(benchmark::State& state)
{
    inflaterReads(state, 4096, "peer=BM_ZlibUncompress");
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
