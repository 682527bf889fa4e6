/*
 * Computes how strongly a coloured light reaches a point. Setting the colour also sets the range,
 * and the contribution reads both, so the two stay in step.
 */
#include "graphics/PointLight.h"

#include "zanith/scene/ISceneNode.h"

PointLight::PointLight(zanith::scene::ISceneNode* node, const zanith::core::vector3df& colour,
                       std::uint32_t priority)
    : m_node(node), m_priority(priority)
{
    SetColour(colour);
}

PointLight::PointLight(const zanith::core::vector3df& position, const zanith::core::vector3df& colour,
                       std::uint32_t priority)
    : m_position(position), m_priority(priority)
{
    SetColour(colour);
}

float PointLight::GetLuminance() const
{
    return 0.3f * m_colour.X + 0.59f * m_colour.Y + 0.11f * m_colour.Z;
}

float PointLight::SetColour(const zanith::core::vector3df& colour)
{
    m_colour = colour;
    const float luminance = GetLuminance();
    m_range = luminance * 100.0f;
    return luminance;
}

zanith::core::vector3df PointLight::GetPosition() const
{
    // A set node hides the stored position, and it must outlive the light's use.
    return m_node ? m_node->getAbsolutePosition() : m_position;
}

float PointLight::GetContribution(const zanith::core::vector3df& point) const
{
    const zanith::core::vector3df q = GetPosition();
    const float dx = point.X - q.X;
    const float dy = point.Y - q.Y;
    const float dz = point.Z - q.Z;
    // 0.0001 is 1 / 100², so 200 units away gives 4. White has luminance 1 and range 100, which d2
    // reaches at 1000 units.
    const float d2 = (dx * dx + dy * dy + dz * dz) * 0.0001f;
    return d2 < m_range ? GetLuminance() / d2 : 0.0f;
}

bool PointLight::IsNull() const
{
    return m_position.X == 0.0f && m_position.Y == 0.0f && m_position.Z == 0.0f && m_colour.X == 0.0f &&
           m_colour.Y == 0.0f && m_colour.Z == 0.0f;
}
