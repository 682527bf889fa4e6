#pragma once

#include <cstdio>
#include <string>

#include "standin/CallLog.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"

class CustomSceneManager;

// Stand-in for the level's light simulation as the scene manager uses it:
// made for the scene manager, reset by its clear (recorded), the infra flag
// and the ambient value used while the infra view is on (set by tests); the
// probe lighting written into a material and the commit of a node's probe
// state (both recorded).
class IrradianceSimulator
{
public:
    explicit IrradianceSimulator(CustomSceneManager* scene) : m_scene(scene) {}
    virtual ~IrradianceSimulator() = default;
    IrradianceSimulator(const IrradianceSimulator&) = delete;
    IrradianceSimulator& operator=(const IrradianceSimulator&) = delete;

    void Reset() { CallLog::Record("IrradianceSimulator::Reset"); }
    bool IsActive() const { return true; }
    void ApplyToMaterial(zanith::video::CMaterial* material, const zanith::core::vector3df& position, float heat,
                         std::int32_t mode)
    {
        const char* name = material ? material->getName().c_str() : nullptr;
        char text[160];
        std::snprintf(text, sizeof text, "IrradianceSimulator::ApplyToMaterial %s %g %g %g heat %g mode %d",
                      name ? name : "(null)", static_cast<double>(position.X),
                      static_cast<double>(position.Y), static_cast<double>(position.Z), static_cast<double>(heat),
                      mode);
        CallLog::Record(text);
    }
    void Commit(zanith::scene::ISceneNode* node)
    {
        CallLog::Record(std::string("IrradianceSimulator::Commit ") +
                        (node && node->getName() ? node->getName() : "(null)"));
    }

    CustomSceneManager* m_scene;
    bool m_infra = false;
    float m_infraAmbient = 0.0f;
};
