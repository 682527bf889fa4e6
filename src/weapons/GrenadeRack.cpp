/*
 * Gives out grenades of one type from a fixed place. Action 410 takes a pick-up from the object
 * pool, places it at the rack and makes it the rack's user, while condition 307 tells the
 * automaton whether the main character has this rack's type selected. ExchangeGrenades leaves a
 * character's old grenades in a holder from the same pool. Both go through TakePooled, which
 * reuses objects and creates none, so Load has to stock the pool first.
 */
#include "weapons/GrenadeRack.h"

#include "characters/Character.h"
#include "objects/GameObjectManager.h"
#include "records/GrenadeRackZone.h"
#include "world/World.h"

GrenadeRack::GrenadeRack(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world)
{
}

GameObject* GrenadeRack::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new GrenadeRack(type, record, owner, world);
}

void GrenadeRack::RegisterKind() { GameObjectManager::RegisterKind(kTypeGrenadeRack, &GrenadeRack::Create); }

const Structs::GrenadeRackZone* GrenadeRack::GetRackRecord() const
{
    return dynamic_cast<const Structs::GrenadeRackZone*>(m_record);
}

void GrenadeRack::Load(DataStream* stream)
{
    GameObject::Load(stream);
    const Structs::GrenadeRackZone* record = GetRackRecord();
    if (!record)
        return;
    m_grenadeCount = record->initialCount;
    // The pool holds one pick-up from the start, so that action 410 finds it.
    if (record->spawnedMetatype != -1 && m_world && m_world->m_objectManager) {
        if (GameObject* spawned = m_world->m_objectManager->CreateObject(record->spawnedMetatype, nullptr))
            spawned->Deactivate(0);
    }
}

void GrenadeRack::Reset()
{
    GameObject::Reset();
    m_user = nullptr;
    const Structs::GrenadeRackZone* record = GetRackRecord();
    // Every reset returns the count to the record's, so a count that differs from it must be
    // written after Reset.
    m_grenadeCount = record ? record->initialCount : 0;
}

void GrenadeRack::Deactivate(std::int32_t mode)
{
    // Only a pick-up goes down with the rack. A user of another type is merely forgotten.
    if (m_user && m_user->m_type == kTypePickableObject)
        m_user->Deactivate(0);
    m_user = nullptr;
    GameObject::Deactivate(mode);
}

std::int32_t GrenadeRack::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    if (id != kConditionSelectedType)
        return GameObject::GetConditionValue(state, id);
    const Structs::GrenadeRackZone* record = GetRackRecord();
    const GameObject* main = m_world ? m_world->m_mainCharacter : nullptr;
    if (!record || !main || !main->IsCharacterOrVehicle())
        return 0;
    return static_cast<const Character*>(main)->GetSelectedGrenadeType() == record->grenadeType ? 1 : 0;
}

GameObject* GrenadeRack::TakePooled(std::int32_t metatype)
{
    // Null comes back without a world or when the pool has neither a free nor an old object, so
    // callers must test it.
    if (!m_world)
        return nullptr;
    if (GameObject* free = m_world->GetFreeObjectOfMetatype(metatype))
        return free;
    GameObject* oldest = m_world->GetOldestObjectOfMetatype(metatype, false);
    if (oldest)
        oldest->Deactivate(0);
    return oldest;
}

void GrenadeRack::ExecuteScriptAction(std::int32_t action, std::int32_t argument)
{
    if (action != kActionSpawn) {
        GameObject::ExecuteScriptAction(action, argument);
        return;
    }
    const Structs::GrenadeRackZone* record = GetRackRecord();
    if (!record || record->spawnedMetatype < 0)
        return;
    GameObject* spawned = TakePooled(record->spawnedMetatype);
    if (!spawned)
        return;
    spawned->SetPosition(m_position);
    spawned->Reset();
    // The pick-up names the rack as its owner and SetUser notes it on the rack's side; Deactivate
    // relies on that user to clear it away.
    spawned->m_owner = this;
    m_runtimeFlags |= kRuntimeIsOwner;
    SetUser(spawned);
}

std::int32_t GrenadeRack::ExchangeGrenades(std::int32_t oldType, std::int32_t /*newType*/, std::int32_t oldCount)
{
    if (oldCount >= 1) {
        // Type 2 with 3 grenades left puts a holder of metatype 1279 here with a count of 3; type
        // 0 takes metatype 1283 instead.
        if (GameObject* holder = TakePooled(oldType != 0 ? kMetatypeHolder : kMetatypeHolderFrag)) {
            holder->SetPosition(m_position);
            holder->Reset();
            // Must follow holder->Reset(), which would overwrite the count with the record's. A
            // holder that is no rack keeps no count.
            if (auto* rack = dynamic_cast<GrenadeRack*>(holder))
                rack->m_grenadeCount = oldCount;
        }
    }
    return m_grenadeCount;
}
