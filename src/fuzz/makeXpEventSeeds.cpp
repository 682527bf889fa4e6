// Writes received player-experience entries (an award, a rank-up, an entry
// not marked valid, an unknown action, a challenge past the table, a full
// queue of 32 and a cut entry) as the starting corpus of the experience
// event fuzz target.

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::uint8_t> award = {3, 0, 0x2C, 0x01, 20, 0, 1, 0};
    const std::vector<std::uint8_t> rankUp = {255, 7, 0, 0, 0, 0, 1, 0};
    std::vector<std::uint8_t> mixed = award;
    for (const std::uint8_t byte :
         {3, 0, 9, 0, 9, 0, 0, 0, 200, 0, 9, 0, 9, 0, 1, 0, 40, 1, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0})
        mixed.push_back(byte);
    std::vector<std::uint8_t> full;
    for (std::int32_t i = 0; i < 32; ++i)
        for (const std::uint8_t byte : award)
            full.push_back(byte);
    const std::vector<std::uint8_t> cut(award.begin(), award.begin() + 5);
    bool ok = gametest::WriteSeedFile(folder, "award", award);
    ok &= gametest::WriteSeedFile(folder, "rank_up", rankUp);
    ok &= gametest::WriteSeedFile(folder, "mixed", mixed);
    ok &= gametest::WriteSeedFile(folder, "full", full);
    ok &= gametest::WriteSeedFile(folder, "cut", cut);
    return ok ? 0 : 1;
}
