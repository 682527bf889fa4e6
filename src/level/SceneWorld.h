#pragma once

#include <cstdint>

#include "level/SceneRayCaster.h"
#include "zanith/core/vector3d.h"

class SceneObject;
namespace zanith::scene {
class ISceneNode;
}

// What the level's scene manager asks of the world it draws, which lives on
// the play floor above it (World implements this): the frame's graphics
// state, the sun and shadow directions, the world's clock, its curtain node
// and decoration, and its rays. Main thread only.
class SceneWorld : public SceneRayCaster
{
public:
    // The frame's tone and fog as the world has applied them: tone offset
    // (minimum) and gain (maximum), three values each, the fog colour's three
    // blend factors, the near and far levels and the room texture (-1 for
    // none). The arrays are the world's own.
    struct Tone
    {
        const float* offset;
        const float* gain;
        const float* fogColour;
        float levelA;
        float levelB;
        std::int32_t roomTexture;
    };

    // Sets the frame's graphics state (room settings, decoration, sun glow,
    // tone and fog, highlight colour).
    virtual void Render() = 0;
    // The sun light's direction, and the direction in which the level casts
    // shadows.
    virtual zanith::core::vector3df GetSunLightDirection() const = 0;
    virtual zanith::core::vector3df GetShadowDirection() const = 0;
    // The world's clock in milliseconds.
    virtual std::int32_t GetSceneTime() const = 0;
    virtual Tone GetSceneTone() const = 0;
    // The world's curtain node; null without one.
    virtual zanith::scene::ISceneNode* GetCurtainNode() const = 0;
    virtual void SetSunGlowEnabled(bool on) = 0;
    // The level decoration's model; null without one.
    virtual SceneObject* GetLevelDecoration() const = 0;
    // The model id of the level's dynamic model; -1 without one.
    virtual std::int32_t GetDynamicModelId() const = 0;
};
