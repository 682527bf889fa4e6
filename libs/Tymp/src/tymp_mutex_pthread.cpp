/*
 * Wraps a recursive pthread mutex, so the thread holding it may lock it again and must unlock it
 * as many times; with m_mutex null, Lock and Unlock do nothing and TryLock reports success.
 */
#include "tymp_mutex.h"

#include "tymp_memory.h"

#include <new>

namespace tymp {
Mutex::Mutex()
{
    void* block = TYMP_ALLOC(sizeof(pthread_mutex_t), "Mutex");
    if (!block)
        return;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    m_mutex = new (block) pthread_mutex_t;
    if (pthread_mutex_init(m_mutex, &attributes) != 0) {
        TympFree(block);
        // The null pointer also keeps the destructor from destroying a mutex that was not
        // initialised.
        m_mutex = nullptr;
    }
    pthread_mutexattr_destroy(&attributes);
}

Mutex::~Mutex()
{
    if (!m_mutex)
        return;
    pthread_mutex_destroy(m_mutex);
    TympFree(m_mutex);
    m_mutex = nullptr;
}

void Mutex::Lock()
{
    if (m_mutex)
        pthread_mutex_lock(m_mutex);
}

void Mutex::Unlock()
{
    if (m_mutex)
        pthread_mutex_unlock(m_mutex);
}

bool Mutex::TryLock()
{
    return !m_mutex || pthread_mutex_trylock(m_mutex) == 0;
}
}
