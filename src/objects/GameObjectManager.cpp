/*
 * Builds a level's objects from binary records and drives them frame by frame. A record's type id
 * picks a registered constructor; the object is then loaded, joined to the list, and initialised
 * in a later pass in which the objects it owns go first. Per frame, the update walk spreads from
 * the player's room through portals, and the drawing walk follows open portals with a frustum that
 * narrows on the way. Both mark rooms with a fresh visit stamp, so that no mark needs resetting.
 * Objects flagged for constant updating are served from a separate array, rebuilt outside the walk
 * over it.
 */
#include "objects/GameObjectManager.h"

#include <algorithm>
#include <map>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "characters/Vehicle.h"
#include "weapons/SpawnGroup.h"
#include "weapons/SpawnPoint.h"
#include "weapons/SpawnPointMP.h"
#include "weapons/Grenade.h"
#include "weapons/GrenadeRack.h"
#include "weapons/Rocket.h"
#include "weapons/PickableObject.h"
#include "weapons/TriggerZone.h"
#include "weapons/Weapon.h"
#include "weapons/Turret.h"
#include "weapons/WeaponAttachment.h"
#include "weapons/WeaponRack.h"
#include "level/CustomSceneManager.h"
#include "objects/AmbientSound.h"
#include "objects/CoverZone.h"
#include "objects/GameObject.h"
#include "objects/IterationConditionFlag.h"
#include "objects/ObjectRecords.h"
#include "records/FramedRecordIndex.h"
#include "records/GameObjectBasic.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "characters/CharacterManager.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "world/World.h"

namespace {

std::map<std::int32_t, GameObjectManager::KindConstructor>& Kinds()
{
    static std::map<std::int32_t, GameObjectManager::KindConstructor> kinds;
    return kinds;
}

// Takes the object out of its room and portal volume, so that neither keeps it.
void LeaveScene(GameObject* object)
{
    if (object->m_room)
        object->m_room->RemoveObject(object);
    if (object->m_portal)
        object->m_portal->RemoveObject(object);
}

// Whether a checkpoint reload keeps the object: it belongs to a frozen gmap,
// or it carries no pooled mark and its owner (or that owner's owner, and so
// on) is kept. What an object carries (a soldier's weapons and arms, a
// weapon's attachments) was made at its load and has no gmap of its own:
// deleting it would leave the kept owner without it.
bool KeptAtReload(const GameObject* object, const std::int32_t* gmaps, const std::int32_t* gmapsEnd)
{
    // Owner chains are short; the bound stops a chain that loops.
    for (std::int32_t depth = 0; object && depth <= GameObject::kMaxOwnedObjects; ++depth) {
        // This is the one way to a true result, so with an empty gmap range no object is kept.
        // Example with gmap 12 frozen: an attachment matches nothing and carries no pooled mark,
        // so the loop climbs to its weapon, then to the soldier, whose slot 12 decides for the
        // attachment too.
        if (gmaps != gmapsEnd && std::find(gmaps, gmapsEnd, object->GetCheckpointSlot()) != gmapsEnd)
            return true;
        // Tested after the slot, so a pooled object of a frozen gmap is still kept, while any
        // other pooled object ends the climb even if its owner stays.
        if (object->m_runtimeFlags & GameObject::kRuntimePooled)
            return false;
        object = object->m_owner;
    }
    return false;
}

// Whether first comes before second in the room's run.
bool IsAheadInRun(const SceneRoom* room, const GameObject* first, const GameObject* second)
{
    // A room's objects are neighbours in the manager's list, so the run ends at the first object
    // of another room. Whichever of the two is met first decides; if neither is in the run the
    // answer is false.
    for (GameObject* object = static_cast<GameObject*>(room->GetFirstObject()); object && object->m_room == room;
         object = object->m_next) {
        if (object == first)
            return true;
        if (object == second)
            return false;
    }
    return false;
}

} // namespace

GameObjectManager::GameObjectManager(World* world) : m_world(world) {}

GameObjectManager::~GameObjectManager()
{
    CloseMetatypesFile(true);
    m_alwaysUpdated.clear();
    // Objects leave their rooms before they go, so that no room keeps one
    // (leaving may move an object to the tail: the next one is taken first).
    GameObject* next = nullptr;
    for (GameObject* object = GetHead(); object; object = next) {
        next = object->m_next;
        LeaveScene(object);
    }
    Clear();
}

