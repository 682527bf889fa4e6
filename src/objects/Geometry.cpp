/*
 * Plane geometry on raw float arrays, holding no state between calls. DistanceToSegment2D builds
 * on ClosestPointOnSegment2D, while the others stand alone. Lengths are tested for 0 before the
 * divisions in Normalize2D and ClosestPointOnSegment2D, so degenerate input gives a defined result
 * there.
 */
#include "objects/Geometry.h"

#include <algorithm>
#include <cmath>

bool Geometry::IntersectSegments2D(const float* a, const float* b, float* out)
{
    const float dxa = a[2] - a[0];
    const float dya = a[3] - a[1];
    // b's direction is taken reversed, so a0 + t * da = b0 - u * e becomes a 2x2 system in t and
    // u, solved by Cramer's rule. For a = (0,0,2,2) and b = (0,2,2,0), det is 8, t and u are 0.5
    // and out is (1,1).
    const float ex = b[0] - b[2];
    const float ey = b[1] - b[3];
    const float det = dxa * ey - ex * dya;
    if (det > -1e-6f && det < 1e-6f)
        return false;
    const float px = b[0] - a[0];
    const float py = b[1] - a[1];
    const float t = (px * ey - py * ex) / det;
    const float u = (dxa * py - dya * px) / det;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f)
        return false;
    out[0] = b[0] - u * ex;
    out[1] = b[1] - u * ey;
    return true;
}

float* Geometry::Normalize2D(float* point)
{
    const float length = std::sqrt(point[0] * point[0] + point[1] * point[1]);
    if (length != 0.0f) {
        point[0] /= length;
        point[1] /= length;
    }
    return point;
}

float Geometry::Length3D(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

void Geometry::ClosestPointOnSegment2D(float* out, const float* segment, const float* point)
{
    float d[2] = {segment[2] - segment[0], segment[3] - segment[1]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    if (length == 0.0f) {
        out[0] = segment[2];
        out[1] = segment[3];
        return;
    }
    d[0] /= length;
    d[1] /= length;
    // With d at unit length, s is a distance along the segment, hence the comparison with length
    // rather than 1.
    const float s = d[0] * (point[0] - segment[0]) + d[1] * (point[1] - segment[1]);
    if (s < 0.0f) {
        out[0] = segment[0];
        out[1] = segment[1];
    } else if (s > length) {
        out[0] = segment[2];
        out[1] = segment[3];
    } else {
        out[0] = segment[0] + s * d[0];
        out[1] = segment[1] + s * d[1];
    }
}

float Geometry::DistanceToSegment2D(const float* segment, const float* point)
{
    float closest[2];
    ClosestPointOnSegment2D(closest, segment, point);
    const float dx = point[0] - closest[0];
    const float dy = point[1] - closest[1];
    return std::sqrt(dx * dx + dy * dy);
}

double Geometry::AngleBetweenSegments2D(const float* a, const float* b)
{
    const float dax = a[2] - a[0];
    const float day = a[3] - a[1];
    const float dbx = b[2] - b[0];
    const float dby = b[3] - b[1];
    const float dot = dax * dbx + day * dby;
    // Also catches a segment of length 0, whose length would otherwise be a zero divisor below.
    if (dot == 0.0f)
        return 90.0;
    const double lengthA = std::sqrt(dax * dax + day * day);
    const double lengthB = std::sqrt(dbx * dbx + dby * dby);
    // Rounding can push the quotient just past 1, where acos would give NaN.
    const double c = std::clamp(static_cast<double>(dot) / (lengthB * lengthA), -1.0, 1.0);
    return std::acos(c) * 57.29577951308232;
}
