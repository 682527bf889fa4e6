/*
 * Selects objects by m_initialFlags, a separate field from the m_flags that IterationConditionFlag
 * tests.
 */
#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

// m_initialFlags shares a bit with mask.
class IterationConditionInitialFlag final : public IterationCondition
{
public:
    explicit IterationConditionInitialFlag(std::uint32_t mask) : m_mask(mask) {}
    bool Matches(GameObject* object) override;

    std::uint32_t m_mask;
};
