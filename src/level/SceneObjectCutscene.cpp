// Cut-scenes of a scene object: it hangs under a node of a cut-scene model
// whose tree mirrors its own, copies that model's pose every application and
// may blend in from where it stood; leaving and resetting put it back.

#include <cstdint>

#include "level/CustomSceneManager.h"
#include "level/SceneNodeKinds.h"
#include "level/SceneObject.h"
#include "resources/AKLogger.h"
#include "services/GameServices.h"
#include "zanith/IDevice.h"
#include "zanith/scene/CSceneManager.h"

using zanith::scene::ISceneNode;

namespace {

std::size_t ChildCount(const ISceneNode* node)
{
    std::size_t count = 0;
    for (auto it = node->getChildren().begin(); it != node->getChildren().end(); ++it)
        ++count;
    return count;
}

// The type a child of the model's root stands for: its own, or that of its
// only child, or that of the only child's only child when that is a leaf.
std::uint32_t RepresentativeType(ISceneNode* node)
{
    // With one child B whose only child C is a leaf, the answer is C's type; if C has children of
    // its own it is B's type; with no child or several, the node's own type counts.
    if (ChildCount(node) != 1)
        return node->getType();
    ISceneNode& only = node->getChildren().front();
    if (ChildCount(&only) == 1) {
        ISceneNode& leaf = only.getChildren().front();
        if (ChildCount(&leaf) == 0)
            return leaf.getType();
    }
    return only.getType();
}

void ToOrigin(ISceneNode* node)
{
    node->setPosition(zanith::core::vector3df(0.0f, 0.0f, 0.0f));
    node->setRotation(zanith::core::quaternion());
}

// Null when there is no current device or when its scene manager is of another class, so a caller
// has to cope with a null result.
CustomSceneManager* ActiveSceneManager()
{
    zanith::IDevice* device = GameServices::CurrentDevice();
    return device ? dynamic_cast<CustomSceneManager*>(device->getSceneManager()) : nullptr;
}

} // namespace

// An only child is taken without looking at its type or children. Among several, a child needs
// children of its own and a representative type of kTypeNode. The loop does not stop at a match,
// so the last one wins; with no match the result is null and PrepareCutscene gives up.
ISceneNode* SceneObject::ChooseAnimationRoot() const
{
    ISceneNode* root = m_rootNode.get();
    if (ChildCount(root) == 1)
        return &root->getChildren().front();
    ISceneNode* chosen = nullptr;
    for (ISceneNode& child : root->getChildren())
        if (ChildCount(&child) != 0 && RepresentativeType(&child) == scenenodekinds::kTypeNode)
            chosen = &child;
    return chosen;
}

void SceneObject::PrepareCutscene(ISceneNode* cutsceneNode, bool takeReference, SceneObject* partner)
{
    if (!cutsceneNode)
        return;
    if (!m_animationRootNode)
        m_animationRootNode = ChooseAnimationRoot();
    // Without a node to move the cut-scene has nothing to drive: the object
    // stays where it is.
    if (!m_animationRootNode) {
        AKLogger::LogGeneral("ERROR: %s has no animation root for the cut-scene\n", GetAnimationName(0));
        return;
    }
    // The resting pose is taken once, with the first cut-scene node, and before ToOrigin clears it
    // below. Taking it again on a later call would store the origin, and Reset would then restore
    // the wrong pose.
    if (!m_animationRootKey) {
        m_animationRootKey = cutsceneNode;
        m_animationRootPosition = m_animationRootNode->getPosition();
        m_animationRootRotation = m_animationRootNode->getRotation();
    }
    // The world transform has to be read while the object still stands at its old place, before
    // the animation, the zeroing and the attachment below move it. ApplyCutscene blends away from
    // this matrix.
    if (takeReference) {
        m_referenceTransform = m_animationRootNode->getAbsoluteTransformation();
        m_referenceBlendTime = k_referenceBlend;
        m_referencePartner = partner;
        if (partner)
            partner->m_isReferencePartner = true;
    }
    PlayAnimation(2, 0, 0, true);
    // Root and animation root both lose their own offset, so that after attachment the placement
    // comes from the cut-scene node and is not added to the old position. Scale is left as it is.
    ToOrigin(m_rootNode.get());
    ToOrigin(m_animationRootNode);
    AttachNodeTo(m_rootNode.get(), cutsceneNode);
}

