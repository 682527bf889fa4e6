#pragma once

namespace vantle {

class Stream;
struct Point;
struct Rect;

// A 2x3 affine transform: (x, y) maps to (m00 x + m01 y + m02,
// m10 x + m11 y + m12). Stored values that are not finite become 0.
struct Matrix
{
    static const Matrix identity;

    float m[2][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};

    // Scale (16.16), rotation and skew (16.16) and translation (twips) from
    // the bit stream, each part optional.
    void read(Stream* in);

    void transform(Point* point) const;
    // The axis-aligned box around the four transformed corners.
    void transform(Rect* rect) const;
    // A singular matrix gives the identity with the translation negated.
    void setInverse(const Matrix& other);
    // Takes a point back through this matrix (applies its inverse).
    void transformByInverse(Point* point) const;
    // This matrix times other: other applies first. Products that are not
    // finite floats become 0.
    void concatenate(const Matrix& other);
    // Sets the scale and rotation terms; keeps the translation.
    void setScaleRotation(float xScale, float yScale, float angle);
    float getRotation() const;
    bool doesFlip() const;
    void setLerp(const Matrix& a, const Matrix& b, float t);
    void print() const;
};

} // namespace vantle
