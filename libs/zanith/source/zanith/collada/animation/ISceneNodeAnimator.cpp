/*
 * Ties an animator to a scene node and drives its evaluation. onAttach builds the targets cookie
 * that later animateNode calls pass to computeAnimation, while advance moves the timeline
 * controller separately. Derived animators supply the actual work through the hooks called here.
 */
#include "zanith/collada/animation/ISceneNodeAnimator.h"

#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CRootMotion.h"

namespace zanith {
namespace collada {

// Indexed by the enum values, so the order must follow them: EIM_KEYSNAP is 3 and finds "Keysnap".
const char* const InterpolationModeNames[EIM_COUNT + 1] = {"Default", "Step", "Linear", "Keysnap", nullptr};
const char* const BlendingModeNames[EBM_COUNT + 1] = {"default", "additive", nullptr};

const boost::intrusive_ptr<CAnimationSet>& ISceneNodeAnimator::getAnimationSet() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const boost::intrusive_ptr<CAnimationSet> none;
    return none;
}

ISceneNodeAnimator::~ISceneNodeAnimator()
{
    m_eventsManager.reset();
    m_targets.reset();
}

void ISceneNodeAnimator::animateNode(scene::ISceneNode*, std::uint32_t timeMs)
{
    computeAnimation(static_cast<float>(timeMs), m_targets);
}

void ISceneNodeAnimator::advance(std::uint32_t timeDeltaMs)
{
    if (const boost::intrusive_ptr<scene::ITimelineController> controller = getTimelineController())
        controller->update(static_cast<float>(timeDeltaMs));
}

void ISceneNodeAnimator::onAttach(scene::ISceneNode* node)
{
    if (!node)
        return;
    // Both stay alive for the whole binding, whatever the hooks do.
    const scene::ISceneNode::Ptr heldNode(node);
    const boost::intrusive_ptr<ISceneNodeAnimator> heldAnimator(this);
    boost::intrusive_ptr<CAnimationTreeCookie> cookie(new CAnimationTreeCookie(node, this));
    // The member holds the new cookie before the old one is released, so setTargets below already
    // sees the new binding.
    m_targets.swap(cookie);
    cookie.reset();
    setTargets(node, m_targets);
    if (auto* root = dynamic_cast<CRootSceneNode*>(node))
        root->setRootMotion(new CRootMotion(node, this));
}

void ISceneNodeAnimator::onDetach(scene::ISceneNode* node)
{
    unsetTargets(node, m_targets);
}

} // namespace collada
} // namespace zanith
