#pragma once

namespace vantle {

struct Matrix;
struct Quaternion;
struct Vector3;

// A 4x4 transform, row-major, translation in elements 3, 7 and 11; points
// are column vectors. Identity when made.
struct Matrix4
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // The 2x3 matrix in the x-y plane.
    void setMatrix(const Matrix& matrix);
    // this = this * other.
    void multiply(const Matrix4& other);
    // this = this * translation(x, y, z).
    void translate(float x, float y, float z);
    // this = this * the rotation of the quaternion (normalised first).
    void rotate(const Quaternion& rotation);
    // The inverse of other. A singular matrix, or one whose inverse is not
    // finite, gives the identity and false.
    bool setInverse(const Matrix4& other);
    // Each point through rows 0 to 2, with w = 1.
    void transformPoints(Vector3* points, int count) const;
};

} // namespace vantle
