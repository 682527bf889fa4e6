#pragma once

#include "zanith/collada/animation/CSceneNodeAnimatorBlenderBase.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace zanith {
namespace collada {

// Plays its child animators on one node and mixes their values by weight:
// each active child writes its values into one sample of a blending buffer,
// and every track's samples are combined (a normalised weighted average, or
// additively) into the targets or into a parent blender's buffer. A child whose
// weight is not above FLT_EPSILON is neither advanced nor sampled; with one
// active child the blender hands the frame to it without a buffer.
class CSceneNodeAnimatorBlender : public ISceneNodeAnimator, public CSceneNodeAnimatorBlenderBase
{
public:
    CSceneNodeAnimatorBlender() = default;
    ~CSceneNodeAnimatorBlender() override;

    // The first child's answers; an empty set and 0 without children.
    const boost::intrusive_ptr<CAnimationSet>& getAnimationSet() const override;
    float getDuration() const override;
    // Keeps the cookie and binds every current child to it.
    void setTargets(scene::ISceneNode* node, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    using ISceneNodeAnimator::setTargets;
    void unsetTargets(scene::ISceneNode* node, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    void setAnimationDictionary(const boost::intrusive_ptr<IAnimationDictionary>& dictionary) override;
    void computeAnimation(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    // No active weight: one error line (once until a weight becomes active
    // again) and nothing changes.
    void animateTargets(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    // 1, with nothing written, when no weight is active or a child answers 1.
    int animateBlended(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                       const SBlendingBufferSlot& slot) override;

    // Appends a child with weight 0.
    virtual void addAnimator(const boost::intrusive_ptr<ISceneNodeAnimator>& child);
    // Child i, null outside the children.
    ISceneNodeAnimator* getChild(std::uint32_t i) const;
    // The index of a child; -2 when it is none of them.
    std::int32_t findChild(const scene::ISceneNodeAnimator* animator) const;

protected:
    // The error line of an evaluation without an active weight.
    static const char* const NoWeightMessage;
    // The first child whose weight is active.
    ISceneNodeAnimator* singleActiveChild() const;
    // Asks each active child, in order, for its sample k of the buffer; 1 as
    // soon as one answers non-zero.
    int collectChildren(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets, IBlendingBuffer& buffer);
    // The blend of n samples of track t (weighted, or additive) into out.
    void blendTrackIntoSlot(std::uint32_t t, const void* samples, const float* weights, int n, void* out,
                            const CAnimationTreeCookie& targets) const;
    // The same into the target, or to the track's handler when it has one.
    void blendTrackAndApply(std::uint32_t t, const void* samples, const float* weights, int n,
                            const CAnimationTreeCookie& targets) const;
    // One value to track t's handler when it has one, else into its target.
    void applyTrackValue(std::uint32_t t, const void* value, const CAnimationTreeCookie& targets) const;
    // Logs the message at error level when the blender cannot be evaluated,
    // once per change into that state (not every frame); answers failing.
    bool reportOnce(bool failing, const char* message);

private:
    bool m_reported = false;
};

} // namespace collada
} // namespace zanith
