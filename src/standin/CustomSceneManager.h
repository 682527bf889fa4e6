#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/SViewFrustum.h"
#include "zanith/video/SColor.h"

class PhysicsEnvironmentMesh;
class SceneObject;
class SceneRoom;
class World;

namespace Structs {
class RoomDescriptor;
}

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
    // The infrared view mark.
    void SetInfraMode(bool on)
    {
        CallLog::Record(std::string("CustomSceneManager::SetInfraMode ") + (on ? "true" : "false"));
        m_infraMode = on;
    }
    bool m_infraMode = false;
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
    // The debug boxes queued, in order.
    std::vector<zanith::core::aabbox3df> m_debugBoxes;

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

    // ---- The World's frame: the active camera's absolute transformation and
    // up vector, the view direction, the scene's ambient light, the
    // irradiance sampler's frame start (recorded), the light-probe volume's
    // answers at a point (the irradiance arriving along a direction, and the
    // ambient term; set by tests) and the light simulation's values from the
    // light switch (first, second, blend level; kept and recorded).
    const zanith::core::CMatrix4& GetActiveCameraTransform() const { return m_cameraTransform; }
    zanith::core::vector3df GetActiveCameraUp() const { return m_cameraUp; }
    zanith::core::vector3df GetViewDirection() const { return m_viewDirection; }
    void SetAmbientLight(const zanith::video::SColorf& colour) { m_ambientLight = colour; }
    void StartIrradianceFrame() { CallLog::Record("CustomSceneManager::StartIrradianceFrame"); }
    void SampleLightProbe(const zanith::core::vector3df& point, const zanith::core::vector3df& direction,
                          float out[3]) const
    {
        m_probePoint = point;
        m_probeDirection = direction;
        for (int i = 0; i < 3; ++i)
            out[i] = m_probeIrradiance[i];
    }
    void SampleAmbientLightProbe(const zanith::core::vector3df& point, float out[3]) const
    {
        m_probePoint = point;
        for (int i = 0; i < 3; ++i)
            out[i] = m_probeAmbient[i];
    }
    void SetLightSimulation(std::int32_t first, std::int32_t second, float level);
    zanith::core::CMatrix4 m_cameraTransform;
    zanith::core::vector3df m_cameraUp{0, 1, 0};
    zanith::core::vector3df m_viewDirection{0, 0, 1};
    zanith::video::SColorf m_ambientLight;
    float m_probeIrradiance[3] = {0.8f, 0.8f, 0.8f};
    float m_probeAmbient[3] = {0.5f, 0.5f, 0.5f};
    mutable zanith::core::vector3df m_probePoint;
    mutable zanith::core::vector3df m_probeDirection;
    std::int32_t m_lightSimulation[2] = {};
    float m_lightSimulationLevel = 0.0f;
    // The level load's steps, recorded with their resource ids: the scene's
    // set-up for a World, the rooms file over the main map (its rooms are
    // the ones tests add), the dynamic map's objects, the room user
    // properties, the irradiance sampler's data, the room texture loaded
    // into the texture cache, batching of the rooms' static meshes, fog in
    // all room materials, the release of the rooms' source nodes, the two
    // per-level flags, the infrared mode and the active camera.
    static CustomSceneManager* s_instance;
    void SetCullingDistances(bool wide)
    {
        CallLog::Record(std::string("CustomSceneManager::SetCullingDistances ") + (wide ? "wide" : "normal"));
    }
    void SetupScene(World* /*world*/) { CallLog::Record("CustomSceneManager::SetupScene"); }
    void LoadRooms(SceneObject* /*levelModel*/, std::int32_t resource)
    {
        CallLog::Record("CustomSceneManager::LoadRooms " + std::to_string(resource));
    }
    void AddDynamicObjects(SceneObject* /*dynamicModel*/) { CallLog::Record("CustomSceneManager::AddDynamicObjects"); }
    void ApplyRoomUserProperties(std::int32_t resource, Structs::RoomDescriptor* /*settings*/)
    {
        CallLog::Record("CustomSceneManager::ApplyRoomUserProperties " + std::to_string(resource));
    }
    void SetIrradianceData(std::int32_t resource)
    {
        CallLog::Record("CustomSceneManager::SetIrradianceData " + std::to_string(resource));
    }
    void LoadTexture(std::int32_t resource)
    {
        CallLog::Record("CustomSceneManager::LoadTexture " + std::to_string(resource));
    }
    void CompileBatches(PhysicsEnvironmentMesh* /*collisionMesh*/, std::int32_t flags)
    {
        CallLog::Record("CustomSceneManager::CompileBatches " + std::to_string(flags));
    }
    void EnableFogInRooms() { CallLog::Record("CustomSceneManager::EnableFogInRooms"); }
    void ReleaseRoomSources() { CallLog::Record("CustomSceneManager::ReleaseRoomSources"); }
    void ClearLevelFlags() { CallLog::Record("CustomSceneManager::ClearLevelFlags"); }
    void SetActiveCamera(zanith::scene::ISceneNode* camera)
    {
        CallLog::Record(std::string("CustomSceneManager::SetActiveCamera ") + (camera ? "camera" : "none"));
    }
    // The node whose children are drawn every frame ("AlwaysRenderNode", a
    // child of the scene root, made on first use), and an effect node of the
    // kind's name made on the scene manager (recorded).
    zanith::scene::ISceneNode* GetAlwaysRenderNode();
    zanith::scene::ISceneNode::Ptr CreateEffectNode(const char* kind);
    // The global shader colour of the level.
    float m_shaderColour[3] = {};
    // The first node of that name in the tree from start (the scene root
    // when null), start included; recorded.
    zanith::scene::ISceneNode* getSceneNodeFromName(const char* name, zanith::scene::ISceneNode* start)
    {
        CallLog::Record(std::string("CustomSceneManager::getSceneNodeFromName ") + (name ? name : ""));
        zanith::scene::ISceneNode* from = start ? start : GetRootSceneNode();
        return name ? from->getSceneNodeFromName(name).get() : nullptr;
    }
};
