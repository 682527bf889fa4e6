#pragma once

// Geometry on the ground plane: a point is two floats (x and z of the world),
// a segment four (x1, y1, x2, y2), its first end point then its second.
// Computed in single precision as written (angles end in double).
class Geometry
{
public:
    // Whether segments a and b cross; then out gets the crossing point. End
    // points count as on the segment; segments whose determinant lies within
    // 1e-6 of 0 (parallel, collinear overlap included) do not cross and
    // leave out untouched.
    static bool IntersectSegments2D(const float* a, const float* b, float* out);
    // Divides the vector by its length; one of length 0 stays. Answers point.
    static float* Normalize2D(float* point);
    static float Length3D(float x, float y, float z);
    // The point of the segment nearest to point; the second end point for a
    // segment of length 0.
    static void ClosestPointOnSegment2D(float* out, const float* segment, const float* point);
    static float DistanceToSegment2D(const float* segment, const float* point);
    // Degrees between the two segments' directions: 90 exactly when their dot
    // product is 0, else 0 to 180.
    static double AngleBetweenSegments2D(const float* a, const float* b);
};
