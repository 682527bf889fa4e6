#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/IWeakReferenced.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace scene {
class ISceneNode;
}
namespace video {
class CMaterial;
}
namespace collada {

class CAnimationFilterBase;
class CAnimationSet;
class CAnimationTargets;
class CAnimationTrackHandlers;
class ISceneNodeAnimator;
namespace animation_track {
class CApplicatorInfo;
}

// The binding of an animator's animation set to what its tracks drive in one
// node's subtree: per track the target and its applicator data, the size and
// place of each track's value in a full set of values, an optional filter and
// track handlers, and the three track lists the animation passes walk.
//
// Filters and track handlers name the cookie through its weak reference, so
// they never keep it alive. The cookie holds a reference on the object that
// owns each target (a node, a mesh, a material), so a target dropped from the
// scene while the animator plays stays valid; the bound node itself and
// emitters whose particle system holds the animator are not held, as they
// hold the cookie.
class CAnimationTreeCookie : public IReferenceCounted, public IWeakReferenced
{
public:
    // Track lists hold 16-bit indices: a set with more tracks is not bound.
    static constexpr std::uint32_t MaxTrackCount = 0xFFFF;

    enum E_TRACK_SELECTION : std::uint32_t
    {
        ETS_ENABLED = 0,
        ETS_HANDLED = 1,
        // The unhandled tracks while handlers are installed, else the enabled ones.
        ETS_UNHANDLED = 2,
    };

    // Builds the cookie for the animator's animation set and binds it to the
    // node's subtree.
    CAnimationTreeCookie(scene::ISceneNode* node, ISceneNodeAnimator* animator);
    // A cookie over a set whose targets its owner fills in (no binding).
    explicit CAnimationTreeCookie(const boost::intrusive_ptr<CAnimationSet>& set);
    ~CAnimationTreeCookie() override;

    // The cookie a weak reference names; null once it is destroyed.
    static CAnimationTreeCookie* fromWeakReference(const IWeakReference* reference);

    // Rebuilds the three lists when TargetsDirty is set.
    void updateTargets();
    // Track gets the target, no applicator info; owner (when given) is the
    // counted object that keeps the target alive.
    void setTarget(std::uint32_t track, void* target, const boost::intrusive_ptr<IReferenceCounted>& owner);
    void clearTarget(std::uint32_t track);
    // Resolves every track's target in the node's subtree; run by the binding
    // constructor.
    void bindTargets(scene::ISceneNode* node, ISceneNodeAnimator* animator);

    std::uint32_t getTrackCount() const { return static_cast<std::uint32_t>(Targets.size()); }
    const boost::intrusive_ptr<CAnimationSet>& getAnimationSet() const { return AnimationSet; }
    // The list TrackSelection chooses.
    const CAnimationTargets& getSelectedTracks() const;

    // Whoever installs or removes a filter or handlers sets TargetsDirty.
    boost::intrusive_ptr<CAnimationFilterBase> Filter;
    boost::intrusive_ptr<CAnimationTrackHandlers> TrackHandlers;
    std::uint8_t TargetsDirty = 1;
    boost::intrusive_ptr<CAnimationTargets> EnabledTracks;
    boost::intrusive_ptr<CAnimationTargets> HandledTracks;
    boost::intrusive_ptr<CAnimationTargets> UnhandledTracks;
    boost::intrusive_ptr<CAnimationSet> AnimationSet;
    // Set and restored by each animation pass.
    std::uint32_t TrackSelection = ETS_ENABLED;
    // Bytes of one full set of track values.
    std::uint32_t ValuesSize = 0;
    // The set's per-track value sizes and offsets (never null).
    const std::vector<std::uint8_t>* ValueSizes;
    const std::vector<std::uint16_t>* ValueOffsets;
    // Per track what it drives (null: not applied) and its applicator data,
    // owned by the cookie.
    std::vector<void*> Targets;
    std::vector<animation_track::CApplicatorInfo*> ApplicatorInfos;

private:
    void holdMaterial(const boost::intrusive_ptr<video::CMaterial>& material);

    // Per track the holder of its target (empty when not held).
    std::vector<boost::intrusive_ptr<IReferenceCounted>> m_targetOwners;
    std::vector<boost::intrusive_ptr<video::CMaterial>> m_materials;
};

} // namespace collada
} // namespace zanith
