#pragma once

#include "zanith/core/vector3d.h"

namespace zanith::core {

class CMatrix4;

// A rotation quaternion (X, Y, Z, W); the identity is (0, 0, 0, 1). Products are
// Hamilton products: (a × b) rotates by b first, then by a. Rotation matrices
// follow the engine's matrix convention (column vectors, column-major storage).
class quaternion
{
public:
    constexpr quaternion() : X(0), Y(0), Z(0), W(1) {}
    constexpr quaternion(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
    // From Euler angles in radians (see set).
    quaternion(float x, float y, float z) { set(x, y, z); }
    explicit quaternion(const vector3df& euler) { set(euler); }
    explicit quaternion(const CMatrix4& mat) { *this = mat; }

    bool operator==(const quaternion& o) const { return X == o.X && Y == o.Y && Z == o.Z && W == o.W; }
    bool operator!=(const quaternion& o) const { return !(*this == o); }
    bool equals(const quaternion& o, float tolerance) const;

    // The rotation of the matrix's upper-left 3 × 3 part, normalised unless its
    // length is 0.
    quaternion& operator=(const CMatrix4& mat);

    quaternion operator+(const quaternion& o) const { return quaternion(X + o.X, Y + o.Y, Z + o.Z, W + o.W); }
    quaternion operator-(const quaternion& o) const { return quaternion(X - o.X, Y - o.Y, Z - o.Z, W - o.W); }
    quaternion operator*(float s) const { return quaternion(X * s, Y * s, Z * s, W * s); }
    quaternion& operator*=(float s) { X *= s; Y *= s; Z *= s; W *= s; return *this; }
    quaternion operator*(const quaternion& o) const;
    quaternion& operator*=(const quaternion& o) { return *this = *this * o; }
    // Rotates a vector.
    vector3df operator*(const vector3df& v) const;

    float dotProduct(const quaternion& o) const { return X * o.X + Y * o.Y + Z * o.Z + W * o.W; }

    quaternion& set(float x, float y, float z, float w) { X = x; Y = y; Z = z; W = w; return *this; }
    // From Euler angles in radians: rotation about x, then y, then z; normalised.
    quaternion& set(float x, float y, float z);
    quaternion& set(const vector3df& euler) { return set(euler.X, euler.Y, euler.Z); }

    // Scales to length 1 unless the length is 0.
    quaternion& normalize();
    // The inverse rotation of a unit quaternion (the conjugate).
    quaternion& makeInverse() { X = -X; Y = -Y; Z = -Z; return *this; }
    // The same, as a new quaternion; this one is left as it is.
    quaternion getInverse() const { return quaternion(-X, -Y, -Z, W); }
    quaternion& makeIdentity() { return set(0, 0, 0, 1); }
    bool isIdentity() const { return X == 0 && Y == 0 && Z == 0 && W == 1; }

    // The rotation matrix of this quaternion (not normalised first); the
    // translation of out is cleared.
    void getMatrix(CMatrix4& out) const;
    CMatrix4 getMatrix() const;

    // Spherical interpolation from q1 (t = 0) to q2 (t = 1) along the shorter arc;
    // nearly equal rotations are blended linearly and normalised. Stores the result.
    quaternion& slerp(quaternion q1, quaternion q2, float t);

    // Rotation by angle (radians) about a unit axis, and back.
    quaternion& fromAngleAxis(float angle, const vector3df& axis);
    void toAngleAxis(float& angle, vector3df& axis) const;

    // Euler angles in radians (about x, y, z) of this unit quaternion.
    void toEuler(vector3df& euler) const;
    // The same in degrees, each in [0, 360).
    void toEulerDegrees(vector3df& euler) const;

    // The shortest-arc rotation that turns direction from into direction to.
    quaternion& rotationFromTo(vector3df from, vector3df to);
    static quaternion makeShortestArc(const vector3df& from, const vector3df& to)
    {
        quaternion q;
        q.rotationFromTo(from, to);
        return q;
    }

    float X;
    float Y;
    float Z;
    float W;
};

// Spherical interpolation from first (t = 0) to second (t = 1) that keeps the
// sign of first: second is negated when the two lie in opposite halves, so the
// path is the shorter arc and t = 0 gives first itself (the member slerp flips
// first instead). Nearly equal rotations are blended linearly and normalised.
quaternion slerp(const quaternion& first, quaternion second, float t);

} // namespace zanith::core
