/*
 * Draws numbers from one shared state that each generated draw advances; while a replacement
 * source is set, that state stands still.
 */
#include "random/GameRandom.h"

std::uint32_t GameRandom::s_next = 1;
GameRandom::Source GameRandom::s_source = nullptr;

void GameRandom::Seed(std::uint32_t seed) { s_next = seed; }

std::int32_t GameRandom::Next()
{
    if (s_source)
        return s_source();
    // The unsigned product wraps at 32 bits by design. From a seed of 1 the first draw is 16838.
    s_next = s_next * 1103515245u + 12345u;
    return static_cast<std::int32_t>((s_next / 65536u) % 32768u);
}

std::int32_t GameRandom::Range(std::int32_t min, std::int32_t max)
{
    if (max <= min)
        return min;
    // Taken in 64 bits because max - min can exceed the 32-bit range. max itself is never drawn by
    // the generator, nor anything above min + 32767.
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    return static_cast<std::int32_t>(min + Next() % span);
}

void GameRandom::Replace(Source source) { s_source = source; }
