// A checkpoint save of eight slots through World::SaveCheckPointFile (the
// record gathered, written whole to a temporary file, flushed to the disk and
// renamed over the old one). The reference is a plain fwrite of the same
// 243 + 8 x 8 bytes over the file, without gathering the record, flushing to
// the disk or renaming: a self-check (both times, no ratio) that shows the
// price of a save that a crash cannot lose.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "resources/AKLogger.h"
#include "support/LevelKitCheckPoint.h"

namespace {

constexpr std::int32_t kSlots = 8;

gametest::CheckPointLevel& Level()
{
    static gametest::CheckPointLevel level;
    static const bool armed = [] {
        AKLogger::s_akLogLevel = 4;
        level.AddRifles(kSlots);
        return true;
    }();
    (void)armed;
    return level;
}

void AtomicSave(benchmark::State& state)
{
    gametest::CheckPointLevel& level = Level();
    for (auto _ : state) {
        level.world.m_checkpoint = 0;
        if (!level.world.SaveCheckPointFile(false, nullptr, true))
            state.SkipWithError("the save failed");
    }
}

void PlainWrite(benchmark::State& state)
{
    Level();
    const std::vector<std::uint8_t> bytes = gametest::SampleCheckPointRecord(kSlots).ToBytes();
    const std::string path = gametest::CheckPointLevel::Path();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            state.SkipWithError("the write failed");
        if (file)
            std::fclose(file);
    }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("CheckPoint/SaveCheckPointFile_atomic_8_slots", AtomicSave, "CheckPoint/plain_fwrite",
                                nullptr, benchmark::kMicrosecond);
    benchsupport::Register("CheckPoint/plain_fwrite", PlainWrite, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
