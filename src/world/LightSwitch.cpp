/*
 * Turns elapsed time into a blend between two light sets. SwitchForward and SwitchBack restart the
 * progress and set the direction; Update advances it and passes on what GetBlend makes of it.
 */
#include "world/LightSwitch.h"

#include <cmath>

#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "objects/GameObject.h"
#include "render/IrradianceSimulator.h"
#include "world/World.h"

// Each kind runs from 0 at p = 0 to 1 at p = 1. At 0.5 kSquare gives 0.25, kSquareOut 0.75 and
// kCosine 0.5.
float LightSwitch::Curve(std::int32_t kind, float p)
{
    switch (kind) {
    case kStep:
        return p < 1.0f ? 0.0f : 1.0f;
    case kSquare:
        return p * p;
    case kCube:
        return p * p * p;
    case kSquareOut:
        return 1.0f - (1.0f - p) * (1.0f - p);
    case kCubeOut:
        return 1.0f - (1.0f - p) * (1.0f - p) * (1.0f - p);
    case kCosine:
        return (1.0f - std::cos(3.14159265f * p)) * 0.5f;
    default:
        return p;
    }
}

float LightSwitch::GetBlend() const
{
    if (m_curveSource) {
        const SceneObject* model = m_curveSource->m_sceneObject;
        const zanith::scene::ISceneNode* root = model ? model->GetRootNode() : nullptr;
        // A source without an animated child leaves the first set in place.
        if (!root || root->getChildren().empty())
            return 0.0f;
        // The height is used as it is: curve kind, progress and direction play no part.
        return root->getChildren().front().getPosition().Y;
    }
    const float value = Curve(m_curveKind, m_progress);
    return m_reverse ? 1.0f - value : value;
}

void LightSwitch::SwitchForward()
{
    m_progress = 0.0f;
    m_reverse = false;
}

void LightSwitch::SwitchBack()
{
    m_progress = 0.0f;
    m_reverse = true;
}

void LightSwitch::OnObjectRemoved(const GameObject* object)
{
    // The pointer is not owned, so it must be dropped before GetBlend follows it again.
    if (object && object == m_curveSource)
        m_curveSource = nullptr;
}

void LightSwitch::Update(std::int32_t dtMs)
{
    // Milliseconds become a share of the duration: 16 ms of 2 s add 0.008. A zero duration ends
    // the transition at once instead of dividing by zero.
    if (m_duration != 0.0f)
        m_progress += static_cast<float>(dtMs) * 0.001f / m_duration;
    else
        m_progress = 1.0f;
    // A negative duration from a script runs the progress down: it never
    // leaves 0 to 1.
    if (!(m_progress < 1.0f))
        m_progress = 1.0f;
    else if (m_progress < 0.0f)
        m_progress = 0.0f;
    IrradianceSimulator* simulator = m_world && m_world->m_sceneManager
                                         ? m_world->m_sceneManager->GetIrradianceSimulator()
                                         : nullptr;
    if (!simulator)
        return;
    simulator->SetLightSets(m_firstSet, m_secondSet);
    simulator->SetLightSetBlend(GetBlend());
}
