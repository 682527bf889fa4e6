/*
 * Walks the scene's node tree and registers for drawing what the active camera may see. Each
 * visible node's box is tested against the frustum: outside drops the subtree, completely inside
 * registers it without more tests, and anything between goes on to a test of each part and to the
 * children. The two consumers are what a node's registerNode reports its parts to, one testing and
 * one not. Counts gather in a context during the walk and are copied to the culler at the end.
 */
#include "zanith/scene/CSceneGraphCuller.h"

#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/traverse.h"

namespace zanith {
namespace scene {

namespace {

bool overlaps(const core::aabbox3df& box, const core::aabbox3df& frustumBox)
{
    // Boxes that merely touch count as overlapping, so a node on the border is kept.
    return box.MinEdge.X <= frustumBox.MaxEdge.X && box.MinEdge.Y <= frustumBox.MaxEdge.Y
        && box.MinEdge.Z <= frustumBox.MaxEdge.Z && frustumBox.MinEdge.X <= box.MaxEdge.X
        && frustumBox.MinEdge.Y <= box.MaxEdge.Y && frustumBox.MinEdge.Z <= box.MaxEdge.Z;
}

// False when the box lies outside the plane; marks it when it straddles.
bool insidePlane(const core::plane3df& plane, const core::aabbox3df& box, bool& intersecting)
{
    core::vector3df nearCorner;
    core::vector3df farCorner;
    const core::vector3df& n = plane.Normal;
    // Plane normals point out of the frustum. The near corner is the one least far along the
    // normal, so if even that is on the positive side, the whole box is outside. With normal (1,
    // 0, 0) and D = -10, a box from X 4 to 12 gives -6 and 2 and straddles; one from 11 to 12
    // gives 1 and is outside.
    nearCorner.X = n.X >= 0.0f ? box.MinEdge.X : box.MaxEdge.X;
    farCorner.X = n.X >= 0.0f ? box.MaxEdge.X : box.MinEdge.X;
    nearCorner.Y = n.Y >= 0.0f ? box.MinEdge.Y : box.MaxEdge.Y;
    farCorner.Y = n.Y >= 0.0f ? box.MaxEdge.Y : box.MinEdge.Y;
    nearCorner.Z = n.Z >= 0.0f ? box.MinEdge.Z : box.MaxEdge.Z;
    farCorner.Z = n.Z >= 0.0f ? box.MaxEdge.Z : box.MinEdge.Z;
    if (plane.D + n.dotProduct(nearCorner) > 0.0f)
        return false;
    if (plane.D + n.dotProduct(farCorner) > 0.0f)
        intersecting = true;
    return true;
}

E_FRUSTUM_TEST_RESULT testPlanes(const SViewFrustum& frustum, const int* planes, int count,
                                 const core::aabbox3df& box)
{
    bool intersecting = false;
    // One plane with the box fully beyond it is enough to reject. A box near a frustum corner can
    // lie outside without being fully beyond any single plane; it is then reported as
    // intersecting, so the error is towards drawing too much.
    for (int i = 0; i < count; ++i)
        if (!insidePlane(frustum.planes[planes[i]], box, intersecting))
            return EFTR_OUTSIDE;
    return intersecting ? EFTR_INTERSECTING : EFTR_INSIDE;
}

constexpr int AllPlanes[] = {0, 1, 2, 3, 4, 5};
// Far, left and right.
constexpr int SidePlanes[] = {0, 2, 3};

struct SCameraContext
{
    // Holds a reference, so the camera stays alive while nodes are being registered.
    boost::intrusive_ptr<ICameraSceneNode> camera;
    std::uint32_t tested = 0;
    std::uint32_t culled = 0;
};

bool isTrulyVisibleByFlags(const ISceneNode* node)
{
    return (node->getFlags() & ESNF_TRULY_VISIBLE) == ESNF_TRULY_VISIBLE;
}

// Tests each part in its own mode before it registers.
class CTestingConsumer : public ICullingDataConsumer
{
public:
    explicit CTestingConsumer(SCameraContext& context) : m_context(context) {}

