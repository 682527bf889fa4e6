/*
 * Admits many readers or one writing thread. A mutex guards the counts, and waiting readers and
 * writers each have a condition on it. The writing thread may nest write locks and take read locks
 * inside them.
 */
#include "brum/ScopedLock.h"
#include "brum/ReadWriteMutexLock.h"

namespace brum {

namespace {
using Guard = ScopedLock<Mutex>;
}

ReadWriteMutexLock::ReadWriteMutexLock()
    : m_mutex(0), m_readers(&m_mutex), m_writers(&m_mutex), m_readerCount(0), m_writeDepth(0),
      m_hasWriter(false), m_writer()
{
}

bool ReadWriteMutexLock::IsWriter() const
{
    // The flag is needed because pthread_t has no portable value for "no thread".
    return m_hasWriter && pthread_equal(m_writer, pthread_self());
}

bool ReadWriteMutexLock::ReadLock(std::uint32_t timeoutMs)
{
    Guard guard(m_mutex);
    if (!IsWriter()) {
        // Another thread may get in first after a wake-up, so the state is tested again; each wait
        // gets the full timeoutMs.
        while (m_writeDepth != 0) {
            if (!m_readers.Wait(timeoutMs))
                return false;
        }
    }
    ++m_readerCount;
    return true;
}

bool ReadWriteMutexLock::TryReadLock()
{
    Guard guard(m_mutex);
    if (!IsWriter() && m_writeDepth != 0)
        return false;
    ++m_readerCount;
    return true;
}

bool ReadWriteMutexLock::ReadUnlock()
{
    Guard guard(m_mutex);
    // When the writer drops a nested read lock the depth is not zero, and the wake-up is left to
    // WriteUnlock.
    if (m_readerCount > 0 && --m_readerCount == 0 && m_writeDepth == 0)
        m_writers.Notify();
    return true;
}

bool ReadWriteMutexLock::WriteLock(std::uint32_t timeoutMs)
{
    Guard guard(m_mutex);
    if (IsWriter()) {
        ++m_writeDepth;
        return true;
    }
    for (;;) {
        if (m_readerCount == 0 && m_writeDepth == 0) {
            m_writer = pthread_self();
            m_hasWriter = true;
            ++m_writeDepth;
            return true;
        }
        if (!m_writers.Wait(timeoutMs))
            return false;
    }
}

bool ReadWriteMutexLock::TryWriteLock()
{
    Guard guard(m_mutex);
    if (IsWriter()) {
        ++m_writeDepth;
        return true;
    }
    if (m_readerCount != 0 || m_writeDepth != 0)
        return false;
    m_writer = pthread_self();
    m_hasWriter = true;
    ++m_writeDepth;
    return true;
}

bool ReadWriteMutexLock::WriteUnlock()
{
    Guard guard(m_mutex);
    if (m_writeDepth > 0 && --m_writeDepth == 0) {
        m_hasWriter = false;
        m_writer = pthread_t();
        // One writer is enough, as only one can enter; readers can all share.
        m_writers.Notify();
        m_readers.NotifyAll();
    }
    return true;
}

} // namespace brum
