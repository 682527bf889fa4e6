/*
 * Mixes the active children either into the node's targets (animateTargets) or into one sample of
 * a parent's buffer (animateBlended). Both choose by the number of active weights: none is
 * reported as a failure, one hands the call to that child, and more go through prepareWeights(), a
 * scratch buffer, collectChildren() and a blend per track. The k-th active child fills sample k,
 * and the blend pairs these samples with m_activeWeights. Tracks with a handler deliver their
 * value to it instead of the target.
 */
#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"

#include "zanith/collada/animation/AnimatorPasses.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/os/Printer.h"

namespace zanith {
namespace collada {

const char* const CSceneNodeAnimatorBlender::NoWeightMessage =
    "[ZANITH] - Animation Blender - All blending weigths are null";

CSceneNodeAnimatorBlender::~CSceneNodeAnimatorBlender() = default;

ISceneNodeAnimator* CSceneNodeAnimatorBlender::getChild(std::uint32_t i) const
{
    // The cast gives null for a stored child that is not of this animator type, so callers check
    // the result even for a valid index.
    return i < m_children.size() ? dynamic_cast<ISceneNodeAnimator*>(m_children[i].get()) : nullptr;
}

std::int32_t CSceneNodeAnimatorBlender::findChild(const scene::ISceneNodeAnimator* animator) const
{
    // Both sides are compared as the same base type, because the bases of one object can have
    // different addresses. A null animator skips the search, since it would otherwise match a
    // child whose cast fails.
    for (std::size_t i = 0; animator && i < m_children.size(); ++i)
        if (dynamic_cast<const scene::ISceneNodeAnimator*>(m_children[i].get()) == animator)
            return static_cast<std::int32_t>(i);
    return -2;
}

ISceneNodeAnimator* CSceneNodeAnimatorBlender::singleActiveChild() const
{
    // Weights and children share their index, so the position of the active weight is also that of
    // its child.
    for (std::uint32_t i = 0; i < m_weights.size(); ++i)
        if (isActive(m_weights[i]))
            return getChild(i);
    return nullptr;
}

void CSceneNodeAnimatorBlender::addAnimator(const boost::intrusive_ptr<ISceneNodeAnimator>& child)
{
    addChildAnimator(child);
}

const boost::intrusive_ptr<CAnimationSet>& CSceneNodeAnimatorBlender::getAnimationSet() const
{
    if (const ISceneNodeAnimator* first = getChild(0))
        return first->getAnimationSet();
    return ISceneNodeAnimator::getAnimationSet();
}

float CSceneNodeAnimatorBlender::getDuration() const
{
    const ISceneNodeAnimator* first = getChild(0);
    return first ? first->getDuration() : 0.f;
}

void CSceneNodeAnimatorBlender::setTargets(scene::ISceneNode* node,
                                           const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    ISceneNodeAnimator::setTargets(targets);
    for (std::uint32_t i = 0; i < m_children.size(); ++i)
        if (ISceneNodeAnimator* child = getChild(i))
            child->setTargets(node, targets);
}

void CSceneNodeAnimatorBlender::unsetTargets(scene::ISceneNode* node,
                                             const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    for (std::uint32_t i = 0; i < m_children.size(); ++i)
        if (ISceneNodeAnimator* child = getChild(i))
            child->unsetTargets(node, targets);
}

void CSceneNodeAnimatorBlender::setAnimationDictionary(const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
{
    for (std::uint32_t i = 0; i < m_children.size(); ++i)
        if (ISceneNodeAnimator* child = getChild(i))
            child->setAnimationDictionary(dictionary);
}

void CSceneNodeAnimatorBlender::computeAnimation(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    if (!targets)
        return;
    // Comes before the evaluation because the blend indexes Targets and ApplicatorInfos by track.
    targets->updateTargets();
    animateTargets(dt, targets);
}

bool CSceneNodeAnimatorBlender::reportOnce(bool failing, const char* message)
{
    if (failing && !m_reported)
        os::Printer::log(message, 3);
    // Stored on every call, so one good evaluation arms the message again. For failing, failing,
    // good, failing, the line is logged on the first and fourth call. Both evaluation methods
    // share this flag.
    m_reported = failing;
    return failing;
}

int CSceneNodeAnimatorBlender::collectChildren(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                               IBlendingBuffer& buffer)
{
    std::uint32_t k = 0;
    for (std::uint32_t i = 0; i < m_weights.size(); ++i) {
        if (!isActive(m_weights[i]))
            continue;
        ISceneNodeAnimator* child = getChild(i);
        // The sample index advances for active children only, which keeps the samples packed.
        // Weights {0.5, 0, 0.5} put child 0 in sample 0 and child 2 in sample 1; a gap would shift
        // the samples against the n weights of the blend.
        if (!child || child->animateBlended(dt, targets, {&buffer, k++}) != 0)
            return 1;
    }
    return 0;
}

void CSceneNodeAnimatorBlender::blendTrackIntoSlot(std::uint32_t t, const void* samples, const float* weights, int n,
                                                   void* out, const CAnimationTreeCookie& targets) const
{
    const CAnimationTrackEx* track = detail::trackObject(targets.AnimationSet.get(), t);
    if (!track || !samples || !out)
        return;
    if (isAdditive())
        track->getAddedValue(samples, weights, n, out);
    else
        track->getBlendedValue(samples, weights, n, out);
}

void CSceneNodeAnimatorBlender::blendTrackAndApply(std::uint32_t t, const void* samples, const float* weights, int n,
                                                   const CAnimationTreeCookie& targets) const
{
    const CAnimationTrackEx* track = detail::trackObject(targets.AnimationSet.get(), t);
    if (!track || !samples)
        return;
    const CAnimationTrackHandlers* handlers = targets.TrackHandlers.get();
    // applyBlendedValue() and applyAddedValue() are given the target itself, so a track with a
    // handler is first blended into a local buffer and then handed on as one finished value. The
    // size test covers a handler table shorter than the track list.
    if (handlers && t < handlers->handlers.size() && handlers->handlers[t]) {
        detail::SValueBuffer value;
        blendTrackIntoSlot(t, samples, weights, n, value.bytes, targets);
        applyTrackValue(t, value.bytes, targets);
    } else if (isAdditive()) {
        track->applyAddedValue(samples, weights, n, targets.Targets[t], targets.ApplicatorInfos[t]);
    } else {
        track->applyBlendedValue(samples, weights, n, targets.Targets[t], targets.ApplicatorInfos[t]);
    }
}

void CSceneNodeAnimatorBlender::applyTrackValue(std::uint32_t t, const void* value,
                                                const CAnimationTreeCookie& targets) const
{
    const CAnimationTrackEx* track = detail::trackObject(targets.AnimationSet.get(), t);
    if (!track || !value)
        return;
    const CAnimationTrackHandlers* handlers = targets.TrackHandlers.get();
    if (handlers && t < handlers->handlers.size() && handlers->handlers[t]) {
        // The handler replaces the write to the target, hence the return. This is how a callback
        // such as CRootMotion::moveCallback() receives the blended value, with the table's user
        // data naming its object.
        handlers->handlers[t](track, targets.Targets[t], targets.ApplicatorInfos[t], handlers->handlingTypes[t], value,
                              handlers->userData);
        return;
    }
    track->applyValue(value, targets.Targets[t], targets.ApplicatorInfos[t]);
}

void CSceneNodeAnimatorBlender::animateTargets(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    // Null targets return before reportOnce() runs, so they neither log nor change the reported
    // state.
    if (!targets || reportOnce(m_activeCount <= 0, NoWeightMessage))
        return;
    // The child's weight plays no part here: a single child at 0.3 is applied just as it would be
    // at 1.
    if (m_activeCount == 1) {
        if (ISceneNodeAnimator* child = singleActiveChild())
            child->animateTargets(dt, targets);
        return;
    }
    prepareWeights();
    // Holds one sample per active child for each track and lives only for this call.
    detail::ScratchBuffer buffer(targets, static_cast<std::uint32_t>(m_activeCount));
    if (collectChildren(dt, targets, buffer) != 0)
        return;
    const int n = m_activeCount;
    detail::forEachTrack(*targets, [&](std::uint32_t t) {
        // Passes the address of the track's first sample; the blend reaches the other n - 1 from
        // there.
        blendTrackAndApply(t, buffer.getSample(t, 0), m_activeWeights.data(), n, *targets);
    });
}

int CSceneNodeAnimatorBlender::animateBlended(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                              const SBlendingBufferSlot& slot)
{
    if (!targets || reportOnce(m_activeCount <= 0, NoWeightMessage))
        return 1;
    if (m_activeCount == 1) {
        ISceneNodeAnimator* child = singleActiveChild();
        // The child writes straight into the parent's slot, and its answer becomes this blender's
        // answer.
        return child ? child->animateBlended(dt, targets, slot) : 1;
    }
    prepareWeights();
    detail::ScratchBuffer buffer(targets, static_cast<std::uint32_t>(m_activeCount));
    // Returns before the parent's slot is touched, so a failing child leaves no half-blended
    // tracks in it.
    if (collectChildren(dt, targets, buffer) != 0)
        return 1;
    const int n = m_activeCount;
    detail::forEachTrack(*targets, [&](std::uint32_t t) {
        // With no buffer in the slot the output is null and blendTrackIntoSlot() skips the track;
        // the children have still been evaluated and the answer is still 0.
        blendTrackIntoSlot(t, buffer.getSample(t, 0), m_activeWeights.data(), n,
                           slot.buffer ? slot.buffer->getSample(t, slot.sample) : nullptr, *targets);
    });
    return 0;
}

} // namespace collada
} // namespace zanith
