/*
 * Ties objects to rooms through m_room while keeping a room's objects together in the shared list,
 * as a run that starts at m_firstObject. Adding goes through the old room's removal first, so that
 * run is repaired before the new one grows. The portal searches are separate and only read the
 * portals' boxes and flags.
 */
#include "standin/SceneRoom.h"

#include "objects/GameObject.h"
#include "objects/GameObjectList.h"
#include "standin/ScenePortal.h"

void SceneRoom::AddObject(GameObject* object)
{
    if (!object || object->m_room == this)
        return;
    // This must run before m_room changes, because RemoveObject ignores an object whose m_room is
    // not the room it is called on.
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
        // A next object from another room means the run ended here, so the room becomes empty.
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

namespace {

// How far v lies outside [low, high].
float Gap(float v, float low, float high) { return v < low ? low - v : (v > high ? v - high : 0.0f); }

} // namespace

ScenePortal* SceneRoom::FindNearestPortal(const zanith::core::vector3df& point, float* distanceSq) const
{
    ScenePortal* nearest = nullptr;
    float best = 0.0f;
    for (ScenePortal* portal : m_portals) {
        if (!portal->m_open || portal->IsBypass())
            continue;
        const zanith::core::aabbox3df& box = portal->m_box;
        const float dx = Gap(point.X, box.MinEdge.X, box.MaxEdge.X);
        const float dy = Gap(point.Y, box.MinEdge.Y, box.MaxEdge.Y);
        const float dz = Gap(point.Z, box.MinEdge.Z, box.MaxEdge.Z);
        // A point 3 outside in X and 4 in Y gives 9 + 16 = 25.
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (!nearest || d2 < best) {
            nearest = portal;
            best = d2;
        }
    }
    // With no usable portal this writes 0, the same as for a point inside a box, so only the
    // returned pointer tells them apart.
    if (distanceSq)
        *distanceSq = best;
    return nearest;
}
