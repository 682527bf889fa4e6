#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

// The metatype is one of the first count entries of metatypes (never with a
// count of 0). The array is the caller's.
class IterationConditionMetatypes final : public IterationCondition
{
public:
    IterationConditionMetatypes(const std::int32_t* metatypes, std::int32_t count)
        : m_metatypes(metatypes), m_count(count)
    {
    }
    bool Matches(GameObject* object) override;

    const std::int32_t* m_metatypes;
    std::int32_t m_count;
};
