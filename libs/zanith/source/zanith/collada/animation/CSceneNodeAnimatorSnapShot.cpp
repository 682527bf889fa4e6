/*
 * Plays back a stored pose, kept as sample 0 of a private one-sample buffer. Binding creates the
 * buffer, takeSnapShot fills it from the live targets, and recordSource refills it from another
 * animator. Both evaluation methods call recordSource first and then copy the held values out, one
 * into a caller's slot and the other onto the targets. If the source fails, neither copies
 * anything out.
 */
#include "zanith/collada/animation/CSceneNodeAnimatorSnapShot.h"

#include "zanith/collada/animation/AnimatorPasses.h"
#include "zanith/memory/allocate.h"

#include <cstring>

namespace zanith {
namespace collada {

namespace {

using HeldBuffer = detail::CBlendingBuffer<core::SAllocator<std::uint8_t>>;

} // namespace

CSceneNodeAnimatorSnapShot::CSceneNodeAnimatorSnapShot(const boost::intrusive_ptr<CAnimationSet>& set)
    : CSceneNodeAnimatorSet(set)
{
}

// Drops the buffer while the cookie it was built from is still held here. Implicit destruction
// would run in reverse declaration order and release the buffer last.
CSceneNodeAnimatorSnapShot::~CSceneNodeAnimatorSnapShot()
{
    m_buffer.reset();
    m_source.reset();
    m_snapshotTargets.reset();
}

void CSceneNodeAnimatorSnapShot::setTargets(scene::ISceneNode* node,
                                            const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    CSceneNodeAnimatorSet::setTargets(node, targets);
    m_snapshotTargets = targets;
    // Only the first binding with a cookie makes the buffer. unsetTargets leaves it alone, so a
    // pose survives unbinding and rebinding instead of being reset to defaults.
    if (!m_buffer && targets) {
        m_buffer.reset(new HeldBuffer(targets, 1));
        // Until a pose is recorded the snapshot holds each track's neutral value.
        const CAnimationSet* set = targets->AnimationSet.get();
        for (std::uint32_t t = 0; t < targets->getTrackCount(); ++t) {
            const CAnimationTrackEx* track = detail::trackObject(set, t);
            std::uint8_t* value = m_buffer->getSample(t, 0);
            if (!value)
                continue;
            if (track)
                track->getDefaultValue(value);
            else
                std::memset(value, 0, (*targets->ValueSizes)[t]);
        }
    }
    // setSourceAnimator only stores its pointer, so a source set before binding receives the
    // targets here.
    if (m_source)
        m_source->setTargets(node, targets);
}

void CSceneNodeAnimatorSnapShot::unsetTargets(scene::ISceneNode* node,
                                              const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    CSceneNodeAnimatorSet::unsetTargets(node, targets);
    m_snapshotTargets.reset();
}

void CSceneNodeAnimatorSnapShot::setSourceAnimator(const boost::intrusive_ptr<scene::ISceneNodeAnimator>& source)
{
    // The cast yields null for a null source or another animator type, which makes recordSource
    // return early with success.
    m_source = dynamic_cast<ISceneNodeAnimator*>(source.get());
}

const std::uint8_t* CSceneNodeAnimatorSnapShot::getHeldValue(std::uint32_t t) const
{
    return m_buffer ? m_buffer->getSample(t, 0) : nullptr;
}

// True means the held values may be used, which includes having no source at all. The source
// reports 0 for success, so its result is inverted.
bool CSceneNodeAnimatorSnapShot::recordSource(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    // Re-entry (the source evaluating the snapshot) plays what is held.
    if (!m_source || m_evaluating || !m_buffer)
        return true;
    m_evaluating = 1;
    // The local reference keeps the source alive if m_source is replaced during its own
    // evaluation.
    const boost::intrusive_ptr<ISceneNodeAnimator> source(m_source);
    const int failed = source->animateBlended(dt, targets, {m_buffer.get(), 0});
    m_evaluating = 0;
    return failed == 0;
}

int CSceneNodeAnimatorSnapShot::animateBlended(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                               const SBlendingBufferSlot& slot)
{
    if (!targets)
        return 1;
    if (!recordSource(dt, targets))
        return 1;
    if (!m_buffer || !slot.buffer)
        return 0;
    // Only selected tracks with a bound target are copied; other samples in the slot keep what
    // they had.
    for (const std::uint16_t t : targets->getSelectedTracks().tracks) {
        if (t >= targets->Targets.size() || !targets->Targets[t])
            continue;
        const std::uint8_t* held = m_buffer->getSample(t, 0);
        std::uint8_t* out = slot.buffer->getSample(t, slot.sample);
        if (held && out)
            std::memcpy(out, held, (*targets->ValueSizes)[t]);
    }
    return 0;
}

void CSceneNodeAnimatorSnapShot::animateTargets(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    if (!targets)
        return;
    // The selection is narrowed before recordSource, so the source's step and the loop below work
    // under the same filter.
    detail::SSelectionGuard selection(*targets, CAnimationTreeCookie::ETS_UNHANDLED);
    if (!recordSource(dt, targets) || !m_buffer)
        return;
    for (const std::uint16_t t : targets->getSelectedTracks().tracks) {
        if (t >= targets->Targets.size() || !targets->Targets[t])
            continue;
        const CAnimationTrackEx* track = detail::trackObject(targets->AnimationSet.get(), t);
        const std::uint8_t* held = m_buffer->getSample(t, 0);
        if (track && held)
            track->applyValue(held, targets->Targets[t], targets->ApplicatorInfos[t]);
    }
}

// Works in two passes: read the bound targets, then overwrite the handled tracks with defaults.
// The order matters, because the first pass also reads handled tracks and would otherwise put
// their motion back.
void CSceneNodeAnimatorSnapShot::takeSnapShot()
{
    CAnimationTreeCookie* targets = m_snapshotTargets.get();
    if (!targets || !m_buffer)
        return;
    const CAnimationSet* set = targets->AnimationSet.get();
    for (std::uint32_t t = 0; t < targets->ValueSizes->size() && t < targets->Targets.size(); ++t) {
        const CAnimationTrackEx* track = detail::trackObject(set, t);
        std::uint8_t* value = m_buffer->getSample(t, 0);
        if (track && value && targets->Targets[t])
            track->getTargetValue(targets->Targets[t], value);
    }
    // Handled tracks (root motion among them) hold no motion in a snapshot.
    targets->updateTargets();
    detail::SSelectionGuard selection(*targets, CAnimationTreeCookie::ETS_HANDLED);
    for (const std::uint16_t t : targets->getSelectedTracks().tracks) {
        const CAnimationTrackEx* track = detail::trackObject(set, t);
        std::uint8_t* value = m_buffer->getSample(t, 0);
        if (track && value)
            track->getDefaultValue(value);
    }
}

} // namespace collada
} // namespace zanith
