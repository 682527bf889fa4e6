/*
 * Holds the active flag and alert level of a group. Update drops the flag once m_activePoints is
 * below 1 and Reset sets it again, while RaiseAlertLevel feeds the condition that
 * GetConditionValue answers.
 */
#include "weapons/SpawnGroup.h"

#include "objects/GameObjectManager.h"

SpawnGroup::SpawnGroup(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world)
{
}

GameObject* SpawnGroup::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new SpawnGroup(type, record, owner, world);
}

void SpawnGroup::RegisterKind() { GameObjectManager::RegisterKind(kTypeSpawnGroup, &SpawnGroup::Create); }

std::int32_t SpawnGroup::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    if (id == kConditionAlerted)
        return m_groupAlertLevel > 0 ? 1 : 0;
    return GameObject::GetConditionValue(state, id);
}

void SpawnGroup::Update(std::int32_t dt)
{
    GameObject::Update(dt);
    if (m_activePoints < 1 && m_groupActive)
        m_groupActive = false;
}

void SpawnGroup::Reset()
{
    GameObject::Reset();
    m_groupActive = true;
}

void SpawnGroup::RaiseAlertLevel(std::int32_t level)
{
    // The level can only rise here: a call with 1 after one with 3 leaves 3.
    if (m_groupAlertLevel < level)
        m_groupAlertLevel = level;
}
