// Writes match results (a team match, a free-for-all, one with counts past
// its entries, one cut short) as the starting corpus of the match history's
// fuzz target.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

namespace {

// The counts, the local rank, the mode, map, network id and slot, the two
// team entries, then players lines of 21 + 9 + 2 bytes.
std::vector<std::uint8_t> Result(std::uint8_t count, std::uint8_t mode, std::int32_t players)
{
    std::vector<std::uint8_t> bytes = {count, 0, 2, mode, 3, 0xFF, 1, 1, 4, 30, 0, 0, 3, 20, 0};
    for (std::int32_t i = 0; i < players; ++i) {
        std::vector<std::uint8_t> line(32, 0);
        line[0] = static_cast<std::uint8_t>('a' + i);
        line[20] = static_cast<std::uint8_t>(10 + i);
        line[21] = static_cast<std::uint8_t>(i);
        line[23] = 0x40;
        line[30] = static_cast<std::uint8_t>(i);
        line[31] = 3;
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::vector<std::uint8_t>> seeds = {Result(4, 4, 4), Result(3, 0, 3), Result(255, 2, 12),
                                                          Result(6, 0, 1)};
    return gametest::WriteSeedFiles(folder, "result", seeds) ? 0 : 1;
}
