#pragma once

#include <cstdint>

// The game's analytics front. Nothing is reported to any service: the
// application's shutdown hook does nothing, and a failure report only leaves
// a line on standard output, so that failures show in the device log. Main
// thread only.
class BITrackingManager
{
public:
    static void Shutdown();
    // Prints the line "FAIL Reason: <reason>", flushes standard output;
    // answers 0.
    static std::int32_t TrackFailure(std::int32_t reason);
};
