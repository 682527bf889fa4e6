/*
 * Picks a level of detail from the area a bounding box covers once projected. selectLevel gets
 * that area from getProjectedArea, which works out the region around the box the camera stands in,
 * looks up the outline corners for it in a constant table, projects them and computes the
 * polygon's area. The area is then compared with the thresholds in list order, and an offset holds
 * back a change to a finer level. No state is kept between calls, so the caller passes in the
 * current level.
 */
#include "zanith/scene/CProjectionBasedLODSelector.h"

#include "zanith/core/CMatrix4.h"
#include "zanith/scene/ICameraSceneNode.h"

namespace zanith {
namespace scene {

// For every position code, the corners whose edges outline the box as seen
// from that region: one face (4 corners) when the camera is outside one slab,
// the outline of two or three faces (6 corners) otherwise. Each row runs
// counter-clockwise as seen from the camera, so that the shoelace sum of the
// projected corners is positive.
const CProjectionBasedLODSelector::SSilhouette CProjectionBasedLODSelector::SilhouetteTable[64] = {
    {{255, 255, 255, 255, 255, 255}, 0}, //  0
    {{  0,   4,   7,   3, 255, 255}, 4}, //  1
    {{  1,   2,   6,   5, 255, 255}, 4}, //  2
    {{255, 255, 255, 255, 255, 255}, 0}, //  3
    {{  0,   1,   5,   4, 255, 255}, 4}, //  4
    {{  0,   1,   5,   4,   7,   3}, 6}, //  5
    {{  0,   1,   2,   6,   5,   4}, 6}, //  6
    {{255, 255, 255, 255, 255, 255}, 0}, //  7
    {{  2,   3,   7,   6, 255, 255}, 4}, //  8
    {{  0,   4,   7,   6,   2,   3}, 6}, //  9
    {{  1,   2,   3,   7,   6,   5}, 6}, // 10
    {{255, 255, 255, 255, 255, 255}, 0}, // 11
    {{255, 255, 255, 255, 255, 255}, 0}, // 12
    {{255, 255, 255, 255, 255, 255}, 0}, // 13
    {{255, 255, 255, 255, 255, 255}, 0}, // 14
    {{255, 255, 255, 255, 255, 255}, 0}, // 15
    {{  0,   3,   2,   1, 255, 255}, 4}, // 16
    {{  0,   4,   7,   3,   2,   1}, 6}, // 17
    {{  0,   3,   2,   6,   5,   1}, 6}, // 18
    {{255, 255, 255, 255, 255, 255}, 0}, // 19
    {{  0,   3,   2,   1,   5,   4}, 6}, // 20
    {{  1,   5,   4,   7,   3,   2}, 6}, // 21
    {{  0,   3,   2,   6,   5,   4}, 6}, // 22
    {{255, 255, 255, 255, 255, 255}, 0}, // 23
    {{  0,   3,   7,   6,   2,   1}, 6}, // 24
    {{  0,   4,   7,   6,   2,   1}, 6}, // 25
    {{  0,   3,   7,   6,   5,   1}, 6}, // 26
    {{255, 255, 255, 255, 255, 255}, 0}, // 27
    {{255, 255, 255, 255, 255, 255}, 0}, // 28
    {{255, 255, 255, 255, 255, 255}, 0}, // 29
    {{255, 255, 255, 255, 255, 255}, 0}, // 30
    {{255, 255, 255, 255, 255, 255}, 0}, // 31
    {{  4,   5,   6,   7, 255, 255}, 4}, // 32
    {{  0,   4,   5,   6,   7,   3}, 6}, // 33
    {{  1,   2,   6,   7,   4,   5}, 6}, // 34
    {{255, 255, 255, 255, 255, 255}, 0}, // 35
    {{  0,   1,   5,   6,   7,   4}, 6}, // 36
    {{  0,   1,   5,   6,   7,   3}, 6}, // 37
    {{  0,   1,   2,   6,   7,   4}, 6}, // 38
    {{255, 255, 255, 255, 255, 255}, 0}, // 39
    {{  2,   3,   7,   4,   5,   6}, 6}, // 40
    {{  0,   4,   5,   6,   2,   3}, 6}, // 41
    {{  1,   2,   3,   7,   4,   5}, 6}, // 42
    {{255, 255, 255, 255, 255, 255}, 0}, // 43
    {{255, 255, 255, 255, 255, 255}, 0}, // 44
    {{255, 255, 255, 255, 255, 255}, 0}, // 45
    {{255, 255, 255, 255, 255, 255}, 0}, // 46
    {{255, 255, 255, 255, 255, 255}, 0}, // 47
    {{255, 255, 255, 255, 255, 255}, 0}, // 48
    {{255, 255, 255, 255, 255, 255}, 0}, // 49
    {{255, 255, 255, 255, 255, 255}, 0}, // 50
    {{255, 255, 255, 255, 255, 255}, 0}, // 51
    {{255, 255, 255, 255, 255, 255}, 0}, // 52
    {{255, 255, 255, 255, 255, 255}, 0}, // 53
    {{255, 255, 255, 255, 255, 255}, 0}, // 54
    {{255, 255, 255, 255, 255, 255}, 0}, // 55
    {{255, 255, 255, 255, 255, 255}, 0}, // 56
    {{255, 255, 255, 255, 255, 255}, 0}, // 57
    {{255, 255, 255, 255, 255, 255}, 0}, // 58
    {{255, 255, 255, 255, 255, 255}, 0}, // 59
    {{255, 255, 255, 255, 255, 255}, 0}, // 60
    {{255, 255, 255, 255, 255, 255}, 0}, // 61
    {{255, 255, 255, 255, 255, 255}, 0}, // 62
    {{255, 255, 255, 255, 255, 255}, 0}, // 63
};

CProjectionBasedLODSelector::CProjectionBasedLODSelector(const std::vector<float>& thresholds,
                                                         const std::vector<float>& offsets)
{
    // Every check comes before the first assignment, so a refused pair leaves both lists empty,
    // never just one of them filled.
    if (thresholds.size() != offsets.size())
        return;
    // The negated comparison refuses NaN as well as values from 2^32 upwards. The values of the
    // offsets are not checked.
    for (float t : thresholds)
        if (!(t < 4294967296.0f))
            return;
    m_data.thresholds = thresholds;
    m_data.offsets = offsets;
}

CProjectionBasedLODSelector::CProjectionBasedLODSelector(const float* thresholds, const float* offsets,
                                                         std::uint32_t count)
{
    // With a count of 0 neither pointer is read, so both may be null; otherwise each must point to
    // at least count floats, which are copied.
    if (count == 0)
        return;
    m_data.thresholds.assign(thresholds, thresholds + count);
    m_data.offsets.assign(offsets, offsets + count);
}

float CProjectionBasedLODSelector::getProjectedArea(ICameraSceneNode& camera, const core::aabbox3df& box)
{
    const core::vector3df eye = camera.getAbsolutePosition();
    // The comparisons are strict, so a camera exactly on a face plane counts as inside that axis's
    // slab. Example: for a box from 0 to 1 on each axis, an eye at (-2, 0.5, -3) sets 1 and 16,
    // and row 17 outlines the low-x and low-z faces together with six corners.
    const std::uint32_t code = (eye.X < box.MinEdge.X ? 1u : 0u) | (eye.X > box.MaxEdge.X ? 2u : 0u)
        | (eye.Y < box.MinEdge.Y ? 4u : 0u) | (eye.Y > box.MaxEdge.Y ? 8u : 0u)
        | (eye.Z < box.MinEdge.Z ? 16u : 0u) | (eye.Z > box.MaxEdge.Z ? 32u : 0u);
    const SSilhouette& row = SilhouetteTable[code];
    // A box whose minimum lies above its maximum can set both bits of one axis; that row is empty
    // too and also gives -1. Returning here keeps row.count - 1 below from wrapping.
    if (row.count == 0)
        return -1.0f;

    const core::CMatrix4& view = camera.getViewMatrix();
    const core::CMatrix4& p = camera.getProjectionMatrix();
    float x[6];
    float y[6];
    for (std::uint32_t k = 0; k < row.count; ++k) {
        // Which corners take the maximum: x for 1, 2, 5, 6; y for 2, 3, 6, 7; z for 4 to 7.
        static constexpr bool MaxX[8] = {false, true, true, false, false, true, true, false};
        const std::uint8_t c = row.corners[k];
        // Corners 0 to 3 run around the low-z face and 4 to 7 around the high-z face, so x does
        // not follow the lowest bit of the number: corner 2 is (max, max, min) but corner 3 is
        // (min, max, min). Hence x needs a table, while y and z can be read from the bits.
        const core::vector3df corner(MaxX[c] ? box.MaxEdge.X : box.MinEdge.X,
                                     (c & 2) ? box.MaxEdge.Y : box.MinEdge.Y,
                                     (c & 4) ? box.MaxEdge.Z : box.MinEdge.Z);
        const core::vector3df v = view.transformVect(corner);
        // The product is written out because w is needed for the division. The depth row is left
        // out, as the area depends on x and y only.
        const float cx = p[0] * v.X + p[4] * v.Y + p[8] * v.Z + p[12];
        const float cy = p[1] * v.X + p[5] * v.Y + p[9] * v.Z + p[13];
        const float cw = p[3] * v.X + p[7] * v.Y + p[11] * v.Z + p[15];
        // Nothing is clipped to the viewport, so parts of the box off screen count too, and the
        // area can exceed 4, that of the full viewport.
        x[k] = cx / cw;
        y[k] = cy / cw;
    }
    const std::uint32_t last = row.count - 1;
    // The closing edge from the last corner to the first comes first, then the loop adds the
    // others. The unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 0 + 0 + 2, halved to an area of
    // 1.
    float sum = (x[last] - x[0]) * (y[0] + y[last]);
    for (std::uint32_t j = 0; j < last; ++j)
        sum += (x[j] - x[j + 1]) * (y[j] + y[j + 1]);
    return sum * 0.5f;
}

std::uint32_t CProjectionBasedLODSelector::selectLevel(const boost::intrusive_ptr<ICameraSceneNode>& camera,
                                                       const core::aabbox3df& box, std::uint32_t currentLevel,
                                                       float)
{
    const std::vector<float>& thresholds = m_data.thresholds;
    const std::uint32_t n = static_cast<std::uint32_t>(thresholds.size());
    if (n == 0)
        return 0;
    // Without a camera the area is 0, which exceeds no threshold of 0 or more, so such a list
    // yields the coarsest level, n.
    const float area = camera ? getProjectedArea(*camera, box) : 0.0f;
    std::uint32_t i = 0;
    // The first threshold exceeded decides, so level i can be reached only if its threshold lies
    // below all earlier ones. A NaN area exceeds none and ends at n.
    while (i < n && !(area > thresholds[i]))
        ++i;
    // Staying or going coarser takes effect at once, and i == n must leave here because no
    // threshold n exists. Example for the finer case: with threshold 0.25 and offset 0.05 for
    // level 1 and current level 2, an area of 0.28 gives 0.23 and stays at 2, while 0.32 gives
    // 0.27 and moves to 1.
    if (currentLevel <= i || i == n)
        return i;
    // The object grew on screen: the finer level waits until the area passes
    // its threshold by the offset.
    return area - m_data.offset(i) < thresholds[i] ? i + 1 : i;
}

} // namespace scene
} // namespace zanith
