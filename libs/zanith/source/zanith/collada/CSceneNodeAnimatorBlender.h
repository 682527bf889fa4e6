#pragma once

#include "zanith/collada/CSceneNodeAnimatorBlenderBase.h"
#include "zanith/collada/ISceneNodeAnimator.h"

namespace zanith {
namespace collada {

// Blends the values of its child animators by their weights. So far only the
// children and weights.
class CSceneNodeAnimatorBlender : public ISceneNodeAnimator, public CSceneNodeAnimatorBlenderBase
{
};

} // namespace collada
} // namespace zanith
