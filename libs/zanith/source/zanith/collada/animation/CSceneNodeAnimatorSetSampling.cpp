// The per-frame side of the animator set: sampling the selected animation
// into targets or blending buffers, and serving track handlers.

#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/animation/AnimatorPasses.h"
#include "zanith/collada/animation/CAnimationBlock.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/animation/CAnimationTargets.h"
#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/CBlendingBuffer.h"
#include "zanith/collada/animation/SHandledTracksScope.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/res/File.h"

#include <cstring>

namespace zanith {
namespace collada {

namespace {

using detail::forEachTrack;
using detail::ScratchBuffer;
using detail::SSelectionGuard;
using detail::SValueBuffer;

// Whether track t goes to a handler in the handled passes.
bool isHandled(const CAnimationTrackHandlers* handlers, std::uint32_t t)
{
    // A handler with handling type 0 does not count as handled; its track is sampled in the
    // ordinary way. handlingTypes is indexed under the bound of handlers, so the two must run in
    // parallel.
    return handlers && t < handlers->handlers.size() && handlers->handlers[t] && handlers->handlingTypes[t];
}

const CAnimationTrackEx* trackObject(const CAnimationSet& set, std::uint32_t t)
{
    return detail::trackObject(&set, t);
}

} // namespace

res::SRecord CSceneNodeAnimatorSet::getAnimationBlock(float time)
{
    // Without the streaming manager there is no key data, and the passes go on with an empty
    // record.
    CAnimationStreamingManager* streaming = CAnimationStreamingManager::Instance;
    if (!streaming || !m_set || m_animation < 0 || static_cast<std::size_t>(m_animation) >= m_set->Libraries.size())
        return res::SRecord();
    const CColladaDatabase& library = m_set->Libraries[static_cast<std::size_t>(m_animation)];
    const boost::intrusive_ptr<scene::ITimelineController> controller = getTimelineController();
    const std::int32_t clipIndex = controller ? controller->getCurrentClip() : 0;
    const res::SRecordTable clips = library.getAnimationClipLibrary();
    // A null clip stands for the whole animation.
    const res::SRecord clip =
        clipIndex >= 0 && static_cast<std::uint32_t>(clipIndex) < clips.size() ? clips[static_cast<std::uint32_t>(clipIndex)]
                                                                                  : res::SRecord();
    const std::int32_t start = clip ? clip.i32(4) : library.getRoot().i32(28);
    const std::int32_t end = clip ? clip.i32(8) : library.getRoot().i32(32);
    // The time is cut to a whole number within the range of a 32-bit integer before the cast,
    // which would otherwise be undefined. 2147483520 is the largest float below 2^31, and a
    // negative time or NaN becomes 0. In a clip from 100 to 250, a time of 260.7 becomes 260 and
    // then 250, and a time of -3 becomes 0 and then 100.
    std::int32_t frame = time > 0.f ? (time < 2147483520.f ? static_cast<std::int32_t>(time) : 2147483520) : 0;
    if (frame < start)
        frame = start;
    if (frame > end)
        frame = end;
    // The member goes in as well as out, so the block of the last pass stays referenced between
    // calls.
    streaming->getBlock(library, clip, frame, m_animationBlock);
    CAnimationBlock* block = m_animationBlock.get();
    if (!block)
        return res::SRecord();
    if (!block->isLoaded())
        block->load();
    // Requested while the current block is in use, and again on later passes for as long as no
    // next block is attached.
    if (!block->getNext())
        block->prefetchNext();
    const std::uint8_t* data = block->getKeyData();
    const res::File* file = block->getSegment().getFile();
    // Records are bounded by the file they belong to. Key data that lies outside the segment's
    // file gets a view of exactly its own size. That view object is reused, so a record returned
    // from here is meant for one pass: the next call may replace the block and point the view
    // elsewhere.
    if (data && file && !file->contains(data, block->getKeyDataSize())) {
        if (!m_keyView)
            m_keyView.reset(new res::File());
        m_keyView->view(data, block->getKeyDataSize());
        file = m_keyView.get();
    }
    return res::SRecord(file, data);
}

CSceneNodeAnimatorSet::SPassKeys CSceneNodeAnimatorSet::passKeys(float time)
{
    SPassKeys keys;
    keys.keyData = getAnimationBlock(time);
    // In a kind-2 block one search serves all animated tracks. If that search fails, keyed stays
    // set while found is false, and animated tracks then yield no value instead of searching on
    // their own.
    if (keys.keyData && keys.keyData.u32(0) == 2) {
        keys.keyed = true;
        findSharedKey(time, keys);
    }
    return keys;
}

// Finds the key for the whole pass. Hint 0 acts as the shared hint here, while in other blocks it
// belongs to track 0 alone. The early returns leave found false.
void CSceneNodeAnimatorSet::findSharedKey(float time, SPassKeys& keys)
{
    keys.found = false;
    if (!m_set || m_keyHints.empty())
        return;
    // The key times are described by the first channel of the animation's
    // first animated track.
    res::SRecord descriptor;
    // Any animated track would describe the shared times; rest values have no keys and are passed
    // over.
    for (std::uint32_t t = 0; t < m_set->TrackCount && m_trackBase + t < m_set->Sources.size(); ++t) {
        const CAnimationSet::SSource& source = m_set->Sources[m_trackBase + t];
        if (source.kind == CAnimationSet::ESK_ANIMATION && source.pointer) {
            descriptor = accessorOf(t, keys.keyData).animation.relative(8, 0x20);
            break;
        }
    }
    if (!descriptor)
        return;
    SAnimationAccessor accessor;
    accessor.keyData = keys.keyData;
    bool between = false;
    if (!CAnimationTrackEx::findKey(accessor, descriptor, time, &m_keyHints[0], keys.key, keys.fraction, between))
        return;
    keys.found = true;
    // Without a second key to go to, the key found is used as it is, whatever the mode.
    keys.interpolate = between && m_modeWord != EIM_STEP;
    // Between keys 6 and 7, a fraction of 0.2 gives key 6, 0.8 gives key 7, and 0.5 is still
    // interpolated. Moving up by one stays within the keys because interpolate implies that a
    // following key exists.
    if (keys.interpolate && m_modeWord == EIM_KEYSNAP) {
        if (keys.fraction < 0.25f) {
            keys.interpolate = false;
        } else if (keys.fraction > 0.75f) {
            keys.interpolate = false;
            ++keys.key;
        }
    }
    // The hint takes the key after snapping, so it can be one past the key that the search
    // returned.
    m_keyHints[0] = static_cast<std::int32_t>(keys.key);
}

SAnimationAccessor CSceneNodeAnimatorSet::accessorOf(std::uint32_t t, const res::SRecord& keyData) const
{
    // Nothing is checked here: callers make sure that there is a set and that m_trackBase + t lies
    // within its sources.
    SAnimationAccessor accessor;
    const CAnimationSet::SSource& source = m_set->Sources[m_trackBase + t];
    const res::SRecord root = m_set->Libraries[static_cast<std::size_t>(m_animation)].getRoot();
    // The source is a bare pointer into the selected animation's document, so the record borrows
    // that document's file for its bounds.
    accessor.animation = res::SRecord(root.getFile(), static_cast<const std::uint8_t*>(source.pointer));
    accessor.keyData = keyData;
    return accessor;
}

// Works out one value without touching the target. The out buffer needs room for the track's value
// size, and on false it has not been written, so callers see whatever was in it before.
bool CSceneNodeAnimatorSet::sampleTrack(std::uint32_t t, float time, const SPassKeys& keys, void* out)
{
    if (!m_set || t >= m_set->TrackCount || m_trackBase + t >= m_set->Sources.size() || t >= m_keyHints.size())
        return false;
    const CAnimationTrackEx* track = trackObject(*m_set, t);
    const CAnimationSet::SSource& source = m_set->Sources[m_trackBase + t];
    if (!track || !source.pointer)
        return false;
    // A rest value does not depend on time or keys, so it is copied even when the pass has no key
    // data.
    if (source.kind == CAnimationSet::ESK_REST_VALUE) {
        std::memcpy(out, source.pointer, m_set->ValueSizes[t]);
        return true;
    }
    if (source.kind != CAnimationSet::ESK_ANIMATION)
        return false;
    const SAnimationAccessor accessor = accessorOf(t, keys.keyData);
    // Outside kind-2 blocks each track searches its own keys, starting from its own hint, which
    // the search may move.
    if (!keys.keyed) {
        track->getValueAtTimeFromHint(accessor, time, out, &m_keyHints[t], interpolation());
        return true;
    }
    if (!keys.found)
        return false;
    // k + 1 is read only when interpolate is set, which findSharedKey allows only between two
    // keys.
    const int k = static_cast<int>(keys.key);
    if (keys.interpolate)
        track->getKeyBasedValue(accessor, k, k + 1, keys.fraction, out);
    else
        track->getKeyValue(accessor, k, out);
    return true;
}

// The counterpart of sampleTrack that writes through the applicator straight into the target. Both
// choose between rest value, own search and shared key in the same way, so a change to one belongs
// in the other; otherwise blended and direct playback would differ. A track without a value leaves
// its target as it was.
void CSceneNodeAnimatorSet::applyTrack(std::uint32_t t, float time, const SPassKeys& keys,
                                       const CAnimationTreeCookie& targets)
{
    if (!m_set || t >= m_set->TrackCount || m_trackBase + t >= m_set->Sources.size() || t >= m_keyHints.size())
        return;
    const CAnimationTrackEx* track = trackObject(*m_set, t);
    const CAnimationSet::SSource& source = m_set->Sources[m_trackBase + t];
    if (!track || !source.pointer)
        return;
    void* target = targets.Targets[t];
    const animation_track::CApplicatorInfo* info = targets.ApplicatorInfos[t];
    if (source.kind == CAnimationSet::ESK_REST_VALUE) {
        track->applyValue(source.pointer, target, info);
        return;
    }
    if (source.kind != CAnimationSet::ESK_ANIMATION)
        return;
    const SAnimationAccessor accessor = accessorOf(t, keys.keyData);
    const int k = static_cast<int>(keys.key);
    if (!keys.keyed)
        track->applyValueAtTimeFromHint(accessor, time, target, info, &m_keyHints[t], interpolation());
    else if (keys.found && keys.interpolate)
        track->applyKeyBasedValue(accessor, k, k + 1, keys.fraction, target, info);
    else if (keys.found)
        track->applyKeyValue(accessor, k, target, info);
}

void CSceneNodeAnimatorSet::applyAtTime(float time, const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    if (!targets || !m_set)
        return;
    // The block and the shared key are looked up once and then used for every selected track.
    const SPassKeys keys = passKeys(time);
    forEachTrack(*targets, [&](std::uint32_t t) { applyTrack(t, time, keys, *targets); });
}

void CSceneNodeAnimatorSet::sampleSelected(float time, const CAnimationTreeCookie& targets,
                                           const SBlendingBufferSlot& slot, bool skipHandled)
{
    const SPassKeys keys = passKeys(time);
    // A null handler list makes isHandled false for every track, so without skipHandled nothing is
    // left out.
    const CAnimationTrackHandlers* handlers = skipHandled ? targets.TrackHandlers.get() : nullptr;
    forEachTrack(targets, [&](std::uint32_t t) {
        if (isHandled(handlers, t))
            return;
        // A track that has no sample in the buffer is passed over, and one without a value leaves
        // its sample bytes unchanged.
        if (std::uint8_t* out = slot.buffer->getSample(t, slot.sample))
            sampleTrack(t, time, keys, out);
    });
}

void CSceneNodeAnimatorSet::sampleIntoBuffer(float time, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                             const SBlendingBufferSlot& slot, bool skipHandled)
{
    if (!targets || !m_set || !slot.buffer)
        return;
    // An animation stored as additive already holds changes; taking the difference again would
    // subtract the reference twice.
    if (m_blendingMode != EBM_ADDITIVE || m_animationIsAdditive) {
        sampleSelected(time, *targets, slot, skipHandled);
        return;
    }
    // The change since the reference time, per track.
    ScratchBuffer pair(targets, 2);
    m_blendingMode = EBM_DEFAULT;
    // The reference goes first into sample 0 and the current time into sample 1, the order in
    // which getValueDifference receives them. It also means that the block and the key hints are
    // left at the current time, not at the reference, when the next pass begins.
    sampleSelected(m_referenceTime, *targets, {&pair, 0}, skipHandled);
    sampleSelected(time, *targets, {&pair, 1}, skipHandled);
    m_blendingMode = EBM_ADDITIVE;
    const CAnimationTrackHandlers* handlers = skipHandled ? targets->TrackHandlers.get() : nullptr;
    forEachTrack(*targets, [&](std::uint32_t t) {
        // The same tracks were skipped while sampling, so their pair holds no values to subtract.
        if (isHandled(handlers, t))
            return;
        const CAnimationTrackEx* track = trackObject(*m_set, t);
        std::uint8_t* out = slot.buffer->getSample(t, slot.sample);
        const std::uint8_t* values = pair.getSample(t, 0);
        if (track && out && values)
            track->getValueDifference(values, out);
    });
}

// Plays one step for the handled tracks and advances the controller exactly once if there is one,
// also when no track is handled. Callers must therefore not update it again, and should read the
// current time only afterwards. With a slot the combined values go into it and no handler is
// called; without one they go to the handlers.
void CSceneNodeAnimatorSet::handledStep(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                        const SBlendingBufferSlot* slot)
{
    const boost::intrusive_ptr<scene::ITimelineController> controller = getTimelineController();
    {
        SHandledTracksScope scope(targets);
        if (!scope.isActive() || !controller) {
            if (controller)
                controller->update(dt);
        } else {
            // The scope has changed which tracks are selected, and the track lists show that only
            // after being rebuilt.
            targets->updateTargets();
            ScratchBuffer samples(targets, 0);
            // The old time and the wrap test belong to the step that is about to be made, so both
            // are taken before the update.
            const float previous = controller->getCurrentTime();
            const float speed = controller->getSpeed();
            const float boundary = speed > 0.f ? controller->getEnd() : controller->getStart();
            const bool wraps = controller->isLooping() && controller->willPassEnd(dt);
            // Samples go in pairs, the later moment of each first. Take a looping range from 0 to
            // 1000 played forwards, going from 950 to 50: the samples are taken at 1000, 950, 50
            // and 0, so the step is made of 950 to 1000 and 0 to 50. Without the split, the move
            // would look like a jump back of 900.
            if (wraps) {
                samples.setSampleCount(4);
                sampleSelected(boundary, *targets, {&samples, 0}, false);
                sampleSelected(previous, *targets, {&samples, 1}, false);
            } else {
                samples.setSampleCount(2);
            }
            controller->update(dt);
            const float now = controller->getCurrentTime();
            // After a wrap the time comes in again at the opposite side: at the start when playing
            // forwards, at the end otherwise.
            const float other = speed > 0.f ? controller->getStart() : controller->getEnd();
            if (wraps) {
                sampleSelected(now, *targets, {&samples, 2}, false);
                sampleSelected(other, *targets, {&samples, 3}, false);
            } else {
                // A step without a wrap is a single pair, the new time in sample 0 and the old one
                // in sample 1.
                sampleSelected(now, *targets, {&samples, 0}, false);
                sampleSelected(previous, *targets, {&samples, 1}, false);
            }
            const CAnimationTrackHandlers& handlers = *targets->TrackHandlers;
            forEachTrack(*targets, [&](std::uint32_t t) {
                const CAnimationTrackEx* track = trackObject(*m_set, t);
                if (!track || t >= handlers.handlers.size())
                    return;
                SValueBuffer value;
                // Without a slot the value lives in a local buffer that is gone after this track,
                // so a handler has to use it during the call.
                std::uint8_t* out = slot ? slot->buffer->getSample(t, slot->sample) : value.bytes;
                if (!out)
                    return;
                // Sample 0 is passed as the start of all samples of the track, together with their
                // count of 2 or 4.
                track->getHandledDeltaValue(samples.getSample(t, 0), static_cast<int>(samples.getSampleCount()),
                                            handlers.handlingTypes[t], out);
                if (!slot && handlers.handlers[t])
                    handlers.handlers[t](track, targets->Targets[t], targets->ApplicatorInfos[t],
                                         handlers.handlingTypes[t], out, handlers.userData);
            });
        }
    }
    // The scope put the cookie's own filter back: the lists follow it again.
    targets->updateTargets();
}

// Runs after handledStep and covers the tracks it did not serve. TrackHandlers must be set, since
// it is dereferenced without a test. A track without a handler is written to its target whatever
// its handling type.
void CSceneNodeAnimatorSet::targetPassWithHandlers(float time, const CAnimationTreeCookie& targets)
{
    const SPassKeys keys = passKeys(time);
    const CAnimationTrackHandlers& handlers = *targets.TrackHandlers;
    forEachTrack(targets, [&](std::uint32_t t) {
        const AnimationTrackHandler handler = t < handlers.handlers.size() ? handlers.handlers[t] : nullptr;
        if (!handler) {
            applyTrack(t, time, keys, targets);
            return;
        }
        // Handlers with a non-zero type already got their combined value in handledStep; a second
        // call would count the step twice.
        if (handlers.handlingTypes[t] != 0)
            return;
        // Handling type 0: the ordinary value goes to the handler instead of the target.
        SValueBuffer value;
        if (sampleTrack(t, time, keys, value.bytes))
            handler(trackObject(*m_set, t), targets.Targets[t], targets.ApplicatorInfos[t], 0, value.bytes,
                    handlers.userData);
    });
}

void CSceneNodeAnimatorSet::computeAnimation(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    if (!targets)
        return;
    // animateTargets without handlers uses the track lists as they stand, so they are brought up
    // to date first.
    targets->updateTargets();
    animateTargets(dt, targets);
}

void CSceneNodeAnimatorSet::animateTargets(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    if (!targets)
        return;
    SSelectionGuard selection(*targets, CAnimationTreeCookie::ETS_UNHANDLED);
    // An animation with events but no tracks still goes on, because its controller has to advance
    // for the events to be reached.
    if (!(m_set && m_set->TrackCount) && !m_eventsManager)
        return;
    const boost::intrusive_ptr<scene::ITimelineController> controller = getTimelineController();
    if (!targets->TrackHandlers) {
        // The time is read after the update, so the targets show the end of this step. Without a
        // controller the pose at time 0 is applied.
        if (controller)
            controller->update(dt);
        applyAtTime(controller ? controller->getCurrentTime() : 0.f, targets);
        return;
    }
    // The controller is advanced inside this call, so the pass below already sees the new time.
    handledStep(dt, targets, nullptr);
    targetPassWithHandlers(controller ? controller->getCurrentTime() : 0.f, *targets);
}

int CSceneNodeAnimatorSet::animateBlended(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                          const SBlendingBufferSlot& slot)
{
    if (!targets)
        return 0;
    SSelectionGuard selection(*targets, CAnimationTreeCookie::ETS_UNHANDLED);
    if (!(m_set && m_set->TrackCount) && !m_eventsManager)
        return 0;
    const boost::intrusive_ptr<scene::ITimelineController> controller = getTimelineController();
    if (targets->TrackHandlers) {
        // The handled tracks put their combined values into the slot first, and the ordinary pass
        // then leaves them out. Without that skip their plain values at the new time would
        // overwrite the combined ones.
        handledStep(dt, targets, &slot);
        sampleIntoBuffer(controller ? controller->getCurrentTime() : 0.f, targets, slot, true);
    } else {
        if (controller)
            controller->update(dt);
        sampleIntoBuffer(controller ? controller->getCurrentTime() : 0.f, targets, slot);
    }
    return 0;
}

// Takes both times from the caller and never updates the controller. The step is treated as one
// stretch from previous to time, with two samples and no split at a loop end. Key data still comes
// from the controller's current clip.
void CSceneNodeAnimatorSet::computeBlendedAnimation(float previous, float time,
                                                    const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                                    const SBlendingBufferSlot& slot)
{
    if (!targets)
        return;
    SSelectionGuard selection(*targets, CAnimationTreeCookie::ETS_UNHANDLED);
    if (!targets->TrackHandlers) {
        sampleIntoBuffer(time, targets, slot);
        return;
    }
    {
        SHandledTracksScope scope(targets);
        if (scope.isActive() && slot.buffer) {
            targets->updateTargets();
            ScratchBuffer samples(targets, 2);
            // The later time comes first, as in handledStep.
            sampleSelected(time, *targets, {&samples, 0}, false);
            sampleSelected(previous, *targets, {&samples, 1}, false);
            const CAnimationTrackHandlers& handlers = *targets->TrackHandlers;
            forEachTrack(*targets, [&](std::uint32_t t) {
                const CAnimationTrackEx* track = trackObject(*m_set, t);
                std::uint8_t* out = slot.buffer->getSample(t, slot.sample);
                if (track && out && t < handlers.handlingTypes.size())
                    track->getHandledDeltaValue(samples.getSample(t, 0), 2, handlers.handlingTypes[t], out);
            });
        }
    }
    // This has to follow the end of the scope, so that the lists cover the cookie's own selection
    // again for the ordinary pass below.
    targets->updateTargets();
    sampleIntoBuffer(time, targets, slot, true);
}

void CSceneNodeAnimatorSet::computeTrackValue(std::uint32_t track, float time, void* out)
{
    if (!out || !m_set || track >= m_set->TrackCount)
        return;
    // Each track searches its own keys, with the cache off (the accessor
    // carries no cookie).
    SPassKeys keys;
    // keyed stays false even for a kind-2 block, so sampleTrack takes the per-track search and
    // uses this track's own hint. The block lookup is the ordinary one and may change the block
    // held for playback. If the track has no value, out is left as it was.
    keys.keyData = getAnimationBlock(time);
    sampleTrack(track, time, keys, out);
}

} // namespace collada
} // namespace zanith
