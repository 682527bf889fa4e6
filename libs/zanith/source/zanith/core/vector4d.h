#pragma once

#include <cmath>

namespace zanith::core {

// A 4-component vector (homogeneous points, packed shader values).
template <class T>
class vector4d
{
public:
    constexpr vector4d() : X(0), Y(0), Z(0), W(0) {}
    constexpr vector4d(T x, T y, T z, T w) : X(x), Y(y), Z(z), W(w) {}

    vector4d operator-() const { return vector4d(-X, -Y, -Z, -W); }
    vector4d operator+(const vector4d& o) const { return vector4d(X + o.X, Y + o.Y, Z + o.Z, W + o.W); }
    vector4d operator-(const vector4d& o) const { return vector4d(X - o.X, Y - o.Y, Z - o.Z, W - o.W); }
    vector4d operator*(T v) const { return vector4d(X * v, Y * v, Z * v, W * v); }
    vector4d operator/(T v) const { return vector4d(X / v, Y / v, Z / v, W / v); }
    vector4d& operator+=(const vector4d& o) { X += o.X; Y += o.Y; Z += o.Z; W += o.W; return *this; }
    vector4d& operator-=(const vector4d& o) { X -= o.X; Y -= o.Y; Z -= o.Z; W -= o.W; return *this; }
    vector4d& operator*=(T v) { X *= v; Y *= v; Z *= v; W *= v; return *this; }
    bool operator==(const vector4d& o) const { return X == o.X && Y == o.Y && Z == o.Z && W == o.W; }
    bool operator!=(const vector4d& o) const { return !(*this == o); }

    vector4d& set(T x, T y, T z, T w) { X = x; Y = y; Z = z; W = w; return *this; }

    T dotProduct(const vector4d& o) const { return X * o.X + Y * o.Y + Z * o.Z + W * o.W; }
    T getLengthSQ() const { return dotProduct(*this); }
    T getLength() const { return static_cast<T>(std::sqrt(static_cast<double>(getLengthSQ()))); }

    T X;
    T Y;
    T Z;
    T W;
};

using vector4df = vector4d<float>;
using vector4di = vector4d<int>;

} // namespace zanith::core
