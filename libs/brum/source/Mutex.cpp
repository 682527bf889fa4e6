/*
 * Keeps a pthread mutex in its own heap block behind an opaque pointer. When the allocation or the
 * initialisation fails the pointer stays null, and callers learn of it from the calls: Lock and
 * Unlock return EINVAL, TryLock returns false.
 */
#include "brum/Mutex.h"

#include "Memory/CustomAlloc.h"

#include <pthread.h>

#include <cerrno>

namespace brum {

namespace {
pthread_mutex_t* Native(void* impl) { return static_cast<pthread_mutex_t*>(impl); }
}

Mutex::Mutex(int type)
    : m_impl(BrumAlloc(sizeof(pthread_mutex_t), 1))
{
    if (!m_impl)
        return;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Type 1 lets the owning thread lock again; other values keep the default attributes.
    if (type == 1)
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    if (pthread_mutex_init(Native(m_impl), &attributes) != 0) {
        CustomFree(m_impl);
        m_impl = nullptr;
    }
    pthread_mutexattr_destroy(&attributes);
}

Mutex::~Mutex()
{
    if (!m_impl)
        return;
    pthread_mutex_destroy(Native(m_impl));
    CustomFree(m_impl);
}

int Mutex::Lock()
{
    return m_impl ? pthread_mutex_lock(Native(m_impl)) : EINVAL;
}

int Mutex::Unlock()
{
    return m_impl ? pthread_mutex_unlock(Native(m_impl)) : EINVAL;
}

bool Mutex::TryLock()
{
    return m_impl && pthread_mutex_trylock(Native(m_impl)) == 0;
}

} // namespace brum
