#include "standin/CustomSceneManager.h"

#include "standin/SceneRoom.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/sceneNodeWalks.h"

#include <cstdio>

SceneRoom* CustomSceneManager::GetRoomAt(const zanith::core::vector3df& point) const
{
    for (SceneRoom* room : m_rooms)
        if (room->m_box.isPointInside(point))
            return room;
    return nullptr;
}

zanith::core::aabbox3df CustomSceneManager::GetRoomsBoundingBox() const
{
    if (m_rooms.empty())
        return {-1, -1, -1, 1, 1, 1};
    zanith::core::aabbox3df box = m_rooms.front()->m_box;
    for (const SceneRoom* room : m_rooms)
        box.addInternalBox(room->m_box);
    return box;
}

zanith::scene::ISceneNode* CustomSceneManager::GetRootSceneNode()
{
    if (!m_rootNode)
        m_rootNode = new zanith::scene::CEmptySceneNode(-1);
    return m_rootNode.get();
}

CustomSceneManager* CustomSceneManager::s_instance = nullptr;

zanith::scene::ISceneNode* CustomSceneManager::GetAlwaysRenderNode()
{
    zanith::scene::ISceneNode* root = GetRootSceneNode();
    if (zanith::scene::ISceneNode* node = zanith::scene::findSceneNodeFromName(root, "AlwaysRenderNode"))
        return node;
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    node->setName("AlwaysRenderNode");
    root->addChild(node);
    return node.get();
}

zanith::scene::ISceneNode::Ptr CustomSceneManager::CreateEffectNode(const char* kind)
{
    CallLog::Record(std::string("CustomSceneManager::CreateEffectNode ") + kind);
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    node->setName(kind);
    return node;
}

namespace {

std::string LightText(const char* call, zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour)
{
    char text[160];
    std::snprintf(text, sizeof text, "CustomSceneManager::%s %s %.2f %.2f %.2f", call,
                  node && node->getName() ? node->getName() : "(null)", static_cast<double>(colour.r),
                  static_cast<double>(colour.g), static_cast<double>(colour.b));
    return text;
}

} // namespace

void CustomSceneManager::AddLight(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour,
                                  std::int32_t kind)
{
    CallLog::Record(LightText("AddLight", node, colour) + " kind " + std::to_string(kind));
}

void CustomSceneManager::SetLightColour(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour)
{
    CallLog::Record(LightText("SetLightColour", node, colour));
}

namespace {

std::string DebugText(const char* call, std::uint32_t colour)
{
    char text[64];
    std::snprintf(text, sizeof text, "CustomSceneManager::%s 0x%08X", call, colour);
    return text;
}

} // namespace

void CustomSceneManager::AddDebugLine(const zanith::core::vector3df& from, const zanith::core::vector3df& to,
                                      std::uint32_t colour)
{
    CallLog::Record(DebugText("AddDebugLine", colour));
    m_debugLines.push_back({from, to, colour});
}

void CustomSceneManager::AddDebugBox(const zanith::core::aabbox3df& box, std::uint32_t colour)
{
    CallLog::Record(DebugText("AddDebugBox", colour));
    m_debugBoxes.push_back(box);
}

void CustomSceneManager::SetLightSimulation(std::int32_t first, std::int32_t second, float level)
{
    char text[96];
    std::snprintf(text, sizeof text, "CustomSceneManager::SetLightSimulation %d %d %.3f", first, second,
                  static_cast<double>(level));
    CallLog::Record(text);
    m_lightSimulation[0] = first;
    m_lightSimulation[1] = second;
    m_lightSimulationLevel = level;
}
