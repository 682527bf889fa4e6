// Frames of a client under test until what a test waits for has happened.
#pragma once

#include <chrono>
#include <functional>

#include "webmoor/Thread.h"

namespace kolvanetest {

// How long a wait may last before it gives up: only a client that never
// gets there waits this long, so it is generous enough for a machine whose
// every core is busy (where the loopback servers answer many times slower).
inline constexpr std::chrono::seconds kPumpDeadline{300};

// Runs one frame (step), then asks done, 5 ms apart, until done answers
// true; false once the deadline has passed.
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kPumpDeadline;
    for (;;) {
        step();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        webmoor::SleepMs(5);
    }
}

} // namespace kolvanetest
