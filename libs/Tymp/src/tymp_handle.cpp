/*
 * Counts object references through a callback that runs only while the handle reaches an engine.
 */
#include "tymp_handle.h"

#include "tymp_handlable.h"

namespace tymp {
TympEngineInternal* Handle::Engine() const
{
    return m_engine ? m_engine->load(std::memory_order_acquire) : nullptr;
}

void Handle::CountNew(CountFn count)
{
    if (!Engine())
        return;
    if (m_object)
        m_object->AddHandleRef();
    else
        Count(count, true);
}

void Handle::Count(CountFn count, bool add)
{
    if (TympEngineInternal* engine = Engine())
        count(*engine, *this, add);
}

void Handle::AssignCounted(const Handle& other, CountFn count)
{
    if (this == &other)
        return;
    // The callback is given this handle, so the old reference is dropped before the copy
    // overwrites what identifies it.
    Count(count, false);
    Handle::operator=(other);
    Count(count, true);
}
}
