#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zanith/core/aabbox3d.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/SViewFrustum.h"
#include "zanith/video/SColor.h"

class SceneRoom;

// Stand-in for the game's scene manager as the object walks and the World
// use it: the rooms of the level (not owned) and the room at a point, the
// camera's room, fresh visit stamps, the active camera's frustum and
// position (no camera until tests give one), the scene root; clearing the
// level and deleting its support object are recorded, as are drawing either
// deferred list and the light simulation's lights and colours.
class CustomSceneManager
{
public:
    // Loads the technique maps ("TechniqueMaps.xml") and the render support objects.
    static void InitRendering() { CallLog::Record("CustomSceneManager::InitRendering"); }
    static void DrawDeferredList(std::int32_t list)
    {
        CallLog::Record(std::string("CustomSceneManager::DrawDeferredList ") + (list == 0 ? "A" : "B"));
    }

    // The first room whose box holds the point; null outside every room.
    SceneRoom* GetRoomAt(const zanith::core::vector3df& point) const;
    // The union of the rooms' boxes; a box from -1 to 1 without rooms.
    zanith::core::aabbox3df GetRoomsBoundingBox() const;
    SceneRoom* GetCurrentRoom() const { return m_currentRoom; }
    // A room is also remembered as the last one; null clears only the current.
    void SetCurrentRoom(SceneRoom* room)
    {
        m_currentRoom = room;
        if (room)
            m_lastRoom = room;
    }
    SceneRoom* m_lastRoom = nullptr;
    std::int32_t NextVisitStamp() { return ++m_visitStamp; }
    // The active camera's view frustum; null without a camera.
    const zanith::scene::SViewFrustum* GetActiveCameraFrustum() const { return m_hasCamera ? &m_frustum : nullptr; }
    zanith::core::vector3df GetActiveCameraPosition() const { return m_frustum.cameraPosition; }
    void clear()
    {
        CallLog::Record("CustomSceneManager::clear");
        m_rooms.clear();
        m_currentRoom = nullptr;
    }
    void DeleteLevelSupport() { CallLog::Record("CustomSceneManager::DeleteLevelSupport"); }
    // The root of the scene graph (an empty node made on first use).
    zanith::scene::ISceneNode* GetRootSceneNode();
    // The light simulation: a light at the node for this frame (kind 1
    // another character's, 2 an ally's, 3 the player's), and its colour.
    void AddLight(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour, std::int32_t kind);
    void SetLightColour(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour);
    // Debug lines and boxes queued for this frame (recorded with their colour
    // as "AddDebugLine 0xAARRGGBB" and "AddDebugBox 0xAARRGGBB").
    void AddDebugLine(const zanith::core::vector3df& from, const zanith::core::vector3df& to, std::uint32_t colour);
    void AddDebugBox(const zanith::core::aabbox3df& box, std::uint32_t colour);

    std::vector<SceneRoom*> m_rooms;
    SceneRoom* m_currentRoom = nullptr;
    std::int32_t m_visitStamp = 0;
    bool m_hasCamera = false;
    zanith::scene::SViewFrustum m_frustum;
    zanith::scene::ISceneNode::Ptr m_rootNode;
    // The debug lines queued, for tests to read back.
    struct DebugLine
    {
        zanith::core::vector3df from;
        zanith::core::vector3df to;
        std::uint32_t colour;
    };
    std::vector<DebugLine> m_debugLines;

    // Projects the point with the active camera: false when it cannot (the
    // point is behind the camera). Answers what tests set.
    bool ProjectToScreen(const zanith::core::vector3df& point, std::int32_t& x, std::int32_t& y) const
    {
        if (m_projection)
            return m_projection(point, x, y);
        x = m_projectedPoint[0];
        y = m_projectedPoint[1];
        return m_projectable;
    }
    bool m_projectable = true;
    std::int32_t m_projectedPoint[2] = {};

    // The active camera's ray through a screen point (recorded): false
    // without one. Answers what tests set.
    bool GetRayFromScreen(float x, float y, zanith::core::vector3df& start, zanith::core::vector3df& end)
    {
        CallLog::Record("CustomSceneManager::GetRayFromScreen " + std::to_string(static_cast<std::int32_t>(x)) + " " +
                        std::to_string(static_cast<std::int32_t>(y)));
        start = m_screenRay[0];
        end = m_screenRay[1];
        return m_hasScreenRay;
    }
    bool m_hasScreenRay = false;
    zanith::core::vector3df m_screenRay[2];
    // When set, the projection of each point (tests that need one).
    std::function<bool(const zanith::core::vector3df&, std::int32_t&, std::int32_t&)> m_projection;
};
