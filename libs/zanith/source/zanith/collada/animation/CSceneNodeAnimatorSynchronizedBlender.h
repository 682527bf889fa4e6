#pragma once

#include "zanith/collada/animation/CSceneNodeAnimatorBlenderBase.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/collada/animation/CTimelineController.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace zanith {
namespace collada {

class CAnimationSet;

// A blender whose children play in step: its children are clip players it
// makes itself over its set, and its own timeline runs over the weighted sum
// of their clip lengths. So far the children's clips, the weights and the
// refit of its timeline; evaluation comes with the animator code.
class CSceneNodeAnimatorSynchronizedBlender : public ISceneNodeAnimator, public CSceneNodeAnimatorBlenderBase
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
    // Sets the weight and keeps the duration sum and the timeline's phase; a child
    // index beyond the children is ignored.
    void setWeight(std::uint32_t child, float weight);
    // Sets the range to [0, duration sum] and keeps the phase of the current time.
    void refitTimeline();

    const boost::intrusive_ptr<CAnimationSet>& getAnimationSet() const override { return m_set; }
    float getDurationSum() const { return m_durationSum; }
    CTimelineController& getTimeline() const { return *m_timeline; }

private:
    float childLength(std::uint32_t child) const;

    boost::intrusive_ptr<CAnimationSet> m_set;
    std::vector<boost::intrusive_ptr<CSceneNodeAnimatorSet>> m_childSets;
    boost::intrusive_ptr<CTimelineController> m_timeline;
    float m_durationSum = 0;
};

} // namespace collada
} // namespace zanith