GameObject* GameObjectManager::Remove(GameObject* object)
{
    // The entry is nulled and not erased: Update may be walking this array by index, and erasing
    // would shift the entries behind it so that one is skipped. The holes go at the next rebuild.
    std::replace(m_alwaysUpdated.begin(), m_alwaysUpdated.end(), object, static_cast<GameObject*>(nullptr));
    return GameObjectList::Remove(object);
}

void GameObjectManager::RegisterKind(std::int32_t type, KindConstructor constructor)
{
    if (constructor)
        Kinds()[type] = constructor;
    else
        Kinds().erase(type);
}

// Has to run before the first object is created: a type without an entry is built as a plain
// GameObject, without the behaviour of its class.
void GameObjectManager::RegisterBuiltKinds()
{
    AmbientSound::Register();
    Character::RegisterKind();
    FPArms::RegisterKind();
    Weapon::RegisterKind();
    Grenade::RegisterKind();
    GrenadeRack::RegisterKind();
    Rocket::RegisterKind();
    WeaponRack::RegisterKind();
    WeaponAttachment::RegisterKind();
    Turret::RegisterKind();
    Vehicle::RegisterKind();
    CoverZone::Register();
    SpawnPoint::RegisterKind();
    SpawnGroup::RegisterKind();
    SpawnPointMP::RegisterKind();
    TriggerZone::RegisterKind();
    PickableObject::RegisterKind();
}

GameObject* GameObjectManager::CreateFromStream(RecordReader& in, GameObject* owner)
{
    Application::PumpWhileLoading();
    // Peeked so that the record's own Read below still starts at the type id.
    const std::int32_t type = in.PeekInt();
    Structs::GameObjectBasic* record = ObjectRecords::Create(type);
    if (!record) {
        AKLogger::LogGeneral("Unknown object type: %d\n", type);
        return nullptr;
    }
    if (!record->Read(in)) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: a record of object type %d is refused: %s\n", type, in.GetError());
        delete record;
        return nullptr;
    }
    // In a match, several weapon models share one variant.
    if (Gameplay::IsMultiplayerGame(m_world))
        Weapon::RemapRecordVariants(type, record);
    GameObject* object;
    auto kind = Kinds().find(type);
    if (kind != Kinds().end()) {
        object = kind->second(type, record, owner, m_world);
    } else {
        AKLogger::Log(AKLP_GENERAL, 2, "Object type %d has no class of its own: %s is built as a plain object\n",
                      type, record->name ? record->name : "(null)");
        object = new GameObject(type, record, owner, m_world);
    }
    // The object continues on the same reader, so what it loads for itself has to follow its
    // record within the same bounds. The hook below runs after this and before the callers put the
    // object into the list.
    object->Load(&in);
    OnObjectCreatedHook(object, 0);
    return object;
}

GameObject* GameObjectManager::CreateFromMetatype(std::int32_t metatype, GameObject* owner)
{
    RecordReader* in = OpenMetatypeStream(metatype);
    if (!in)
        return nullptr;
    GameObject* object = CreateFromStream(*in, owner);
    delete in;
    return object;
}

GameObject* GameObjectManager::CreateObject(std::int32_t metatype, GameObject* owner)
{
    GameObject* object = CreateFromMetatype(metatype, owner);
    if (!object)
        return nullptr;
    // Marked before the object is added and announced, so that the listeners already see it as
    // pooled.
    if (m_creatingPooled)
        object->m_runtimeFlags |= GameObject::kRuntimePooled;
    Add(object);
    for (GameObject* other = GetHead(); other; other = other->m_next)
        other->OnObjectCreated(object);
    if (m_world)
        m_world->OnObjectAdded(object);
    return object;
}

GameObject* GameObjectManager::CreatePooledObject(std::int32_t metatype)
{
    // A member and not a parameter, so that objects created through CreateObject while this one is
    // being built are marked pooled too. It is reset on failure as well, or later ordinary objects
    // would be marked.
    m_creatingPooled = true;
    GameObject* object = CreateObject(metatype, nullptr);
    if (object)
        object->Deactivate(0);
    m_creatingPooled = false;
    return object;
}

void GameObjectManager::LoadGmap(std::int32_t resource)
{
    ResStream file(resource);
    LoadGmap(file, resource);
}

