/*
 * Selects objects of a single metatype given at construction; IterationConditionMetatypes takes a
 * list instead.
 */
#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

class IterationConditionMetatype final : public IterationCondition
{
public:
    explicit IterationConditionMetatype(std::int32_t metatype) : m_metatype(metatype) {}
    bool Matches(GameObject* object) override;

    std::int32_t m_metatype;
};
