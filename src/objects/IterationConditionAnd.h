#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

// Every sub-condition matches, tested in order up to the first that does not
// (true with none).
class IterationConditionAnd final : public IterationCondition
{
public:
    static constexpr std::int32_t kMaxConditions = 8;
    // False, adding nothing, when the slots are full or condition is null.
    bool Add(IterationCondition* condition);
    bool Matches(GameObject* object) override;

    IterationCondition* m_conditions[kMaxConditions] = {};
    std::int32_t m_count = 0;
};