void GameObjectManager::LoadGmap(Stream& file, std::int32_t resource)
{
    RecordReader in(&file);
    FramedRecordIndex entries;
    if (!entries.Read(in)) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: gmap %d is refused: %s\n", resource, in.GetError());
        return;
    }
    for (std::int32_t i = 0; i < entries.GetCount(); ++i) {
        const FramedRecordIndex::Entry* entry = entries.Get(i);
        const std::int32_t end = entry->position + entry->length;
        // Seeking to the recorded position makes an entry independent of how far the one before it
        // was read. Example: position 100 and length 40 give end 140; a record that stops at 132
        // logs the warning and the file moves on to 140. An entry of an unknown type also takes
        // that path, since its bytes were merely peeked at.
        file.Seek(entry->position, 0);
        RecordReader record(&file, end);
        GameObject* object = CreateFromStream(record, nullptr);
        if (file.Tell() != end) {
            AKLogger::LogGeneral("WARNING: unused parameters were defined\n");
            file.Seek(end, 0);
        }
        if (object) {
            object->SetCheckpointSlot(resource);
            Add(object);
        }
    }
}

void GameObjectManager::InitObjects(bool all)
{
    // A snapshot of the list, because Init may change the list while the loop runs; objects added
    // meanwhile are not part of this pass.
    std::vector<GameObject*> objects;
    for (GameObject* object = GetHead(); object; object = object->m_next)
        objects.push_back(object);
    for (GameObject* object : objects) {
        if (object->IsFrozen()) {
            object->ClearFrozen();
            continue;
        }
        const bool pooled = (object->m_runtimeFlags & GameObject::kRuntimePooled) != 0;
        const bool reusedKind = object->m_type == GameObject::kTypeTriggerZone
            || object->m_type == GameObject::kTypePickableObject || object->m_type == GameObject::kTypeWeaponRack;
        if (all || !pooled || reusedKind)
            InitObject(object);
    }
    RebuildUpdateList();
}

void GameObjectManager::InitObject(GameObject* object)
{
    if (!object || (object->m_runtimeFlags & GameObject::kRuntimeInitialised)
        || std::find(m_initialising.begin(), m_initialising.end(), object) != m_initialising.end())
        return;
    // Works as a stack of the calls in progress. If A owns B and B owns A, the nested call for A
    // finds it here and returns, B is initialised, then A. The entry stays until Init has
    // returned, so a call from inside Init ends there as well.
    m_initialising.push_back(object);
    GameObject* owned[GameObject::kMaxOwnedObjects] = {};
    std::int32_t count = 0;
    object->GetOwnedObjects(owned, count);
    // The count comes from the object, so it is held to the array's size. Slots left empty are
    // null, which InitObject ignores.
    count = std::clamp(count, 0, GameObject::kMaxOwnedObjects);
    for (std::int32_t i = 0; i < count; ++i)
        InitObject(owned[i]);
    Application::PumpWhileLoading();
    object->Init();
    m_initialising.pop_back();
}

void GameObjectManager::PrepareCheckpointReload(const std::int32_t* gmaps, std::int32_t count)
{
    const std::int32_t* gmapsEnd = gmaps && count > 0 ? gmaps + count : gmaps;
    std::vector<GameObject*> deleted;
    GameObject* next = nullptr;
    for (GameObject* object = GetHead(); object; object = next) {
        next = object->m_next;
        if (KeptAtReload(object, gmaps, gmapsEnd)) {
            object->SetFrozen();
            const char* name = object->GetName();
            AKLogger::Log(AKLP_CHECKPOINT, 2, "Freezing object %s for current checkpoint\n", name ? name : "(null)");
        } else if (object->m_runtimeFlags & GameObject::kRuntimePooled) {
            object->Deactivate(1);
        } else {
            object->ClearLinks();
            LeaveScene(object);
            Remove(object);
            // Deletion waits until both loops are done: a later object may have this one as its
            // owner, and KeptAtReload reads the owner's slot and flags while it climbs.
            deleted.push_back(object);
        }
    }
    // What stays (frozen and pooled objects) forgets every object that goes,
    // as RemoveObject unlinks the rest from the object it removes: no kept
    // reference may outlive the reload.
    for (GameObject* object = GetHead(); object; object = object->m_next)
        for (GameObject* gone : deleted)
            object->ForgetObject(gone);
    for (GameObject* gone : deleted)
        delete gone;
}

