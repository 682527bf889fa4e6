#pragma once

#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"

// The additive blender of the game's animator trees: the engine blender,
// marked as a layer blender (its blend word 1) from construction.
class CustomSceneNodeAnimatorBlenderAdditive : public zanith::collada::CSceneNodeAnimatorBlender
{
public:
    CustomSceneNodeAnimatorBlenderAdditive();
    ~CustomSceneNodeAnimatorBlenderAdditive() override;
};
