#pragma once

#include "zanith/core/zmath.h"

#include <cmath>

namespace zanith::core {

// A 3D vector or point.
template <class T>
class vector3d
{
public:
    constexpr vector3d() : X(0), Y(0), Z(0) {}
    constexpr vector3d(T x, T y, T z) : X(x), Y(y), Z(z) {}
    constexpr explicit vector3d(T n) : X(n), Y(n), Z(n) {}

    vector3d operator-() const { return vector3d(-X, -Y, -Z); }
    vector3d operator+(const vector3d& o) const { return vector3d(X + o.X, Y + o.Y, Z + o.Z); }
    vector3d operator-(const vector3d& o) const { return vector3d(X - o.X, Y - o.Y, Z - o.Z); }
    vector3d operator*(const vector3d& o) const { return vector3d(X * o.X, Y * o.Y, Z * o.Z); }
    vector3d operator/(const vector3d& o) const { return vector3d(X / o.X, Y / o.Y, Z / o.Z); }
    vector3d operator*(T v) const { return vector3d(X * v, Y * v, Z * v); }
    vector3d operator/(T v) const { return vector3d(X / v, Y / v, Z / v); }
    vector3d& operator+=(const vector3d& o) { X += o.X; Y += o.Y; Z += o.Z; return *this; }
    vector3d& operator-=(const vector3d& o) { X -= o.X; Y -= o.Y; Z -= o.Z; return *this; }
    vector3d& operator*=(const vector3d& o) { X *= o.X; Y *= o.Y; Z *= o.Z; return *this; }
    vector3d& operator*=(T v) { X *= v; Y *= v; Z *= v; return *this; }
    vector3d& operator/=(T v) { X /= v; Y /= v; Z /= v; return *this; }
    bool operator==(const vector3d& o) const { return X == o.X && Y == o.Y && Z == o.Z; }
    bool operator!=(const vector3d& o) const { return !(*this == o); }

    vector3d& set(T x, T y, T z) { X = x; Y = y; Z = z; return *this; }

    bool equals(const vector3d& o, T tolerance) const
    {
        return std::abs(X - o.X) <= tolerance && std::abs(Y - o.Y) <= tolerance
            && std::abs(Z - o.Z) <= tolerance;
    }

    T dotProduct(const vector3d& o) const { return X * o.X + Y * o.Y + Z * o.Z; }
    vector3d crossProduct(const vector3d& o) const
    {
        return vector3d(Y * o.Z - Z * o.Y, Z * o.X - X * o.Z, X * o.Y - Y * o.X);
    }
    T getLengthSQ() const { return X * X + Y * Y + Z * Z; }
    T getLength() const { return static_cast<T>(std::sqrt(static_cast<double>(getLengthSQ()))); }
    T getDistanceFrom(const vector3d& o) const { return (*this - o).getLength(); }
    T getDistanceFromSQ(const vector3d& o) const { return (*this - o).getLengthSQ(); }

    // Scales to length 1; a zero vector stays zero.
    vector3d& normalize()
    {
        const T lengthSQ = getLengthSQ();
        if (lengthSQ == 0)
            return *this;
        const T inv = static_cast<T>(1 / std::sqrt(static_cast<double>(lengthSQ)));
        X *= inv;
        Y *= inv;
        Z *= inv;
        return *this;
    }

    // Scales to the given length; a zero vector stays zero.
    vector3d& setLength(T length)
    {
        normalize();
        return *this *= length;
    }

    vector3d& invert() { X = -X; Y = -Y; Z = -Z; return *this; }

    // Turns the point about the vertical axis through center by degrees.
    void rotateXZBy(double degrees, const vector3d& center = vector3d())
    {
        const double a = degrees * (PI64 / 180.0);
        const double c = std::cos(a);
        const double s = std::sin(a);
        const double dx = static_cast<double>(X - center.X);
        const double dz = static_cast<double>(Z - center.Z);
        X = static_cast<T>(center.X + c * dx - s * dz);
        Z = static_cast<T>(center.Z + s * dx + c * dz);
    }

    // Yaw (about y, from +z towards +x) and pitch of this direction in degrees,
    // each in [0, 360); the third component is 0.
    vector3d getHorizontalAngle() const
    {
        const double x = static_cast<double>(X);
        const double y = static_cast<double>(Y);
        const double z = static_cast<double>(Z);
        double yaw = std::atan2(x, z) * RADTODEG64;
        double pitch = std::atan2(std::sqrt(x * x + z * z), y) * RADTODEG64 - 90.0;
        if (yaw < 0)
            yaw += 360;
        else if (yaw >= 360)
            yaw -= 360;
        if (pitch < 0)
            pitch += 360;
        else if (pitch >= 360)
            pitch -= 360;
        return vector3d(static_cast<T>(pitch), static_cast<T>(yaw), 0);
    }

    // Linear interpolation: d = 1 gives this vector, d = 0 gives other.
    vector3d getInterpolated(const vector3d& other, T d) const
    {
        const T inv = 1 - d;
        return vector3d(other.X * inv + X * d, other.Y * inv + Y * d, other.Z * inv + Z * d);
    }

    T X;
    T Y;
    T Z;
};

template <class T>
vector3d<T> operator*(T s, const vector3d<T>& v) { return v * s; }

using vector3df = vector3d<float>;
using vector3di = vector3d<int>;

} // namespace zanith::core
