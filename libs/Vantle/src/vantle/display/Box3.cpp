/*
 * Grows a box to take in a point; an empty box's inverted limits make the first point both min and
 * max.
 */
#include "vantle/display/Box3.h"

namespace vantle {

void Box3::add(const Vector3& point)
{
    if (point.x < min.x)
        min.x = point.x;
    if (point.y < min.y)
        min.y = point.y;
    if (point.z < min.z)
        min.z = point.z;
    if (point.x > max.x)
        max.x = point.x;
    if (point.y > max.y)
        max.y = point.y;
    if (point.z > max.z)
        max.z = point.z;
}

} // namespace vantle
