#include "tymp_rwlock.h"

#include "tymp_utils.h"

namespace tymp {
void RWLock::ReadLock()
{
    m_guard.Lock();
    while (m_writer != 0) {
        m_guard.Unlock();
        SleepMs(1);
        m_guard.Lock();
    }
    ++m_readers;
    m_guard.Unlock();
}

void RWLock::ReadUnlock()
{
    m_guard.Lock();
    --m_readers;
    m_guard.Unlock();
}

void RWLock::WriteLock()
{
    m_guard.Lock();
    while (m_writer != 0 || m_readers != 0) {
        m_guard.Unlock();
        SleepMs(1);
        m_guard.Lock();
    }
    m_writer = 1;
    m_guard.Unlock();
}

void RWLock::WriteUnlock()
{
    m_guard.Lock();
    --m_writer;
    m_guard.Unlock();
}

std::int32_t RWLock::GetReaders()
{
    m_guard.Lock();
    std::int32_t readers = m_readers;
    m_guard.Unlock();
    return readers;
}

std::int32_t RWLock::GetWriter()
{
    m_guard.Lock();
    std::int32_t writer = m_writer;
    m_guard.Unlock();
    return writer;
}
}
