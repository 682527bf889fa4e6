// Reads arbitrary bytes as the achievements' block of a settings record,
// over a table of 49 trophies: the first byte chooses the record's version
// (even: the current one, whose tail of 12 bytes must follow the block; odd:
// the old one without the last three trophies), the rest is the record from
// the block on. A block the bytes cannot hold is refused and changes
// nothing; one that is read leaves every trophy locked or unlocked and
// never reads past the record.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "progression/AchievementsManager.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "support/TrophyTable.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    static const bool loaded = gametest::LoadTrophies();
    Check(loaded);
    AchievementsManager& manager = *AchievementsManager::singleton();
    const bool old = (data[0] & 1) != 0;
    const std::int32_t version = old ? AchievementsManager::kOldRecordVersion : 102;
    const std::int32_t tail = old ? 0 : 12;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
    DataStream in(&buffer, 0);
    const std::int32_t tally = manager.GetTally();
    const bool read = manager.Load(in, version, tail);
    const std::int32_t block = manager.GetBlockSize(version);
    Check(read == (static_cast<std::int64_t>(bytes.size()) >= block + tail));
    if (read)
        Check(in.Tell() == block);
    else
        Check(in.Tell() == 0 && manager.GetTally() == tally);
    for (std::int32_t i = 0; i < manager.GetTrophyCount(); ++i)
        Check(manager.GetTrophy(i)->unlocked == 0 || manager.GetTrophy(i)->unlocked == 1);
    if (old && read)
        for (std::int32_t i = manager.GetTrophyCount() - AchievementsManager::kExtraTrophiesLate;
             i < manager.GetTrophyCount(); ++i)
            Check(!manager.IsTrophyUnlocked(i));
    return 0;
}
