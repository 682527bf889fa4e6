#pragma once

// What the animators' evaluation passes share: walking the selected tracks of
// a cookie that have a target and pass its filter, restoring the cookie's
// track selection, a stack place for one track value, a blending buffer from
// the calling thread's process-buffer heap, and the track object of a track.

#include "zanith/collada/animation/CAnimationFilterBase.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationTargets.h"
#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/animation/CAnimationTreeCookie.h"
#include "zanith/collada/animation/CBlendingBuffer.h"
#include "zanith/core/ProcessBuffer.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace detail {

using ScratchBuffer = CBlendingBuffer<core::SProcessBufferAllocator<std::uint8_t>>;

// Every value size fits a byte, so one value always fits here.
struct alignas(16) SValueBuffer
{
    std::uint8_t bytes[256];
};

// Whether a filter leaves track t out: no filter leaves every track in, a
// filter without a mask holds none.
inline bool isFiltered(const CAnimationFilterBase* filter, std::uint32_t t)
{
    if (!filter)
        return false;
    const std::uint32_t* mask = filter->getMask();
    return !mask || t / 32 >= filter->getMaskSize() / 4 || !(mask[t / 32] & (1u << (t % 32)));
}

// Calls f (t) for each track of the selected list that has a target and
// passes the cookie's filter, in list order.
template <class F>
void forEachTrack(const CAnimationTreeCookie& targets, F&& f)
{
    for (const std::uint16_t t : targets.getSelectedTracks().tracks) {
        if (t >= targets.Targets.size() || !targets.Targets[t] || isFiltered(targets.Filter.get(), t))
            continue;
        f(static_cast<std::uint32_t>(t));
    }
}

// Sets the cookie's track selection and restores it on every way out of a pass.
struct SSelectionGuard
{
    SSelectionGuard(CAnimationTreeCookie& cookie, std::uint32_t selection) : cookie(cookie), saved(cookie.TrackSelection)
    {
        cookie.TrackSelection = selection;
    }
    ~SSelectionGuard() { cookie.TrackSelection = saved; }
    SSelectionGuard(const SSelectionGuard&) = delete;
    SSelectionGuard& operator=(const SSelectionGuard&) = delete;
    CAnimationTreeCookie& cookie;
    std::uint32_t saved;
};

// The track object of track t of a set; null outside it.
inline const CAnimationTrackEx* trackObject(const CAnimationSet* set, std::uint32_t t)
{
    return set ? static_cast<const CAnimationTrackEx*>(set->getAnimation(t)) : nullptr;
}

} // namespace detail
} // namespace collada
} // namespace zanith
