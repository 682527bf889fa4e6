#pragma once

#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"

// The blender of the game's animator trees: the engine blender under the
// game's own type (children, weights and blending are the engine's).
class CustomSceneNodeAnimatorBlender : public zanith::collada::CSceneNodeAnimatorBlender
{
public:
    CustomSceneNodeAnimatorBlender() = default;
    ~CustomSceneNodeAnimatorBlender() override;
};
