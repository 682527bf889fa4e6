#pragma once

#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace zanith {
namespace collada {

class CAnimationSet;

// Holds the pose of a source animator. So far only the source.
class CSceneNodeAnimatorSnapShot : public ISceneNodeAnimator
{
public:
    explicit CSceneNodeAnimatorSnapShot(const boost::intrusive_ptr<CAnimationSet>& set);
    ~CSceneNodeAnimatorSnapShot() override;

    void setSourceAnimator(const boost::intrusive_ptr<scene::ISceneNodeAnimator>& source) { m_source = source; }
    const boost::intrusive_ptr<scene::ISceneNodeAnimator>& getSourceAnimator() const { return m_source; }

private:
    boost::intrusive_ptr<CAnimationSet> m_set;
    boost::intrusive_ptr<scene::ISceneNodeAnimator> m_source;
};

} // namespace collada
} // namespace zanith
