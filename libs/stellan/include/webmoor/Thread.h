#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace webmoor {

// Stack size of every thread the library starts. Transfers run libcurl with
// TLS handshakes and the resolver on these stacks, and sanitizer builds enlarge
// frames, so the size is generous there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WEBMOOR_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WEBMOOR_SANITIZED_BUILD 1
#endif
#endif
#ifdef WEBMOOR_SANITIZED_BUILD
constexpr std::size_t kThreadStackBytes = 1024 * 1024;
#else
constexpr std::size_t kThreadStackBytes = 262144;
#endif
static_assert(kThreadStackBytes >= 32768, "library threads need at least 32 KiB of stack");

// A platform thread record: the owner creates it, starts it once, makes the
// entry return (by a stop flag of its own) and destroys it, which joins.
class Thread
{
public:
    using Entry = void (*)(void* argument1, void* argument2);

    enum State : std::uint32_t
    {
        kNotRunning = 1,
        kRunning = 2,
        kRefused = 3,
    };

    // The name is copied; null keeps no name.
    Thread(Entry entry, void* argument1, void* argument2, const char* name);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Creates the platform thread with kThreadStackBytes of stack; state 2, or 3
    // when the platform refuses. The priority is accepted and not used.
    void Start(std::uint32_t priority = 0);
    std::uint32_t GetState() const { return m_state.load(); }
    // Waits for a started thread to end; the destructor does it otherwise.
    void Join();
    const char* GetName() const { return m_name; }

    // The platform thread's body; receives the record.
    static void* Run(void* record);

    // Whether a started, not yet joined thread of the library carries this name.
    static bool Exists(const char* name);

private:
    Entry m_entry;
    void* m_argument1;
    void* m_argument2;
    char* m_name = nullptr;
    // Written by the thread when its entry returns, read by the owner.
    std::atomic<std::uint32_t> m_state{kNotRunning};
    void* m_threadId = nullptr;
    bool m_joinable = false;
};

class Managed;

void SleepMs(std::uint32_t milliseconds);
// Wall-clock seconds since 1970.
std::uint32_t GetTime();
// A monotonic millisecond counter.
std::uint64_t GetMilliseconds();
// Polls IsDeletable every 10 ms until it answers true or timeoutMs have passed;
// always 0.
std::uint32_t WaitUntilDeletable(Managed* object, std::uint32_t timeoutMs);

} // namespace webmoor
