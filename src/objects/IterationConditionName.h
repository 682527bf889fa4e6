#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

// The name equals name (case-sensitive); never an object without a name.
class IterationConditionName final : public IterationCondition
{
public:
    explicit IterationConditionName(const char* name) : m_name(name) {}
    bool Matches(GameObject* object) override;

    const char* m_name;
};
