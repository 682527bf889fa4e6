#pragma once

#include <cmath>

namespace zanith::core {

// A 2D vector or point; also used as a screen position with integer components.
template <class T>
class vector2d
{
public:
    constexpr vector2d() : X(0), Y(0) {}
    constexpr vector2d(T x, T y) : X(x), Y(y) {}
    constexpr explicit vector2d(T n) : X(n), Y(n) {}

    vector2d operator-() const { return vector2d(-X, -Y); }
    vector2d operator+(const vector2d& o) const { return vector2d(X + o.X, Y + o.Y); }
    vector2d operator-(const vector2d& o) const { return vector2d(X - o.X, Y - o.Y); }
    vector2d operator*(const vector2d& o) const { return vector2d(X * o.X, Y * o.Y); }
    vector2d operator/(const vector2d& o) const { return vector2d(X / o.X, Y / o.Y); }
    vector2d operator*(T v) const { return vector2d(X * v, Y * v); }
    vector2d operator/(T v) const { return vector2d(X / v, Y / v); }
    vector2d& operator+=(const vector2d& o) { X += o.X; Y += o.Y; return *this; }
    vector2d& operator-=(const vector2d& o) { X -= o.X; Y -= o.Y; return *this; }
    vector2d& operator*=(T v) { X *= v; Y *= v; return *this; }
    vector2d& operator/=(T v) { X /= v; Y /= v; return *this; }
    bool operator==(const vector2d& o) const { return X == o.X && Y == o.Y; }
    bool operator!=(const vector2d& o) const { return !(*this == o); }

    vector2d& set(T x, T y) { X = x; Y = y; return *this; }

    bool equals(const vector2d& o, T tolerance) const
    {
        return std::abs(X - o.X) <= tolerance && std::abs(Y - o.Y) <= tolerance;
    }

    T dotProduct(const vector2d& o) const { return X * o.X + Y * o.Y; }
    T getLengthSQ() const { return X * X + Y * Y; }
    T getLength() const { return static_cast<T>(std::sqrt(static_cast<double>(getLengthSQ()))); }
    T getDistanceFrom(const vector2d& o) const { return (*this - o).getLength(); }
    T getDistanceFromSQ(const vector2d& o) const { return (*this - o).getLengthSQ(); }

    // Scales to length 1; a zero vector stays zero.
    vector2d& normalize()
    {
        const T lengthSQ = getLengthSQ();
        if (lengthSQ == 0)
            return *this;
        const T inv = static_cast<T>(1 / std::sqrt(static_cast<double>(lengthSQ)));
        X *= inv;
        Y *= inv;
        return *this;
    }

    // Linear interpolation: d = 1 gives this vector, d = 0 gives other.
    vector2d getInterpolated(const vector2d& other, T d) const
    {
        const T inv = 1 - d;
        return vector2d(other.X * inv + X * d, other.Y * inv + Y * d);
    }

    T X;
    T Y;
};

template <class T>
vector2d<T> operator*(T s, const vector2d<T>& v) { return v * s; }

using vector2df = vector2d<float>;
using vector2di = vector2d<int>;

} // namespace zanith::core
