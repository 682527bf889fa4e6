#pragma once

#include "zanith/core/aabbox3d.h"
#include "zanith/core/vector3d.h"

namespace zanith::core {

// The engine's 4×4 float matrix: sixteen floats in column-major order for column
// vectors. Element 4c + r is row r of column c; elements 0 to 2 are the image of
// the x axis and 12 to 14 the translation; a product a × b applies b first.
class CMatrix4
{
public:
    // Construction modes: NOTHING leaves the elements unset (the caller fills
    // them), ZERO clears all sixteen, IDENTITY (and any other mode) makes the identity.
    enum EConstructor { EM4CONST_NOTHING = 0, EM4CONST_COPY = 1, EM4CONST_IDENTITY = 2, EM4CONST_ZERO = 6 };

    constexpr CMatrix4() : M{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    explicit CMatrix4(EConstructor mode);
    // Copies are bit-exact (negative zeros and NaN payloads included).
    CMatrix4(const CMatrix4& other) = default;
    CMatrix4& operator=(const CMatrix4& other) = default;
    // Takes the sixteen floats of other.
    CMatrix4& copy(const CMatrix4& other);

    float& operator[](unsigned index) { return M[index]; }
    const float& operator[](unsigned index) const { return M[index]; }
    float* pointer() { return M; }
    const float* pointer() const { return M; }

    // Element-wise comparison.
    bool operator==(const CMatrix4& other) const;
    bool operator!=(const CMatrix4& other) const { return !(*this == other); }
    bool equals(const CMatrix4& other, float tolerance) const;

    CMatrix4& makeIdentity();
    bool isIdentity() const;

    // this := a × b (b applied first): M[4i + k] = Σj a[4j + k] · b[4i + j].
    // this must be neither a nor b.
    CMatrix4& setbyproduct(const CMatrix4& a, const CMatrix4& b);
    CMatrix4 operator*(const CMatrix4& other) const;
    CMatrix4& operator*=(const CMatrix4& other);

    // The inverse by cofactors into out; false, out unchanged, when the absolute
    // determinant is at most 1e-8.
    bool getInverse(CMatrix4& out) const;
    // Inverts in place; false (unchanged) when not invertible.
    bool makeInverse();
    CMatrix4 getTransposed() const;

    vector3df getTranslation() const { return vector3df(M[12], M[13], M[14]); }
    CMatrix4& setTranslation(const vector3df& t);
    // Lengths of the first three columns.
    vector3df getScale() const;
    // Sets the diagonal scale of the rotation part (for matrices without rotation).
    CMatrix4& setScale(const vector3df& s);

    // Rotation part from Euler angles (x, then y, then z applied); the other
    // elements stay as they are.
    CMatrix4& setRotationRadians(const vector3df& rotation);
    CMatrix4& setRotationDegrees(const vector3df& rotation);
    // Euler angles in degrees of an unscaled rotation, each in [0, 360).
    vector3df getRotationDegrees() const;

    // Point (with translation) and direction (without).
    vector3df transformVect(const vector3df& v) const;
    vector3df rotateVect(const vector3df& v) const;
    // The axis-aligned box that holds the transformed box; an empty box stays empty.
    aabbox3df transformBox(const aabbox3df& box) const;

    float M[16];
};

// The engine's process-wide identity matrix.
inline constexpr CMatrix4 IdentityMatrix{};

} // namespace zanith::core
