#pragma once

#include <cstdint>

#include "zanith/core/vector3d.h"
#include "zanith/scene/ISceneNode.h"

// Stand-in for the graphics layer's light record: a position (or a node whose
// absolute position is the light's), a colour, a range key of luminance ×
// 100 and a priority. A record whose position and colour are all 0 is empty.
// Its weight at a point p, with q = |p - position|² × 0.0001, is
// luminance / q while q is below the range key, else 0.
struct DynamicPointLight
{
    DynamicPointLight() = default;
    DynamicPointLight(const zanith::core::vector3df& position, const zanith::core::vector3df& colour,
                      std::int32_t priority)
        : m_position(position), m_colour(colour), m_rangeKey(Luminance(colour) * 100.0f), m_priority(priority)
    {
    }
    DynamicPointLight(zanith::scene::ISceneNode* node, const zanith::core::vector3df& colour, std::int32_t priority)
        : m_colour(colour), m_node(node), m_rangeKey(Luminance(colour) * 100.0f), m_priority(priority)
    {
        if (node)
            m_position = node->getAbsolutePosition();
    }

    static float Luminance(const zanith::core::vector3df& c) { return 0.3f * c.X + 0.59f * c.Y + 0.11f * c.Z; }

    bool IsEmpty() const
    {
        const zanith::core::vector3df p = GetPosition();
        return p.X == 0.0f && p.Y == 0.0f && p.Z == 0.0f && m_colour.X == 0.0f && m_colour.Y == 0.0f &&
               m_colour.Z == 0.0f;
    }
    zanith::core::vector3df GetPosition() const { return m_node ? m_node->getAbsolutePosition() : m_position; }
    const zanith::core::vector3df& GetColour() const { return m_colour; }
    std::int32_t GetPriority() const { return m_priority; }
    float GetWeight(const zanith::core::vector3df& p) const
    {
        const zanith::core::vector3df d = p - GetPosition();
        const float q = (d.X * d.X + d.Y * d.Y + d.Z * d.Z) * 0.0001f;
        // A light exactly at the point is as strong as it can be; q = 0
        // would divide by zero.
        if (!(q < m_rangeKey))
            return 0.0f;
        return q > 0.0f ? Luminance(m_colour) / q : 3.4e38f;
    }

    zanith::core::vector3df m_position;
    zanith::core::vector3df m_colour;
    zanith::scene::ISceneNode* m_node = nullptr;
    float m_rangeKey = 0.0f;
    std::int32_t m_priority = 0;
};
