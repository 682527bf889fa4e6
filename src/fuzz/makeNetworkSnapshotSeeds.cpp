// Writes snapshot blocks (for each receiver, whole and cut short) as the
// starting corpus of the network snapshot fuzz target.

#include <string>

#include "support/LevelKitNetwork.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const gametest::SnapshotBlock owned = gametest::BuildSnapshot(-1200, 3000, 16, 300, 2);
    const gametest::SnapshotBlock far = gametest::BuildSnapshot(32767, -32768, 63, 1023, 12);
    bool ok = true;
    for (int receiver = 0; receiver < 3; ++receiver) {
        const std::string name = "receiver" + std::to_string(receiver);
        ok &= gametest::WriteSeedFile(folder, name + "_owned", owned, receiver);
        ok &= gametest::WriteSeedFile(folder, name + "_far", far, receiver);
        ok &= gametest::WriteSeedFile(folder, name + "_cut", owned.data(), 5, receiver);
    }
    return ok ? 0 : 1;
}
