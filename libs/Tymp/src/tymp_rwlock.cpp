#include "tymp_rwlock.h"

#include "tymp_utils.h"

#include "platform/ProcessBarrier.h"

#include <sched.h>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TYMP_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define TYMP_THREAD_SANITIZER 1
#endif

namespace tymp {
namespace {
// Which thread counters are given out, one bit each.
std::atomic<std::uint32_t> g_takenSlots{0};

// Whether readers may leave their order to the writers' process-wide barrier.
// ThreadSanitizer cannot see the order such a barrier gives, so under it
// readers take the fenced form.
bool CheapReaders()
{
#ifdef TYMP_THREAD_SANITIZER
    return false;
#else
    return platform::ProcessBarrierAvailable();
#endif
}
}

// Locks taken later in the thread's end (by other thread-local objects) use
// the shared counter.
struct RWLock::SlotReturn {
    explicit SlotReturn(unsigned slot) : slot(slot) {}
    ~SlotReturn()
    {
        t_slot = kSharedSlot;
        // Release: the next thread to take the slot carries on from the
        // counters' values this one leaves.
        g_takenSlots.fetch_and(~(std::uint32_t(1) << slot), std::memory_order_release);
    }
    unsigned slot;
};

RWLock::RWLock() : m_cheapReaders(CheapReaders()) {}

unsigned RWLock::TakeThreadSlot()
{
    constexpr std::uint32_t kAll = (std::uint32_t(1) << kThreadSlots) - 1;
    std::uint32_t taken = g_takenSlots.load(std::memory_order_relaxed);
    for (;;) {
        std::uint32_t free = ~taken & kAll;
        if (free == 0) {
            t_slot = kSharedSlot;
            return kSharedSlot;
        }
        unsigned slot = static_cast<unsigned>(__builtin_ctz(free));
        // Acquire: the counters' last values, left by the thread that gave the
        // slot back, are this thread's to carry on from.
        if (g_takenSlots.compare_exchange_weak(taken, taken | (std::uint32_t(1) << slot), std::memory_order_acquire,
                                               std::memory_order_relaxed)) {
            static thread_local SlotReturn giveBack(slot);
            t_slot = slot;
            return slot;
        }
    }
}

void RWLock::WaitToRead(unsigned slot)
{
    for (;;) {
        std::uint32_t writer = m_writer.load(std::memory_order_seq_cst);
        if (writer == kNoWriter)
            return;
        if (writer == kClaiming) {
            // The writer either sees this reader and steps back, or enters;
            // both come within its barrier and one look at the counters.
            sched_yield();
            continue;
        }
        // A writer is inside: step back out and wait until it leaves. It only
        // entered with every counter at 0, so it never counted this reader.
        Lower(slot, std::memory_order_relaxed);
        do {
            SleepMs(1);
        } while (m_writer.load(std::memory_order_relaxed) != kNoWriter);
        Raise(slot);
    }
}

bool RWLock::AnyReader() const
{
    for (const Slot& slot : m_slots)
        if (slot.readers.load(std::memory_order_seq_cst) != 0)
            return true;
    return false;
}

void RWLock::WriteLock()
{
    for (;;) {
        std::uint32_t expected = kNoWriter;
        if (m_writer.compare_exchange_strong(expected, kClaiming, std::memory_order_seq_cst,
                                             std::memory_order_relaxed)) {
            if (m_cheapReaders)
                platform::ProcessBarrier();
            if (!AnyReader()) {
                m_writer.store(kInside, std::memory_order_relaxed);
                return;
            }
            m_writer.store(kNoWriter, std::memory_order_release);
        }
        SleepMs(1);
    }
}

void RWLock::WriteUnlock()
{
    m_writer.store(kNoWriter, std::memory_order_release);
}

std::int32_t RWLock::GetReaders()
{
    std::uint32_t readers = 0;
    for (const Slot& slot : m_slots)
        readers += slot.readers.load(std::memory_order_acquire);
    return static_cast<std::int32_t>(readers);
}

std::int32_t RWLock::GetWriter()
{
    return m_writer.load(std::memory_order_acquire) == kInside ? 1 : 0;
}
}
