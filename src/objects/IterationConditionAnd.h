#pragma once

#include <cstdint>

#include "objects/IterationConditionGroup.h"

// Every sub-condition matches, tested in order up to the first that does not
// (true with none).
class IterationConditionAnd final : public IterationConditionGroup<8>
{
public:
    bool Matches(GameObject* object) override;
};
