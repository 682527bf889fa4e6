/*
 * Switches an engine blender to additive mode once its base is constructed.
 */
#include "level/CustomSceneNodeAnimatorBlenderAdditive.h"

CustomSceneNodeAnimatorBlenderAdditive::CustomSceneNodeAnimatorBlenderAdditive()
{
    setBlendWord(AdditiveMode);
}

CustomSceneNodeAnimatorBlenderAdditive::~CustomSceneNodeAnimatorBlenderAdditive() = default;
