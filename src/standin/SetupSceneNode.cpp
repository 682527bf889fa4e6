/*
 * Numbers nodes from 1 through a counter shared by all calls; nodes that already have user data
 * use up no id.
 */
#include "standin/SetupSceneNode.h"

#include "level/SceneObject.h"
#include "zanith/scene/ISceneNode.h"

void SetupSceneNode(zanith::scene::ISceneNode* node)
{
    if (!node || node->getUserData())
        return;
    static std::uint32_t s_nextId = 0;
    auto* data = new SceneObject::UserData(++s_nextId);
    node->setUserData(data);
    data->drop();
}
