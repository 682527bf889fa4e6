// Playing 60 s of a PCM native file through its cursor, with a state change
// every 2 s, beside a plain copy of the same PCM. The copy makes no state
// change or transition, so it is a self-check (both times, no ratio).
#include "NativeTestSupport.h"
#include "tymp_decoder_native_cursor.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {
// Times a native music cursor decoding 60 s in 4,096-byte requests while the caller switches
// between states "a" and "b". MusicFile builds the two-segment file once, and both benchmarks use
// the same bytes. The cursor case goes through stream, decoder and cursor in that order; the copy
// case finds the PCM at the end of the file and loops over it until as many bytes have passed.
constexpr std::int32_t kRate = 44100;
constexpr std::int32_t kSegmentFrames = 2 * kRate;
constexpr std::int32_t kRequestBytes = 4096;
constexpr std::int64_t kTotalBytes = std::int64_t(60) * kRate * 4;

// Two states, each a playlist of one 2 s segment played 40 times; either state
// may follow the other at once.
const Bytes& MusicFile()
{
    static Bytes file = [] {
        std::vector<std::int16_t> a = TestSignal(kSegmentFrames, 2, 1), b = TestSignal(kSegmentFrames, 2, 2);
        Bytes data = SamplesToBytes(a);
        Bytes second = SamplesToBytes(b);
        data.insert(data.end(), second.begin(), second.end());
        // Four bytes a frame (stereo, 16 bits) make 88,200 * 4 = 352,800 bytes, which is both the
        // first segment's size and the second's offset.
        std::uint32_t size = std::uint32_t(kSegmentFrames) * 4;
        // Forty plays of 2 s give each playlist 80 s, more than the 60 s decoded in an iteration.
        return NativeFile(
            {{"Afmt", FormatRecord(1, 2, kRate, 4)},
             Counted("Segm", {Words({0, size, kSegmentFrames}), Words({size, size, kSegmentFrames})}, 24),
             Counted("Plst", {Words({0, 40}), Words({0, 40})}, 8),
             Counted("Grps", {Words({0, 0, 0, 0, 1, -1}), Words({1, 0, 0, 0, 1, -1})}, 24),
             Counted("Grpe", {Words({0, 0, 0, 0, 1, 0, 1, 1}), Words({1, 0, 0, 1, 1, 0, 1, 1})}, 32),
             Counted("Stat", {StateRecord(0, "a"), StateRecord(1, "b")}, 32),
             Counted("Rule", {Words({0, 0, 1, 0, 0, 0, 0, 0, 0})}, 36),
             Counted("Trsn", {Words({0, 0, -1, 0}), Words({0, 0, 0, 0}), Words({1, 0, 0, 0}), Words({1, 0, -1, 0})},
                     16)},
            data);
    }();
    return file;
}

void BM_NativeCursorStateChanges(benchmark::State& state)
{
    state.SetLabel("check=BM_NativePcmCopy");
    const Bytes& file = MusicFile();
    MemoryStream stream(file);
    tymp::DecoderNative decoder;
    auto* cursor = static_cast<tymp::DecoderNativeCursor*>(decoder.CreateNewCursor(stream.NewCursor()));
    std::vector<std::uint8_t> buffer(kRequestBytes);
    for (auto _ : state) {
        cursor->Rewind();
        std::int64_t done = 0, nextChange = std::int64_t(kSegmentFrames) * 4;
        bool inB = false;
        while (done < kTotalBytes) {
            // The mark is tested between requests: with full requests the first change comes after
            // 87 of them, at 356,352 bytes, past the mark of 352,800. The next mark is counted
            // from the old one, so the lateness does not add up.
            if (done >= nextChange) {
                inB = !inB;
                cursor->SetInteractiveMusicState(inB ? "b" : "a");
                nextChange += std::int64_t(kSegmentFrames) * 4;
            }
            std::int32_t n = cursor->Decode(buffer.data(), kRequestBytes);
            if (n <= 0)
                break;
            done += n;
        }
        benchmark::DoNotOptimize(done);
        // Shows a run that stopped early: a full one reports about 60.
        state.counters["seconds"] = double(done) / (4.0 * kRate);
    }
    decoder.DestroyCursor(cursor);
}

void BM_NativePcmCopy(benchmark::State& state)
{
    const Bytes& file = MusicFile();
    std::vector<std::uint8_t> buffer(kRequestBytes);
    for (auto _ : state) {
        std::int64_t done = 0;
        std::size_t at = 0;
        // Counted back from the end, so the header's length need not be known: two segments at
        // four bytes a frame are the last 705,600 bytes.
        const std::size_t start = file.size() - std::size_t(kSegmentFrames) * 8;
        while (done < kTotalBytes) {
            // The last copy of a pass is cut to what remains: 705,600 = 172 * 4,096 + 1,088, so
            // the 173rd moves 1,088 bytes and the modulo below brings the position back to 0.
            std::size_t n = std::min<std::size_t>(kRequestBytes, file.size() - (start + at));
            std::memcpy(buffer.data(), file.data() + start + at, n);
            at = (at + n) % (file.size() - start);
            done += std::int64_t(n);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
}

BENCHMARK(BM_NativeCursorStateChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativePcmCopy)->Unit(benchmark::kMillisecond);
