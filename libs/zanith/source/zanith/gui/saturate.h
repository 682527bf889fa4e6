#pragma once

#include "zanith/core/rect.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zanith {
namespace gui {

// Positions come from files and callers: the arithmetic on them is done wide
// and saturated, so a hostile rectangle cannot overflow.
inline std::int32_t saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// The width and height of a rectangle, in 64 bits: a hostile one may span
// more than the 32-bit range.
inline std::int64_t extentX(const core::recti& r)
{
    return std::int64_t(r.LowerRightCorner.X) - r.UpperLeftCorner.X;
}
inline std::int64_t extentY(const core::recti& r)
{
    return std::int64_t(r.LowerRightCorner.Y) - r.UpperLeftCorner.Y;
}

// The middle of a and b, rounded toward zero.
inline std::int32_t middle(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>((std::int64_t(a) + b) / 2);
}

// A float result as a whole number toward zero, saturated; NaN gives 0.
inline std::int32_t saturateToInt(double value)
{
    if (!(value == value))
        return 0;
    if (value <= double(INT_MIN))
        return INT_MIN;
    if (value >= double(INT_MAX))
        return INT_MAX;
    return static_cast<std::int32_t>(value);
}

// The farthest coordinate handed to the driver: drawing arithmetic a little
// beyond it cannot overflow, and anything there is far off every screen.
constexpr std::int32_t FarCoordinate = 0x3FFFFFFF;

// Whether an image of width x height drawn with its corner at (x, y) stays
// within FarCoordinate; beyond, it shows nowhere.
inline bool isDrawableAt(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
{
    return x >= -FarCoordinate && y >= -FarCoordinate && x + width <= FarCoordinate && y + height <= FarCoordinate;
}

} // namespace gui
} // namespace zanith
