#pragma once

#include "vantle/core/array.h"

#include <cstdint>

namespace vantle {

// One object a nesting level of calls, kept from one call at that level to
// the next instead of being made and freed by every call; all of them are
// freed when the outermost call returns, so nothing stays allocated between
// entries. A call enters to take its level's slot (null the first time, or
// after the last call there gave its object up) and leaves when it ends.
template <class T>
class NestingPool
{
public:
    // The level the entering call takes.
    std::int32_t Enter()
    {
        if (m_open == m_slots.size())
            m_slots.push_back(nullptr);
        return m_open++;
    }
    T*& Slot(std::int32_t level) { return m_slots[level]; }
    void Leave()
    {
        if (--m_open > 0)
            return;
        for (T* left : m_slots)
            delete left;
        m_slots.clear();
    }

private:
    array<T*> m_slots;
    std::int32_t m_open = 0;
};

} // namespace vantle
