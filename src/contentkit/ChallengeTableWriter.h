#pragma once

#include <cstdint>
#include <vector>

#include "contentkit/RecordWriter.h"

namespace contentkit {

// The unlock-condition, challenge and trophy tables as the game reads them:
// a record count, then each record's 32-bit fields in file order.

// A challenge level (resource 6333).
struct ChallengeSource
{
    std::int32_t category = 0;
    std::int32_t condition = 0;
    std::int32_t credits = 0;
    std::int32_t imageId = 0;
    std::int32_t title = 1;
    std::int32_t targetValue = 0;
    std::int32_t xp = 0;
};

// A trophy (resource 6358).
struct TrophySource
{
    std::int32_t reserved = 0;
    std::int32_t description = -1;
    std::int32_t name = 0;
    std::int32_t externalId = 0;
    std::int32_t id = 0;
    std::int32_t unlocked = 0;
};

// The unlock conditions' texts (6349), record i for condition i.
Bytes BuildUnlockConditionRecords(const std::vector<std::int32_t>& texts);
// The challenge categories' names (6332).
Bytes BuildChallengeCategoryRecords(const std::vector<std::int32_t>& names);
Bytes BuildChallengeRecords(const std::vector<ChallengeSource>& levels);
Bytes BuildTrophyRecords(const std::vector<TrophySource>& trophies);

} // namespace contentkit
