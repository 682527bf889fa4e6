#include "zanith/io/CQuaternionAttribute.h"

namespace zanith {
namespace io {

core::CMatrix4 CQuaternionAttribute::getMatrix() const
{
    const core::quaternion q = getQuaternion();
    const float x = q.X, y = q.Y, z = q.Z, w = q.W;
    // Each doubled product is a sum of two, as the engine's other rotation code does it.
    const float xx = x * x + x * x, yy = y * y + y * y, zz = z * z + z * z;
    const float xy = x * y + x * y, xz = x * z + x * z, yz = y * z + y * z;
    const float wx = w * x + w * x, wy = w * y + w * y, wz = w * z + w * z;

    core::CMatrix4 m;
    m[0] = 1.0f - yy - zz;
    m[1] = xy + wz;
    m[2] = xz - wy;
    m[3] = 0.0f;
    m[4] = xy - wz;
    m[5] = 1.0f - xx - zz;
    m[6] = yz + wx;
    m[7] = 0.0f;
    m[8] = xz + wy;
    m[9] = yz - wx;
    m[10] = 1.0f - xx - yy;
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
    return m;
}

} // namespace io
} // namespace zanith
