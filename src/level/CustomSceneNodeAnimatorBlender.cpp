/*
 * Gives the engine blender's subclass its out-of-line destructor, adding no cleanup.
 */
#include "level/CustomSceneNodeAnimatorBlender.h"

CustomSceneNodeAnimatorBlender::~CustomSceneNodeAnimatorBlender() = default;
