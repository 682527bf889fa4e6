/*
 * Packs and unpacks the statistics bit by bit, lowest bit first, so a field may cross byte
 * boundaries; bit plus width must stay within the 72 bits.
 */
#include "progression/MatchPlayerStats.h"

std::uint32_t MatchPlayerStats::Unsigned(std::int32_t bit, std::int32_t width) const
{
    std::uint32_t value = 0;
    for (std::int32_t i = 0; i < width; ++i) {
        const std::int32_t at = bit + i;
        if (bytes[at / 8] & (1u << (at % 8)))
            value |= 1u << i;
    }
    return value;
}

std::int32_t MatchPlayerStats::Signed(std::int32_t bit, std::int32_t width) const
{
    const std::uint32_t value = Unsigned(bit, width);
    const std::uint32_t sign = 1u << (width - 1);
    // Flipping the sign bit and then subtracting its weight extends the sign: with width 2, a
    // stored 3 gives 1 - 2 = -1.
    return static_cast<std::int32_t>(value ^ sign) - static_cast<std::int32_t>(sign);
}

void MatchPlayerStats::Set(std::int32_t bit, std::int32_t width, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::int32_t i = 0; i < width; ++i) {
        const std::int32_t at = bit + i;
        const auto mask = static_cast<std::uint8_t>(1u << (at % 8));
        if (bits & (1u << i))
            bytes[at / 8] = static_cast<std::uint8_t>(bytes[at / 8] | mask);
        else
            bytes[at / 8] = static_cast<std::uint8_t>(bytes[at / 8] & ~mask);
    }
}

void MatchPlayerStats::Clear()
{
    // Bit 71 lies above the last field, so it is carried over the wipe by hand.
    const std::uint8_t kept = bytes[8] & 0x80;
    for (std::uint8_t& byte : bytes)
        byte = 0;
    bytes[8] = kept;
    // Must follow the wipe, since zeroed bits would read as team 0.
    SetTeam(-1);
}
