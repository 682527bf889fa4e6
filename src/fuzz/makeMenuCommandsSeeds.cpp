// Writes command sequences as the starting corpus of the menu commands fuzz
// target: every row of the command table with a known argument, the stack
// rows in turn, the mission starts with and without digits, slider values
// out of range before the adjust commands, and a keyboard input closed by a
// frame.

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    // Positions: 1 PushMenu, 2 PopMenu, 3 PopAllAbove, 18 LoadLevel,
    // 50 AdjustMusicVolume, 61 showKeyboard; arguments: 1 menu_B, 3
    // keyboard, 12 level2, 16 email; member 0 the music slider, 7 the
    // keyboard's text control.
    const std::vector<std::vector<std::uint8_t>> seeds = {
        {1, 1, 1, 3, 3, 0, 2, 0},
        {18, 12, 18, 200, 4, 'x', 'y', 'z', '9', 18, 200, 3, '9', '9', '9'},
        {240, 0, 2, 2, 50, 0, 240, 0, 3, 50, 0, 240, 0, 4, 200, 3, 'b', 'a', 'd', 50, 0},
        {1, 3, 240, 7, 4, 5, 61, 16, 230, 230},
        {190, 3, 'A', 'B', 'C', 0, 220, 5, 'h', 'e', 'l', 'l', 'o', 200, 10, 'w', 'o', 'r', 'l', 'd', '|', 'x', 'y',
         'z', 'q'},
    };
    bool ok = true;
    int index = 0;
    for (const auto& seed : seeds)
        ok &= gametest::WriteSeedFile(folder, "commands" + std::to_string(index++), seed);
    // Every row once, with each of the known arguments in turn.
    for (std::uint8_t row = 0; row < 62; ++row) {
        const std::vector<std::uint8_t> seed = {row, static_cast<std::uint8_t>(row % 18), 230};
        ok &= gametest::WriteSeedFile(folder, "row" + std::to_string(row), seed);
    }
    return ok ? 0 : 1;
}
