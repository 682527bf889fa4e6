// The level's dynamic map: moving scenery that joins the rooms by name and
// plays one shared animation in step with the scene clock.
#include "level/CustomSceneManager.h"

#include <string>

#include "level/CustomAbsoluteTimelineController.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "resources/AKLogger.h"
#include "render/CustomColladaFactory.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CSceneNode.h"

namespace {

// Drops prefix from the front of text when it is there.
bool TakePrefix(std::string& text, const char* prefix)
{
    const std::string head = prefix;
    if (text.compare(0, head.size(), head) != 0)
        return false;
    text.erase(0, head.size());
    return true;
}

} // namespace

void CustomSceneManager::AddDynamicObjects(SceneObject* dynamicModel)
{
    if (!dynamicModel)
        return;
    m_dynamicMapRoot = dynamicModel->GetRootNode();
    if (!m_dynamicMapRoot)
        return;
    const char* rootName = m_dynamicMapRoot->getName() ? m_dynamicMapRoot->getName() : "";
    // Held while the walk runs: joining a room does not move a node, but
    // nothing a room does may pull the list from under the walk.
    std::vector<NodePtr> children;
    for (zanith::scene::ISceneNode& node : m_dynamicMapRoot->getChildren())
        children.emplace_back(&node);
    for (const NodePtr& child : children) {
        const std::string name = child->getName() ? child->getName() : "";
        std::string rest = name;
        if (!TakePrefix(rest, "dynamic_")) {
            AKLogger::Log(AKLP_3D, 3, "ERROR: Non-dynamic object %s in dynamic map (%s)\n", name.c_str(), rootName);
            continue;
        }
        TakePrefix(rest, "HD_");
        if (TakePrefix(rest, "wind_"))
            SceneObject::SetNodeDynamic(child.get(), true);
        TakePrefix(rest, "flare_");
        if (rest.empty())
            continue;
        const std::string roomName = rest.substr(0, rest.find('_'));
        if (SceneRoom* room = FindRoomByName(("room_" + roomName).c_str()))
            room->AddDynamicNode(child.get());
        else
            AKLogger::Log(AKLP_3D, 3, "ERROR: %s could not find %s (%s)\n", name.c_str(), roomName.c_str(), rootName);
    }

    m_dynamicMapAnimation = nullptr;
    if (auto file = SceneObject::LoadModel(dynamicModel->GetModelId())) {
        const zanith::collada::CColladaDatabase database(file, CustomColladaFactory::factory);
        m_dynamicMapAnimation =
            boost::dynamic_pointer_cast<zanith::collada::ISceneNodeAnimator>(database.createAnimatorSet());
    }
    if (!m_dynamicMapAnimation)
        return;
    if (m_dynamicMapAnimation->getDuration() <= 0.0f) {
        m_dynamicMapAnimation = nullptr;
        return;
    }
    m_dynamicMapAnimation->setTimelineController(new CustomAbsoluteTimelineController());
    m_dynamicMapAnimation->onAttach(m_dynamicMapRoot.get());
    for (SceneRoom* room : m_rooms)
        room->SetAnimation(m_dynamicMapAnimation);
}

bool HasOnlySkinnedMeshes(zanith::scene::ISceneNode* node)
{
    if (!node)
        return false;
    std::vector<zanith::scene::ISceneNode::Ptr> found;
    node->getSceneNodesFromType(zanith::collada::ESNT_DAE_MESH, found);
    if (!found.empty())
        return false;
    node->getSceneNodesFromType(zanith::collada::ESNT_DAE_SKINNED_MESH, found);
    return !found.empty();
}
