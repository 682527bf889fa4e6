#pragma once

#include "tymp_mutex.h"

#include <atomic>
#include <cstdint>

namespace tymp {
// A reader-writer lock that polls every millisecond while it waits. Readers wait
// only while a writer is inside, so a reader already inside may enter again even
// while a writer waits; a writer waits until no reader and no writer is inside.
// Writers must not re-enter.
//
// Every call into the engine takes a read lock, and writers come only when
// sources and emitters are added or removed, so the read side is made as cheap
// as it can be and the write side pays for it. Each thread counts its readers in
// a counter of its own, on a cache line of its own, that only it writes: two
// reading threads never touch the same line. A writer claims the lock, makes
// every thread of the process pass a full memory barrier (ProcessBarrier),
// then enters only when it finds every counter at 0, and otherwise steps back
// out for a millisecond. The barrier is what lets a reader's increment and its
// look at the writer go without a fence of their own: either the writer sees the
// increment, or the reader sees the claim. Where the system offers no such
// barrier, readers add with a fenced atomic instead.
class RWLock {
public:
    RWLock();

    void ReadLock()
    {
        unsigned slot = ThreadSlot();
        Raise(slot);
        if (m_writer.load(std::memory_order_seq_cst) != kNoWriter)
            WaitToRead(slot);
    }
    void ReadUnlock() { Lower(ThreadSlot(), std::memory_order_release); }
    void WriteLock();
    void WriteUnlock();

    // The counters, as one look at them. A reader that finds a writer inside
    // counts for the moment it takes to step back out.
    std::int32_t GetReaders();
    std::int32_t GetWriter();

    // Threads that read at the same time, each with a counter of its own; the
    // threads past them share one more counter with atomic adds.
    static constexpr unsigned kThreadSlots = 15;

private:
    static constexpr unsigned kSharedSlot = kThreadSlots;
    static constexpr std::uint32_t kNoWriter = 0;
    // A writer that has claimed the lock and is looking at the readers' counters.
    static constexpr std::uint32_t kClaiming = 1;
    static constexpr std::uint32_t kInside = 2;

    // The calling thread's counter, given out on its first lock and given back
    // when the thread ends.
    static unsigned ThreadSlot()
    {
        unsigned slot = t_slot;
        return slot < kThreadSlots + 1 ? slot : TakeThreadSlot();
    }
    static unsigned TakeThreadSlot();
    // Gives the thread's counter back when the thread ends.
    struct SlotReturn;

    // Adds this thread's reader to its counter, ordered before the look at the
    // writer that follows.
    void Raise(unsigned slot)
    {
        std::atomic<std::uint32_t>& readers = m_slots[slot].readers;
        if (slot != kSharedSlot && m_cheapReaders) {
            readers.store(readers.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            // Keeps the compiler from moving the look at the writer above the
            // increment; the writer's barrier orders them for the processor.
            std::atomic_signal_fence(std::memory_order_seq_cst);
        } else {
            readers.fetch_add(1, std::memory_order_seq_cst);
        }
    }
    void Lower(unsigned slot, std::memory_order order)
    {
        std::atomic<std::uint32_t>& readers = m_slots[slot].readers;
        if (slot != kSharedSlot)
            readers.store(readers.load(std::memory_order_relaxed) - 1, order);
        else
            readers.fetch_sub(1, order);
    }

    // Called with this thread's counter raised and a writer seen: waits out a
    // claim, or steps back out while a writer is inside, then enters.
    void WaitToRead(unsigned slot);
    bool AnyReader() const;

    // Constant-initialised so that reading it needs no call.
    static inline thread_local unsigned t_slot = ~0u;

    struct Slot {
        std::atomic<std::uint32_t> readers{0};
        // One counter a cache line, without asking the allocator for alignment.
        char padding[60];
    };
    std::atomic<std::uint32_t> m_writer{kNoWriter};
    // Whether readers go without a fence: decided once for the process.
    bool m_cheapReaders;
    // Keeps the readers' counters off the line that every reader reads.
    [[maybe_unused]] char m_padding[59];
    Slot m_slots[kThreadSlots + 1];
};
}
