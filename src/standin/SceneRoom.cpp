#include "standin/SceneRoom.h"

#include "objects/GameObject.h"
#include "objects/GameObjectList.h"
#include "standin/ScenePortal.h"

void SceneRoom::AddObject(GameObject* object)
{
    if (!object || object->m_room == this)
        return;
    if (object->m_room)
        object->m_room->RemoveObject(object);
    object->m_room = this;
    if (!m_firstObject)
        m_firstObject = object;
    else if (object->m_list && object->m_list == m_firstObject->m_list)
        object->m_list->InsertAfter(object, m_firstObject);
}

void SceneRoom::RemoveObject(GameObject* object)
{
    if (!object || object->m_room != this)
        return;
    if (object != m_firstObject) {
        if (object->m_list)
            object->m_list->Add(object);
    } else {
        GameObject* next = object->m_next;
        m_firstObject = next && next->m_room == this ? next : nullptr;
    }
    object->m_room = nullptr;
}

ScenePortal* SceneRoom::FindPortalAt(const zanith::core::vector3df& point) const
{
    for (ScenePortal* portal : m_portals)
        if (!portal->IsBypass() && portal->m_box.isPointInside(point))
            return portal;
    return nullptr;
}
