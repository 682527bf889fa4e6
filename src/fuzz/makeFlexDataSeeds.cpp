// Writes saved store catalogues ("flex.data" files under the fuzz target's
// seed pair) as the starting corpus of the saved catalogue's fuzz target.
#include <string>
#include <vector>

#include "progression/LocalStoreMP.h"
#include "support/SeedFile.h"
#include "support/StoreFixtures.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    bool ok = true;
    int n = 0;
    for (const std::string& text : gametest::SeedCatalogues())
        ok &= gametest::WriteSeedFile(folder, "flex" + std::to_string(n++),
                                      LocalStoreMP::EncodeSaved(text, 0x01020304u, 0x0A0B0C0Du));
    return ok ? 0 : 1;
}
