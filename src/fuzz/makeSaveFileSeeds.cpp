// Writes save files (no block, one settings-sized block, two blocks) as the
// starting corpus of the save-file fuzz target.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/SaveGameManager.h"
#include "support/SeedFile.h"

// Builds each save file in memory by encoding its blocks one after another into a single buffer,
// closes it with the block count, then hands the finished bytes to the seed writer.
int main(int argc, char** argv)
{
    using savemanager::SaveGameManager;
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const savemanager::SaveKey key = savemanager::SaveKey::Local();
    std::vector<std::uint8_t> record(8192);
    // Every thirteenth byte holds its index divided by 13, cut to eight bits, and the rest stay
    // zero: byte 26 holds 2, byte 8190 holds 630 - 512 = 118.
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>(i % 13 == 0 ? i / 13 : 0);
    const std::vector<std::uint8_t> small = {'a', 'k', 'w'};
    bool ok = true;
    const std::vector<std::vector<const std::vector<std::uint8_t>*>> files = {{}, {&record}, {&small, &record}};
    int n = 0;
    for (const auto& blocks : files) {
        std::vector<std::uint8_t> file;
        for (const auto* block : blocks)
            ok &= SaveGameManager::EncodeBlock(block->data(), static_cast<std::uint32_t>(block->size()), key, file) == 0;
        const auto count = static_cast<std::uint32_t>(blocks.size());
        // The count goes last, lowest byte first, so the file without blocks is just four zero
        // bytes.
        for (int shift = 0; shift < 32; shift += 8)
            file.push_back(static_cast<std::uint8_t>(count >> shift));
        ok &= gametest::WriteSeedFile(folder, "save" + std::to_string(n++), file);
    }
    return ok ? 0 : 1;
}
