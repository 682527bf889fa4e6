#pragma once

// Whether the segment from start to end crosses the triangle of nine floats
// (three corners); the crossing point goes to point on a hit. A triangle
// without area or a segment parallel to its plane (|n · (end - start)| at
// most 1e-6 with n the unit normal) never hits.
bool SegmentIntersectsTriangle(const float triangle[9], const float start[3], const float end[3], float point[3]);
