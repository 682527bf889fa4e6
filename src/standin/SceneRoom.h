#pragma once

#include <cstdint>
#include <vector>

#include "standin/BoxedNode.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/ISceneNode.h"

class GameObject;
class ScenePortal;

namespace Structs {
class RoomDescriptor;
}

// Stand-in for a room of the level scene: the first object of its run in the
// game-object list, the active mark, the visit stamps of the object walks,
// its portals (not owned) and its settings' sun level. Adding and removing
// objects keep the room runs of the object list as the level scene does.
class SceneRoom : public BoxedNode
{
public:
    GameObject* GetFirstObject() const { return m_firstObject; }
    ScenePortal* const* GetPortals() const { return m_portals.data(); }
    std::int32_t GetPortalCount() const { return static_cast<std::int32_t>(m_portals.size()); }

    void SetActive(GameObject* /*object*/ = nullptr) { m_active = true; }
    void SetInactive() { m_active = false; }
    bool IsActive() const { return m_active; }

    // Takes the object from its previous room and into this one: it becomes
    // the first object when the room has none (keeping its place in the
    // list), else it moves in the list directly behind the first object.
    void AddObject(GameObject* object);
    // A non-first object moves to the tail of the list; the first object
    // stays and hands the run to its next object when that one is in this
    // room. The object's room is cleared.
    void RemoveObject(GameObject* object);
    // The first ordinary (not bypass) portal whose box holds the point.
    ScenePortal* FindPortalAt(const zanith::core::vector3df& point) const;

    // The sun level of the room's settings record (its field 21): artillery
    // reaches only rooms where it is not 0.
    std::int32_t GetSunLevel() const { return m_sunLevel; }

    // The room's settings record (not owned; null for none).
    Structs::RoomDescriptor* GetSettings() const { return m_settings; }
    // The nearest usable (open, not bypass) portal and the squared distance
    // from the point to its doorway box (0 inside it); null without one.
    ScenePortal* FindNearestPortal(const zanith::core::vector3df& point, float* distanceSq) const;
    Structs::RoomDescriptor* m_settings = nullptr;

    // Whether this is a multi-room object (set by tests): the room map's
    // computation leaves those out of its columns.
    bool IsMultiRoom() const { return m_multiRoom; }
    bool m_multiRoom = false;

    GameObject* m_firstObject = nullptr;
    std::int32_t m_sunLevel = 0;
    bool m_active = false;
    std::int32_t m_visitStamp = -1;
    std::int32_t m_visitStamp2 = -1;
    std::vector<ScenePortal*> m_portals;
    // The room's node in the level model (null for a room without one).
    zanith::scene::ISceneNode* GetNode() const { return m_node.get(); }
    zanith::scene::ISceneNode::Ptr m_node;
};
