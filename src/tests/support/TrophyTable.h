#pragma once

// A trophy table for the achievements' tests and fuzz targets: trophy i has
// id 100 + i, external id 200 + i, name 300 + i and description 400 + i,
// all locked. LoadTrophies gives it to the achievements manager's instance.

#include <cstdint>
#include <vector>

#include "contentkit/ChallengeTableWriter.h"
#include "progression/AchievementsManager.h"
#include "records/RecordReader.h"

namespace gametest {

inline std::vector<contentkit::TrophySource> Trophies(std::int32_t count = AchievementsManager::kMinTrophies)
{
    std::vector<contentkit::TrophySource> trophies(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::int32_t i = 0; i < count; ++i) {
        contentkit::TrophySource& trophy = trophies[static_cast<std::size_t>(i)];
        trophy.id = 100 + i;
        trophy.externalId = 200 + i;
        trophy.name = 300 + i;
        trophy.description = 400 + i;
    }
    return trophies;
}

inline bool LoadTrophies(std::int32_t count = AchievementsManager::kMinTrophies)
{
    const std::vector<std::uint8_t> bytes = contentkit::BuildTrophyRecords(Trophies(count));
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return AchievementsManager::singleton()->Read(in);
}

} // namespace gametest
