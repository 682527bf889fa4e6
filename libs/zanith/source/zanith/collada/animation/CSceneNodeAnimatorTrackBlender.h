#pragma once

#include "zanith/collada/animation/CAnimationTrackWeights.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlenderBase.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace zanith {
namespace collada {

// A blender whose children are weighted per track. So far only the children,
// the weights and the track weights it is given.
class CSceneNodeAnimatorTrackBlender : public ISceneNodeAnimator, public CSceneNodeAnimatorBlenderBase
{
public:
    void setTrackWeights(const boost::intrusive_ptr<CAnimationTrackWeights>& weights) { m_trackWeights = weights; }
    const boost::intrusive_ptr<CAnimationTrackWeights>& getTrackWeights() const { return m_trackWeights; }

private:
    boost::intrusive_ptr<CAnimationTrackWeights> m_trackWeights;
};

} // namespace collada
} // namespace zanith
