// Writes achievements' blocks of a 49-trophy table behind their version
// byte, as the starting corpus of the achievement-block fuzz target: a
// current block with its tail, an old one without the last three trophies,
// and one cut short.

#include <string>
#include <vector>

#include "progression/AchievementsManager.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "support/SeedFile.h"
#include "support/TrophyTable.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    if (!gametest::LoadTrophies())
        return 1;
    AchievementsManager& manager = *AchievementsManager::singleton();
    manager.UnlockTrophy(0);
    manager.UnlockTrophy(48);
    manager.AddTally();
    manager.AddModeCount(false);
    manager.SetMissionFlagD();
    BufferStream buffer(BufferStream::kWrite, 4096, nullptr);
    DataStream out(&buffer, 0);
    manager.Save(out);
    const std::int32_t size = out.Tell();
    const auto* start = buffer.GetBuffer();
    std::vector<std::uint8_t> block(start, start + size);
    std::vector<std::uint8_t> current = block;
    current.insert(current.end(), 12, 0);
    bool ok = gametest::WriteSeedFile(folder, "current", current, 0);
    std::vector<std::uint8_t> old(block.begin(), block.end() - 22 - 12);
    old.insert(old.end(), block.end() - 22, block.end());
    ok &= gametest::WriteSeedFile(folder, "old", old, 1);
    ok &= gametest::WriteSeedFile(folder, "short", std::vector<std::uint8_t>(block.begin(), block.begin() + 100), 0);
    AchievementsManager::DestroyInstance();
    return ok ? 0 : 1;
}