void SceneObject::LeaveCutscene()
{
    ISceneNode* parent = m_rootNode->getParent();
    // The parent's world transform is copied before the detachment and becomes the root's own
    // relative transform, so the object stays where the cut-scene node had it. A root without a
    // parent ends up at identity.
    const zanith::core::CMatrix4 placed = parent ? parent->getAbsoluteTransformation() : zanith::core::CMatrix4();
    DetachNode(m_rootNode.get(), parent);
    m_rootNode->setRelativeTransformation(placed);
    if (m_animationRootNode)
        ToOrigin(m_animationRootNode);
}

// Returns false, with nothing changed, when PrepareCutscene found no animation root. The model's
// pose is copied first, because the blend then overwrites the animation root's transform on top of
// it.
bool SceneObject::ApplyCutscene(std::int32_t t)
{
    ISceneNode* node = m_animationRootNode;
    if (!node)
        return false;
    if (ISceneNode* model = m_rootNode->getParent())
        CopyNodeTransforms(node, model, m_rootNode.get());
    if (m_referenceBlendTime > 0) {
        m_referenceBlendTime -= t;
        // The end of the blend is handled once: the time is clamped to zero, and the partner is
        // released from its flag and its root put back to identity. The pointer is cleared last
        // because the lines before still use it.
        if (m_referenceBlendTime <= 0) {
            m_referenceBlendTime = 0;
            m_referenceTransform.makeIdentity();
            node->setRelativeTransformation(zanith::core::CMatrix4());
            if (m_referencePartner) {
                m_referencePartner->m_isReferencePartner = false;
                m_referencePartner->m_rootNode->setRelativeTransformation(zanith::core::CMatrix4());
            }
            m_referencePartner = nullptr;
        }
        ISceneNode* parent = node->getParent();
        // A step of zero skips the mix even with time left, and the node then sits exactly on its
        // parent through the identity transform in the other branch.
        if (t != 0 && m_referenceBlendTime > 0 && parent) {
            // From where the object stood towards the cut-scene's pose.
            const float f = static_cast<float>(m_referenceBlendTime) * 0.001f;
            RefreshNodeChain(parent);
            const zanith::core::CMatrix4& from = parent->getAbsoluteTransformation();
            zanith::core::CMatrix4 blended;
            for (unsigned i = 0; i < 16; ++i)
                blended[i] = from[i] + f * (m_referenceTransform[i] - from[i]);
            node->setAbsoluteTransformation(blended);
            // The relative matrix is taken by value and then split into scale, rotation and
            // position, so that the setters cannot alter the source they are fed from.
            const zanith::core::CMatrix4 relative = node->getRelativeTransformation();
            node->setScale(relative.getScale());
            node->setRotation(zanith::core::quaternion(relative));
            node->setPosition(relative.getTranslation());
            node->clearFlagBits(0x100);
        } else {
            node->setRelativeTransformation(zanith::core::CMatrix4());
        }
    }
    m_holdApplied = false;
    SetSkinUpdate(true);
    return true;
}

// Holds for both sides of a blend: the object with time left, and the partner that was flagged in
// PrepareCutscene and is released in ApplyCutscene. Either must be playing animation 2, the one
// PrepareCutscene starts.
bool SceneObject::IsReferenceBlending() const
{
    return m_currentAnimation == 2 && (m_referenceBlendTime > 0 || m_isReferencePartner);
}

void SceneObject::Reset()
{
    SetHoldSelector(false);
    if (m_restartAnimation != -1) {
        if (m_animationRootKey) {
            // The cut-scene is set up again without a reference, so no new blend starts. As the
            // key is already set, the stored resting pose survives this call and can be put back
            // after the zero-length update.
            PrepareCutscene(m_animationRootKey, false, nullptr);
            Update(0);
            PlayAnimation(-1, 0, 0, true);
            if (m_animationRootNode) {
                m_animationRootNode->setPosition(m_animationRootPosition);
                m_animationRootNode->setRotation(m_animationRootRotation);
            }
        }
        // Animation 2 belongs to the cut-scene and was already started by PrepareCutscene, so it
        // is not started a second time here.
        if (m_restartAnimation != 2) {
            PlayAnimation(m_restartAnimation, 0, 0, true);
            Rewind();
        }
    }
    PlayAnimation(-1, 0, 0, true);
    if (m_pivotNode)
        ResetPivotOnChange();
    ResetLevelOfDetail();
    UnregisterEmitters(ActiveSceneManager());
}
