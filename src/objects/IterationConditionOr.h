#pragma once

#include <cstdint>

#include "objects/IterationConditionGroup.h"

// Some sub-condition matches, tested in order up to the first that does
// (false with none).
class IterationConditionOr final : public IterationConditionGroup<12>
{
public:
    bool Matches(GameObject* object) override;
};
