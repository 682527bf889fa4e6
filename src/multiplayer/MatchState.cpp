/*
 * Copies a match's standing to and from a flat byte record: player lines, team scores, clock and
 * state byte, in that order. Write and Read walk the same layout and take no length, so they must
 * change together and the caller's buffer must hold the whole record.
 */
#include "multiplayer/MatchState.h"

#include <cstring>

MatchState::MatchState(bool playAtOnce) : state(playAtOnce ? kPlaying : kBetweenMatches)
{
    for (MatchPlayerStats& line : players)
        line.SetTeam(-1);
}

void MatchState::Write(std::uint8_t* out) const
{
    for (std::int32_t i = 0; i < kSlots; ++i)
        std::memcpy(out + i * MatchPlayerStats::kSize, players[i].bytes, MatchPlayerStats::kSize);
    std::uint8_t* at = out + kSlots * MatchPlayerStats::kSize;
    for (std::int16_t score : teamScores) {
        const auto bits = static_cast<std::uint16_t>(score);
        *at++ = static_cast<std::uint8_t>(bits);
        *at++ = static_cast<std::uint8_t>(bits >> 8);
    }
    const auto bits = static_cast<std::uint64_t>(clock);
    for (std::int32_t i = 0; i < 8; ++i)
        *at++ = static_cast<std::uint8_t>(bits >> (8 * i));
    *at = state;
}

void MatchState::Read(const std::uint8_t* in)
{
    for (std::int32_t i = 0; i < kSlots; ++i)
        std::memcpy(players[i].bytes, in + i * MatchPlayerStats::kSize, MatchPlayerStats::kSize);
    const std::uint8_t* at = in + kSlots * MatchPlayerStats::kSize;
    for (std::int16_t& score : teamScores) {
        // The cast restores the sign: bytes FE FF combine to 65534 and become -2.
        score = static_cast<std::int16_t>(at[0] | at[1] << 8);
        at += 2;
    }
    std::uint64_t bits = 0;
    for (std::int32_t i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    clock = static_cast<std::int64_t>(bits);
    // The clock loop indexes without advancing the pointer, so the state byte sits 8 past it.
    state = at[8];
}
