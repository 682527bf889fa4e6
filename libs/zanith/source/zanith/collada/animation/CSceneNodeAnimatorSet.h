#pragma once

#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace zanith {
namespace collada {

class CAnimationSet;

// A clip player: one animation of its set and a clip of it. Its timeline
// controller's range is the selected clip's range (milliseconds, from the
// clip table of the animation's database). So far only clip choice; playing
// comes with the animator code.
class CSceneNodeAnimatorSet : public ISceneNodeAnimator
{
public:
    explicit CSceneNodeAnimatorSet(const boost::intrusive_ptr<CAnimationSet>& set);
    ~CSceneNodeAnimatorSet() override;

    const boost::intrusive_ptr<CAnimationSet>& getAnimationSet() const override { return m_set; }
    void setAnimation(std::int32_t index);
    std::int32_t getAnimationIndex() const { return m_animation; }
    // Gives the controller the clip table of the current animation and selects
    // the clip (an index outside the table is logged and leaves clip 0); an
    // animation without clips gives an empty range.
    void setCurrentClip(std::int32_t index) override;
    void setNodeWord(std::uint32_t word) { m_nodeWord = word; }
    std::uint32_t getNodeWord() const { return m_nodeWord; }

private:
    boost::intrusive_ptr<CAnimationSet> m_set;
    std::int32_t m_animation = 0;
    std::uint32_t m_nodeWord = 0;
};

} // namespace collada
} // namespace zanith
