/*
 * Tests a box's reduced depth against the shared far limit.
 */
#include "level/SPortalViewFrustum.h"

bool SPortalViewFrustum::IsBeyondFar(const zanith::core::aabbox3df& box) const
{
    const zanith::core::plane3df& nearPlane = planes[k_near];
    const zanith::core::vector3df c = (box.MinEdge + box.MaxEdge) * 0.5f;
    const zanith::core::vector3df e = box.MaxEdge - box.MinEdge;
    // Normals point out, hence the minus: a 10-unit cube centred 100 deep counts as 88.
    const float depth = -(nearPlane.Normal.dotProduct(c) + nearPlane.D) - 0.4f * (e.X + e.Y + e.Z);
    return depth > s_farCulling;
}
