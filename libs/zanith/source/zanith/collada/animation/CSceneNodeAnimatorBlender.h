#pragma once

#include "zanith/collada/animation/CSceneNodeAnimatorBlenderBase.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace zanith {
namespace collada {

// Blends the values of its child animators by their weights. So far only the
// children and weights.
class CSceneNodeAnimatorBlender : public ISceneNodeAnimator, public CSceneNodeAnimatorBlenderBase
{
};

} // namespace collada
} // namespace zanith
