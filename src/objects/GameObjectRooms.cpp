// Room and portal membership of GameObject.

#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"

namespace {

// Carriers handing their flag on: a longer chain (a flag carried by itself
// or a cycle) ends here.
constexpr std::int32_t kMaxCarriedChain = 8;

// Characters and vehicles stand with their position on the floor, and the
// room map gives a point at a floor's own height the room below that floor:
// they look their room up from a point a step above their feet, so that one
// standing on an upper storey is in the room it stands in.
constexpr float kStandingRoomLift = 50.0f;

CustomSceneManager* SceneOf(const GameObject* object)
{
    return object->GetWorld() ? object->GetWorld()->m_sceneManager : nullptr;
}

SceneRoom* RoomOf(const CustomSceneManager& scene, const GameObject& object)
{
    zanith::core::vector3df at = object.GetPosition();
    if (object.IsCharacterOrVehicle())
        at.Y += kStandingRoomLift;
    return scene.GetRoomAt(at);
}

} // namespace

void GameObject::SetRoom(SceneRoom* room)
{
    WorldSynchronizer* synchronizer = Gameplay::s_instance ? Gameplay::s_instance->m_synchronizer : nullptr;
    GameObject* object = this;
    for (std::int32_t i = 0; i < kMaxCarriedChain && object; ++i) {
        if (!room || room == object->m_room)
            return;
        room->AddObject(object);
        World* world = object->GetWorld();
        if (object->m_attachParent && world && world->m_objectManager)
            world->m_objectManager->OrderParentFirst(object, object->m_attachParent);
        if (!synchronizer || !synchronizer->IsCaptureTheFlag() || !object->IsCharacterOrVehicle())
            return;
        object = synchronizer->GetCarriedFlag(object);
    }
}

bool GameObject::InheritRoom(GameObject* other)
{
    if (m_flags & kFlagAlwaysUpdated)
        return other && (other->m_flags & kFlagAlwaysUpdated);
    if (!other || !other->m_room)
        return false;
    if (other->m_room != m_room)
        SetRoom(other->m_room);
    return true;
}

void GameObject::UpdateRoom(std::int32_t followOwner)
{
    if (m_initialFlags & kFlagAlwaysUpdated)
        return;
    if (followOwner || m_type == kTypeFPArms || m_type == kTypeWeapon || m_type == kTypeTurret) {
        SceneRoom* room = m_owner ? m_owner->m_room : nullptr;
        if (m_type == kTypeWeapon)
            UpdateAttachmentRooms();
        SetRoom(room);
        return;
    }
    CustomSceneManager* scene = SceneOf(this);
    const bool character = IsCharacterOrVehicle();
    if (character && IsArmsWeaponBusy()) {
        SetRoom(scene ? scene->GetCurrentRoom() : nullptr);
        return;
    }
    if (character || (m_flags & kFlagNoPortalTracking)) {
        SceneRoom* room = scene ? RoomOf(*scene, *this) : nullptr;
        SetRoom(room ? room : m_room);
        return;
    }
    if (!m_portal)
        return;
    if (!m_portal->m_box.isPointInside(m_position)) {
        m_portal->RemoveObject(this);
        return;
    }
    if (!scene || m_portal->IsCameraOnNearSide())
        return;
    SceneRoom* beyond = m_portal->m_farRoom;
    if (beyond == m_room)
        return;
    if (m_portal->m_twin)
        m_portal->m_twin->AddObject(this);
    SetRoom(beyond);
}

void GameObject::FindRoom()
{
    if (m_flags & kFlagAlwaysUpdated)
        return;
    CustomSceneManager* scene = SceneOf(this);
    SceneRoom* room = scene ? RoomOf(*scene, *this) : nullptr;
    if (room) {
        if (room != m_room)
            room->AddObject(this);
        if ((m_type == kTypePlain || m_type == kTypeTriggerZone) && m_activationTime == 0
            && !(m_flags & kFlagNoPortalTracking)) {
            ScenePortal* portal = room->FindPortalAt(m_position);
            if (portal && portal != m_portal)
                portal->AddObject(this);
        }
        return;
    }
    if (m_owner || m_activationTime != 0 || (m_type == kTypePlain && !m_sceneObject))
        return;
    const char* name = GetName();
    AKLogger::LogGeneral("ERROR: %s cannot find a room\n", name ? name : "(null)");
}
