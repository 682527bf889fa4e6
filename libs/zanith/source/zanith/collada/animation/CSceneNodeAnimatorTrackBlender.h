#pragma once

#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/collada/animation/CAnimationTrackWeights.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"
#include "zanith/memory/allocate.h"

namespace zanith {
namespace collada {

// A blender of exactly two children whose mix is set per track: child 1 is
// laid over child 0 with its weight times the track's own weight. Tracks only
// one child contributes to are copied from it; only tracks both contribute to
// are blended, and a child never samples a track it contributes nothing to.
// Without track weights (or beyond their end) a track's weight is 1.
class CSceneNodeAnimatorTrackBlender : public CSceneNodeAnimatorBlender
{
public:
    CSceneNodeAnimatorTrackBlender() = default;
    ~CSceneNodeAnimatorTrackBlender() override;

    void setTrackWeights(const boost::intrusive_ptr<CAnimationTrackWeights>& weights) { m_trackWeights = weights; }
    const boost::intrusive_ptr<CAnimationTrackWeights>& getTrackWeights() const { return m_trackWeights; }

    // Binds the children and makes the work filters over the cookie.
    void setTargets(scene::ISceneNode* node, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    using CSceneNodeAnimatorBlender::setTargets;
    void unsetTargets(scene::ISceneNode* node, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    // Not exactly two children or no active weight: one error line (once
    // until it can be evaluated again) and no output. The cookie's filter is
    // the same object after every evaluation.
    int animateBlended(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                       const SBlendingBufferSlot& slot) override;
    void animateTargets(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;

private:
    using Filter = detail::CAnimationFilter<core::SAllocator<std::uint32_t>>;

    // Into the slot when one is given, else into the targets; 1 when nothing
    // could be written.
    int evaluate(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets, const SBlendingBufferSlot* slot);
    float trackWeight(std::uint32_t t) const;
    void makeFilters(const CAnimationTreeCookie* targets);

    boost::intrusive_ptr<CAnimationTrackWeights> m_trackWeights;
    boost::intrusive_ptr<Filter> m_scratchFilter;
    boost::intrusive_ptr<Filter> m_childFilters[2];
};

} // namespace collada
} // namespace zanith
