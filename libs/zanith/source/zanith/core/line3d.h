/*
 * Stores a 3D segment as its two end points and derives every answer from them on each call, with
 * no cached state. The nearest point comes from projecting onto the segment's direction and
 * stopping at the ends.
 */
#pragma once

#include "zanith/core/vector3d.h"

namespace zanith::core {

// A 3D segment from start to end.
template <class T>
class line3d
{
public:
    constexpr line3d() = default;
    constexpr line3d(T xa, T ya, T za, T xb, T yb, T zb) : start(xa, ya, za), end(xb, yb, zb) {}
    constexpr line3d(const vector3d<T>& s, const vector3d<T>& e) : start(s), end(e) {}

    bool operator==(const line3d& o) const { return start == o.start && end == o.end; }
    bool operator!=(const line3d& o) const { return !(*this == o); }

    void setLine(const vector3d<T>& s, const vector3d<T>& e) { start = s; end = e; }
    T getLength() const { return start.getDistanceFrom(end); }
    T getLengthSQ() const { return start.getDistanceFromSQ(end); }
    vector3d<T> getMiddle() const { return (start + end) / static_cast<T>(2); }
    vector3d<T> getVector() const { return end - start; }

    // The point of the segment nearest to p.
    vector3d<T> getClosestPoint(const vector3d<T>& p) const
    {
        const vector3d<T> v = getVector();
        const T lengthSQ = v.getLengthSQ();
        // Equal end points would make the division below one by zero.
        if (lengthSQ == 0)
            return start;
        // From (0,0,0) to (10,0,0) with p = (3,4,0), t is 30 / 100 = 0.3 and the answer is
        // (3,0,0).
        T t = (p - start).dotProduct(v) / lengthSQ;
        if (t < 0)
            return start;
        if (t > 1)
            return end;
        return start + v * t;
    }

    vector3d<T> start;
    vector3d<T> end;
};

using line3df = line3d<float>;
using line3di = line3d<int>;

} // namespace zanith::core
