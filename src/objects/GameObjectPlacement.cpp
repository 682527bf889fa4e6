// Position, orientation and movement of game objects: their clocks, the
// turns towards a target, interpolated moves, the navigation node and the
// floor.

#include "objects/GameObject.h"
#include "world/World.h"

std::int32_t GameObject::GetTimeSinceActivation() const
{
    return (m_world ? m_world->m_time : 0) - m_activationTime;
}

std::int32_t GameObject::GetTimeSinceStateTime() const
{
    return (m_world ? m_world->m_time : 0) - m_stateTime;
}

bool GameObject::IsStampedThisTick() const
{
    return m_stateTime >= (m_world ? m_world->m_previousTime : 0);
}
