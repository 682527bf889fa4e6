// Writes the starting corpus of the match-flow fuzz target: each menu
// walked and worked with a frame tick; the custom games' list given a
// length at the top of the 32-bit range with its item clips hidden before
// a down and an up; the report's entry put at the 32-bit limits before the
// paging keys; the headquarters' back under each lobby navigation mode; the
// match lobby ticked over each loading-screen choice.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    // Handler bytes: 0 play page, 1 and 2 loadouts, 3 armory in a match,
    // 4 match lobby, 5 custom games, 6 headquarters, 7 playlists, 8 report,
    // 9 debriefing. Key steps are (0, handler, role-table index): 0 up, 2
    // down, 4 left, 6 right, 8 select, 10 back, 12 previous, 14 next, 23
    // the frame tick. 2 flips a clip (0x80 + n: custom-games item n), 4
    // writes a member (clip, member 0 "dataLength" 1 "value" 2 "_disabled",
    // value kind 2 the 32-bit top, 3 the bottom, 6 the next four bytes),
    // 7 switches (0 top movie, 1 Facebook, 2 loading screen, 3 page flags,
    // 4 the mode).
    const std::vector<std::vector<std::uint8_t>> seeds = {
        {0, 0, 2, 0, 0, 6, 0, 0, 8, 0, 0, 23, 0, 0, 10},
        {0, 1, 6, 0, 1, 6, 0, 1, 2, 0, 1, 0, 0, 2, 2, 0, 2, 14, 0, 1, 23, 0, 1, 10, 0, 3, 8, 0, 3, 23},
        {0, 4, 2, 0, 4, 2, 0, 4, 23, 7, 2, 0, 4, 23, 7, 2, 0, 4, 23, 0, 4, 0, 0, 4, 8},
        {4, 12, 0, 2, 0x81, 2, 0x82, 2, 0x83, 2, 0x84, 2, 0x85, 2, 0x86, 2, 0x87, 0, 5, 2, 0, 5, 2, 0, 5, 0, 0, 5,
         23, 4, 12, 0, 6, 0xFF, 0xFF, 0xFF, 0x7F, 0, 5, 2, 0, 5, 0},
        {0, 5, 2, 0, 5, 2, 0, 5, 6, 0, 5, 4, 0, 5, 8, 4, 12, 0, 6, 0, 0, 0, 0, 0, 5, 23},
        {4, 16, 2, 5, 1, 0, 6, 6, 0, 6, 2, 0, 6, 23, 0, 6, 23, 7, 4, 6, 1, 0, 0, 0, 7, 3, 0, 6, 10},
        {0, 7, 2, 0, 7, 2, 0, 7, 2, 0, 7, 8, 0, 7, 6, 0, 7, 23, 0, 7, 4, 0, 7, 10},
        {4, 21, 1, 2, 0, 8, 6, 0, 8, 14, 4, 21, 1, 3, 0, 8, 12, 0, 8, 4, 7, 1, 0, 8, 0, 0, 8, 6, 0, 8, 8},
        {0, 9, 0, 0, 9, 2, 0, 9, 4, 7, 1, 0, 9, 4, 0, 9, 23, 0, 9, 8, 0, 9, 10},
    };
    for (std::size_t i = 0; i < seeds.size(); ++i)
        if (!gametest::WriteSeedFile(folder, "seed" + std::to_string(i), seeds[i].data(), seeds[i].size(), -1))
            return 1;
    return 0;
}
