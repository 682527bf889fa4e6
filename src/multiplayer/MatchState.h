#pragma once

#include <cstdint>

#include "progression/MatchPlayerStats.h"

// The match as the server distributes it: one stats line per player slot,
// both team scores, the clock (milliseconds of play left, -1 none) and the
// state (0 play, 1 decided, 2 stopped, 4 between matches). Travels as 121
// little-endian bytes.
class MatchState
{
public:
    static constexpr std::int32_t kSize = 121;
    static constexpr std::int32_t kSlots = 12;
    static constexpr std::uint8_t kPlaying = 0;
    static constexpr std::uint8_t kDecided = 1;
    static constexpr std::uint8_t kStopped = 2;
    static constexpr std::uint8_t kBetweenMatches = 4;

    // A new match: every line zero without team, scores 0, no clock,
    // between matches (or play at once when the server says so).
    explicit MatchState(bool playAtOnce = false);

    void Write(std::uint8_t* out) const;
    void Read(const std::uint8_t* in);

    MatchPlayerStats players[kSlots];
    std::int16_t teamScores[2] = {};
    std::int64_t clock = -1;
    std::uint8_t state = kBetweenMatches;
};
