/*
 * Selects objects of one type id; unlike IterationConditionIsCharacter it accepts a single type.
 */
#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

class IterationConditionType final : public IterationCondition
{
public:
    explicit IterationConditionType(std::int32_t type) : m_type(type) {}
    bool Matches(GameObject* object) override;

    std::int32_t m_type;
};
