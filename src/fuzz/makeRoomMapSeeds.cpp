// Writes room-map sections (two stacked rooms over one cell, a row with gaps,
// a map of blocks whose grid splits into leaves of several sizes, and one
// cut inside its grid) as the starting corpus of the room map fuzz target.

#include <string>
#include <vector>

#include "support/LevelKitRoomMap.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    bool ok = true;
    const std::vector<std::uint8_t> blocks = gametest::RoomMapBytes(gametest::BlocksMap());
    ok &= gametest::WriteSeedFile(folder, "stacked", gametest::RoomMapBytes(gametest::StackedRoomsMap()));
    ok &= gametest::WriteSeedFile(folder, "gapped", gametest::RoomMapBytes(gametest::GappedRowMap()));
    ok &= gametest::WriteSeedFile(folder, "blocks", blocks);
    ok &= gametest::WriteSeedFile(folder, "cut", std::vector<std::uint8_t>(blocks.begin(), blocks.end() - 30));
    return ok ? 0 : 1;
}
