// The scene manager's level steps that come with the light simulation: until
// that is built they record their calls so that the level load's order can be
// followed.
#include "level/CustomSceneManager.h"

#include <cstdio>
#include <string>

#include "standin/CallLog.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/sceneNodeWalks.h"
#include "zanith/video/material/CMaterial.h"

namespace {

void Record(const std::string& call) { CallLog::Record("CustomSceneManager::" + call); }

std::string LightText(const char* call, zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s %s %.2f %.2f %.2f", call,
                  node && node->getName() ? node->getName() : "(null)", static_cast<double>(colour.r),
                  static_cast<double>(colour.g), static_cast<double>(colour.b));
    return text;
}

} // namespace

void CustomSceneManager::SetIrradianceData(std::int32_t resource)
{
    Record("SetIrradianceData " + std::to_string(resource));
    if (m_irradianceSimulator)
        m_irradianceSimulator->LoadIrradiance(resource);
}

void CustomSceneManager::ReleaseRooms() { Record("ReleaseRooms"); }

void CustomSceneManager::ClearLevelFlags() { Record("ClearLevelFlags"); }

void CustomSceneManager::DeleteLevelSupport() { Record("DeleteLevelSupport"); }

zanith::scene::ISceneNode::Ptr CustomSceneManager::CreateEffectNode(const char* kind)
{
    Record(std::string("CreateEffectNode ") + kind);
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    node->setName(kind);
    return node;
}

zanith::scene::ISceneNode* CustomSceneManager::getSceneNodeFromName(const char* name, zanith::scene::ISceneNode* start)
{
    Record(std::string("getSceneNodeFromName ") + (name ? name : ""));
    zanith::scene::ISceneNode* from = start ? start : getRootSceneNode();
    return name ? zanith::scene::findSceneNodeFromName(from, name) : nullptr;
}

void CustomSceneManager::AddLight(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour,
                                  std::int32_t kind)
{
    Record(LightText("AddLight", node, colour) + " kind " + std::to_string(kind));
}

void CustomSceneManager::SetLightColour(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour)
{
    Record(LightText("SetLightColour", node, colour));
}

void CustomSceneManager::StartIrradianceFrame()
{
    Record("StartIrradianceFrame");
    // Game objects report their lights anew each frame.
    if (m_irradianceSimulator)
        m_irradianceSimulator->ClearLights();
}

void CustomSceneManager::SampleLightProbe(const zanith::core::vector3df& point,
                                          const zanith::core::vector3df& direction, float out[3]) const
{
    m_probePoint = point;
    m_probeDirection = direction;
    for (int i = 0; i < 3; ++i)
        out[i] = m_probeIrradiance[i];
}

void CustomSceneManager::SampleAmbientLightProbe(const zanith::core::vector3df& point, float out[3]) const
{
    m_probePoint = point;
    for (int i = 0; i < 3; ++i)
        out[i] = m_probeAmbient[i];
}

bool CustomSceneManager::GetRayFromScreen(float x, float y, zanith::core::vector3df& start,
                                          zanith::core::vector3df& end)
{
    Record("GetRayFromScreen " + std::to_string(static_cast<std::int32_t>(x)) + " " +
           std::to_string(static_cast<std::int32_t>(y)));
    start = m_screenRay[0];
    end = m_screenRay[1];
    return m_hasScreenRay;
}
