// Writes transitions files (one-handed pairs, wildcards, empty transitions,
// a cut file) as the starting corpus of the transitions fuzz target.
#include <sys/stat.h>

#include <string>

#include "support/LevelKitAnimations.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    ::mkdir(folder.c_str(), 0755);
    const gametest::Bytes pairs = gametest::BuildTransitionsFile({{"a", "b", "t"}, {"c", "a", "t"}, {"b", "a", "t"}});
    bool ok = gametest::WriteSeedFile(folder, "one_handed", pairs);
    ok &= gametest::WriteSeedFile(folder, "wildcards", gametest::BuildTransitionsFile({{"*", "b*", "t"}}));
    ok &= gametest::WriteSeedFile(folder, "no_transition",
                                  gametest::BuildTransitionsFile({{"a", "b", "", 0}, {"b", "a", "", -2}}));
    ok &= gametest::WriteSeedFile(folder, "cut", gametest::Bytes(pairs.begin(), pairs.end() - 5));
    return ok ? 0 : 1;
}
