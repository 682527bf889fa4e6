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
        // The login menu's tick over a label whose colour is NaN, the social
        // panel walked to the feed and the information menu's back button.
        {5, 0xF7, 1, 0, 0, 0, 4, 0xF7, 1, 0, 0, 16, 23, 0, 16, 8, 0, 16, 23, 0, 14, 14, 0, 14, 14, 0, 14, 23, 0, 18, 0, 0, 18, 23},
    };
    for (std::size_t i = 0; i < seeds.size(); ++i)
        if (!gametest::WriteSeedFile(folder, "seed" + std::to_string(i), seeds[i].data(), seeds[i].size(), -1))
            return 1;
    return 0;
}
