#pragma once

#include "zanith/core/aabbox3d.h"
#include "zanith/core/line3d.h"
#include "zanith/core/plane3d.h"
#include "zanith/core/vector3d.h"

namespace zanith::core {

// Whether p1 and p2 lie on the same side of the line through a and b, within
// their common plane; a point on the line counts as the same side.
inline bool pointsOnSameSide(const vector3df& p1, const vector3df& p2, const vector3df& a,
                             const vector3df& b)
{
    const vector3df bminusa = b - a;
    const vector3df cp1 = bminusa.crossProduct(p1 - a);
    const vector3df cp2 = bminusa.crossProduct(p2 - a);
    return cp1.dotProduct(cp2) >= 0.0f;
}

// A triangle of three points.
template <class T>
class triangle3d
{
public:
    constexpr triangle3d() = default;
    constexpr triangle3d(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
        : pointA(a), pointB(b), pointC(c) {}

    bool operator==(const triangle3d& o) const { return pointA == o.pointA && pointB == o.pointB && pointC == o.pointC; }
    bool operator!=(const triangle3d& o) const { return !(*this == o); }

    void set(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
    {
        pointA = a;
        pointB = b;
        pointC = c;
    }

    // (B - A) × (C - A), not normalised.
    vector3d<T> getNormal() const { return (pointB - pointA).crossProduct(pointC - pointA); }
    plane3d<T> getPlane() const { return plane3d<T>(pointA, pointB, pointC); }
    T getArea() const { return getNormal().getLength() / 2; }

    bool isTotalInsideBox(const aabbox3d<T>& box) const
    {
        return box.isPointInside(pointA) && box.isPointInside(pointB) && box.isPointInside(pointC);
    }

    // For a point in the triangle's plane: whether it lies inside (edges included).
    bool isPointInside(const vector3d<T>& p) const
    {
        return pointsOnSameSide(p, pointA, pointB, pointC) && pointsOnSameSide(p, pointB, pointA, pointC)
            && pointsOnSameSide(p, pointC, pointA, pointB);
    }

    // Whether a ray along lookDirection sees the front (counter-clockwise) side.
    bool isFrontFacing(const vector3d<T>& lookDirection) const
    {
        return getNormal().dotProduct(lookDirection) <= 0;
    }

    // Where the infinite line through linePoint along lineVect meets the triangle.
    bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
                                 vector3d<T>& out) const
    {
        vector3d<T> p;
        if (!getPlane().getIntersectionWithLine(linePoint, lineVect, p))
            return false;
        if (!isPointInside(p))
            return false;
        out = p;
        return true;
    }

    // Where the segment meets the triangle.
    bool getIntersectionWithLimitedLine(const line3d<T>& line, vector3d<T>& out) const
    {
        vector3d<T> p;
        if (!getIntersectionWithLine(line.start, line.getVector(), p))
            return false;
        const T lengthSQ = line.getLengthSQ();
        if (p.getDistanceFromSQ(line.start) > lengthSQ || p.getDistanceFromSQ(line.end) > lengthSQ)
            return false;
        out = p;
        return true;
    }

    // The point of the triangle nearest to p.
    vector3d<T> closestPointOnTriangle(const vector3d<T>& p) const
    {
        const vector3d<T> ab = pointB - pointA;
        const vector3d<T> ac = pointC - pointA;
        const vector3d<T> ap = p - pointA;
        const T d1 = ab.dotProduct(ap);
        const T d2 = ac.dotProduct(ap);
        if (d1 <= 0 && d2 <= 0)
            return pointA;
        const vector3d<T> bp = p - pointB;
        const T d3 = ab.dotProduct(bp);
        const T d4 = ac.dotProduct(bp);
        if (d3 >= 0 && d4 <= d3)
            return pointB;
        const T vc = d1 * d4 - d3 * d2;
        if (vc <= 0 && d1 >= 0 && d3 <= 0)
            return pointA + ab * (d1 / (d1 - d3));
        const vector3d<T> cp = p - pointC;
        const T d5 = ab.dotProduct(cp);
        const T d6 = ac.dotProduct(cp);
        if (d6 >= 0 && d5 <= d6)
            return pointC;
        const T vb = d5 * d2 - d1 * d6;
        if (vb <= 0 && d2 >= 0 && d6 <= 0)
            return pointA + ac * (d2 / (d2 - d6));
        const T va = d3 * d6 - d5 * d4;
        if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
            return pointB + (pointC - pointB) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        const T denom = 1 / (va + vb + vc);
        return pointA + ab * (vb * denom) + ac * (vc * denom);
    }

    vector3d<T> pointA;
    vector3d<T> pointB;
    vector3d<T> pointC;
};

using triangle3df = triangle3d<float>;

} // namespace zanith::core
