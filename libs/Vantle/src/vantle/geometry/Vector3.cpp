/*
 * Normalizes a vector in place, leaving one without length unchanged so that nothing divides by
 * zero.
 */
#include "vantle/geometry/Vector3.h"

#include <cmath>

namespace vantle {

float Vector3::normalize()
{
    float length = std::sqrt(x * x + y * y + z * z);
    if (length > 0.0f) {
        float inv = 1.0f / length;
        x *= inv;
        y *= inv;
        z *= inv;
    }
    return length;
}

} // namespace vantle
