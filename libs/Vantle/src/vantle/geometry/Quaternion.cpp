/*
 * Scales quaternions to unit length and builds them from an axis and an angle, using the first
 * step to normalise the axis; input too short to scale yields the identity.
 */
#include "vantle/geometry/Quaternion.h"

#include <cmath>

namespace vantle {

bool Quaternion::normalize()
{
    float squared = x * x + y * y + z * z + w * w;
    if (squared > 1e-5f) {
        float inv = 1.0f / std::sqrt(squared);
        x *= inv;
        y *= inv;
        z *= inv;
        w *= inv;
        return true;
    }
    *this = Quaternion();
    return false;
}

void Quaternion::setAxisAngle(float degrees, float axisX, float axisY, float axisZ)
{
    Quaternion axis{axisX, axisY, axisZ, 0.0f};
    if (!axis.normalize()) {
        *this = Quaternion();
        return;
    }
    // Unit quaternions hold half the angle: 90 degrees about z gives z = w = 0.7071.
    float half = degrees * 0.5f * 3.14159265358979f / 180.0f;
    float s = std::sin(half);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = std::cos(half);
}

} // namespace vantle
