/*
 * Does the arithmetic of 4×4 transforms: products, inverses, Euler angles, and the mapping of
 * points, directions and boxes. The methods work directly on the sixteen floats, with 4 * column +
 * row as the index. The product operators go through setbyproduct and makeInverse goes through
 * getInverse, each with a temporary where the result would overwrite an input. The setters for
 * translation, scale and rotation touch only their own elements, so the rest of the matrix must
 * already hold valid values.
 */
#include "zanith/core/CMatrix4.h"

#include "zanith/core/zmath.h"

#include <algorithm>
#include <cmath>

namespace zanith::core {

// Matrix4Pool hands out chunks of exactly this size, so a new member here would overrun them.
static_assert(sizeof(CMatrix4) == 64, "matrices live in 64-byte blocks");

CMatrix4::CMatrix4(EConstructor mode)
{
    switch (mode) {
    // EM4CONST_COPY leaves the elements unset as well; it copies nothing by itself.
    case EM4CONST_NOTHING:
    case EM4CONST_COPY:
        break;
    case EM4CONST_ZERO:
        std::fill(M, M + 16, 0.0f);
        break;
    default:
        makeIdentity();
        break;
    }
}

bool CMatrix4::operator==(const CMatrix4& other) const
{
    // This is float comparison, not a comparison of bits: 0 equals -0, and a matrix that holds a
    // NaN is not equal even to itself.
    for (int i = 0; i < 16; ++i)
        if (M[i] != other.M[i])
            return false;
    return true;
}

bool CMatrix4::equals(const CMatrix4& other, float tolerance) const
{
    // Written as a negated <= so that a NaN difference counts as unequal; a plain > test would let
    // it pass.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(M[i] - other.M[i]) <= tolerance))
            return false;
    return true;
}

CMatrix4& CMatrix4::copy(const CMatrix4& other)
{
    std::copy(other.M, other.M + 16, M);
    return *this;
}

CMatrix4& CMatrix4::makeIdentity()
{
    // The diagonal elements are 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        M[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return *this;
}

bool CMatrix4::isIdentity() const
{
    return *this == IdentityMatrix;
}

CMatrix4& CMatrix4::setbyproduct(const CMatrix4& a, const CMatrix4& b)
{
    // Column i of the result is a applied to column i of b. With a a translation by 5 along x and
    // b a scale by 2, M[0] is 2 and M[12] is 5, so x = 1 goes to 7: scaled first, then moved. M is
    // written while a and b are still being read, which is why neither may be this matrix.
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            float sum = a.M[k] * b.M[4 * i];
            sum += a.M[4 + k] * b.M[4 * i + 1];
            sum += a.M[8 + k] * b.M[4 * i + 2];
            sum += a.M[12 + k] * b.M[4 * i + 3];
            M[4 * i + k] = sum;
        }
    }
    return *this;
}

CMatrix4 CMatrix4::operator*(const CMatrix4& other) const
{
    CMatrix4 out(EM4CONST_NOTHING);
    out.setbyproduct(*this, other);
    return out;
}

CMatrix4& CMatrix4::operator*=(const CMatrix4& other)
{
    // The left operand is copied because setbyproduct overwrites M before it has finished reading
    // a.
    const CMatrix4 a(*this);
    return setbyproduct(a, other);
}

bool CMatrix4::getInverse(CMatrix4& out) const
{
    const float* m = M;
    // The results are gathered here before out is written, so a failure leaves out as it was, and
    // out may be this same matrix.
    float inv[16];

    // Cofactors (already transposed into the adjugate).
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15]
           + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15]
           - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15]
           + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14]
            - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15]
           - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15]
           + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15]
           - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14]
            + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15]
           + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15]
           - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15]
            + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14]
            - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11]
           - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11]
           + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11]
            - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10]
            + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expands along the first column, reusing four of the cofactors above. The limit depends on
    // scale: a uniform scale of 0.01 has determinant 1e-6 and passes, while 0.001 has 1e-9 and is
    // refused.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // A NaN determinant fails too.
    if (!(std::fabs(det) > 1e-8f))
        return false;
    const float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        out.M[i] = inv[i] * invDet;
    return true;
}

bool CMatrix4::makeInverse()
{
    // The temporary is left unset because getInverse fills all of it on success, and it is dropped
    // on failure.
    CMatrix4 out(EM4CONST_NOTHING);
    if (!getInverse(out))
        return false;
    *this = out;
    return true;
}

CMatrix4 CMatrix4::getTransposed() const
{
    CMatrix4 t(EM4CONST_NOTHING);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t.M[4 * r + c] = M[4 * c + r];
    return t;
}

CMatrix4& CMatrix4::setTranslation(const vector3df& t)
{
    M[12] = t.X;
    M[13] = t.Y;
    M[14] = t.Z;
    return *this;
}

vector3df CMatrix4::getScale() const
{
    // Lengths carry no sign, so mirroring is lost: a first column of (-2, 0, 0) gives 2.
    return vector3df(vector3df(M[0], M[1], M[2]).getLength(), vector3df(M[4], M[5], M[6]).getLength(),
                     vector3df(M[8], M[9], M[10]).getLength());
}

