// Writes perk sets' byte forms (the fuzz target's table size, others, cut
// short) as the starting corpus of the perk set's fuzz target.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::vector<std::uint8_t>> seeds = {
        {21, 0x80, 0x00, 0x08},
        {21, 0x12, 0x34, 0x56, 21, 0xFF, 0xFF, 0xF8},
        {20, 0xFF, 0xFF, 0xF0, 21, 0x01, 0x02, 0x03},
        {0xFF, 21, 0x00},
        {21, 0x80},
    };
    bool ok = true;
    int n = 0;
    for (const std::vector<std::uint8_t>& seed : seeds)
        ok &= gametest::WriteSeedFile(folder, "perks" + std::to_string(n++), seed);
    return ok ? 0 : 1;
}
