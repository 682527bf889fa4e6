/*
 * Picks a level of detail from the distance between the camera and the nearest point of a bounding
 * box. The constructors fill the threshold and offset lists, and selectLevel walks the thresholds
 * in order after first applying the caller's distance limit. With empty lists the answer is level
 * 0, whatever the limit.
 */
#include "zanith/scene/CRangedBasedLODSelector.h"

#include "zanith/scene/ICameraSceneNode.h"

#include <cmath>
#include <limits>

namespace zanith {
namespace scene {

namespace {

// Also defined for an empty box (minimum above maximum).
float clampToRange(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

CRangedBasedLODSelector::CRangedBasedLODSelector(const std::vector<float>& thresholds,
                                                 const std::vector<float>& offsets)
{
    if (thresholds.size() != offsets.size())
        return;
    // The negated comparisons refuse NaN too. The lists are assigned only after every pair has
    // passed.
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        if (!(thresholds[i] > 0.0f) || !(offsets[i] < thresholds[i]))
            return;
    m_data.thresholds = thresholds;
    m_data.offsets = offsets;
}

CRangedBasedLODSelector::CRangedBasedLODSelector(const float* thresholds, const float* offsets,
                                                 std::uint32_t count)
{
    // A count of 0 leaves both pointers unread, so they may then be null.
    if (count == 0)
        return;
    m_data.thresholds.assign(thresholds, thresholds + count);
    m_data.offsets.assign(offsets, offsets + count);
}

std::uint32_t CRangedBasedLODSelector::selectLevel(const boost::intrusive_ptr<ICameraSceneNode>& camera,
                                                   const core::aabbox3df& box, std::uint32_t currentLevel,
                                                   float maxDistance)
{
    const std::vector<float>& thresholds = m_data.thresholds;
    const std::uint32_t n = static_cast<std::uint32_t>(thresholds.size());
    if (n == 0)
        return 0;
    // Stands for "infinitely far" when there is no camera, so that finite limits and thresholds
    // lead to level n.
    float distance = std::numeric_limits<float>::max();
    if (camera) {
        const core::vector3df eye = camera->getAbsolutePosition();
        // An eye inside the box is its own nearest point, at distance 0. For a box from 0 to 10 on
        // each axis, an eye at (13, 5, -4) clamps to (10, 5, 0), a distance of 5.
        const core::vector3df nearest(clampToRange(eye.X, box.MinEdge.X, box.MaxEdge.X),
                                      clampToRange(eye.Y, box.MinEdge.Y, box.MaxEdge.Y),
                                      clampToRange(eye.Z, box.MinEdge.Z, box.MaxEdge.Z));
        distance = (eye - nearest).getLength();
    }
    // A negative maximum distance switches the limit off; 0 forces level n everywhere.
    if (maxDistance >= 0.0f && distance >= maxDistance)
        return n;
    for (std::uint32_t i = 0; i < n; ++i) {
        const float test = i > 0 && currentLevel < i ? distance + m_data.offset(i) : distance;
        if (test < thresholds[i])
            return i;
    }
    // No threshold matched: n thresholds separate n + 1 levels, and n is the coarsest.
    return n;
}

} // namespace scene
} // namespace zanith
