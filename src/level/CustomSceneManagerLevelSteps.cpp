// The scene manager's level steps: the lighting data and lights of the
// irradiance simulator, the rooms' release after batching, and the node
// look-ups of the level load.
#include "level/CustomSceneManager.h"

#include <string>

#include "level/SceneRoom.h"
#include "render/IrradianceSimulator.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CSceneCollisionManager.h"
#include "zanith/scene/sceneNodeWalks.h"
#include "zanith/video/material/CMaterial.h"

namespace {

// The light probes before the rendering is set up (no irradiance field).
constexpr float kPlainProbeIrradiance = 0.8f;
constexpr float kPlainProbeAmbient = 0.5f;

zanith::core::vector3df ColourOf(const zanith::video::SColorf& colour)
{
    return zanith::core::vector3df(colour.r, colour.g, colour.b);
}

} // namespace

void CustomSceneManager::SetIrradianceData(std::int32_t resource)
{
    if (m_irradianceSimulator)
        m_irradianceSimulator->LoadIrradiance(resource);
}

// After batching the rooms' source nodes have nothing more to draw: each room,
// in array order, lets go of its node and its portals' nodes.
void CustomSceneManager::ReleaseRooms()
{
    for (SceneRoom* room : m_rooms)
        if (room)
            room->Release();
}

// No per-level flag or support object to clear (see the declaration).
void CustomSceneManager::ClearLevelFlags() {}

void CustomSceneManager::DeleteLevelSupport() {}

zanith::scene::ISceneNode::Ptr CustomSceneManager::CreateEffectNode(const char* kind)
{
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    node->setName(kind);
    return node;
}

zanith::scene::ISceneNode* CustomSceneManager::getSceneNodeFromName(const char* name, zanith::scene::ISceneNode* start)
{
    zanith::scene::ISceneNode* from = start ? start : getRootSceneNode();
    return name ? zanith::scene::findSceneNodeFromName(from, name) : nullptr;
}

void CustomSceneManager::AddLight(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour,
                                  std::int32_t kind)
{
    // Every kind lights the same way: the kind only says whose light it is.
    static_cast<void>(kind);
    if (m_irradianceSimulator && node)
        m_irradianceSimulator->AddLight(node, ColourOf(colour));
}

void CustomSceneManager::SetLightColour(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour)
{
    if (m_irradianceSimulator && node)
        m_irradianceSimulator->SetLightColour(node, ColourOf(colour));
}

void CustomSceneManager::StartIrradianceFrame()
{
    // Game objects report their lights anew each frame.
    if (m_irradianceSimulator)
        m_irradianceSimulator->ClearLights();
}

void CustomSceneManager::SampleLightProbe(const zanith::core::vector3df& point,
                                          const zanith::core::vector3df& direction, float out[3]) const
{
    const float plain = kPlainProbeIrradiance;
    const zanith::core::vector3df c = m_irradianceSimulator ? m_irradianceSimulator->GetIrradiance(point, direction)
                                                            : zanith::core::vector3df(plain, plain, plain);
    out[0] = c.X;
    out[1] = c.Y;
    out[2] = c.Z;
}

void CustomSceneManager::SampleAmbientLightProbe(const zanith::core::vector3df& point, float out[3]) const
{
    const float plain = kPlainProbeAmbient;
    const zanith::core::vector3df c = m_irradianceSimulator ? m_irradianceSimulator->GetAmbient(point)
                                                            : zanith::core::vector3df(plain, plain, plain);
    out[0] = c.X;
    out[1] = c.Y;
    out[2] = c.Z;
}

bool CustomSceneManager::GetRayFromScreen(float x, float y, zanith::core::vector3df& start,
                                          zanith::core::vector3df& end)
{
    // Without a camera (or a screen to map the point on) the caller's points
    // stay as they were: a shot keeps the start it was given rather than the
    // world's origin.
    zanith::scene::CSceneCollisionManager* collisions = getSceneCollisionManager();
    if (!collisions)
        return false;
    const zanith::core::line3df ray = collisions->screenPointToRay(
        zanith::core::vector2di(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)), nullptr);
    if (ray.start == ray.end)
        return false;
    start = ray.start;
    end = ray.end;
    return true;
}
