/*
 * Keeps the handle count of an engine object, taking the object's mutex for reading as well as for
 * changes.
 */
#include "tymp_handlable.h"

#include "tymp_scoped_lock.h"

namespace tymp {
void Handlable::AddHandleRef()
{
    ScopedLock lock(&m_mutex);
    ++m_handleCount;
}

void Handlable::RemoveHandleRef()
{
    ScopedLock lock(&m_mutex);
    if (m_handleCount > 0)
        --m_handleCount;
}

std::int32_t Handlable::GetHandleCount()
{
    ScopedLock lock(&m_mutex);
    return m_handleCount;
}
}
