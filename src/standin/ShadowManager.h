#pragma once

#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"
#include "zanith/scene/CEmptySceneNode.h"

// Stand-in for the shadow scene node as seen objects use it: objects handed
// to it are recorded as "ShadowManager::AddObject <name> <weight>".
class ShadowManager : public zanith::scene::CEmptySceneNode
{
public:
    ShadowManager() : CEmptySceneNode(-1) {}
    void AddObject(GameObject* object, float weight)
    {
        const char* name = object ? object->GetName() : nullptr;
        CallLog::Record(std::string("ShadowManager::AddObject ") + (name ? name : "(null)") + " " +
                        std::to_string(weight));
    }
};
