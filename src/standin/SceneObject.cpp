#include "standin/SceneObject.h"

#include "zanith/scene/CEmptySceneNode.h"

SceneObject::SceneObject(std::int32_t resource, std::int32_t flags)
    : root(new zanith::scene::CEmptySceneNode(-1)), resourceId(resource), creationFlags(flags)
{
    CallLog::Record("SceneObject " + std::to_string(resource) + " flags " + std::to_string(flags));
}

void SceneObject::ShareAnimationSet(const SceneObject& other)
{
    CallLog::Record("SceneObject::ShareAnimationSet " + std::to_string(resourceId));
    animationSet = other.animationSet;
}

void SceneObject::ShareBlending(const SceneObject& other)
{
    CallLog::Record("SceneObject::ShareBlending " + std::to_string(resourceId));
    mixBlending = other.mixBlending;
    transitionBlending = other.transitionBlending;
}

bool SceneObject::CanShareWith(const SceneObject& other) const
{
    return animationSet == other.animationSet && motionNode == other.motionNode &&
           mixBlending == other.mixBlending && transitionBlending == other.transitionBlending;
}
