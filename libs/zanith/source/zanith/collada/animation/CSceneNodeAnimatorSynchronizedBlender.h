#pragma once

#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/collada/animation/CTimelineController.h"

namespace zanith {
namespace collada {

class CAnimationSet;

// A blender whose children play in step: its children are clip players it
// makes itself over its set, and its own timeline runs over the weighted sum
// of their clip lengths. Every contributing child (weight above the
// threshold; the k-th writes sample k) is sampled at the blender's phase of
// its own clip range; the children's controllers only give that range. The
// blend itself is the plain blender's (binding, dictionary and track blends
// are inherited); evaluation with no contributing child logs every time and
// leaves the time where it is.
class CSceneNodeAnimatorSynchronizedBlender : public CSceneNodeAnimatorBlender
{
public:
    CSceneNodeAnimatorSynchronizedBlender();
    explicit CSceneNodeAnimatorSynchronizedBlender(const boost::intrusive_ptr<CAnimationSet>& set);
    ~CSceneNodeAnimatorSynchronizedBlender() override;

    // Shrinking zeroes the removed children's weights first (highest first, so
    // the duration sum and the phase follow); new children are clip players
    // over the set with weight 0.
    void setChildCount(std::uint32_t count);
    // Child i plays that animation and clip; the duration sum follows the
    // change of its clip length. A child index beyond the children is ignored.
    void setChildClip(std::uint32_t child, std::int32_t animation, std::int32_t clip);
    // The set word of every child clip player.
    void setChildNodeWord(std::uint32_t word);
    // Null beyond the children.
    boost::intrusive_ptr<CSceneNodeAnimatorSet> getChildAnimator(std::uint32_t child) const;
    // The child's animation and its controller's clip; -1 (and a level-2 line)
    // beyond the children.
    std::int32_t getAnimation(std::uint32_t child) const;
    std::int32_t getCurrentClip(std::uint32_t child) const;
    void getAnimationClip(std::uint32_t child, std::int32_t& animation, std::int32_t& clip) const;
    // Its children are the clip players it makes: another animator is
    // refused with a level-2 line.
    void addAnimator(const boost::intrusive_ptr<ISceneNodeAnimator>& child) override;
    // Every child plays in this mode.
    void setBlendingMode(E_BLENDING_MODE mode);
    // Sets the weight and keeps the duration sum and the timeline's phase; a child
    // index beyond the children is ignored.
    void setWeight(std::uint32_t child, float weight);
    // Sets the range to [0, duration sum] and keeps the phase of the current time.
    void refitTimeline();

    const boost::intrusive_ptr<CAnimationSet>& getAnimationSet() const override { return m_set; }
    // The weighted duration.
    float getDuration() const override { return m_durationSum; }
    float getDurationSum() const { return m_durationSum; }
    // Advances its own timeline by dt and blends the children sampled at the
    // new phase; handled tracks get, per child, the samples around the step.
    void animateTargets(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    int animateBlended(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                       const SBlendingBufferSlot& slot) override;
    CTimelineController& getTimeline() const { return *m_timeline; }

private:
    float childLength(std::uint32_t child) const;
    // The child set at an index, with a level-2 line when there is none.
    CSceneNodeAnimatorSet* checkedChild(std::uint32_t child) const;
    // The blender's time over its range; 0 when the range ends at or below 0.
    float phase() const;
    // Every contributing child at a phase of its clip range, the k-th into
    // sample stride × k + first of the buffer, over the cookie's selected tracks.
    void sampleChildren(float phase, const boost::intrusive_ptr<CAnimationTreeCookie>& targets, IBlendingBuffer& buffer,
                        std::uint32_t stride, std::uint32_t first);
    // Advances the blender; with track handlers, the handled tracks of every
    // contributing child are combined over the step into sample k of the buffer.
    void advanceHandled(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets, IBlendingBuffer& buffer);
    // The evaluation: into the targets, or into the slot when one is given;
    // 1 when nothing was written.
    int evaluate(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets, const SBlendingBufferSlot* slot);
    // Advances, samples every contributing child into the buffer.
    void advanceAndSample(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets, IBlendingBuffer& buffer);

    boost::intrusive_ptr<CAnimationSet> m_set;
    std::vector<boost::intrusive_ptr<CSceneNodeAnimatorSet>> m_childSets;
    boost::intrusive_ptr<CTimelineController> m_timeline;
    float m_durationSum = 0;
};

} // namespace collada
} // namespace zanith
