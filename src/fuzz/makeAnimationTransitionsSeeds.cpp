// Writes transitions files (one-handed pairs, wildcards, empty transitions,
// a cut file) as the starting corpus of the transitions fuzz target.

#include <string>

#include "support/LevelKitAnimations.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const gametest::Bytes pairs = gametest::BuildTransitionsFile({{"a", "b", "t"}, {"c", "a", "t"}, {"b", "a", "t"}});
    bool ok = gametest::WriteSeedFile(folder, "one_handed", pairs);
    ok &= gametest::WriteSeedFile(folder, "wildcards", gametest::BuildTransitionsFile({{"*", "b*", "t"}}));
    ok &= gametest::WriteSeedFile(folder, "no_transition",
                                  gametest::BuildTransitionsFile({{"a", "b", "", 0}, {"b", "a", "", -2}}));
    ok &= gametest::WriteSeedFile(folder, "cut", gametest::Bytes(pairs.begin(), pairs.end() - 5));
    return ok ? 0 : 1;
}
