#pragma once

#include <cstdint>

// The game's one "now" for wall-clock rules (save stamps, promotions, time
// limits): seconds since the epoch, from the system clock unless a test pins it.
class WallClock
{
public:
    static std::int64_t Now();
    static void Pin(std::int64_t seconds);
    static void Unpin();
};
