#pragma once

#include <cstdint>

#include "zanith/core/vector3d.h"

namespace zanith::scene {
class ISceneNode;
}

// A coloured point light of the light simulation, fixed in space or riding
// on a scene node. Its strength falls off with the square of the distance in
// units of 100 world units and stops at a range of 100 × its luminance; a
// light whose position and colour are all 0 stands for no light.
class PointLight
{
public:
    PointLight() = default;
    // The node is not owned; the light sits at its absolute position.
    PointLight(zanith::scene::ISceneNode* node, const zanith::core::vector3df& colour, std::uint32_t priority);
    PointLight(const zanith::core::vector3df& position, const zanith::core::vector3df& colour,
               std::uint32_t priority);

    float GetLuminance() const;
    // Stores the colour, derives the range from it; answers the luminance.
    float SetColour(const zanith::core::vector3df& colour);
    zanith::core::vector3df GetPosition() const;
    // luminance / d², d² the squared distance in units of 100, while d² is
    // below the range; else 0. A point exactly at a bright light gives
    // +infinity: the ranking of lights copes, shader parameters must not
    // receive it unclamped.
    float GetContribution(const zanith::core::vector3df& point) const;
    // Position and colour all exactly 0; node and priority are not looked at.
    bool IsNull() const;

    const zanith::core::vector3df& GetColour() const { return m_colour; }
    zanith::scene::ISceneNode* GetNode() const { return m_node; }
    float GetRange() const { return m_range; }
    std::uint32_t GetPriority() const { return m_priority; }

private:
    zanith::core::vector3df m_position{0.0f, 0.0f, 0.0f};
    zanith::core::vector3df m_colour{0.0f, 0.0f, 0.0f};
    zanith::scene::ISceneNode* m_node = nullptr;
    float m_range = 0.0f;
    std::uint32_t m_priority = 0;
};
