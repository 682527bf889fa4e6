#pragma once

#include <climits>
#include <cmath>

namespace zanith {
namespace io {

// Float to int truncated toward zero, as the text conversions want it; values
// beyond the int range saturate and NaN gives 0 instead of undefined behaviour.
inline int truncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace io
} // namespace zanith
