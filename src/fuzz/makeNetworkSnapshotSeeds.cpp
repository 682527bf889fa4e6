// Writes snapshot blocks (for each receiver, whole and cut short) as the
// starting corpus of the network snapshot fuzz target.

#include <cstdint>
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
    // Receivers 0 to 3 on the server, 4 to 7 the same on a client.
    for (int receiver = 0; receiver < 8; ++receiver) {
        const std::string name = "receiver" + std::to_string(receiver);
        ok &= gametest::WriteSeedFile(folder, name + "_owned", owned, receiver);
        ok &= gametest::WriteSeedFile(folder, name + "_far", far, receiver);
        ok &= gametest::WriteSeedFile(folder, name + "_cut", owned.data(), 5, receiver);
        // A character's whole record: health 70 with the attacker in slot 2,
        // weapon 1 with the flash bit, damage type 3, the crouch bit, a yaw.
        const std::uint8_t character[] = {0x10, 0x00, 0x20, 0x00, 70, 2 << 3, 0x21, 3 << 4, 0x40, 128};
        ok &= gametest::WriteSeedFile(folder, name + "_character", character, sizeof(character), receiver);
    }
    return ok ? 0 : 1;
}
