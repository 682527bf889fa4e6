/*
 * Clears, saves and restores the achievement block of the settings record. Write and Read take
 * progress, values and bytes in the same order, so a change to one must be made in the other.
 */
#include "standin/AchievementsManager.h"

#include "resources/DataStream.h"

void AchievementsManager::Init()
{
    CallLog::Record("AchievementsManager::Init");
    progress.assign(static_cast<std::size_t>(achievementCount > 0 ? achievementCount : 0), 0);
    for (std::int32_t& value : values)
        value = 0;
    for (std::uint8_t& byte : bytes)
        byte = 0;
}

void AchievementsManager::Write(DataStream& stream) const
{
    // Missing progress entries are written as 0, keeping the block's length fixed by
    // achievementCount.
    for (std::int32_t i = 0; i < achievementCount; ++i)
        stream.WriteInt(static_cast<std::size_t>(i) < progress.size() ? progress[static_cast<std::size_t>(i)] : 0);
    for (const std::int32_t value : values)
        stream.WriteInt(value);
    for (const std::uint8_t byte : bytes)
        stream.WriteU8(byte);
}

void AchievementsManager::Read(DataStream& stream)
{
    progress.assign(static_cast<std::size_t>(achievementCount > 0 ? achievementCount : 0), 0);
    std::size_t stored = progress.size();
    // With 6 achievements only 3 are read here; reading more would consume the values that follow.
    if (recordVersion == 100 && extraTrophiesCondition)
        stored = stored > kExtraTrophiesLate ? stored - kExtraTrophiesLate : 0;
    for (std::size_t i = 0; i < stored; ++i)
        progress[i] = stream.ReadInt();
    for (std::int32_t& value : values)
        value = stream.ReadInt();
    for (std::uint8_t& byte : bytes)
        byte = stream.ReadU8();
}
