#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

// A Character or Vehicle (types 8 and 9).
class IterationConditionIsCharacter final : public IterationCondition
{
public:
    bool Matches(GameObject* object) override;
};
