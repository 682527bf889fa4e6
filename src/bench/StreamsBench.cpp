// Typed reads of mixed records through DataStream over BufferStream beside a
// hand-written reader making the same reads and checks over the same bytes
// (a ratio), and a suppressed log line beside an empty branch (a self-check:
// the branch does less than the call).

#include <benchmark/benchmark.h>

#include <endian.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "RegisterCase.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"

namespace {

constexpr std::int32_t kRecordBytes = 1 << 20;

// Records of an int, a float and a string of 12 bytes with a 32-bit length (24
// bytes each), repeated to 1 MiB.
const std::vector<std::uint8_t>& Records()
{
    static const std::vector<std::uint8_t> bytes = [] {
        BufferStream buffer(BufferStream::kReadWrite, 0, nullptr);
        DataStream data(&buffer, 0);
        for (std::int32_t i = 0; buffer.Tell() < kRecordBytes - 24; ++i) {
            data.WriteInt(i);
            data.WriteFloat(static_cast<float>(i) * 0.5f);
            data.WriteString32("weapon_slot1");
        }
        return std::vector<std::uint8_t>(buffer.GetBuffer(), buffer.GetBuffer() + buffer.Tell());
    }();
    return bytes;
}

void DataStreamRecords(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes = Records();
    char text[32];
    for (auto _ : state) {
        BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
        DataStream data(&buffer, 0);
        std::int64_t sum = 0;
        while (!data.IsEOF()) {
            sum += data.ReadInt();
            sum += static_cast<std::int64_t>(data.ReadFloat());
            sum += data.ReadString32(text, sizeof text)[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The same records read by hand, with the checks DataStream makes: each
// field copied out only while its bytes are there (a field cut short reads as
// zero) and put in host order, the string with its length checked against
// its buffer and the bytes left. The same work on the same bytes, its sum
// used: a peer, printed as a ratio.
void PlainRecords(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes = Records();
    char text[32];
    for (auto _ : state) {
        const std::uint8_t* p = bytes.data();
        const std::uint8_t* end = p + bytes.size();
        const auto word = [&p, end] {
            std::uint32_t value = 0;
            const std::size_t got = std::min<std::size_t>(4, static_cast<std::size_t>(end - p));
            std::memcpy(&value, p, got);
            p += got;
            return le32toh(value);
        };
        std::int64_t sum = 0;
        while (p < end) {
            sum += static_cast<std::int32_t>(word());
            const std::uint32_t bits = word();
            float value;
            std::memcpy(&value, &bits, 4);
            sum += static_cast<std::int64_t>(value);
            const std::uint32_t length = word();
            text[0] = 0;
            if (length < sizeof text && length <= static_cast<std::size_t>(end - p)) {
                std::memcpy(text, p, length);
                text[length] = 0;
                p += length;
            } else {
                p = end;
            }
            sum += text[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void SuppressedLog(benchmark::State& state)
{
    std::int32_t value = 0;
    for (auto _ : state) {
        AKLogger::Log(AKLP_AI, 1, "path %d\n", value);
        benchmark::DoNotOptimize(++value);
    }
}

// The branch a caller would write itself around a print it does not want:
// less than the call (no arguments passed, no level looked up), so the
// suppressed log line is a self-check beside it (both times, no ratio).
void EmptyBranch(benchmark::State& state)
{
    std::int32_t value = 0;
    volatile bool on = false;
    for (auto _ : state) {
        if (on)
            benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(++value);
    }
}

const bool kRegistered = [] {
    benchsupport::Register("Records/DataStream_1MiB", DataStreamRecords, "Records/plain_checked_reader", nullptr,
                           benchmark::kMicrosecond);
    benchsupport::Register("Records/plain_checked_reader", PlainRecords, "", nullptr, benchmark::kMicrosecond);
    benchsupport::RegisterCheck("Log/suppressed_AKLogger_Log", SuppressedLog, "Log/empty_branch", nullptr,
                                benchmark::kNanosecond);
    benchsupport::Register("Log/empty_branch", EmptyBranch, "", nullptr, benchmark::kNanosecond);
    return true;
}();

} // namespace
