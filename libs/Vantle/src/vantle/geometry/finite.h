#pragma once

namespace vantle {

// A computed transform value is kept only when it is a finite float;
// infinity and not-a-number are stored as 0.
inline float finiteOrZero(float value)
{
    return value >= -3.4028235e38f && value <= 3.4028235e38f ? value : 0.0f;
}

} // namespace vantle
