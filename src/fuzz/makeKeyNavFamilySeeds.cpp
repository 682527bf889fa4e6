// Writes the starting corpus of the key-navigation family's fuzz target:
// the lobby row walked right and back with a select, a frame tick over a
// hidden button, a focus put past the row before a select, and the pause
// row refocused with the movie taken off the top.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    // Key steps are (0, handler, role-table index); 2 flips a clip, 5 sets
    // a frame, 6 puts a focus anywhere, 7 toggles the top movie.
    const std::vector<std::vector<std::uint8_t>> seeds = {
        {0, 0, 6, 0, 0, 6, 0, 0, 8, 0, 0, 10},
        {2, 3, 0, 0, 23, 5, 1, 50, 0, 0, 0, 0, 0, 0, 23},
        {6, 0, 1, 9, 0, 0, 0, 2, 0, 0, 0, 0, 0, 8, 0, 0, 23},
        {6, 5, 0, 4, 0, 5, 0, 7, 0, 5, 0, 7, 0, 1, 0xFF, 0x7F, 0, 0, 0},
        {4, 11, 1, 0, 4, 11, 0, 1, 3, 6, 0, 1, 6, 0, 1, 8, 0, 2, 0},
        // The shop's selected row put at the top of the 32-bit range with
        // a matching length before a down and a tick; the specialisation
        // grid walked down and right with a tick; the armory's guns panel
        // hidden before a next.
        {4, 0x8D, 0, 2, 4, 0xFF, 0xFF, 0xFF, 0x7F, 4, 0x8D, 0, 1, 4, 0xFF, 0xFF, 0xFF, 0x7F, 0, 11, 2, 0, 11, 23},
        {0, 13, 2, 0, 13, 2, 0, 13, 6, 0, 13, 23, 0, 14, 2, 0, 14, 23},
        {2, 0x84, 0, 12, 14, 0, 12, 23},
    };
    for (std::size_t i = 0; i < seeds.size(); ++i)
        if (!gametest::WriteSeedFile(folder, "seed" + std::to_string(i), seeds[i].data(), seeds[i].size(), -1))
            return 1;
    return 0;
}