    void process(ISceneNode* node, std::uint32_t part) override
    {
        if (!node->isTrulyVisible(part))
            return;
        const SViewFrustum& frustum = m_context.camera->getViewFrustum();
        // The mode is read for the part, so it may differ from the node's mode that SCullVisitor
        // used. Parts with mode 5 are never registered here and enter neither count.
        const std::uint32_t mode = node->getAutomaticCulling(part);
        if (mode != EAC_OFF) {
            if (mode == 5)
                return;
            core::aabbox3df box;
            node->getTransformedBoundingBoxTo(part, box);
            const E_FRUSTUM_TEST_RESULT result = testFrustum(frustum, mode, box);
            ++m_context.tested;
            if (result == EFTR_OUTSIDE) {
                ++m_context.culled;
                return;
            }
        }
        if (node->isTrulyVisible(part))
            node->callRenderableSlot4(part);
    }

private:
    SCameraContext& m_context;
};

// Registers each visible part without a test.
class CRegisteringConsumer : public ICullingDataConsumer
{
public:
    void process(ISceneNode* node, std::uint32_t part) override
    {
        if (node->isTrulyVisible(part))
            node->callRenderableSlot4(part);
    }
};

// Registers every visible node of a subtree found completely inside.
struct SRegisterSubtreeVisitor
{
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        // Only visibility is checked in here; the culling modes of the descendants are not
        // consulted, since the ancestor's box has already settled the question.
        if (!isTrulyVisibleByFlags(node))
            return ETA_SKIP;
        CRegisteringConsumer consumer;
        node->registerNode(consumer);
        return ETA_DESCEND;
    }
    void leave(ISceneNode*) {}
};

struct SCullVisitor
{
    SCameraContext& context;

    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        if (!isTrulyVisibleByFlags(node))
            return ETA_SKIP;
        const SViewFrustum& frustum = context.camera->getViewFrustum();
        const std::uint32_t mode = node->getFlags() & ESNF_CULLING_MASK;
        if (mode == EAC_OFF) {
            // Switching culling off for a node covers only its own box test. Its parts are still
            // tested in their own modes, and its children are visited as usual.
            registerTested(node);
            return ETA_DESCEND;
        }
        if (mode == 5)
            return ETA_SKIP;
        // The answer for this one box is applied to the whole subtree when it is outside or
        // inside, so the box has to enclose the descendants as well.
        const E_FRUSTUM_TEST_RESULT result = testFrustum(frustum, mode, node->getTransformedBoundingBox(0));
        ++context.tested;
        if (result == EFTR_OUTSIDE) {
            ++context.culled;
            return ETA_SKIP;
        }
        if (result == EFTR_INTERSECTING) {
            registerTested(node);
            return ETA_DESCEND;
        }
        SRegisterSubtreeVisitor inside;
        traverse(inside, node);
        // The inner walk has already dealt with the descendants; descending here too would
        // register them twice.
        return ETA_SKIP;
    }
    void leave(ISceneNode*) {}

    void registerTested(ISceneNode* node)
    {
        CTestingConsumer consumer(context);
        node->registerNode(consumer);
    }
};

} // namespace

E_FRUSTUM_TEST_RESULT testFrustum(const SViewFrustum& frustum, std::uint32_t mode, const core::aabbox3df& box)
{
    const core::aabbox3df& f = frustum.boundingBox;
    switch (mode) {
    case EAC_BOX:
        // This mode compares only with the box around the frustum and never looks at the planes.
        if (box.MinEdge.X >= f.MinEdge.X && box.MinEdge.Y >= f.MinEdge.Y && box.MinEdge.Z >= f.MinEdge.Z
            && box.MaxEdge.X <= f.MaxEdge.X && box.MaxEdge.Y <= f.MaxEdge.Y && box.MaxEdge.Z <= f.MaxEdge.Z)
            return EFTR_INSIDE;
        return overlaps(box, f) ? EFTR_INTERSECTING : EFTR_OUTSIDE;
    case EAC_FRUSTUM_BOX:
        // The cheap box comparison comes first and spares the plane tests for distant nodes. It
        // also makes up in part for the planes that EAC_FRUSTUM_BOX_3 leaves out.
        if (!overlaps(box, f))
            return EFTR_OUTSIDE;
        return testPlanes(frustum, AllPlanes, 6, box);
    case EAC_FRUSTUM_BOX_3:
        if (!overlaps(box, f))
            return EFTR_OUTSIDE;
        return testPlanes(frustum, SidePlanes, 3, box);
    case 5:
        return EFTR_OUTSIDE;
    default:
        // Intersecting is the cautious answer for any other mode: nothing is culled, and the parts
        // still get their own tests.
        return EFTR_INTERSECTING;
    }
}

void CSceneGraphCuller::cull(CSceneManager* sceneManager, boost::intrusive_ptr<ISceneNode>& root)
{
    // Cleared before the early returns, so a call that culls nothing reports zeros and not the
    // counts of the previous call.
    m_visited = m_tested = m_culled = 0;
    if (!sceneManager)
        return;
    // An empty root stands for the scene's root node. The local pointer keeps the start node alive
    // for the length of the walk.
    const boost::intrusive_ptr<ISceneNode> start = root ? root : ISceneNode::Ptr(sceneManager->getRootSceneNode());
    SCameraContext context;
    context.camera = sceneManager->getActiveCamera();
    // The scene manager culls only with a camera; a direct call without one culls nothing.
    if (!start || !context.camera)
        return;
    SCullVisitor visitor{context};
    m_visited = traverse(visitor, start.get());
    m_tested = context.tested;
    m_culled = context.culled;
}

void CSceneGraphCuller::cull(CSceneManager* sceneManager, std::vector<boost::intrusive_ptr<ISceneNode>>& roots)
{
    // Each single call resets the members, so the sums are kept in locals and stored after the
    // loop. An empty list gives zeros, and an empty entry culls from the scene's root.
    std::uint32_t visited = 0;
    std::uint32_t tested = 0;
    std::uint32_t culled = 0;
    for (boost::intrusive_ptr<ISceneNode>& root : roots) {
        cull(sceneManager, root);
        visited += m_visited;
        tested += m_tested;
        culled += m_culled;
    }
    m_visited = visited;
    m_tested = tested;
    m_culled = culled;
}

} // namespace scene
} // namespace zanith
