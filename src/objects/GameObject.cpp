/*
 * Covers the ends of an object's life and the references between objects. The constructor stores
 * the record and marks the owner, and the destructor leaves the list before it releases what the
 * object holds. ForgetObject clears pointers to another object that is about to go, passing
 * through UnlinkObject so that a kind's override takes part. The name getters read the record and
 * accept a missing one.
 */
#include "objects/GameObject.h"

#include <cstring>
#include <strings.h>

#include "Memory/CustomAlloc.h"
#include "objects/GameObjectList.h"
#include "physics/PhysicsObject.h"
#include "records/GameObjectBasic.h"
#include "resources/AKLogger.h"
#include "characters/AnimScript.h"
#include "level/SceneObject.h"

std::int32_t GameObject::s_loadedObjectsCount = 0;

GameObject::GameObject(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : m_record(record), m_type(type), m_world(world), m_owner(owner)
{
    if (owner)
        owner->m_runtimeFlags |= kRuntimeIsOwner;
}

GameObject::~GameObject()
{
    // The name lives in the record, so it is read before the record is deleted. Derived parts are
    // already gone here, so the virtual GetHeader resolves to this class's own version.
    const char* name = GetName();
    AKLogger::Log(AKLP_GENERAL, 0, "Unloading game object: %s\n", name ? name : "(null)");
    // A list never keeps (or caches) a deleted object.
    if (m_list)
        m_list->Remove(this);
    // A borrowed model belongs to the world's pool.
    if (m_runtimeFlags & kRuntimeOwnSceneObject)
        delete m_sceneObject;
    delete m_physicsObject;
    delete m_animScript;
    delete m_headAnimScript;
    CustomFree(m_networkState);
    delete m_automaton;
    CustomFree(m_targets);
    delete m_record;
}

Structs::GameObjectHeader* GameObject::GetHeader() { return m_record; }

const char* GameObject::GetName()
{
    const Structs::GameObjectHeader* header = GetHeader();
    return header ? header->name : nullptr;
}

const char* GameObject::GetAttachNodeName()
{
    const Structs::GameObjectBasic* record = GetDescriptor();
    return record ? record->seatNodeName : nullptr;
}

const char* GameObject::GetAnimationPrefix()
{
    const Structs::GameObjectBasic* record = GetDescriptor();
    return record && record->automatonName ? record->automatonName : "";
}

void GameObject::OfferLink(GameObject* object)
{
    if (!object || IsInactive() || m_linkedObject || !m_record)
        return;
    const char* linkName = m_record->initialTargetName;
    const char* name = object->GetName();
    // The comparison stops at the length of linkName: "guard" accepts "Guard_02", and an empty
    // linkName accepts any object that has a name.
    if (linkName && name && strncasecmp(name, linkName, std::strlen(linkName)) == 0)
        SetLinkedObject(object);
}

void GameObject::UnlinkObject(GameObject* object)
{
    if (m_linkedObject == object)
        SetLinkedObject(nullptr);
}

void GameObject::ForgetObject(GameObject* object)
{
    if (!object || object == this)
        return;
    UnlinkObject(object);
    // The mount first: leaving the attachment takes the seat again. Both go
    // while the other object's nodes still exist.
    if (m_mount == object)
        SetMount(nullptr, 0);
    if (m_attachParent == object)
        Detach();
    for (GameObject** link : {&m_owner, &m_ownerMP, &m_launcher, &m_user, &m_triggerer, &m_turnTarget, &m_scriptObject,
                              &m_thrownObject})
        if (*link == object)
            *link = nullptr;
    // Entries are emptied in place, so the count and the indices of the other targets stay as they
    // were, and readers of the list must expect nulls.
    for (std::int32_t i = 0; i < m_targetCount; ++i)
        if (m_targets[i] == object)
            m_targets[i] = nullptr;
}
