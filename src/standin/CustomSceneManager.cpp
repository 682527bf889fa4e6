/*
 * Finds rooms by position, creates the scene root on demand and turns light and debug-drawing
 * calls into call log text. Lights leave no state here beyond their log entry, while debug lines
 * are also queued in m_debugLines.
 */
#include "standin/CustomSceneManager.h"

#include "standin/SceneRoom.h"
#include "zanith/scene/CEmptySceneNode.h"

#include <cstdio>

SceneRoom* CustomSceneManager::GetRoomAt(const zanith::core::vector3df& point) const
{
    // Where boxes overlap, the room earliest in m_rooms wins.
    for (SceneRoom* room : m_rooms)
        if (room->m_box.isPointInside(point))
            return room;
    return nullptr;
}

zanith::core::aabbox3df CustomSceneManager::GetRoomsBoundingBox() const
{
    if (m_rooms.empty())
        return {-1, -1, -1, 1, 1, 1};
    // Starting from a real room's box keeps the origin out of the union when no room reaches it;
    // adding the first room again changes nothing.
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

namespace {

std::string LightText(const char* call, zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour)
{
    char text[160];
    // Text beyond 159 characters is cut, so a very long node name can push out the colour;
    // AddLight appends the kind afterwards, so that survives.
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
    // Padding to eight digits keeps entries uniform: 0xFF is logged as 0x000000FF.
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

void CustomSceneManager::AddDebugBox(const zanith::core::aabbox3df& /*box*/, std::uint32_t colour)
{
    CallLog::Record(DebugText("AddDebugBox", colour));
}
