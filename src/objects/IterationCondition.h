#pragma once

#include <cstdint>

class GameObject;

// A predicate over level objects, usually a local object of the caller. A
// condition may own a cache in one list (BuildConditionCache): the list then
// walks the cache's snapshot instead of testing objects. A condition that got
// a cache id keeps it and must not be used with another list.
class IterationCondition
{
public:
    virtual bool Matches(GameObject* object) = 0;

    // The cache table entry of the condition, -1 for none.
    std::int32_t m_cacheId = -1;
    // The position reached in the cache during an iteration.
    std::int32_t m_cursor = 0;

protected:
    IterationCondition() = default;
    ~IterationCondition() = default;
    IterationCondition(const IterationCondition&) = default;
    IterationCondition& operator=(const IterationCondition&) = default;
};
