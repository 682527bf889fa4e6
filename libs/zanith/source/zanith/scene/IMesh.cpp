/*
 * Moves a mesh's box through an affine matrix and returns the axis-aligned box around the result.
 */
#include "zanith/scene/IMesh.h"

namespace zanith {
namespace scene {

core::aabbox3df IMesh::getTransformedBoundingBox(const core::CMatrix4& matrix) const
{
    const core::aabbox3df& box = getBoundingBox();
    const float* m = matrix.M;
    const float* bmin = &box.MinEdge.X;
    const float* bmax = &box.MaxEdge.X;
    float lo[3];
    float hi[3];
    for (int i = 0; i < 3; ++i) {
        lo[i] = hi[i] = m[12 + i];
        for (int j = 0; j < 3; ++j) {
            // With factor -2 and bounds 1 and 3 the products are -2 and -6, so lo takes -6 and hi
            // takes -2.
            const float a = m[4 * j + i] * bmin[j];
            const float b = m[4 * j + i] * bmax[j];
            lo[i] += a < b ? a : b;
            hi[i] += a < b ? b : a;
        }
    }
    return core::aabbox3df(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
}

} // namespace scene
} // namespace zanith