void GameObjectManager::RemoveObject(GameObject* object)
{
    if (!object || object->m_list != this)
        return;
    LeaveScene(object);
    Remove(object);
    for (GameObject* other = GetHead(); other; other = other->m_next)
        other->UnlinkObject(object);
    if (m_world)
        m_world->OnObjectRemoved(object);
}

void GameObjectManager::OrderParentFirst(GameObject* child, GameObject* parent)
{
    if (!child || !parent)
        return;
    if (child->m_room) {
        SceneRoom* room = child->m_room;
        if (parent->m_room != room)
            return;
        // Re-adding the parent puts it directly behind the room's first
        // object; a child that is the first object hands that place on first.
        for (std::int32_t step = 0; step < 2 && !IsAheadInRun(room, parent, child); ++step) {
            // Example with the run child, X, parent: the first step moves the child behind X,
            // giving X, child, parent; the second moves the parent behind X, giving X, parent,
            // child. With child, parent the first step is already enough.
            GameObject* moved = static_cast<GameObject*>(room->GetFirstObject()) == child ? child : parent;
            room->RemoveObject(moved);
            room->AddObject(moved);
        }
        return;
    }
    if (parent->m_room)
        return;
    auto childAt = std::find(m_alwaysUpdated.begin(), m_alwaysUpdated.end(), child);
    auto parentAt = std::find(m_alwaysUpdated.begin(), m_alwaysUpdated.end(), parent);
    // The two trade places and the entries between them stay: child, A, parent becomes parent, A,
    // child. If one of them is missing from the array, nothing is moved.
    if (childAt != m_alwaysUpdated.end() && parentAt != m_alwaysUpdated.end() && childAt < parentAt)
        std::iter_swap(childAt, parentAt);
}

void GameObjectManager::RebuildUpdateList()
{
    m_alwaysUpdated.clear();
    IterationConditionFlag alwaysUpdated(GameObject::kFlagAlwaysUpdated);
    std::int32_t count = 0;
    // The first search has no buffer and just counts, the second fills the array sized from that
    // count. Code that runs inside the update walk has to use RequestUpdateListRebuild, since a
    // direct call would replace the array under the loop.
    FindObjects(&alwaysUpdated, -1, nullptr, &count, false, false);
    m_alwaysUpdated.resize(static_cast<std::size_t>(count));
    FindObjects(&alwaysUpdated, count, m_alwaysUpdated.data(), &count, false, false);
    m_rebuildRequested = false;
}

std::int32_t GameObjectManager::GetWorldTime() const { return m_world ? m_world->m_time : 0; }

void GameObjectManager::StepObject(GameObject* object, std::int32_t dt)
{
    // Stamped before the update, so that an object whose update moves it into a room visited later
    // in the same walk is not stepped again there: its state time is no longer below the current
    // time.
    object->m_stateTime = GetWorldTime();
    object->Update(dt);
    if (object->IsCharacterOrVehicle() && m_world && m_world->m_characterManager)
        m_world->m_characterManager->RegisterCharacter(object->AsCharacter());
}

void GameObjectManager::Update(std::int32_t dt)
{
    m_roomsVisited = m_objectsStepped = m_objectsDrawn = 0;
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    if (scene) {
        // A new stamp makes rooms count as unvisited without touching them, so the player's room
        // needs no visited test, while an activator's room may have been reached already through
        // portals.
        m_walkStamp = scene->NextVisitStamp();
        GameObject* player = m_world->m_mainCharacter;
        if (player && player->m_room)
            WalkRoomUpdate(player->m_room, dt);
        const std::int32_t activators = std::clamp(m_world->m_roomActivatorCount, 0, World::kMaxRoomActivators);
        for (std::int32_t i = 0; i < activators; ++i) {
            GameObject* activator = m_world->m_roomActivators[i];
            if (!activator || !(activator->m_flags & GameObject::kFlagEnabled))
                continue;
            SceneRoom* room = activator->m_room;
            if (room && room->m_lastVisit != m_walkStamp)
                WalkRoomUpdate(room, dt);
        }
    }
    // By index: an update may empty entries (a removed object) but no
    // rebuild runs before the end of the walk.
    for (std::size_t i = 0; i < m_alwaysUpdated.size(); ++i) {
        GameObject* object = m_alwaysUpdated[i];
        ++m_objectsStepped;
        if (!object || object->IsInactive())
            continue;
        StepObject(object, dt);
    }
    if (m_rebuildRequested)
        RebuildUpdateList();
}

