#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

// m_flags shares a bit with mask.
class IterationConditionFlag final : public IterationCondition
{
public:
    explicit IterationConditionFlag(std::uint32_t mask) : m_mask(mask) {}
    bool Matches(GameObject* object) override;

    std::uint32_t m_mask;
};
