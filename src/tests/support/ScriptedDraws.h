#pragma once

// Random draws scripted by a test: GameRandom::Replace(NextDraw) makes the
// game's random source answer the queued values in order (then 0 once they
// run out). The test clears the queue when it ends.

#include <cstdint>
#include <deque>

namespace gametest {

inline std::deque<std::int32_t>& Draws()
{
    static std::deque<std::int32_t> draws;
    return draws;
}

inline std::int32_t NextDraw()
{
    if (Draws().empty())
        return 0;
    const std::int32_t draw = Draws().front();
    Draws().pop_front();
    return draw;
}

} // namespace gametest
