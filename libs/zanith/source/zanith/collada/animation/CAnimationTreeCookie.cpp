/*
 * Holds the per-track tables that tie an animation set to the objects it drives, and derives from
 * them the lists of tracks to animate. Construction sizes the tables from the set, then the
 * binding constructor fills the targets in. After that, updateTargets turns the filter and the
 * handlers' filter into three lists whenever TargetsDirty is set, and getSelectedTracks hands out
 * one of them according to TrackSelection.
 */
#include "zanith/collada/animation/CAnimationTreeCookie.h"

#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationTargets.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/CApplicatorInfo.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"

#include <algorithm>

namespace zanith {
namespace collada {

namespace {

// Used when there is no set, so that ValueSizes and ValueOffsets can be read without a null check.
const std::vector<std::uint8_t> NoSizes;
const std::vector<std::uint16_t> NoOffsets;

} // namespace

CAnimationTreeCookie::CAnimationTreeCookie(const boost::intrusive_ptr<CAnimationSet>& set)
    : ValueSizes(set ? &set->ValueSizes : &NoSizes), ValueOffsets(set ? &set->ValueOffsets : &NoOffsets)
{
    const std::uint32_t n = static_cast<std::uint32_t>(ValueSizes->size());
    EnabledTracks = new CAnimationTargets(std::min(n, MaxTrackCount));
    HandledTracks = new CAnimationTargets(std::min(n, MaxTrackCount));
    UnhandledTracks = new CAnimationTargets(std::min(n, MaxTrackCount));
    // The tables take the full count even above MaxTrackCount, while the lists are capped: 70000
    // tracks give 70000 targets but lists made for 65535, which updateTargets then keeps empty.
    Targets.assign(n, nullptr);
    ApplicatorInfos.assign(n, nullptr);
    m_targetOwners.resize(n);
    for (std::uint32_t t = 0; t < n; ++t)
        ValuesSize += (*ValueSizes)[t];
    // ValueSizes and ValueOffsets point into the set, so this reference has to last as long as
    // they are used.
    AnimationSet = set;
}

CAnimationTreeCookie::CAnimationTreeCookie(scene::ISceneNode* node, ISceneNodeAnimator* animator)
    : CAnimationTreeCookie(animator ? animator->getAnimationSet() : nullptr)
{
    // The delegated constructor has already sized the tables that setTarget indexes.
    bindTargets(node, animator);
}

CAnimationTreeCookie::~CAnimationTreeCookie()
{
    for (animation_track::CApplicatorInfo*& info : ApplicatorInfos) {
        delete info;
        info = nullptr;
    }
    std::vector<animation_track::CApplicatorInfo*>().swap(ApplicatorInfos);
    std::vector<void*>().swap(Targets);
    AnimationSet.reset();
    UnhandledTracks.reset();
    HandledTracks.reset();
    EnabledTracks.reset();
    TrackHandlers.reset();
    Filter.reset();
    // The weak part clears its reference after this body and the members.
}

CAnimationTreeCookie* CAnimationTreeCookie::fromWeakReference(const IWeakReference* reference)
{
    // The cast is unchecked: the reference must be one that was taken from a cookie.
    IWeakReferenced* target = reference ? reference->getTarget() : nullptr;
    return target ? static_cast<CAnimationTreeCookie*>(target) : nullptr;
}

void CAnimationTreeCookie::updateTargets()
{
    if (!TargetsDirty)
        return;
    const std::uint32_t n = getTrackCount();
    if (n > MaxTrackCount) {
        // Never bound: nothing to walk.
        EnabledTracks->clear();
        HandledTracks->clear();
        UnhandledTracks->clear();
        TargetsDirty = 0;
        return;
    }
    // The temporary filter lives only for this call: on the process-buffer heap.
    using ScratchFilter = detail::CAnimationFilter<core::SProcessBufferAllocator<std::uint32_t>>;
    ScratchFilter f(this);
    if (Filter)
        f.copyMask(*Filter);
    else
        f.enableAll();
    EnabledTracks->setTracks(f);
    // Example with tracks 0 to 3, Filter on 0, 1, 2 and handlers on 1, 3: enabled is 0, 1, 2;
    // handled is 1; unhandled is the inverse of the handlers' mask, 0 and 2, cut by Filter to 0,
    // 2. Each setTracks must run before f is reused for the next list.
    if (TrackHandlers && TrackHandlers->filter) {
        const CAnimationFilterBase& handled = *TrackHandlers->filter;
        f.intersect(handled);
        HandledTracks->setTracks(f);
        f.copyMask(handled);
        f.invert();
        if (Filter)
            f.intersect(*Filter);
        UnhandledTracks->setTracks(f);
    }
    TargetsDirty = 0;
}

const CAnimationTargets& CAnimationTreeCookie::getSelectedTracks() const
{
    if (TrackSelection == ETS_HANDLED)
        return *HandledTracks;
    // Without handlers updateTargets does not rebuild the unhandled list, so the enabled one
    // answers for it.
    if (TrackSelection == ETS_UNHANDLED && TrackHandlers)
        return *UnhandledTracks;
    return *EnabledTracks;
}

void CAnimationTreeCookie::setTarget(std::uint32_t track, void* target,
                                     const boost::intrusive_ptr<IReferenceCounted>& owner)
{
    if (track >= getTrackCount())
        return;
    // The old applicator data belonged to the old target. A caller that wants new data has to
    // store it after this call, or it is deleted here.
    delete ApplicatorInfos[track];
    ApplicatorInfos[track] = nullptr;
    Targets[track] = target;
    m_targetOwners[track] = owner;
}

void CAnimationTreeCookie::clearTarget(std::uint32_t track)
{
    setTarget(track, nullptr, nullptr);
}

void CAnimationTreeCookie::holdMaterial(const boost::intrusive_ptr<video::CMaterial>& material)
{
    // Several tracks may drive one material; it is held once, and setTarget does not let go of it
    // when a track changes.
    if (std::find(m_materials.begin(), m_materials.end(), material) == m_materials.end())
        m_materials.push_back(material);
}

} // namespace collada
} // namespace zanith
