/*
 * Blends clips of different lengths by keeping them at one common phase between 0 and 1. Weight
 * and clip changes adjust a running weighted length, and refitTimeline stretches the blender's own
 * timeline to it. An evaluation prepares the weights, advances that timeline once, samples the
 * active children at the resulting phase and blends the samples track by track. Handled tracks
 * take a separate route, because they need the change over the step and not just the value at its
 * end. The duration sum must stay in line with weights and clip lengths, so both are changed
 * through the methods here.
 */
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"

#include "zanith/collada/animation/AnimatorPasses.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/SHandledTracksScope.h"
#include "zanith/os/Printer.h"

#include <algorithm>

namespace zanith {
namespace collada {

CSceneNodeAnimatorSynchronizedBlender::CSceneNodeAnimatorSynchronizedBlender()
    : CSceneNodeAnimatorSynchronizedBlender(nullptr)
{
}

CSceneNodeAnimatorSynchronizedBlender::CSceneNodeAnimatorSynchronizedBlender(
    const boost::intrusive_ptr<CAnimationSet>& set)
    : m_set(set), m_timeline(new CTimelineController)
{
    // The base gets the same controller object that refitTimeline and phase use, so there is one
    // clock and not two.
    setTimelineController(m_timeline);
}

CSceneNodeAnimatorSynchronizedBlender::~CSceneNodeAnimatorSynchronizedBlender() = default;

CSceneNodeAnimatorSet* CSceneNodeAnimatorSynchronizedBlender::checkedChild(std::uint32_t child) const
{
    if (child < m_childSets.size() && m_childSets[child])
        return m_childSets[child].get();
    os::Printer::logf(2, "Synchronized blender: child %u of %lu ignored", child, m_childSets.size());
    return nullptr;
}

// Unlike checkedChild this logs nothing. A missing child or controller counts as length 0 and so
// adds nothing to the duration sum.
float CSceneNodeAnimatorSynchronizedBlender::childLength(std::uint32_t child) const
{
    const CSceneNodeAnimatorSet* set = child < m_childSets.size() ? m_childSets[child].get() : nullptr;
    const boost::intrusive_ptr<scene::ITimelineController> timeline = set ? set->getTimelineController() : nullptr;
    return timeline ? timeline->getEnd() - timeline->getStart() : 0.f;
}

void CSceneNodeAnimatorSynchronizedBlender::setChildCount(std::uint32_t count)
{
    // Weights are cleared while the children still exist, because setWeight needs their lengths to
    // take their share out of the sum. With lengths 2 and 4 at weight 0.5 each, the sum is 3;
    // shrinking to one child gives 3 - 0.5 * 4 = 1.
    for (std::uint32_t i = getChildCount(); i > count; --i)
        setWeight(i - 1, 0.f);
    // The minimum makes these calls shrink only. Growth is left to the loop, which puts the same
    // new player at the same index of both lists instead of leaving null entries.
    m_childSets.resize(std::min<std::size_t>(m_childSets.size(), count));
    m_children.resize(std::min<std::size_t>(m_children.size(), count));
    while (m_childSets.size() < count) {
        boost::intrusive_ptr<CSceneNodeAnimatorSet> child(new CSceneNodeAnimatorSet(m_set));
        m_childSets.push_back(child);
        m_children.push_back(child);
    }
    m_weights.resize(count, 0.f);
    m_activeWeights.resize(count, 0.f);
}

void CSceneNodeAnimatorSynchronizedBlender::setChildClip(std::uint32_t child, std::int32_t animation,
                                                         std::int32_t clip)
{
    if (!checkedChild(child))
        return;
    // The old length has to be read before the clip changes. At weight 0.5, going from length 2 to
    // length 6 raises the sum by 2.
    const float before = childLength(child);
    m_childSets[child]->setAnimation(animation);
    m_childSets[child]->setCurrentClip(clip);
    m_durationSum = m_durationSum + (childLength(child) - before) * m_weights[child];
    refitTimeline();
}

void CSceneNodeAnimatorSynchronizedBlender::setChildNodeWord(std::uint32_t word)
{
    for (std::uint32_t i = 0; i < m_weights.size() && i < m_childSets.size(); ++i)
        if (m_childSets[i])
            m_childSets[i]->setNodeWord(word);
}

boost::intrusive_ptr<CSceneNodeAnimatorSet> CSceneNodeAnimatorSynchronizedBlender::getChildAnimator(
    std::uint32_t child) const
{
    return child < m_childSets.size() ? m_childSets[child] : nullptr;
}

std::int32_t CSceneNodeAnimatorSynchronizedBlender::getAnimation(std::uint32_t child) const
{
    const CSceneNodeAnimatorSet* set = checkedChild(child);
    return set ? set->getAnimation() : -1;
}

std::int32_t CSceneNodeAnimatorSynchronizedBlender::getCurrentClip(std::uint32_t child) const
{
    const CSceneNodeAnimatorSet* set = checkedChild(child);
    const boost::intrusive_ptr<scene::ITimelineController> timeline = set ? set->getTimelineController() : nullptr;
    return timeline ? timeline->getCurrentClip() : -1;
}

void CSceneNodeAnimatorSynchronizedBlender::getAnimationClip(std::uint32_t child, std::int32_t& animation,
                                                             std::int32_t& clip) const
{
    animation = getAnimation(child);
    // A negative animation skips the second lookup, so a bad index is logged once and not twice.
    clip = animation < 0 ? -1 : getCurrentClip(child);
}

void CSceneNodeAnimatorSynchronizedBlender::addAnimator(const boost::intrusive_ptr<ISceneNodeAnimator>&)
{
    os::Printer::log("Synchronized blender: children come from setChildCount (animator ignored)", 2);
}

// The mode is passed on but not remembered, so children that setChildCount makes later do not
// receive it.
void CSceneNodeAnimatorSynchronizedBlender::setBlendingMode(E_BLENDING_MODE mode)
{
    for (const boost::intrusive_ptr<CSceneNodeAnimatorSet>& child : m_childSets)
        if (child)
            child->setBlendingMode(mode);
}

void CSceneNodeAnimatorSynchronizedBlender::setWeight(std::uint32_t child, float weight)
{
    if (child >= m_weights.size() || child >= m_childSets.size()) {
        // Called only for its log line; the result is not needed.
        checkedChild(child);
        return;
    }
    // Uses the old weight, so the base call that takes the new one comes last. Going from 0.25 to
    // 0.75 on a clip of length 4 adds 2 to the sum.
    m_durationSum = m_durationSum + (weight - m_weights[child]) * childLength(child);
    refitTimeline();
    CSceneNodeAnimatorBlenderBase::setWeight(child, weight);
}

void CSceneNodeAnimatorSynchronizedBlender::refitTimeline()
{
    // End and time are read before setRange replaces the range they belong to. With end 2, time
    // 0.5 and a new sum of 4, the time becomes 1 and the phase stays 0.25. An old end of 0 has no
    // phase to keep, so the time restarts at 0.
    const float oldEnd = m_timeline->getEnd();
    const float time = m_timeline->getCurrentTime();
    m_timeline->setRange(0.f, m_durationSum, false);
    m_timeline->setCurrentTime(oldEnd == 0.f ? 0.f : m_durationSum * time / oldEnd);
}

float CSceneNodeAnimatorSynchronizedBlender::phase() const
{
    const float end = m_timeline->getEnd();
    return end > 0.f ? m_timeline->getCurrentTime() / end : 0.f;
}

void CSceneNodeAnimatorSynchronizedBlender::sampleChildren(float phase,
                                                           const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                                           IBlendingBuffer& buffer, std::uint32_t stride,
                                                           std::uint32_t first)
{
    std::uint32_t k = 0;
    for (std::uint32_t i = 0; i < m_weights.size() && i < m_childSets.size(); ++i) {
        if (!isActive(m_weights[i]))
            continue;
        // k counts active children only, so samples are packed without gaps. With stride 2 and
        // first 1, active children 0 and 2 write samples 1 and 3. The count moves on before the
        // controller check, so a child without a controller still keeps its place and later
        // children stay matched to their weights.
        const std::uint32_t sample = stride * k++ + first;
        CSceneNodeAnimatorSet* child = m_childSets[i].get();
        const boost::intrusive_ptr<scene::ITimelineController> timeline =
            child ? child->getTimelineController() : nullptr;
        if (!timeline)
            continue;
        const float start = timeline->getStart();
        // The phase is mapped onto the child's own range: 0.25 of a range from 10 to 14 samples
        // time 11. The child's controller is read but not advanced.
        child->sampleIntoBuffer(start + phase * (timeline->getEnd() - start), targets, {&buffer, sample});
    }
}

// Each path through here updates the timeline exactly once, and advanceAndSample relies on that
// for the new phase.
void CSceneNodeAnimatorSynchronizedBlender::advanceHandled(float dt,
                                                           const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                                           IBlendingBuffer& out)
{
    if (!targets->TrackHandlers) {
        m_timeline->update(dt);
        return;
    }
    {
        // The inner block ends this scope before the final updateTargets, which must see the
        // restored filter.
        SHandledTracksScope scope(targets);
        if (!scope.isActive()) {
            m_timeline->update(dt);
            return;
        }
        targets->updateTargets();
        const std::uint32_t count = static_cast<std::uint32_t>(m_activeCount);
        // Phase and wrap test both describe the state before the step, so they must come before
        // the timeline update.
        const float phase0 = phase();
        const float speed = m_timeline->getSpeed();
        const bool wraps = m_timeline->isLooping() && m_timeline->willPassEnd(dt);
        // Each child gets s neighbouring samples: 0 is the new phase and 1 the start of the last
        // leg. A wrap adds 2, the edge where the clip is left, and 3, the old phase. Stepping
        // forward from 0.75 to 0.25 across the end gives 0.25, 0, 1, 0.75, so the motion is split
        // into two legs and not taken as a jump backwards.
        const std::uint32_t s = wraps ? 4 : 2;
        // Sized once: the heap hands storage back in reverse order.
        detail::ScratchBuffer local(targets, count * s);
        float phaseFrom = phase0;
        if (wraps) {
            // Forward play leaves at 1 and re-enters at 0; negative speed swaps the two edges.
            sampleChildren(speed < 0.f ? 0.f : 1.f, targets, local, 4, 2);
            sampleChildren(phase0, targets, local, 4, 3);
            phaseFrom = speed < 0.f ? 1.f : 0.f;
        }
        m_timeline->update(dt);
        const float phase1 = phase();
        // Events are driven from child 0 alone, whatever its weight. The phases are mapped onto
        // its current clip: with start 10 and length 4, phases 0.25 to 0.5 become times 11 to 12.
        if (CSceneNodeAnimatorSet* first = m_childSets.empty() ? nullptr : m_childSets[0].get()) {
            const boost::intrusive_ptr<scene::ITimelineController> timeline = first->getTimelineController();
            if (first->getEventsManager() && timeline) {
                const float start = timeline->getCurrentClipStart();
                const float end = timeline->getCurrentClipEnd();
                const float length = timeline->getCurrentClipLength();
                first->getEventsManager()->update(start + length * phaseFrom, start + length * phase1, start, end,
                                                  speed < 0.f);
            }
        }
        sampleChildren(phase1, targets, local, s, 0);
        sampleChildren(phaseFrom, targets, local, s, 1);
        const CAnimationTrackHandlers& handlers = *targets->TrackHandlers;
        detail::forEachTrack(*targets, [&](std::uint32_t t) {
            const CAnimationTrackEx* track = detail::trackObject(m_set.get(), t);
            // This return skips one track and not the whole method. A track without a handling
            // type has no rule for combining its samples.
            if (!track || t >= handlers.handlingTypes.size())
                return;
            for (std::uint32_t k = 0; k < count; ++k) {
                std::uint8_t* to = out.getSample(t, k);
                // Child k's group begins at sample s * k, and its s samples are reduced to the
                // single sample k of the output, the layout the blend expects.
                const std::uint8_t* from = local.getSample(t, s * k);
                if (to && from)
                    track->getHandledDeltaValue(from, static_cast<int>(s), handlers.handlingTypes[t], to);
            }
        });
    }
    // The scope put the cookie's own filter back: the lists follow it again.
    targets->updateTargets();
}

void CSceneNodeAnimatorSynchronizedBlender::advanceAndSample(float dt,
                                                             const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                                             IBlendingBuffer& buffer)
{
    // Must run first, since it moves the timeline and the phase read below has to be the new one.
    // The two steps fill different tracks of the same buffer.
    advanceHandled(dt, targets, buffer);
    detail::SSelectionGuard selection(*targets, CAnimationTreeCookie::ETS_UNHANDLED);
    sampleChildren(phase(), targets, buffer, 1, 0);
}

int CSceneNodeAnimatorSynchronizedBlender::evaluate(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                                    const SBlendingBufferSlot* slot)
{
    if (!targets)
        return 1;
    // Returning before the timeline is touched keeps the phase for when a child gains weight
    // again.
    if (m_activeCount <= 0) {
        os::Printer::log(NoWeightMessage, 3);
        return 1;
    }
    prepareWeights();
    // Holds one sample per active child, in the packed order sampleChildren uses, so sample k
    // pairs with entry k of m_activeWeights.
    detail::ScratchBuffer buffer(targets, static_cast<std::uint32_t>(m_activeCount));
    advanceAndSample(dt, targets, buffer);
    const int n = m_activeCount;
    detail::forEachTrack(*targets, [&](std::uint32_t t) {
        // A null slot pointer selects writing to the targets. A slot without a buffer still takes
        // the other branch, with a null destination.
        if (!slot)
            blendTrackAndApply(t, buffer.getSample(t, 0), m_activeWeights.data(), n, *targets);
        else
            blendTrackIntoSlot(t, buffer.getSample(t, 0), m_activeWeights.data(), n,
                               slot->buffer ? slot->buffer->getSample(t, slot->sample) : nullptr, *targets);
    });
    return 0;
}

void CSceneNodeAnimatorSynchronizedBlender::animateTargets(float dt,
                                                           const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    // The result code is dropped; with no cookie or no active child the targets are left as they
    // were.
    evaluate(dt, targets, nullptr);
}

int CSceneNodeAnimatorSynchronizedBlender::animateBlended(float dt,
                                                          const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                                          const SBlendingBufferSlot& slot)
{
    return evaluate(dt, targets, &slot);
}

} // namespace collada
} // namespace zanith
