#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

// The sub-condition slots of the And and Or kinds: up to Slots conditions,
// tested in the order they were added.
template <std::int32_t Slots>
class IterationConditionGroup : public IterationCondition
{
public:
    static constexpr std::int32_t kMaxConditions = Slots;

    // False, adding nothing, when the slots are full or condition is null.
    bool Add(IterationCondition* condition)
    {
        if (!condition || m_count >= kMaxConditions)
            return false;
        m_conditions[m_count++] = condition;
        return true;
    }

    IterationCondition* m_conditions[Slots] = {};
    std::int32_t m_count = 0;
};
