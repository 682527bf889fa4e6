// Writes stored tables of contents (empty, one save, five saves, a member
// without its fields) as the starting corpus of the table's fuzz target.
#include <string>

#include "profile/SaveGameManager.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    using savemanager::SaveGameManager;
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const char* const tables[] = {
        "{\"TOC\":null}",
        "{\"TOC\":{\"key1\":{\"Description\":\"AKW save\",\"TallisFileKey\":\"key1\",\"Date\":\"1700000000\","
        "\"VantorelUID\":\"AAECAwQFBgcICQoLDA0ODw==\"}}}",
        "{\"TOC\":{\"key1\":{\"Date\":\"5\"},\"key2\":{\"Date\":\"3\"},\"key3\":{\"Date\":\"3\"},"
        "\"key4\":{\"Date\":\"9x\"},\"key5\":{}}}",
        "{\"TOC\":{\"other\":7,\"key2\":[]}}",
    };
    bool ok = true;
    int n = 0;
    for (const char* table : tables) {
        Json::Value value;
        std::string stored;
        ok &= webmoor::ParseJson(table, value) == 0 && SaveGameManager::EncodeTOC(value, stored) == 0;
        ok &= gametest::WriteSeedFile(folder, "toc" + std::to_string(n++), stored);
    }
    return ok ? 0 : 1;
}
