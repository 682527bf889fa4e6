/*
 * Reads 2x3 affine matrices from the bit stream and composes, inverts, blends and applies them to
 * points and boxes. Computed terms go through finiteOrZero, so an overflow ends as 0 in that one
 * term instead of spreading through later products. Several methods overwrite what they read from
 * and so copy it first.
 */
#include "vantle/geometry/Matrix.h"

#include "vantle/core/log.h"
#include "vantle/geometry/Point.h"
#include "vantle/geometry/Rect.h"
#include "vantle/geometry/finite.h"
#include "vantle/io/Stream.h"

#include <algorithm>
#include <cmath>

namespace vantle {

const Matrix Matrix::identity;

void Matrix::read(Stream* in)
{
    in->align();
    *this = identity;
    if (in->readUInt(1)) {
        int bits = int(in->readUInt(5));
        // 16.16 fixed point: a raw 98304 gives 1.5. The x term precedes the y term in the stream.
        m[0][0] = finiteOrZero(float(in->readSInt(bits)) / 65536.0f);
        m[1][1] = finiteOrZero(float(in->readSInt(bits)) / 65536.0f);
    }
    if (in->readUInt(1)) {
        int bits = int(in->readUInt(5));
        m[1][0] = finiteOrZero(float(in->readSInt(bits)) / 65536.0f);
        m[0][1] = finiteOrZero(float(in->readSInt(bits)) / 65536.0f);
    }
    // Translation has no presence bit; its bit width is always read, and a width of 0 leaves the
    // identity's zeros.
    int bits = int(in->readUInt(5));
    if (bits > 0) {
        m[0][2] = finiteOrZero(float(in->readSInt(bits)) * 0.05f);
        m[1][2] = finiteOrZero(float(in->readSInt(bits)) * 0.05f);
    }
}

void Matrix::transform(Point* point) const
{
    float x = point->x;
    float y = point->y;
    point->x = m[0][0] * x + m[0][1] * y + m[0][2];
    point->y = m[1][0] * x + m[1][1] * y + m[1][2];
}

void Matrix::transform(Rect* rect) const
{
    // A turn can make any corner the extreme one, so all four are mapped: under a quarter turn,
    // (x, y) to (-y, x), the box 0..2 by 0..1 becomes -1..0 by 0..2.
    Point corners[4] = {{rect->xMin, rect->yMin}, {rect->xMax, rect->yMin}, {rect->xMin, rect->yMax},
                        {rect->xMax, rect->yMax}};
    for (Point& corner : corners)
        transform(&corner);
    rect->xMin = rect->xMax = corners[0].x;
    rect->yMin = rect->yMax = corners[0].y;
    for (const Point& corner : corners) {
        rect->xMin = std::min(rect->xMin, corner.x);
        rect->xMax = std::max(rect->xMax, corner.x);
        rect->yMin = std::min(rect->yMin, corner.y);
        rect->yMax = std::max(rect->yMax, corner.y);
    }
}

void Matrix::setInverse(const Matrix& other)
{
    // other may be this matrix.
    const Matrix o = other;
    float det = o.m[0][0] * o.m[1][1] - o.m[0][1] * o.m[1][0];
    if (det == 0.0f) {
        *this = identity;
        m[0][2] = finiteOrZero(-o.m[0][2]);
        m[1][2] = finiteOrZero(-o.m[1][2]);
        return;
    }
    float inv = 1.0f / det;
    m[0][0] = finiteOrZero(o.m[1][1] * inv);
    m[1][1] = finiteOrZero(o.m[0][0] * inv);
    m[0][1] = finiteOrZero(-o.m[0][1] * inv);
    m[1][0] = finiteOrZero(-o.m[1][0] * inv);
    // Needs the linear terms already inverted above. For scale 2 and translation 10 they give 0.5
    // and -(0.5 * 10) = -5, so 16 goes back to 3.
    m[0][2] = finiteOrZero(-(m[0][0] * o.m[0][2] + m[0][1] * o.m[1][2]));
    m[1][2] = finiteOrZero(-(m[1][0] * o.m[0][2] + m[1][1] * o.m[1][2]));
}

void Matrix::transformByInverse(Point* point) const
{
    Matrix inverse;
    inverse.setInverse(*this);
    inverse.transform(point);
}

void Matrix::concatenate(const Matrix& other)
{
    const Matrix a = *this;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            float value = a.m[row][0] * other.m[0][col] + a.m[row][1] * other.m[1][col];
            // The implied bottom row of other is 0 0 1, so this matrix's own translation enters
            // the last column only.
            if (col == 2)
                value += a.m[row][2];
            m[row][col] = finiteOrZero(value);
        }
    }
}

void Matrix::setScaleRotation(float xScale, float yScale, float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    m[0][0] = finiteOrZero(c * xScale);
    m[0][1] = finiteOrZero(-s * yScale);
    m[1][0] = finiteOrZero(s * xScale);
    m[1][1] = finiteOrZero(c * yScale);
}

float Matrix::getRotation() const
{
    // The direction of the mapped x axis in radians; a negative x scale therefore reads as a half
    // turn.
    return std::atan2(m[1][0], m[0][0]);
}

bool Matrix::doesFlip() const
{
    return m[0][0] * m[1][1] - m[0][1] * m[1][0] < 0.0f;
}

void Matrix::setLerp(const Matrix& a, const Matrix& b, float t)
{
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            m[row][col] = finiteOrZero(a.m[row][col] + t * (b.m[row][col] - a.m[row][col]));
}

void Matrix::print() const
{
    for (const auto& row : m)
        logMsg("| %4.4f %4.4f %4.4f |\n", double(row[0]), double(row[1]), double(row[2]));
}

} // namespace vantle
