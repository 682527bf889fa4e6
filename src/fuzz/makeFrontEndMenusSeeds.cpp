// Writes the starting corpus of the front-end menus' fuzz target: the
// multiplayer start menu walked down, up and up with a tick; the campaign
// page with its continue button hidden; the military support grid walked
// and ticked over a NaN alpha and a huge choice; the difficulty menu with
// its last button's "disabled" a string; the loading screen's keys with the
// loading movie taken away.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    // Key steps are (0, handler, role-table index): handlers 0 to 5 are the
    // multiplayer start, campaign, lobby play, loading screen, military
    // support and difficulty menus; role indexes 0 up, 2 down, 4 left, 6
    // right, 8 select, 10 back (87), 11 back (123), 23 the frame tick.
    const std::vector<std::vector<std::uint8_t>> seeds = {
        {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 23, 0, 0, 8},
        {2, 5, 0, 1, 2, 0, 1, 4, 0, 1, 23, 0, 1, 8},
        {4, 11, 1, 0, 4, 8, 0, 4, 0xFF, 0xFF, 0xFF, 0x7F, 0, 4, 2, 0, 4, 6, 0, 4, 23, 0, 4, 8},
        {4, 14, 2, 3, 0, 5, 0, 0, 5, 6, 0, 5, 8, 0, 5, 23},
        {0, 3, 8, 0, 3, 23, 7, 1, 0, 3, 11, 0, 3, 23, 0, 3, 22},
    };
    for (std::size_t i = 0; i < seeds.size(); ++i)
        if (!gametest::WriteSeedFile(folder, "seed" + std::to_string(i), seeds[i].data(), seeds[i].size(), -1))
            return 1;
    return 0;
}
