#pragma once

#include <cstdint>
#include <string>

#include "standin/CallLog.h"

// Stand-in for a model's level-of-detail selector: its level count and
// current level (set by tests) and the switch to a level (recorded).
class LODSelector
{
public:
    std::int32_t GetLevelCount() const { return levelCount; }
    std::int32_t GetLevel() const { return level; }
    void SetLevel(std::int32_t value)
    {
        CallLog::Record("LODSelector::SetLevel " + std::to_string(value));
        level = value;
    }

    std::int32_t levelCount = 1;
    std::int32_t level = 0;
};
