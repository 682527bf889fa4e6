#include "render/SetupSceneNode.h"

#include "level/SceneObject.h"
#include "zanith/scene/ISceneNode.h"

namespace {

std::uint32_t s_sceneNodeCounter = 0;

} // namespace

void SetupSceneNode(zanith::scene::ISceneNode* node)
{
    if (!node)
        return;
    if (!node->getUserData()) {
        // The node's own grab is the one reference: the data goes with the node.
        node->setUserData(new SceneObject::UserData(s_sceneNodeCounter++));
    }
    node->clearFlagBits(zanith::scene::ESNF_SKIP_WHILE_HIDDEN);
    // The flag bits first, then the virtual, so that node kinds which keep
    // their own culling state follow.
    node->clearFlagBits(zanith::scene::ESNF_CULLING_MASK);
    node->setAutomaticCulling(0, 0);
}

void ResetSceneNodeIds()
{
    s_sceneNodeCounter = 0;
}

std::uint32_t GetNextSceneNodeId()
{
    return s_sceneNodeCounter;
}
