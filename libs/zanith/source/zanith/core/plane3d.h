#pragma once

#include "zanith/core/vector3d.h"

#include <cmath>

namespace zanith::core {

enum EIntersectionRelation3D { ISREL3D_FRONT = 0, ISREL3D_BACK, ISREL3D_PLANAR };

// A plane as its normal and distance: the points p of the plane satisfy
// Normal · p + D = 0.
template <class T>
class plane3d
{
public:
    constexpr plane3d() : Normal(0, 1, 0), D(0) {}
    constexpr plane3d(const vector3d<T>& normal, T d) : Normal(normal), D(d) {}
    plane3d(const vector3d<T>& point, const vector3d<T>& normal) { setPlane(point, normal); }
    plane3d(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c) { setPlane(a, b, c); }

    bool operator==(const plane3d& o) const { return Normal == o.Normal && D == o.D; }
    bool operator!=(const plane3d& o) const { return !(*this == o); }

    void setPlane(const vector3d<T>& point, const vector3d<T>& normal)
    {
        Normal = normal;
        D = -point.dotProduct(normal);
    }

    // The plane through three points, its normal (b - a) × (c - a) normalised.
    void setPlane(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
    {
        Normal = (b - a).crossProduct(c - a);
        Normal.normalize();
        D = -a.dotProduct(Normal);
    }

    // Signed distance (in units of the normal's length) of p from the plane.
    T getDistanceTo(const vector3d<T>& p) const { return p.dotProduct(Normal) + D; }

    vector3d<T> getMemberPoint() const { return Normal * -D; }

    EIntersectionRelation3D classifyPointRelation(const vector3d<T>& p) const
    {
        const T d = getDistanceTo(p);
        if (d < -static_cast<T>(ROUNDING_ERROR_f32))
            return ISREL3D_BACK;
        if (d > static_cast<T>(ROUNDING_ERROR_f32))
            return ISREL3D_FRONT;
        return ISREL3D_PLANAR;
    }

    // Where the infinite line through linePoint along lineVect meets the plane;
    // false when the line is parallel to it.
    bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
                                 vector3d<T>& out) const
    {
        const T t2 = Normal.dotProduct(lineVect);
        if (t2 == 0)
            return false;
        const T t = -(Normal.dotProduct(linePoint) + D) / t2;
        out = linePoint + lineVect * t;
        return true;
    }

    // The line common to this plane and other, as a point and a direction; false
    // (outputs untouched) when the planes are parallel.
    bool getIntersectionWithPlane(const plane3d& other, vector3d<T>& outLinePoint,
                                  vector3d<T>& outLineVect) const
    {
        const T fn00 = Normal.getLengthSQ();
        const T fn01 = Normal.dotProduct(other.Normal);
        const T fn11 = other.Normal.getLengthSQ();
        const double det = static_cast<double>(fn00) * fn11 - static_cast<double>(fn01) * fn01;
        if (std::fabs(det) < 1e-8)
            return false;
        const double invdet = 1.0 / det;
        const double fc0 = (static_cast<double>(fn11) * -D + static_cast<double>(fn01) * other.D) * invdet;
        const double fc1 = (static_cast<double>(fn00) * -other.D + static_cast<double>(fn01) * D) * invdet;
        outLineVect = Normal.crossProduct(other.Normal);
        outLinePoint = Normal * static_cast<T>(fc0) + other.Normal * static_cast<T>(fc1);
        return true;
    }

    // The common point of three planes; false (out untouched) when the first two
    // are parallel or their common line is parallel to the third.
    bool getIntersectionWithPlanes(const plane3d& o1, const plane3d& o2, vector3d<T>& out) const
    {
        vector3d<T> linePoint;
        vector3d<T> lineVect;
        if (!getIntersectionWithPlane(o1, linePoint, lineVect))
            return false;
        return o2.getIntersectionWithLine(linePoint, lineVect, out);
    }

    vector3d<T> Normal;
    T D;
};

using plane3df = plane3d<float>;

} // namespace zanith::core
