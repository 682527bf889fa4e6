/*
 * Computes the plane of the stored triangle from the cross product of its two edges that start at
 * A.
 */
#include "zanith/io/CTriangleAttribute.h"

#include <cmath>

namespace zanith {
namespace io {

core::plane3df CTriangleAttribute::getPlane() const
{
    const core::triangle3df t = getTriangle();
    const core::vector3df u = t.pointB - t.pointA;
    const core::vector3df v = t.pointC - t.pointA;
    // The winding sets the side: A (0,0,0), B (1,0,0), C (0,1,0) give (0,0,1); swapping B and C
    // gives (0,0,-1).
    core::vector3df n(u.Y * v.Z - u.Z * v.Y, u.Z * v.X - u.X * v.Z, u.X * v.Y - u.Y * v.X);
    const float lengthSquared = n.X * n.X + n.Y * n.Y + n.Z * n.Z;
    if (lengthSquared != 0.0f) {
        const float scale = 1.0f / std::sqrt(lengthSquared);
        n = core::vector3df(n.X * scale, n.Y * scale, n.Z * scale);
    }
    const float d = -(n.X * t.pointA.X + n.Y * t.pointA.Y + n.Z * t.pointA.Z);
    return core::plane3df(n, d);
}

} // namespace io
} // namespace zanith
