#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

// Some sub-condition matches, tested in order up to the first that does
// (false with none).
class IterationConditionOr final : public IterationCondition
{
public:
    static constexpr std::int32_t kMaxConditions = 12;
    // False, adding nothing, when the slots are full or condition is null.
    bool Add(IterationCondition* condition);
    bool Matches(GameObject* object) override;

    IterationCondition* m_conditions[kMaxConditions] = {};
    std::int32_t m_count = 0;
};
