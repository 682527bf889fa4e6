/*
 * Keeps, for each track of a tree cookie, a handler with its handling type, and a filter that
 * mirrors which tracks are handled. Changes by single track, by whole set or by target object all
 * pass through setTrackHandler, which keeps the two arrays and the filter in step. The cookie is
 * reached through a weak reference and looked up again when targets are matched.
 */
#include "zanith/collada/animation/CAnimationTrackHandlers.h"

#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationTreeCookie.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace zanith {
namespace collada {

CAnimationTrackHandlers::CAnimationTrackHandlers(const CAnimationTreeCookie* cookie)
    : treeCookie(cookie ? cookie->getWeakReference() : nullptr), filter(new Filter(cookie))
{
    const std::uint32_t n = cookie ? static_cast<std::uint32_t>(cookie->ValueSizes->size()) : 0;
    // Both arrays must have their size before the loop below, because setTrackHandler ignores
    // indices beyond handlers.
    handlingTypes.assign(n, 0);
    handlers.assign(n, nullptr);
    filter->enableAll();
    for (std::uint32_t t = 0; t < n; ++t)
        setTrackHandler(static_cast<std::int32_t>(t), nullptr, 0);
    setBlockSize(cookie ? cookie->ValuesSize : 0);
}

// The temporary pointer from getTargets lives until the delegated constructor returns, so the
// cookie stays valid while it is read.
CAnimationTrackHandlers::CAnimationTrackHandlers(const boost::intrusive_ptr<ISceneNodeAnimator>& animator)
    : CAnimationTrackHandlers(animator ? animator->getTargets().get() : nullptr)
{
}

CAnimationTrackHandlers::~CAnimationTrackHandlers()
{
    filter.reset();
    treeCookie.reset();
}

void CAnimationTrackHandlers::setTrackHandler(std::int32_t track, AnimationTrackHandler handler,
                                              SAnimationTrackHandlingType type)
{
    // The sign is tested first, since -1 cast to an unsigned type would become a huge index.
    if (track < 0 || static_cast<std::size_t>(track) >= handlers.size())
        return;
    const std::uint32_t t = static_cast<std::uint32_t>(track);
    handlers[t] = handler;
    handlingTypes[t] = type;
    // A handler with type 0 is stored but its track stays out of the filter, as does a type
    // without a handler.
    if (handler && type)
        filter->enable(t);
    else
        filter->disable(t);
}

void CAnimationTrackHandlers::setAllTrackHandlers(AnimationTrackHandler handler, SAnimationTrackHandlingType type)
{
    for (std::size_t t = 0; t < handlers.size(); ++t)
        setTrackHandler(static_cast<std::int32_t>(t), handler, type);
}

void CAnimationTrackHandlers::setTargetHandlers(const void* target, std::uint32_t channelType,
                                                AnimationTrackHandler handler, SAnimationTrackHandlingType type)
{
    const CAnimationTreeCookie* cookie = CAnimationTreeCookie::fromWeakReference(treeCookie.get());
    if (!cookie || !cookie->AnimationSet)
        return;
    const std::size_t n = cookie->ValueSizes->size();
    // There is no early exit: one object may be driven by several tracks, and each one whose
    // record has the requested channel type gets the handler.
    for (std::size_t t = 0; t < n && t < cookie->Targets.size(); ++t) {
        if (cookie->Targets[t] != target)
            continue;
        const res::SRecord record = cookie->AnimationSet->getTarget(static_cast<std::uint32_t>(t));
        if (record && record.u32(4) == channelType)
            setTrackHandler(static_cast<std::int32_t>(t), handler, type);
    }
}

} // namespace collada
} // namespace zanith
