#include "webmoor/Mutex.h"

#include "webmoor/ExternalAlloc.h"

#include "brum/Mutex.h"

namespace webmoor {

Mutex::Mutex() : m_mutex(ExternalAlloc::New<brum::Mutex>(0)) {}

Mutex::~Mutex()
{
    ExternalAlloc::Delete(m_mutex);
    m_mutex = nullptr;
}

void Mutex::Lock()
{
    if (m_mutex)
        m_mutex->Lock();
}

void Mutex::Unlock()
{
    if (m_mutex)
        m_mutex->Unlock();
}

bool Mutex::TryLock()
{
    return m_mutex ? m_mutex->TryLock() : true;
}

} // namespace webmoor
