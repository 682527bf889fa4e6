/*
 * Composes, inverts and applies 4x4 transforms stored row by row, so row r and column c sit at r *
 * 4 + c. Translations and rotations are multiplied on the right, which means the step added last
 * acts on a point first. Mapping points ignores the bottom row, so there is no perspective divide.
 */
#include "vantle/geometry/Matrix4.h"

#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Quaternion.h"
#include "vantle/geometry/Vector3.h"

#include <cmath>

namespace vantle {

void Matrix4::setMatrix(const Matrix& matrix)
{
    *this = Matrix4();
    // The 2D translation moves from column 2 to column 3, since column 2 now belongs to z; row 2
    // stays identity, so z passes through.
    m[0] = matrix.m[0][0];
    m[1] = matrix.m[0][1];
    m[3] = matrix.m[0][2];
    m[4] = matrix.m[1][0];
    m[5] = matrix.m[1][1];
    m[7] = matrix.m[1][2];
}

void Matrix4::multiply(const Matrix4& other)
{
    // Built aside because each sum still needs the old row, and because other may be this matrix.
    float result[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[row * 4 + k] * other.m[k * 4 + col];
            result[row * 4 + col] = sum;
        }
    for (int i = 0; i < 16; ++i)
        m[i] = result[i];
}

void Matrix4::translate(float x, float y, float z)
{
    for (int row = 0; row < 4; ++row) {
        float* r = m + row * 4;
        // Only column 3 changes in a product with a translation, so no full multiply is needed.
        // With m[0] = 2 and the rest identity, x = 5 adds 10 to m[3].
        r[3] += x * r[0] + y * r[1] + z * r[2];
    }
}

void Matrix4::rotate(const Quaternion& rotation)
{
    Quaternion q = rotation;
    // The terms below are a pure rotation only for a unit quaternion. A quarter turn about z has z
    // = w = 0.7071, giving m[0] = 0, m[1] = -1 and m[4] = 1, so (1, 0, 0) goes to (0, 1, 0).
    q.normalize();
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4 r;
    r.m[0] = 1 - 2 * (y * y + z * z);
    r.m[1] = 2 * (x * y - z * w);
    r.m[2] = 2 * (x * z + y * w);
    r.m[4] = 2 * (x * y + z * w);
    r.m[5] = 1 - 2 * (x * x + z * z);
    r.m[6] = 2 * (y * z - x * w);
    r.m[8] = 2 * (x * z - y * w);
    r.m[9] = 2 * (y * z + x * w);
    r.m[10] = 1 - 2 * (x * x + y * y);
    multiply(r);
}

bool Matrix4::setInverse(const Matrix4& other)
{
    const float* a = other.m;
    float inv[16];
    // Cofactors of other, stored transposed (the adjugate); dividing them by the determinant gives
    // the inverse. They go into a local array, so other may be this matrix.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Row 0 of other times column 0 of the adjugate. For the diagonal 2, 4, 5, 1, inv[0] is 20 and
    // det is 40, so the scaled inv[0] is 0.5.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    bool usable = det != 0.0f && std::isfinite(det);
    float scale = usable ? 1.0f / det : 0.0f;
    // A tiny det can pass the test above and still have a reciprocal that overflows, so each
    // scaled term is checked and the loop stops at the first bad one.
    for (int i = 0; usable && i < 16; ++i) {
        inv[i] *= scale;
        usable = std::isfinite(inv[i]);
    }
    if (!usable) {
        *this = Matrix4();
        return false;
    }
    for (int i = 0; i < 16; ++i)
        m[i] = inv[i];
    return true;
}

void Matrix4::transformPoints(Vector3* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        Vector3& p = points[i];
        float x = p.x, y = p.y, z = p.z;
        p.x = m[0] * x + m[1] * y + m[2] * z + m[3];
        p.y = m[4] * x + m[5] * y + m[6] * z + m[7];
        p.z = m[8] * x + m[9] * y + m[10] * z + m[11];
    }
}

} // namespace vantle
