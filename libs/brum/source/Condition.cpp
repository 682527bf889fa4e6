#include "brum/Condition.h"

#include "brum/Mutex.h"
#include "Memory/CustomAlloc.h"

#include <pthread.h>
#include <time.h>

namespace brum {

namespace {

struct Block
{
    Mutex* mutex;
    pthread_cond_t condition;
};

Block* AsBlock(void* p) { return static_cast<Block*>(p); }

// Deadlines are taken on the monotonic clock so that a change of the time of
// day neither stretches nor cuts a timed wait.
timespec Deadline(std::uint32_t timeoutMs)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec deadline;
    deadline.tv_sec = now.tv_sec + static_cast<time_t>(timeoutMs / 1000);
    long nanoseconds = now.tv_nsec + static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (nanoseconds >= 1000000000L) {
        deadline.tv_sec += 1;
        nanoseconds -= 1000000000L;
    }
    deadline.tv_nsec = nanoseconds;
    return deadline;
}

} // namespace

Condition::Condition(Mutex* mutex)
    : m_impl(BrumAlloc(sizeof(Block), 1))
{
    if (!m_impl)
        return;
    Block* block = AsBlock(m_impl);
    block->mutex = mutex;
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    int result = pthread_cond_init(&block->condition, &attributes);
    pthread_condattr_destroy(&attributes);
    if (result != 0) {
        CustomFree(m_impl);
        m_impl = nullptr;
    }
}

Condition::~Condition()
{
    if (!m_impl)
        return;
    pthread_cond_destroy(&AsBlock(m_impl)->condition);
    CustomFree(m_impl);
}

bool Condition::Wait(std::uint32_t timeoutMs)
{
    Block* block = AsBlock(m_impl);
    if (!block || !block->mutex || !block->mutex->m_impl)
        return false;
    auto* mutex = static_cast<pthread_mutex_t*>(block->mutex->m_impl);
    if (timeoutMs == 0)
        return pthread_cond_wait(&block->condition, mutex) == 0;
    timespec deadline = Deadline(timeoutMs);
    return pthread_cond_timedwait(&block->condition, mutex, &deadline) == 0;
}

bool Condition::Notify()
{
    return m_impl && pthread_cond_signal(&AsBlock(m_impl)->condition) == 0;
}

bool Condition::NotifyAll()
{
    return m_impl && pthread_cond_broadcast(&AsBlock(m_impl)->condition) == 0;
}

} // namespace brum
