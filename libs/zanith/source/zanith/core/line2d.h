/*
 * Stores a 2D segment as its two end points and works out length, middle, nearest point and
 * crossing from them on each call. Nothing is cached, so start and end may be assigned directly.
 * The crossing test solves for one parameter along each segment in double and accepts only values
 * from 0 to 1.
 */
#pragma once

#include "zanith/core/vector2d.h"

namespace zanith::core {

// A 2D segment from start to end.
template <class T>
class line2d
{
public:
    constexpr line2d() = default;
    constexpr line2d(T xa, T ya, T xb, T yb) : start(xa, ya), end(xb, yb) {}
    constexpr line2d(const vector2d<T>& s, const vector2d<T>& e) : start(s), end(e) {}

    bool operator==(const line2d& o) const { return start == o.start && end == o.end; }
    bool operator!=(const line2d& o) const { return !(*this == o); }

    void setLine(const vector2d<T>& s, const vector2d<T>& e) { start = s; end = e; }
    T getLength() const { return start.getDistanceFrom(end); }
    T getLengthSQ() const { return start.getDistanceFromSQ(end); }
    vector2d<T> getMiddle() const { return (start + end) / static_cast<T>(2); }
    vector2d<T> getVector() const { return end - start; }

    // The point where this segment meets other, both taken as closed segments.
    // Parallel segments (overlapping or not) give false.
    bool intersectWith(const line2d& other, vector2d<T>& out) const
    {
        const double ax = static_cast<double>(end.X - start.X);
        const double ay = static_cast<double>(end.Y - start.Y);
        const double bx = static_cast<double>(other.end.X - other.start.X);
        const double by = static_cast<double>(other.end.Y - other.start.Y);
        const double denom = ax * by - ay * bx;
        // denom is the cross product of the two directions. It is also 0 when either segment has
        // no length, so such a segment meets nothing.
        if (denom == 0)
            return false;
        const double cx = static_cast<double>(other.start.X - start.X);
        const double cy = static_cast<double>(other.start.Y - start.Y);
        // For (0,0)-(4,4) against (0,4)-(4,0), denom is -32 and both t and u are -16 / -32 = 0.5,
        // which puts the crossing at (2, 2).
        const double t = (cx * by - cy * bx) / denom;
        const double u = (cx * ay - cy * ax) / denom;
        if (t < 0 || t > 1 || u < 0 || u > 1)
            return false;
        out.X = static_cast<T>(start.X + t * ax);
        out.Y = static_cast<T>(start.Y + t * ay);
        return true;
    }

    // The point of the segment nearest to p.
    vector2d<T> getClosestPoint(const vector2d<T>& p) const
    {
        const vector2d<T> v = getVector();
        const T lengthSQ = v.getLengthSQ();
        // Without length there is no direction to project on, and the division below would be by
        // zero.
        if (lengthSQ == 0)
            return start;
        T t = (p - start).dotProduct(v) / lengthSQ;
        if (t < 0)
            return start;
        if (t > 1)
            return end;
        return start + v * t;
    }

    vector2d<T> start;
    vector2d<T> end;
};

using line2df = line2d<float>;
using line2di = line2d<int>;

} // namespace zanith::core
