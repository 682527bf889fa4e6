// A settings-sized record (8,192 bytes) made into a save block and read back
// (compression, CRC-32, XXTEA) beside zlib's compress and uncompress of the
// same bytes alone: the difference is what the CRC and the cipher add. And one whole
// save of that record, flushed to the disk of the temporary folder, as a
// figure of its own (it depends on the file system).

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "RegisterCase.h"
#include "profile/SaveGameManager.h"

namespace {

using savemanager::SaveGameManager;

std::vector<std::uint8_t> Record()
{
    std::vector<std::uint8_t> bytes(8192);
    std::uint32_t state = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        state = state * 1103515245u + 12345u;
        // Mostly small numbers and flags, as a settings record holds.
        bytes[i] = static_cast<std::uint8_t>(i % 4 == 0 ? (state >> 16) % 101 : 0);
    }
    return bytes;
}

void BlockWriteRead(benchmark::State& state)
{
    const std::vector<std::uint8_t> record = Record();
    const savemanager::SaveKey key = savemanager::SaveKey::Local();
    std::vector<std::uint8_t> block, raw;
    for (auto _ : state) {
        block.clear();
        SaveGameManager::EncodeBlock(record.data(), static_cast<std::uint32_t>(record.size()), key, block);
        std::size_t offset = 0;
        benchmark::DoNotOptimize(SaveGameManager::DecodeBlock(block.data(), block.size(), offset, key, raw));
        benchmark::DoNotOptimize(raw.data());
    }
}

void ZlibCompressUncompress(benchmark::State& state)
{
    const std::vector<std::uint8_t> record = Record();
    std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(record.size()))), raw(record.size());
    for (auto _ : state) {
        uLongf packedSize = static_cast<uLongf>(packed.size());
        compress(packed.data(), &packedSize, record.data(), static_cast<uLong>(record.size()));
        uLongf rawSize = static_cast<uLongf>(raw.size());
        benchmark::DoNotOptimize(uncompress(raw.data(), &rawSize, packed.data(), packedSize));
        benchmark::DoNotOptimize(raw.data());
    }
}

void EndSaveFlushed(benchmark::State& state)
{
    char pattern[] = "/tmp/arkwarden-save-bench-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (folder == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    SaveGameManager::s_saveFolder = folder;
    SaveGameManager* manager = SaveGameManager::GetInstance();
    const std::vector<std::uint8_t> record = Record();
    for (auto _ : state) {
        manager->BeginSave("SaveGame.bin");
        manager->AddDataToSave(record.data(), static_cast<std::uint32_t>(record.size()));
        if (manager->EndSave("AKW save", 0, nullptr, nullptr) != 0) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    SaveGameManager::FreeInstance();
    SaveGameManager::s_saveFolder.clear();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

const bool registered = [] {
    // zlib alone leaves out the CRC and the cipher: less work, a self-check.
    benchsupport::RegisterCheck("SaveBlock/WriteBlock_ReadBlock_8KiB", BlockWriteRead,
                                "SaveBlock/zlib_compress_uncompress", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("SaveBlock/zlib_compress_uncompress", ZlibCompressUncompress, "", nullptr,
                           benchmark::kMicrosecond);
    benchsupport::Register("SaveFile/EndSave_fsync_8KiB", EndSaveFlushed, "", nullptr, benchmark::kMillisecond);
    return true;
}();

} // namespace
