#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/IWeakReference.h"
#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/collada/animation/CAnimationTrackHandlersCookie.h"
#include "zanith/memory/allocate.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace collada {

class CAnimationTrackEx;
class CAnimationTreeCookie;
class ISceneNodeAnimator;
namespace animation_track {
class CApplicatorInfo;
}

// One byte per track telling how a handler wants the track's value; 0 leaves
// the track among the ordinary ones.
using SAnimationTrackHandlingType = std::uint8_t;
using AnimationTrackHandler = void (*)(const CAnimationTrackEx* track, void* target,
                                       animation_track::CApplicatorInfo* applicatorInfo,
                                       SAnimationTrackHandlingType handlingType, const void* value, void* userData);

// Per track of one tree cookie an optional handler and its handling type, and
// the mask of the tracks whose handling type is not zero. A cookie that holds
// it hands the masked tracks' values to the handlers instead of the targets.
// The cookie is named through its weak reference, so the handlers never keep
// it alive.
class CAnimationTrackHandlers : public IReferenceCounted, public CAnimationTrackHandlersCookie
{
public:
    using Filter = detail::CAnimationFilter<core::SAllocator<std::uint32_t>>;

    // Sized to the cookie's tracks, no handler and handling type 0 on each:
    // the filter starts with no track.
    explicit CAnimationTrackHandlers(const CAnimationTreeCookie* cookie);
    // The same over the animator's targets cookie.
    explicit CAnimationTrackHandlers(const boost::intrusive_ptr<ISceneNodeAnimator>& animator);
    ~CAnimationTrackHandlers() override;

    // Sets one track's handler and type; the track's filter bit is set when
    // both are non-zero. An index at or above the track count is ignored.
    void setTrackHandler(std::int32_t track, AnimationTrackHandler handler, SAnimationTrackHandlingType type);
    void setAllTrackHandlers(AnimationTrackHandler handler, SAnimationTrackHandlingType type);
    // setTrackHandler for every track of the cookie that drives target in the
    // channel type (its target kind); nothing once the cookie is gone.
    void setTargetHandlers(const void* target, std::uint32_t channelType, AnimationTrackHandler handler,
                           SAnimationTrackHandlingType type);

    std::vector<SAnimationTrackHandlingType> handlingTypes;
    std::vector<AnimationTrackHandler> handlers;
    void* userData = nullptr;
    boost::intrusive_ptr<IWeakReference> treeCookie;
    boost::intrusive_ptr<Filter> filter;
};

} // namespace collada
} // namespace zanith
