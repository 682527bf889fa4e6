/*
 * Each update advances a progress value up to 1, shapes it with a curve and passes the resulting
 * level to the scene manager, unless a fixed target level replaces it.
 */
#include "standin/LightSwitch.h"

#include <cmath>

#include "level/CustomSceneManager.h"
#include "world/World.h"

float LightSwitch::Curve(std::int32_t kind, float p)
{
    switch (kind) {
    case 0:
        return p >= 1.0f ? 1.0f : 0.0f;
    case 2:
        return p * p;
    case 3:
        return p * p * p;
    case 12:
        // Mirrors kind 2: at p = 0.5 this gives 0.75 where kind 2 gives 0.25.
        return 1.0f - (1.0f - p) * (1.0f - p);
    case 13:
        return 1.0f - (1.0f - p) * (1.0f - p) * (1.0f - p);
    case 20:
        return (1.0f - std::cos(3.14159265f * p)) * 0.5f;
    default:
        return p;
    }
}

void LightSwitch::Update(std::int32_t dtMs)
{
    // The duration is in seconds: 500 ms of 2 s adds 0.25. Zero or less finishes at once and
    // avoids the division.
    if (m_duration > 0.0f)
        m_progress += static_cast<float>(dtMs) * 0.001f / m_duration;
    else
        m_progress = 1.0f;
    if (m_progress > 1.0f)
        m_progress = 1.0f;
    float level = m_targetLevel;
    if (!m_target) {
        const float c = Curve(m_curve, m_progress);
        level = m_running ? 1.0f - c : c;
    }
    if (m_world && m_world->m_sceneManager)
        m_world->m_sceneManager->SetLightSimulation(m_first, m_second, level);
}
