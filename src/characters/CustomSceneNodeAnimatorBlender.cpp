/*
 * Gives the animator blender its destructor, defaulted here rather than in the class.
 */
#include "characters/CustomSceneNodeAnimatorBlender.h"

CustomSceneNodeAnimatorBlender::~CustomSceneNodeAnimatorBlender() = default;
