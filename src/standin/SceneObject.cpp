/*
 * Builds a model around an empty root node and handles that root: searching the tree below it,
 * hanging it under another node and taking it off again. The animation set-up is a handful of
 * flags, compared by CanShareWith and partly copied by the two Share calls. The lighting, fog and
 * transform calls change no node and only write to the call log.
 */
#include "standin/SceneObject.h"

#include "zanith/scene/CEmptySceneNode.h"

#include <cstring>

namespace {

zanith::scene::ISceneNode* FindPrefixed(zanith::scene::ISceneNode* node, const char* prefix)
{
    const char* name = node->getName();
    if (name && std::strncmp(name, prefix, std::strlen(prefix)) == 0)
        return node;
    // A child's whole subtree is searched before the next child, so a match deep under the first
    // child wins over the second child itself. Unnamed nodes are passed over, but their children
    // are still searched.
    for (zanith::scene::ISceneNode& child : node->getChildren())
        if (zanith::scene::ISceneNode* found = FindPrefixed(&child, prefix))
            return found;
    return nullptr;
}

} // namespace

SceneObject::SceneObject(std::int32_t resource, std::int32_t flags)
    : root(new zanith::scene::CEmptySceneNode(-1)), resourceId(resource), creationFlags(flags)
{
    CallLog::Record("SceneObject " + std::to_string(resource) + " flags " + std::to_string(flags));
    // Runs last, when the root, resource id and flags are already set for the hook to use.
    if (s_onCreate)
        s_onCreate(*this);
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
    // Flags need only be equal, so two models that both lack a motion node still match on it.
    return animationSet == other.animationSet && motionNode == other.motionNode &&
           mixBlending == other.mixBlending && transitionBlending == other.transitionBlending;
}

zanith::scene::ISceneNode* SceneObject::FindNodeByPrefix(const char* prefix) const
{
    return root && prefix ? FindPrefixed(root.get(), prefix) : nullptr;
}

void SceneObject::AttachNodeTo(zanith::scene::ISceneNode* node)
{
    if (root && node)
        node->addChild(root);
}

void SceneObject::DetachNode()
{
    CallLog::Record("SceneObject::DetachNode " + std::to_string(resourceId));
    if (root && root->getParent())
        root->remove();
}

void SceneObject::EnableLighting(zanith::scene::ISceneNode* node)
{
    CallLog::Record(std::string("SceneObject::EnableLighting ") + (node && node->getName() ? node->getName() : ""));
}

void SceneObject::EnableFog(zanith::scene::ISceneNode* node, bool on)
{
    CallLog::Record(std::string("SceneObject::EnableFog ") + (node && node->getName() ? node->getName() : "") +
                    (on ? " on" : " off"));
}

void SceneObject::DisableLighting(zanith::scene::ISceneNode* node)
{
    CallLog::Record(std::string("SceneObject::DisableLighting ") + (node && node->getName() ? node->getName() : ""));
}

void SceneObject::ResetToDefaultTransforms()
{
    CallLog::Record("SceneObject::ResetToDefaultTransforms " + std::to_string(resourceId));
}
