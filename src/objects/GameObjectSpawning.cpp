// Objects that appear during play come from the world's pools: an object
// launches a pooled projectile of its own, or places a pooled object.

#include "objects/GameObject.h"
#include "weapons/Rocket.h"
#include "world/World.h"

GameObject* GameObject::SpawnOwnedObject(std::int32_t metatype)
{
    if (metatype <= 0)
        metatype = kDefaultSpawnMetatype;
    // The world's free lookup would take over an object in use; a launch
    // never does.
    if (!m_world || m_world->CountFreeObjects(metatype) == 0)
        return nullptr;
    GameObject* spawned = m_world->GetFreeObjectOfMetatype(metatype);
    if (!spawned)
        return nullptr;
    spawned->m_owner = this;
    m_runtimeFlags |= kRuntimeIsOwner;
    spawned->SetPosition(m_position);
    spawned->Reset();
    spawned->FindRoom();
    spawned->SetPosition(m_position);
    spawned->SetRotation(m_rotation);
    const vector3df forward = GetForwardAxis();
    auto* rocket = dynamic_cast<Rocket*>(spawned);
    if (rocket && m_linkedObject && rocket->GetGuidance() > 0)
        rocket->SetLinkedObject(m_linkedObject);
    if (rocket)
        rocket->Launch(this, forward);
    spawned->SetEnabled(this, true);
    return spawned;
}

GameObject* GameObject::SpawnObjectAt(std::int32_t metatype, const vector3df* position, const vector3df* rotation)
{
    if (!m_world)
        return nullptr;
    GameObject* spawned = m_world->CountFreeObjects(metatype) > 0 ? m_world->GetFreeObjectOfMetatype(metatype)
                                                                   : m_world->GetOldestObjectOfMetatype(metatype, true);
    if (!spawned)
        return nullptr;
    if (position)
        spawned->m_position = *position;
    if (rotation)
        spawned->m_rotation = *rotation;
    spawned->Reset();
    if (position && *position == m_position)
        spawned->InheritRoom(this);
    return spawned;
}
