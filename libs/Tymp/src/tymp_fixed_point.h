#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Q14 fixed point of the mixer: 16384 stands for 1.0. Every float-to-integer
// conversion goes through ToInt so that NaN and out-of-range values cannot reach
// an undefined conversion; sums and products that may leave 32 bits are formed in
// 64 bits and saturated.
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

inline std::int32_t Add(std::int32_t a, std::int32_t b)
{
    return Saturate(static_cast<std::int64_t>(a) + b);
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
