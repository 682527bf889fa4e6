#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Q14 fixed point of the mixer and of the bus plug-ins: 16384 stands for 1.0.
// Every float-to-integer conversion goes through ToInt or ToUInt so that NaN and
// out-of-range values cannot reach an undefined conversion; sums and products
// that may leave 32 bits are formed in 64 bits and saturated.
namespace tymp::fixed {
constexpr std::int32_t kOne = 16384;

inline std::int32_t Saturate(std::int64_t v)
{
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// Truncation toward zero; NaN gives 0, values beyond the int32 range saturate.
inline std::int32_t ToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// Truncation toward zero to an unsigned value: NaN and negative values give 0,
// values beyond the uint32 range saturate.
inline std::uint32_t ToUInt(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 4294967295.0)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

// a + b saturated, as Saturate of the 64-bit sum gives it, without widening:
// the sum overflowed when both operands have a sign it does not have, and then
// takes a's limit. Loops of it vectorise.
inline std::int32_t Add(std::int32_t a, std::int32_t b)
{
    const std::uint32_t ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
    const std::uint32_t sum = ua + ub;
    const std::uint32_t limit = (ua >> 31) + 0x7FFFFFFFu;
    return static_cast<std::int32_t>((((ua ^ sum) & (ub ^ sum)) >> 31) ? limit : sum);
}

// (a x b) >> 14 with an arithmetic shift, formed in 64 bits.
inline std::int32_t MulQ14(std::int32_t a, std::int32_t b)
{
    return Saturate((static_cast<std::int64_t>(a) * b) >> 14);
}

// acc += (s x gain) >> 14, saturated.
inline void MixAdd(std::int32_t& acc, std::int32_t s, std::int32_t gain)
{
    acc = Saturate(static_cast<std::int64_t>(acc) + ((static_cast<std::int64_t>(s) * gain) >> 14));
}
}
