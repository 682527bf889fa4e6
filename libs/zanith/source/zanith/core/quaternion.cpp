/*
 * Builds, combines and blends rotations and converts them to and from matrices, angle with axis,
 * and Euler angles in radians. The conversions out and the vector rotation assume unit length,
 * which is why building from a matrix or from Euler angles ends in normalize. Both slerp forms
 * take the shorter way round, then weight the ends by sines, or linearly when they are close.
 */
#include "zanith/core/quaternion.h"

#include "zanith/core/CMatrix4.h"
#include "zanith/core/zmath.h"

#include <algorithm>
#include <cmath>

namespace zanith::core {

bool quaternion::equals(const quaternion& o, float tolerance) const
{
    // Compares component by component, so q and -q count as different although they describe the
    // same rotation.
    return std::fabs(X - o.X) <= tolerance && std::fabs(Y - o.Y) <= tolerance && std::fabs(Z - o.Z) <= tolerance
        && std::fabs(W - o.W) <= tolerance;
}

quaternion& quaternion::operator=(const CMatrix4& mat)
{
    const float* m = mat.M;
    const float trace = m[0] + m[5] + m[10];
    // For a rotation matrix trace + 1 is 4W², making s equal to 4W. The other branches start from
    // the largest diagonal entry instead, which keeps the divisor away from zero.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        W = 0.25f * s;
        X = (m[6] - m[9]) / s;
        Y = (m[8] - m[2]) / s;
        Z = (m[1] - m[4]) / s;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        const float s = std::sqrt(1.0f + m[0] - m[5] - m[10]) * 2.0f;
        X = 0.25f * s;
        Y = (m[1] + m[4]) / s;
        Z = (m[8] + m[2]) / s;
        W = (m[6] - m[9]) / s;
    } else if (m[5] > m[10]) {
        const float s = std::sqrt(1.0f + m[5] - m[0] - m[10]) * 2.0f;
        X = (m[1] + m[4]) / s;
        Y = 0.25f * s;
        Z = (m[6] + m[9]) / s;
        W = (m[8] - m[2]) / s;
    } else {
        const float s = std::sqrt(1.0f + m[10] - m[0] - m[5]) * 2.0f;
        X = (m[8] + m[2]) / s;
        Y = (m[6] + m[9]) / s;
        Z = 0.25f * s;
        W = (m[1] - m[4]) / s;
    }
    return normalize();
}

quaternion quaternion::operator*(const quaternion& o) const
{
    // For unit quaternions (a * b) * v turns v by b first and then by a.
    return quaternion(W * o.X + X * o.W + Y * o.Z - Z * o.Y, W * o.Y - X * o.Z + Y * o.W + Z * o.X,
                      W * o.Z + X * o.Y - Y * o.X + Z * o.W, W * o.W - X * o.X - Y * o.Y - Z * o.Z);
}

vector3df quaternion::operator*(const vector3df& v) const
{
    // v' = v + 2w (q × v) + 2 q × (q × v)
    const vector3df q(X, Y, Z);
    // The factor 2 of both terms is already in t.
    const vector3df t = q.crossProduct(v) * 2.0f;
    return v + t * W + q.crossProduct(t);
}

quaternion& quaternion::set(float x, float y, float z)
{
    // Half angles of the turns about X, Y and Z, applied in that order.
    const double sr = std::sin(x * 0.5);
    const double cr = std::cos(x * 0.5);
    const double sp = std::sin(y * 0.5);
    const double cp = std::cos(y * 0.5);
    const double sy = std::sin(z * 0.5);
    const double cy = std::cos(z * 0.5);
    X = static_cast<float>(sr * cp * cy - cr * sp * sy);
    Y = static_cast<float>(cr * sp * cy + sr * cp * sy);
    Z = static_cast<float>(cr * cp * sy - sr * sp * cy);
    W = static_cast<float>(cr * cp * cy + sr * sp * sy);
    return normalize();
}

quaternion& quaternion::normalize()
{
    const float n = X * X + Y * Y + Z * Z + W * W;
    if (n == 0.0f)
        return *this;
    return *this *= 1.0f / std::sqrt(n);
}

