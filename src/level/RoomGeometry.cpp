/*
 * Builds planes and tests lines with plain float arithmetic, keeping no state. The triangle test
 * derives its normal as MakePlaneFromPoints does, then asks the edge test once for each side.
 */
#include "level/RoomGeometry.h"

using zanith::core::vector3df;

void MakePlaneFromPoints(zanith::core::plane3df& plane, const vector3df& a, const vector3df& b, const vector3df& c)
{
    vector3df normal = (b - a).crossProduct(c - a);
    // Three points on one line leave the normal at zero, and D is then zero too.
    if (normal.getLengthSQ() != 0.0f)
        normal.normalize();
    plane.Normal = normal;
    plane.D = -normal.dotProduct(a);
}

bool ClipSegmentToSlab(float min, float max, float a, float b, float& t0, float& t1)
{
    if ((a < min && b < min) || (a > max && b > max))
        return false;
    // Equal ends would divide by zero. A run from 0 to 10 against [2, 5] gives enter 0.2 and exit
    // 0.5.
    if (a != b) {
        const float d = b - a;
        float enter = 0.0f;
        if (a < min)
            enter = (min - a) / d;
        else if (a > max)
            enter = (max - a) / d;
        float exit = 1.0f;
        if (b > max)
            exit = (max - a) / d;
        else if (b < min)
            exit = (min - a) / d;
        // The caller's range is only ever narrowed, so successive axes can share t0 and t1.
        if (enter > t0)
            t0 = enter;
        if (exit < t1)
            t1 = exit;
    }
    return t0 <= t1;
}

bool IsOnInnerSideOfEdge(const vector3df& point, const vector3df& a, const vector3df& b, const vector3df& c)
{
    const vector3df edge = b - a;
    return edge.crossProduct(point - a).dotProduct(edge.crossProduct(c - a)) >= 0.0f;
}

bool IntersectRayTriangle(const vector3df triangle[3], const vector3df& origin, const vector3df& direction,
                          vector3df& hit)
{
    const vector3df& a = triangle[0];
    const vector3df& b = triangle[1];
    const vector3df& c = triangle[2];
    vector3df n = (b - a).crossProduct(c - a);
    if (n.getLengthSQ() != 0.0f)
        n.normalize();
    // A triangle without area has a zero normal and leaves here, before the division.
    const float along = n.dotProduct(direction);
    if (along <= 1e-6f && along >= -1e-6f)
        return false;
    const float t = (n.dotProduct(a) - n.dotProduct(origin)) / along;
    hit = origin + direction * t;
    return IsOnInnerSideOfEdge(hit, a, b, c) && IsOnInnerSideOfEdge(hit, b, c, a) &&
           IsOnInnerSideOfEdge(hit, c, a, b);
}
