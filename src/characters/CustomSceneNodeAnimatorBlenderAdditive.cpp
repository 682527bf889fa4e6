/*
 * Makes a blender additive from construction on, by setting its blend word to AdditiveMode.
 */
#include "characters/CustomSceneNodeAnimatorBlenderAdditive.h"

CustomSceneNodeAnimatorBlenderAdditive::CustomSceneNodeAnimatorBlenderAdditive()
{
    setBlendWord(AdditiveMode);
}

CustomSceneNodeAnimatorBlenderAdditive::~CustomSceneNodeAnimatorBlenderAdditive() = default;
