/*
 * Gives the system time in seconds, or a pinned value held in atomics.
 */
#include "profile/WallClock.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<bool> g_pinned{false};
std::atomic<std::int64_t> g_pinnedSeconds{0};

} // namespace

std::int64_t WallClock::Now()
{
    if (g_pinned.load())
        return g_pinnedSeconds.load();
    return static_cast<std::int64_t>(std::time(nullptr));
}

void WallClock::Pin(std::int64_t seconds)
{
    // The value goes before the flag, so a Now that sees the flag finds it.
    g_pinnedSeconds.store(seconds);
    g_pinned.store(true);
}

void WallClock::Unpin() { g_pinned.store(false); }
