// Writes store catalogue texts as the starting corpus of the catalogue fuzz
// target.
#include <string>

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
        ok &= gametest::WriteSeedFile(folder, "catalogue" + std::to_string(n++), static_cast<const void*>(text.data()), text.size());
    return ok ? 0 : 1;
}
