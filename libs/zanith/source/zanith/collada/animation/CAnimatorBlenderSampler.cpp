/*
 * Plays a blend on a scene built only for measuring and reads one node's absolute position from
 * it. The constructor attaches the blender to the root; setAnimations chooses the clips, and
 * setWeights then weights as many children as clips were set. sample plays through advanceTo,
 * which rewinds and steps the timeline by calling advance, and then works out the position,
 * displacement or direction. Without a root, advanceTo and sample return before they touch the
 * scene.
 */
#include "zanith/collada/animation/CAnimatorBlenderSampler.h"

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/IAnimationDictionary.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"
#include "zanith/os/Printer.h"

#include <algorithm>
#include <cmath>

namespace zanith {
namespace collada {

CAnimatorBlenderSampler::CAnimatorBlenderSampler(video::IVideoDriver* driver, const CColladaDatabase& database,
                                                 const boost::intrusive_ptr<CAnimationSet>& animationSet,
                                                 const std::string& nodeName, std::int32_t mode)
    : m_animationSet(animationSet), m_nodeName(nodeName), m_mode(mode)
{
    m_root = database.constructScene(driver, 0);
    m_blender = new CSceneNodeAnimatorSynchronizedBlender(animationSet);
    m_blender->setChildCount(ChildCount);
    m_blender->setWeight(0, 1.f);
    for (std::uint32_t child = 1; child < ChildCount; ++child)
        m_blender->setWeight(child, 0.f);
    if (m_root)
        m_root->addAnimator(m_blender);
    else
        os::Printer::logf(2, "Animator blender sampler: no scene to sample node %s in", m_nodeName.c_str());
}

CAnimatorBlenderSampler::~CAnimatorBlenderSampler()
{
    m_blender.reset();
    m_nodeName.clear();
    m_animationSet.reset();
    m_root.reset();
}

void CAnimatorBlenderSampler::setAnimations(const SAnimationClipRef* animations, std::int32_t n)
{
    // A null array counts as no animations, so all four children go to weight 0.
    n = animations ? std::clamp(n, 0, ChildCount) : 0;
    for (std::int32_t i = 0; i < n; ++i)
        m_blender->setChildClip(static_cast<std::uint32_t>(i), animations[i].animation, animations[i].clip);
    for (std::int32_t i = n; i < ChildCount; ++i)
        m_blender->setWeight(static_cast<std::uint32_t>(i), 0.f);
    m_animationCount = n;
}

void CAnimatorBlenderSampler::setAnimationsById(const boost::intrusive_ptr<IAnimationDictionary>& dictionary,
                                                const std::uint32_t* ids, std::int32_t n)
{
    // The cut has to happen before the loop, as the local array has room for only ChildCount
    // entries.
    n = dictionary && ids ? std::clamp(n, 0, ChildCount) : 0;
    SAnimationClipRef animations[ChildCount];
    for (std::int32_t i = 0; i < n; ++i)
        animations[i] = dictionary->getAnimation(static_cast<std::int32_t>(ids[i]));
    setAnimations(animations, n);
}

void CAnimatorBlenderSampler::setWeights(const float* weights, std::int32_t n)
{
    // With three animations and two weights given, children 0 and 1 take theirs and child 2 gets
    // 0; child 3 already has 0 from setAnimations.
    const std::int32_t given = weights ? std::clamp(n, 0, m_animationCount) : 0;
    for (std::int32_t i = 0; i < m_animationCount; ++i)
        m_blender->setWeight(static_cast<std::uint32_t>(i), i < given ? weights[i] : 0.f);
}

void CAnimatorBlenderSampler::advance(float dt)
{
    // Needs a root; the callers have tested for it.
    if (m_root->getFlags() & scene::ESNF_ANIMATION_ENABLED) {
        // A copy: an animator may leave the node while it runs. Ours take the
        // step in float milliseconds, so short steps do not drift.
        const scene::ISceneNode::AnimatorList animators = m_root->getAnimators();
        for (const boost::intrusive_ptr<scene::ISceneNodeAnimator>& animator : animators) {
            if (auto* own = dynamic_cast<ISceneNodeAnimator*>(animator.get()))
                own->computeAnimation(dt, own->getTargets());
            else
                animator->animateNode(m_root.get(), static_cast<std::uint32_t>(std::lround(dt)));
        }
    }
    // Runs even when animation is disabled on the root, since sample reads absolute positions
    // right after.
    m_root->refreshAbsolutePosition(true);
}

void CAnimatorBlenderSampler::advanceTo(float phase)
{
    if (!m_root)
        return;
    // Drops root motion left by an earlier play; otherwise a second play would start where the
    // first one ended.
    m_root->setRelativeTransformation(core::IdentityMatrix);
    CTimelineController& timeline = m_blender->getTimeline();
    timeline.setCurrentTime(timeline.getStart());
    timeline.setLoop(false);
    const float length = m_blender->getDuration();
    // A length of 0 would make step infinite, and a NaN phase fails the first test; both skip the
    // loop and leave only the closing advance(0).
    if (phase > 0 && length > 0 && std::isfinite(length)) {
        const float step = StepMs / length;
        float previous = 0, t = 0;
        std::uint32_t passes = 0;
        // At 100 ms and phase 1, step is 0.33: the passes advance by 0, 33, 33, 33 and then the
        // remaining 1 ms, because t is cut to phase. The first pass poses the scene at the start
        // before any time goes by.
        do {
            // Bounds the loop for very long blends: 100000 passes, the first of 0 ms, cover just
            // under 3300000 ms.
            if (passes++ == MaxSteps) {
                os::Printer::logf(2, "Animator blender sampler: stopped after %u steps of a %g ms blend", MaxSteps,
                                  static_cast<double>(length));
                break;
            }
            advance((t - previous) * length);
            previous = t;
            t = std::min(t + step, phase);
        } while (previous < phase);
    }
    // Evaluates the pose once more without moving time. For phase 0 this is the only pass, and it
    // gives the start pose.
    advance(0);
}

core::vector3d<float> CAnimatorBlenderSampler::sample()
{
    const core::vector3d<float> none(0, 0, 0);
    if (!m_root)
        return none;
    const boost::intrusive_ptr<scene::ISceneNode> node = m_root->getSceneNodeFromUID(m_nodeName.c_str());
    if (!node)
        return none;
    switch (m_mode) {
    case EM_POSITION:
        advanceTo(1.f);
        advance(0);
        return node->getAbsolutePosition();
    case EM_DISPLACEMENT: {
        advanceTo(0.f);
        const core::vector3d<float> start = node->getAbsolutePosition();
        // Plays again from the rewound start with the root transformation reset, so both positions
        // are measured from the same origin. The start position has to be copied before this.
        advanceTo(1.f);
        return node->getAbsolutePosition() - start;
    }
    case EM_DIRECTION: {
        const boost::intrusive_ptr<scene::ISceneNode> parent(node->getParent());
        // A direction needs two nodes, so a node without a parent answers (0, 0, 0).
        if (!parent)
            return none;
        advanceTo(1.f);
        advance(0);
        core::vector3d<float> direction = node->getAbsolutePosition() - parent->getAbsolutePosition();
        // A node lying exactly on its parent keeps the zero vector, which has no length to divide
        // by. Otherwise the result has length 1: an offset of (0, 3, 4) becomes (0, 0.6, 0.8).
        if (direction.getLengthSQ() != 0)
            direction.normalize();
        return direction;
    }
    default:
        return none;
    }
}

} // namespace collada
} // namespace zanith