CMatrix4& CMatrix4::setScale(const vector3df& s)
{
    // The off-diagonal elements stay, so on a rotated matrix this does not give a clean scale.
    M[0] = s.X;
    M[5] = s.Y;
    M[10] = s.Z;
    return *this;
}

CMatrix4& CMatrix4::setRotationRadians(const vector3df& r)
{
    const double cx = std::cos(r.X);
    const double sx = std::sin(r.X);
    const double cy = std::cos(r.Y);
    const double sy = std::sin(r.Y);
    const double cz = std::cos(r.Z);
    const double sz = std::sin(r.Z);
    // Elements 3, 7, 11 and 12 to 15 are not written, so a translation survives, but any scale
    // held in the nine rotation elements is replaced. A turn of 90 degrees about z gives M[1] = 1
    // and M[4] = -1, which takes the x axis to y.
    M[0] = static_cast<float>(cy * cz);
    M[1] = static_cast<float>(cy * sz);
    M[2] = static_cast<float>(-sy);
    M[4] = static_cast<float>(sx * sy * cz - cx * sz);
    M[5] = static_cast<float>(sx * sy * sz + cx * cz);
    M[6] = static_cast<float>(sx * cy);
    M[8] = static_cast<float>(cx * sy * cz + sx * sz);
    M[9] = static_cast<float>(cx * sy * sz - sx * cz);
    M[10] = static_cast<float>(cx * cy);
    return *this;
}

CMatrix4& CMatrix4::setRotationDegrees(const vector3df& r)
{
    return setRotationRadians(r * DEGTORAD);
}

vector3df CMatrix4::getRotationDegrees() const
{
    // M[2] holds -sin(y). The clamp keeps asin from returning NaN when rounding has pushed the
    // element slightly past 1. asin answers only -90 to 90 degrees, so angles may come back as
    // another triple for the same rotation: (0, 120, 0) returns as (180, 60, 180).
    const double y = -std::asin(std::clamp(static_cast<double>(M[2]), -1.0, 1.0));
    const double c = std::cos(y);
    double x;
    double z;
    // Dividing by c keeps the signs right for atan2, but near y = ±90 degrees c vanishes, and the
    // four elements used here vanish with it.
    if (std::fabs(c) > 1e-8) {
        x = std::atan2(M[6] / c, M[10] / c);
        z = std::atan2(M[1] / c, M[0] / c);
    } else {
        // At this pole x and z turn about the same axis and cannot be told apart, so x is fixed at
        // 0 and z takes the whole turn. With x = 0, M[4] is -sin(z) and M[5] is cos(z).
        x = 0;
        z = std::atan2(-static_cast<double>(M[4]), static_cast<double>(M[5]));
    }
    double angles[3] = {x * RADTODEG64, y * RADTODEG64, z * RADTODEG64};
    // Moves negative angles up by a full turn, so -90 becomes 270.
    for (double& a : angles)
        if (a < 0)
            a += 360;
    return vector3df(static_cast<float>(angles[0]), static_cast<float>(angles[1]), static_cast<float>(angles[2]));
}

vector3df CMatrix4::transformVect(const vector3df& v) const
{
    // Elements 3, 7, 11 and 15 are ignored and there is no division by w, so a projection matrix
    // does not project here.
    return vector3df(v.X * M[0] + v.Y * M[4] + v.Z * M[8] + M[12], v.X * M[1] + v.Y * M[5] + v.Z * M[9] + M[13],
                     v.X * M[2] + v.Y * M[6] + v.Z * M[10] + M[14]);
}

vector3df CMatrix4::rotateVect(const vector3df& v) const
{
    return vector3df(v.X * M[0] + v.Y * M[4] + v.Z * M[8], v.X * M[1] + v.Y * M[5] + v.Z * M[9],
                     v.X * M[2] + v.Y * M[6] + v.Z * M[10]);
}

aabbox3df CMatrix4::transformBox(const aabbox3df& box) const
{
    if (box.isEmpty())
        return box;
    // Per output axis, each input axis contributes its smaller and larger product.
    const float lo[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
    const float hi[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
    float outMin[3];
    float outMax[3];
    for (int r = 0; r < 3; ++r) {
        // Both bounds start at the translation and then grow by each axis's share.
        outMin[r] = outMax[r] = M[12 + r];
        for (int c = 0; c < 3; ++c) {
            // A negative element swaps which edge gives the smaller product. With element -2,
            // edges 1 and 3 and translation 10, the products are -2 and -6, so the output runs
            // from 4 to 8.
            const float a = M[4 * c + r] * lo[c];
            const float b = M[4 * c + r] * hi[c];
            outMin[r] += std::min(a, b);
            outMax[r] += std::max(a, b);
        }
    }
    return aabbox3df(outMin[0], outMin[1], outMin[2], outMax[0], outMax[1], outMax[2]);
}

} // namespace zanith::core
