// Writes checkpoint files (checkpoint records of 0, 3 and 8 slots, a mission
// start, another chapter's record, another version and a cut record) as the
// starting corpus of the checkpoint fuzz target.

#include <string>
#include <vector>

#include "support/LevelKitCheckPoint.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    bool ok = true;
    for (std::int32_t slots : {0, 3, 8})
        ok &= gametest::WriteSeedFile(folder, "checkpoint" + std::to_string(slots),
                                      gametest::SampleCheckPointRecord(slots).ToBytes());
    ok &= gametest::WriteSeedFile(folder, "mission_start", gametest::SampleCheckPointRecord(5, -1).ToBytes());
    CheckPointRecord other = gametest::SampleCheckPointRecord(2);
    other.chapter = 0;
    ok &= gametest::WriteSeedFile(folder, "other_chapter", other.ToBytes());
    CheckPointRecord older = gametest::SampleCheckPointRecord(2);
    older.version = 16;
    ok &= gametest::WriteSeedFile(folder, "other_version", older.ToBytes());
    std::vector<std::uint8_t> cut = gametest::SampleCheckPointRecord(4).ToBytes();
    cut.resize(cut.size() / 2);
    ok &= gametest::WriteSeedFile(folder, "cut", cut);
    return ok ? 0 : 1;
}
