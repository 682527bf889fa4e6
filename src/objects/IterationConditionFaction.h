#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

// A Character or Vehicle whose character record has this faction.
class IterationConditionFaction final : public IterationCondition
{
public:
    explicit IterationConditionFaction(std::int32_t faction) : m_faction(faction) {}
    bool Matches(GameObject* object) override;

    std::int32_t m_faction;
};
