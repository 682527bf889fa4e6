/*
 * Selects objects by the identity of their owner; the stored pointer is compared, not
 * dereferenced.
 */
#pragma once

#include <cstdint>

#include "objects/IterationCondition.h"

class IterationConditionOwner final : public IterationCondition
{
public:
    explicit IterationConditionOwner(GameObject* owner) : m_owner(owner) {}
    bool Matches(GameObject* object) override;

    GameObject* m_owner;
};
