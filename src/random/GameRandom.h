#pragma once

#include <cstdint>

// The game's one random source: 0 to 32767 from the C library's classic
// generator (next = next * 1103515245 + 12345; (next / 65536) % 32768).
// Main thread only. Tests seed it or replace it with their own draws.
class GameRandom
{
public:
    using Source = std::int32_t (*)();

    static void Seed(std::uint32_t seed);
    // 0 to 32767.
    static std::int32_t Next();
    // min + Next() % (max - min); min when max <= min.
    static std::int32_t Range(std::int32_t min, std::int32_t max);
    // Draws come from source instead (null: the generator again).
    static void Replace(Source source);

private:
    static std::uint32_t s_next;
    static Source s_source;
};
