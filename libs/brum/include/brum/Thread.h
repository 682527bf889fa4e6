#pragma once

#include "brum/Runnable.h"
#include "brum/TlsNode.h"

#include <atomic>
#include <cstdint>

namespace brum {

// A platform thread that runs a Runnable (or its own Run), or, when built by the
// default constructor, the object that stands for the calling thread.
//
// States: 3 not running (after construction and after the run ended), 0 start
// requested, 1 running. A failed platform thread creation leaves the state at 0
// without a report; owners that see a state other than 1 simply start again.
class Thread : public Runnable
{
public:
    enum
    {
        STATE_START_REQUESTED = 0,
        STATE_RUNNING = 1,
        STATE_NOT_RUNNING = 3,
    };
    static constexpr int PRIORITY_NORM = 31;

    // Stands for the calling thread: state 1, never joined.
    Thread();
    // A thread to start later; stackSize 0 keeps the platform's default.
    explicit Thread(std::uint32_t stackSize);
    ~Thread() override;

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Run() override {}

    void Start(Runnable* runnable, int priority);
    void Start(int priority);
    // Waits for the end of a started thread; returns at once for an object that
    // stands for an adopted thread.
    void Join();

    int GetState() const { return m_state.load(std::memory_order_acquire); }
    bool IsCurrentThread() const;
    std::uint32_t GetStackSize() const { return m_stackSize; }

    // Priorities are recorded only; they never reach the platform scheduler.
    int GetPriority() const { return m_priority; }
    void SetPriority(int priority);
    void IncreasePriority();
    void DecreasePriority();
    static int GetLowestPriority() { return 0; }
    static int GetHighestPriority() { return 64; }
    static int GetNormalPriority() { return PRIORITY_NORM; }

    // Up to three 32-bit values under 32-bit keys on the calling thread's object.
    // Setting answers the previous value; the value 0 removes the key; a fourth
    // key is dropped. A missing key reads 0.
    static std::uint32_t SetUserData(std::uint32_t key, std::uint32_t value);
    static std::uint32_t GetUserData(std::uint32_t key);

    // Sleep(0) sleeps one microsecond and serves as a yield in spin loops.
    static void Sleep(std::uint32_t milliseconds);
    // Lets other ready threads run; returns at once when there are none.
    static void Yield();

    // The object of the calling thread; adopts a platform thread the framework
    // did not start. Null only while no thread registry exists or when the
    // registry is full.
    static Thread* GetCurrentThread();
    // The calling thread's small id, 1 to 32; 0 when all 32 are taken.
    static std::uint32_t GetThreadIndex();

    // The small ids: bit i set means id i + 1 is taken.
    static std::atomic<std::uint32_t> usedThreadId;
    // The calling thread's small id lives in this thread-local slot (0: none yet).
    static const std::uint32_t mNativeTls_sDefaultValue;
    static TlsNode mNativeTls;

    class Impl;

private:
    friend class ThreadRegistry;
    static void* RunThread(void* impl);
    static void ReleaseThreadIndex();
    static void OnNativeSlotExit(void* slot);
    bool IsAdopted() const;
    void MarkRegistryOwned();

    Runnable* m_runnable;
    std::uint32_t m_stackSize;
    std::atomic<int> m_state;
    int m_priority;
    int m_registryOwned;
    std::uint32_t m_userKeys[3];
    std::uint32_t m_userValues[3];
    std::uint32_t m_userCount;
    Impl* m_impl;
};

// A thread with a fixed stack size.
template <std::uint32_t N>
class ThreadT : public Thread
{
public:
    ThreadT() : Thread(N) {}
};

class Thread4k : public ThreadT<4096u>
{
};

class Thread16k : public ThreadT<16384u>
{
};

// True on the thread that started the application or last made the
// application's graphics context current.
bool IsMainThread();

} // namespace brum
