#pragma once

#include "zanith/core/aabbox3d.h"
#include "zanith/scene/ICullerBase.h"

namespace zanith {
namespace scene {

struct SViewFrustum;

// What a frustum test finds for a box.
enum E_FRUSTUM_TEST_RESULT { EFTR_OUTSIDE = 0, EFTR_INSIDE = 1, EFTR_INTERSECTING = 2 };

// Tests a world box against the frustum in the way a culling mode asks.
// "Inside" only where it is proven; modes without a test intersect, mode 5
// is always outside.
E_FRUSTUM_TEST_RESULT testFrustum(const SViewFrustum& frustum, std::uint32_t mode, const core::aabbox3df& box);

// The scene manager's default culler: walks a subtree against the active
// camera's frustum, skipping hidden subtrees, testing each node in its culling
// mode, and lets the nodes that pass register their parts through a consumer
// that tests each part again. A subtree found completely inside registers
// without further tests. The walk follows the nodes' own links and allocates
// nothing.
class CSceneGraphCuller : public ICullerBase
{
public:
    // Without an active camera nothing is culled and the counts are 0.
    void cull(CSceneManager* sceneManager, boost::intrusive_ptr<ISceneNode>& root) override;
    // The counts are the sums over the roots.
    void cull(CSceneManager* sceneManager, std::vector<boost::intrusive_ptr<ISceneNode>>& roots) override;
};

} // namespace scene
} // namespace zanith