void quaternion::getMatrix(CMatrix4& out) const
{
    float* m = out.M;
    // Uses the layout operator= reads: m[1] - m[4] is 4ZW, which that operator divides by 4W to
    // regain Z.
    m[0] = 1.0f - 2.0f * Y * Y - 2.0f * Z * Z;
    m[1] = 2.0f * X * Y + 2.0f * Z * W;
    m[2] = 2.0f * X * Z - 2.0f * Y * W;
    m[3] = 0.0f;
    m[4] = 2.0f * X * Y - 2.0f * Z * W;
    m[5] = 1.0f - 2.0f * X * X - 2.0f * Z * Z;
    m[6] = 2.0f * Z * Y + 2.0f * X * W;
    m[7] = 0.0f;
    m[8] = 2.0f * X * Z + 2.0f * Y * W;
    m[9] = 2.0f * Z * Y - 2.0f * X * W;
    m[10] = 1.0f - 2.0f * X * X - 2.0f * Y * Y;
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

CMatrix4 quaternion::getMatrix() const
{
    // The matrix can start unset because getMatrix writes all sixteen entries.
    CMatrix4 m(CMatrix4::EM4CONST_NOTHING);
    getMatrix(m);
    return m;
}

quaternion& quaternion::slerp(quaternion q1, quaternion q2, float t)
{
    float d = q1.dotProduct(q2);
    // A negative dot product means the long way round; negating one end keeps its rotation but
    // shortens the path.
    if (d < 0.0f) {
        q1 *= -1.0f;
        d = -d;
    }
    // Beyond 0.95 (ends about 0.318 radians apart or less) the sine divisor nears zero, and
    // rounding could push d above 1, outside the domain of acos.
    if (d <= 0.95f) {
        const float theta = std::acos(d);
        const float invSin = 1.0f / std::sin(theta);
        const float scale = std::sin(theta * (1.0f - t)) * invSin;
        const float invScale = std::sin(theta * t) * invSin;
        return *this = q1 * scale + q2 * invScale;
    }
    *this = q1 + (q2 - q1) * t;
    return normalize();
}

quaternion slerp(const quaternion& first, quaternion second, float t)
{
    float d = first.dotProduct(second);
    if (d < 0.0f) {
        // The member slerp negates its first end instead, so here the two results differ in sign
        // but not in rotation.
        second *= -1.0f;
        d = -d;
    }
    if (d > 0.95f) {
        quaternion result = first + (second - first) * t;
        return result.normalize();
    }
    const float theta = std::acos(d);
    const float invSin = 1.0f / std::sin(theta);
    return first * (std::sin(theta * (1.0f - t)) * invSin) + second * (std::sin(theta * t) * invSin);
}

quaternion& quaternion::fromAngleAxis(float angle, const vector3df& axis)
{
    const float half = 0.5f * angle;
    const float s = std::sin(half);
    // axis needs unit length; otherwise the vector part no longer fits cos(half) and the angle
    // comes out different.
    return set(s * axis.X, s * axis.Y, s * axis.Z, std::cos(half));
}

void quaternion::toAngleAxis(float& angle, vector3df& axis) const
{
    const float scale = std::sqrt(X * X + Y * Y + Z * Z);
    // No vector part means no axis, and acos has no answer for W outside -1 to 1; both cases
    // report angle 0 about Y.
    if (scale == 0.0f || W > 1.0f || W < -1.0f) {
        angle = 0.0f;
        axis.set(0.0f, 1.0f, 0.0f);
        return;
    }
    const float inv = 1.0f / scale;
    angle = 2.0f * std::acos(W);
    axis.set(X * inv, Y * inv, Z * inv);
}

void quaternion::toEuler(vector3df& euler) const
{
    const double x = X;
    const double y = Y;
    const double z = Z;
    const double w = W;
    // The clamp stops rounding from pushing the sine past 1, where asin gives NaN.
    const double ey = std::asin(std::clamp(2.0 * (y * w - x * z), -1.0, 1.0));
    double ex;
    double ez;
    if (std::fabs(std::cos(ey)) > 1e-8) {
        ex = std::atan2(2.0 * (x * w + y * z), 1.0 - 2.0 * (x * x + y * y));
        ez = std::atan2(2.0 * (z * w + x * y), 1.0 - 2.0 * (y * y + z * z));
    } else {
        // With the Y angle at a quarter turn, X and Z turn about the same line, so Z takes the
        // whole turn.
        ex = 0.0;
        ez = std::atan2(2.0 * (z * w - x * y), 1.0 - 2.0 * (x * x + z * z));
    }
    euler.set(static_cast<float>(ex), static_cast<float>(ey), static_cast<float>(ez));
}

void quaternion::toEulerDegrees(vector3df& euler) const
{
    vector3df r;
    toEuler(r);
    double angles[3] = {r.X * RADTODEG64, r.Y * RADTODEG64, r.Z * RADTODEG64};
    for (double& a : angles) {
        a = std::fmod(a, 360.0);
        // fmod keeps the sign, so -90 becomes 270.
        if (a < 0)
            a += 360.0;
        // A tiny negative angle plus 360 can round to exactly 360.
        if (a >= 360.0)
            a = 0.0;
    }
    euler.set(static_cast<float>(angles[0]), static_cast<float>(angles[1]), static_cast<float>(angles[2]));
}

quaternion& quaternion::rotationFromTo(vector3df from, vector3df to)
{
    from.normalize();
    to.normalize();
    const float d = from.dotProduct(to);
    if (d >= 0.999999f)
        return makeIdentity();
    if (d <= -0.999999f) {
        // Half turn about any axis perpendicular to from.
        vector3df axis(0.0f, -from.Z, from.Y);
        // The first choice vanishes when from lies along X.
        if (from.Y * from.Y + from.Z * from.Z <= 1e-6f)
            axis.set(from.Z, 0.0f, -from.X);
        axis.normalize();
        return set(axis.X, axis.Y, axis.Z, 0.0f);
    }
    // s is twice the cosine of the half angle: at 90 degrees d is 0, s about 1.414 and W about
    // 0.707.
    const float s = std::sqrt((1.0f + d) * 2.0f);
    const vector3df c = from.crossProduct(to) * (1.0f / s);
    return set(c.X, c.Y, c.Z, s * 0.5f);
}

} // namespace zanith::core
