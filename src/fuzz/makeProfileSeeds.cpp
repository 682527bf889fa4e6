// Writes performance profile files (the wanted record after another, alone,
// with an empty name, and with a damaged size) as the starting corpus of the
// profile fuzz target.

#include <cstdio>
#include <string>
#include <vector>

#include "support/SeedFile.h"
#include "support/ProfileFixtures.h"

namespace {

gametest::ProfileRecord Record(const char* name)
{
    gametest::ProfileRecord r;
    r.name = name;
    for (int i = 0; i < 6; ++i)
        r.values[i] = 0x8000 * (i + 1);
    for (int i = 0; i < 7; ++i)
        r.integers[i] = i;
    for (int i = 0; i < 41; i += 2)
        r.flags[i] = 1;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    gametest::ProfileRecord damaged = Record("Generation0");
    damaged.sizeError = 40;
    bool ok = gametest::WriteSeedFile(folder, "second", gametest::ProfilesFile({Record("Generation0"), Record("Generation1")}));
    ok &= gametest::WriteSeedFile(folder, "alone", gametest::ProfilesFile({Record("Generation1")}));
    ok &= gametest::WriteSeedFile(folder, "unnamed", gametest::ProfilesFile({Record("")}));
    ok &= gametest::WriteSeedFile(folder, "damaged", gametest::ProfilesFile({damaged, Record("Generation1")}));
    return ok ? 0 : 1;
}
