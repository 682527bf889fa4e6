#pragma once

#include <cstdint>

namespace zanith {
namespace collada {
namespace animation_track {

// A float that becomes an 8-bit channel: truncated toward zero and saturated
// to 0..255, so an over-bright sum stays bright instead of wrapping to black.
// NaN gives 0.
inline std::uint8_t to8(float value)
{
    if (!(value > 0.f))
        return 0;
    if (value >= 255.f)
        return 255;
    return static_cast<std::uint8_t>(value);
}

} // namespace animation_track
} // namespace collada
} // namespace zanith
