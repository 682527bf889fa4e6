#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

// The name begins with prefix, case ignored; never an object without a name.
class IterationConditionPrefix final : public IterationCondition
{
public:
    explicit IterationConditionPrefix(const char* prefix);
    bool Matches(GameObject* object) override;

    const char* m_prefix;
    std::int32_t m_length;
};