void GameObjectManager::WalkRoomUpdate(SceneRoom* room, std::int32_t dt)
{
    // Set before the portals are followed, so rooms connected in a circle end the recursion: a
    // room is entered once per stamp.
    room->m_lastVisit = m_walkStamp;
    room->m_visibleIndex = -1;
    room->SetInactive();
    ++m_roomsVisited;
    const std::int32_t now = GetWorldTime();
    GameObject* next = nullptr;
    for (GameObject* object = static_cast<GameObject*>(room->GetFirstObject()); object && object->m_room == room;
         object = next) {
        next = object->m_next;
        // A requested deactivation is carried out before the step, so the object can be taken out
        // of the scene by the next test instead of being updated once more.
        if (object->m_runtimeFlags & GameObject::kRuntimeDeactivationRequested)
            object->Deactivate(0);
        if (object->IsInactive()) {
            LeaveScene(object);
        } else if (object->m_stateTime < now) {
            StepObject(object, dt);
            ++m_objectsStepped;
        }
    }
    for (std::int32_t p = 0; p < room->GetPortalCount(); ++p) {
        ScenePortal* portal = room->GetPortals()[p];
        SceneRoom* target = portal->m_farRoom;
        if (!target)
            continue;
        // A room that is not active is not walked; the objects standing in the doorway still get
        // their room re-evaluated, so they can cross over.
        if (!target->IsActive()) {
            // A copy: re-evaluating its room may take an object out of the portal.
            SceneEntity* inDoorway[ScenePortal::k_maxObjects];
            const std::int32_t count = portal->m_objectCount;
            std::copy(portal->m_objects, portal->m_objects + count, inDoorway);
            // Every object a portal lists is a game object.
            for (std::int32_t i = 0; i < count; ++i)
                static_cast<GameObject*>(inDoorway[i])->UpdateRoom(0);
        } else if (target->m_lastVisit != m_walkStamp) {
            WalkRoomUpdate(target, dt);
        }
    }
}

void GameObjectManager::PrepareRender()
{
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    if (!scene)
        return;
    m_walkStamp = scene->NextVisitStamp();
    const zanith::scene::SViewFrustum* frustum = scene->GetActiveCameraFrustum();
    if (!frustum)
        return;
    GameObject* player = m_world->m_mainCharacter;
    if (player && player->m_room)
        WalkRoomRender(player->m_room, nullptr, frustum, true);
    for (GameObject* object : m_alwaysUpdated) {
        // GameObject::PrepareRender clears this mark, so an object that was already prepared in
        // its room is skipped here.
        if (object && (object->m_runtimeFlags & GameObject::kRuntimeToBeDrawn)) {
            object->PrepareRender();
            ++m_objectsDrawn;
        }
    }
}

void GameObjectManager::WalkRoomRender(SceneRoom* room, ScenePortal* entry, const zanith::scene::SViewFrustum* frustum,
                                       bool follow)
{
    room->m_lastVisit = m_walkStamp;
    room->m_visibleIndex = -1;
    GameObject* next = nullptr;
    for (GameObject* object = static_cast<GameObject*>(room->GetFirstObject()); object && object->m_room == room;
         object = next) {
        next = object->m_next;
        if (object->m_runtimeFlags & GameObject::kRuntimeToBeDrawn) {
            object->PrepareRender();
            ++m_objectsDrawn;
        }
    }
    if (!follow)
        return;
    for (std::int32_t p = 0; p < room->GetPortalCount(); ++p) {
        ScenePortal* portal = room->GetPortals()[p];
        const bool bypass = portal->IsBypass() != 0;
        SceneRoom* target = portal->m_farRoom;
        // A bypass portal is taken from the start room alone, where entry is null, and its far
        // room is drawn without going further. A closed portal or a room already visited ends the
        // path here.
        if ((bypass && entry) || !portal->m_open || !target || target->m_lastVisit == m_walkStamp)
            continue;
        if (bypass) {
            WalkRoomRender(target, portal, frustum, false);
            continue;
        }
        const zanith::scene::SViewFrustum* clipped = portal->ClipFrustum(frustum, m_walkStamp);
        if (!clipped)
            continue;
        if (clipped == frustum) {
            WalkRoomRender(target, portal, frustum, true);
        } else {
            // The portal's result is reused by later clips: the walk keeps its own.
            const zanith::scene::SViewFrustum copy = *clipped;
            WalkRoomRender(target, portal, &copy, true);
        }
    }
}
