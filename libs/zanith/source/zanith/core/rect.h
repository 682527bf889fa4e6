#pragma once

#include "zanith/core/vector2d.h"

#include <algorithm>

namespace zanith::core {

// An axis-aligned rectangle from its upper-left corner (inclusive) to its
// lower-right corner (exclusive for integer pixel rectangles).
template <class T>
class rect
{
public:
    constexpr rect() = default;
    constexpr rect(T x, T y, T x2, T y2) : UpperLeftCorner(x, y), LowerRightCorner(x2, y2) {}
    constexpr rect(const vector2d<T>& upperLeft, const vector2d<T>& lowerRight)
        : UpperLeftCorner(upperLeft), LowerRightCorner(lowerRight) {}

    bool operator==(const rect& o) const
    {
        return UpperLeftCorner == o.UpperLeftCorner && LowerRightCorner == o.LowerRightCorner;
    }
    bool operator!=(const rect& o) const { return !(*this == o); }
    rect operator+(const vector2d<T>& p) const { return rect(UpperLeftCorner + p, LowerRightCorner + p); }
    rect operator-(const vector2d<T>& p) const { return rect(UpperLeftCorner - p, LowerRightCorner - p); }

    T getWidth() const { return LowerRightCorner.X - UpperLeftCorner.X; }
    T getHeight() const { return LowerRightCorner.Y - UpperLeftCorner.Y; }
    T getArea() const { return getWidth() * getHeight(); }
    vector2d<T> getCenter() const
    {
        return vector2d<T>((UpperLeftCorner.X + LowerRightCorner.X) / 2,
                           (UpperLeftCorner.Y + LowerRightCorner.Y) / 2);
    }

    bool isValid() const { return LowerRightCorner.X >= UpperLeftCorner.X && LowerRightCorner.Y >= UpperLeftCorner.Y; }

    bool isPointInside(const vector2d<T>& p) const
    {
        return UpperLeftCorner.X <= p.X && UpperLeftCorner.Y <= p.Y
            && LowerRightCorner.X >= p.X && LowerRightCorner.Y >= p.Y;
    }

    bool isRectCollided(const rect& o) const
    {
        return LowerRightCorner.Y > o.UpperLeftCorner.Y && UpperLeftCorner.Y < o.LowerRightCorner.Y
            && LowerRightCorner.X > o.UpperLeftCorner.X && UpperLeftCorner.X < o.LowerRightCorner.X;
    }

    // Clips this rectangle to other; a rectangle outside it becomes empty (not inverted).
    void clipAgainst(const rect& other)
    {
        LowerRightCorner.X = std::min(LowerRightCorner.X, other.LowerRightCorner.X);
        LowerRightCorner.Y = std::min(LowerRightCorner.Y, other.LowerRightCorner.Y);
        UpperLeftCorner.X = std::max(UpperLeftCorner.X, other.UpperLeftCorner.X);
        UpperLeftCorner.Y = std::max(UpperLeftCorner.Y, other.UpperLeftCorner.Y);
        if (UpperLeftCorner.X > LowerRightCorner.X)
            UpperLeftCorner.X = LowerRightCorner.X;
        if (UpperLeftCorner.Y > LowerRightCorner.Y)
            UpperLeftCorner.Y = LowerRightCorner.Y;
    }

    // Swaps corners so that the upper-left corner is the smaller one on both axes.
    void repair()
    {
        if (LowerRightCorner.X < UpperLeftCorner.X)
            std::swap(LowerRightCorner.X, UpperLeftCorner.X);
        if (LowerRightCorner.Y < UpperLeftCorner.Y)
            std::swap(LowerRightCorner.Y, UpperLeftCorner.Y);
    }

    void addInternalPoint(const vector2d<T>& p)
    {
        UpperLeftCorner.X = std::min(UpperLeftCorner.X, p.X);
        UpperLeftCorner.Y = std::min(UpperLeftCorner.Y, p.Y);
        LowerRightCorner.X = std::max(LowerRightCorner.X, p.X);
        LowerRightCorner.Y = std::max(LowerRightCorner.Y, p.Y);
    }

    vector2d<T> UpperLeftCorner;
    vector2d<T> LowerRightCorner;
};

using rectf = rect<float>;
using recti = rect<int>;

} // namespace zanith::core
