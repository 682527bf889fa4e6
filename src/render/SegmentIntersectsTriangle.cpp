#include "render/SegmentIntersectsTriangle.h"

#include <cmath>

#include "zanith/core/line3d.h"
#include "zanith/core/triangle3d.h"

namespace {

constexpr float kParallel = 1e-6f;

zanith::core::vector3df SegmentIntersectsTriangleVec(const float v[3])
{
    return {v[0], v[1], v[2]};
}

} // namespace

bool SegmentIntersectsTriangle(const float triangle[9], const float start[3], const float end[3], float point[3])
{
    const zanith::core::triangle3df t(SegmentIntersectsTriangleVec(triangle),
                                      SegmentIntersectsTriangleVec(triangle + 3),
                                      SegmentIntersectsTriangleVec(triangle + 6));
    const zanith::core::line3df segment(SegmentIntersectsTriangleVec(start), SegmentIntersectsTriangleVec(end));
    // The parallel test against the unit normal first (the engine's own test
    // refuses only an exactly parallel segment), then the engine's segment
    // test: the plane's crossing on the inner side of the three edges and
    // within the segment.
    zanith::core::vector3df normal = t.getNormal();
    if (normal.getLengthSQ() == 0.0f)
        return false;
    normal.normalize();
    if (std::fabs(normal.dotProduct(segment.getVector())) <= kParallel)
        return false;
    zanith::core::vector3df crossing;
    if (!t.getIntersectionWithLimitedLine(segment, crossing))
        return false;
    point[0] = crossing.X;
    point[1] = crossing.Y;
    point[2] = crossing.Z;
    return true;
}
