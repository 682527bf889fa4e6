/*
 * Turns the static calls on delayed nodes into call-log lines; the roots passed in are ignored,
 * and only applying a variant database does more, a model load.
 */
#include "standin/DelayedSceneNode.h"

#include <string>

#include "level/SceneObject.h"
#include "standin/CallLog.h"
#include "zanith/collada/CResFile.h"

void DelayedSceneNode::LinkAll(zanith::scene::ISceneNode*, std::int32_t modelId)
{
    CallLog::Record("DelayedSceneNode::LinkAll " + std::to_string(modelId));
}

void DelayedSceneNode::ApplyVariantDatabase(zanith::scene::ISceneNode*, std::int32_t modelId)
{
    // The load runs before the record, and a null result changes only the suffix: a model 7 that
    // fails to load ends in "7 missing".
    const bool loaded = SceneObject::LoadModel(modelId) != nullptr;
    CallLog::Record("DelayedSceneNode::ApplyVariantDatabase " + std::to_string(modelId) +
                    (loaded ? " loaded" : " missing"));
}

void DelayedSceneNode::UnlinkAll(zanith::scene::ISceneNode*)
{
    CallLog::Record("DelayedSceneNode::UnlinkAll");
}

void DelayedSceneNode::RemoveVariantLink(zanith::scene::ISceneNode*, std::int32_t modelId)
{
    CallLog::Record("DelayedSceneNode::RemoveVariantLink " + std::to_string(modelId));
}

void DelayedSceneNode::RefreshRoot(zanith::scene::ISceneNode*)
{
    CallLog::Record("DelayedSceneNode::RefreshRoot");
}
