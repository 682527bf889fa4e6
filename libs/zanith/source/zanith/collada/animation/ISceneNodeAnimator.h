#pragma once

#include "zanith/collada/animation/CAnimationTreeCookie.h"
#include "zanith/scene/ISceneNodeAnimator.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace collada {

// Base of the animators that play scene-database animation: the mode word a
// graph description hands them, and the targets object made when the animator
// is bound to a node (empty before). So far only what graphs and track weights
// touch; evaluation comes with the animator code.
class ISceneNodeAnimator : public scene::ISceneNodeAnimator
{
public:
    void animateNode(scene::ISceneNode*, std::uint32_t) override {}
    boost::intrusive_ptr<scene::ISceneNodeAnimator> clone() override { return nullptr; }

    std::uint32_t getModeWord() const { return m_modeWord; }
    void setModeWord(std::uint32_t word) { m_modeWord = word; }
    const boost::intrusive_ptr<CAnimationTreeCookie>& getTargets() const { return m_targets; }
    void setTargets(const boost::intrusive_ptr<CAnimationTreeCookie>& targets) { m_targets = targets; }

protected:
    std::uint32_t m_modeWord = 0;
    boost::intrusive_ptr<CAnimationTreeCookie> m_targets;
};

} // namespace collada
} // namespace zanith
