// Writes reverb preset banks (the game's four presets, none, one with values
// outside 0..1, and one cut inside its last program) as the starting corpus of
// the reverb bank fuzz target.

#include <string>
#include <vector>

#include "support/ReverbBankWriter.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::uint8_t> game = gametest::FxbBankBytes(gametest::GameReverbPrograms());
    const std::vector<std::uint8_t> empty = gametest::FxbBankBytes({});
    const std::vector<std::uint8_t> odd =
        gametest::FxbBankBytes({{"big", {2, -1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0}}});
    const std::vector<std::uint8_t> cut(game.begin(), game.end() - 30);
    bool ok = gametest::WriteSeedFile(folder, "game", game);
    ok &= gametest::WriteSeedFile(folder, "empty", empty);
    ok &= gametest::WriteSeedFile(folder, "odd", odd);
    ok &= gametest::WriteSeedFile(folder, "cut", cut);
    return ok ? 0 : 1;
}
