// The World's questions about its level: the characters by faction, allies
// and enemies, room activators, mounted objects and global settings.

#include <cmath>
#include <limits>

#include "Memory/CustomAlloc.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionFaction.h"
#include "objects/IterationConditionIsCharacter.h"
#include "physics/PhysicsObject.h"
#include "world/LightSwitch.h"
#include "resources/AKLogger.h"
#include "characters/Character.h"
#include "level/SceneObject.h"
#include "shell/Gameplay.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"
#include "zanith/video/SColor.h"

namespace {

// Turns a range, end excluded, into a pointer and a count. An empty range, two null pointers
// included, gives null and 0, so callers need no separate check.
GameObject** Run(GameObject** begin, GameObject** end, std::int32_t* count)
{
    *count = static_cast<std::int32_t>(end - begin);
    return *count > 0 ? begin : nullptr;
}

} // namespace

void World::OnObjectAdded(GameObject* object)
{
    // Before the first collection there is no table to keep up to date, and CollectCharacters will
    // find the object by itself. Afterwards the whole table is rebuilt, which replaces the array.
    if (m_characters && object->IsCharacterOrVehicle())
        CollectCharacters();
    if (object->m_flags & GameObject::kFlagRoomActivator)
        RebuildRoomActivators();
}

void World::OnObjectRemoved(GameObject* object)
{
    // Removal needs the same rebuilds as adding, since both tables are made anew from the object
    // manager. A room activator still linked and active at this point would be collected again.
    OnObjectAdded(object);
    if (m_lightSimulator)
        m_lightSimulator->OnObjectRemoved(object);
}

// Builds one array with the factions in the order 1, 3, 2, so that two inner pointers are enough
// to mark all three runs. With 4, 1 and 2 characters, faction 3 begins at entry 4, faction 2 at
// entry 5, and the count is 7. The old array is freed first, so pointers handed out by the getters
// must not be kept across a call.
void World::CollectCharacters()
{
    CustomFree(m_characters);
    m_characters = nullptr;
    m_characterCount = 0;
    m_faction3Begin = m_faction2Begin = nullptr;
    if (!m_objectManager)
        return;

    IterationConditionIsCharacter isCharacter;
    std::int32_t total = 0;
    // This first search only counts: it has no output array and takes in characters of every
    // faction, which makes the total an upper bound for the three runs.
    m_objectManager->FindObjects(&isCharacter, -1, nullptr, &total, true, false);
    // One entry more than needed keeps the array (and the run pointers)
    // valid for a level without characters.
    m_characters = static_cast<GameObject**>(CustomAlloc(sizeof(GameObject*) * (total + 1)));
    for (std::int32_t faction : {1, 3, 2}) {
        // The start is recorded before anything is appended, so an empty faction leaves two equal
        // pointers and Run reports it as empty.
        if (faction == 3)
            m_faction3Begin = m_characters + m_characterCount;
        else if (faction == 2)
            m_faction2Begin = m_characters + m_characterCount;
        IterationConditionFaction condition(faction);
        std::int32_t found = 0;
        // The limit is the room left in the array after the runs already written.
        m_objectManager->FindObjects(&condition, total - m_characterCount, m_characters + m_characterCount, &found,
                                     true, false);
        m_characterCount += found;
    }
}

GameObject** World::GetCharacters(std::int32_t* count)
{
    return m_characters ? Run(m_characters, m_characters + m_characterCount, count) : Run(nullptr, nullptr, count);
}

// Faction 1 has no begin pointer of its own: it starts the array and ends where faction 3 begins.
GameObject** World::GetFaction1Characters(std::int32_t* count)
{
    return m_characters ? Run(m_characters, m_faction3Begin, count) : Run(nullptr, nullptr, count);
}

GameObject** World::GetFaction3Characters(std::int32_t* count)
{
    return m_characters ? Run(m_faction3Begin, m_faction2Begin, count) : Run(nullptr, nullptr, count);
}

GameObject** World::GetFaction2Characters(std::int32_t* count)
{
    return m_characters ? Run(m_faction2Begin, m_characters + m_characterCount, count)
                        : Run(nullptr, nullptr, count);
}

bool World::HasCamera() const
{
    return m_sceneManager && m_sceneManager->GetActiveCameraFrustum();
}

bool World::IsReady() const
{
    // Ready from the third tick on, as soon as a camera exists. ReloadCheckpoint sets the tick
    // count to 3, so a reloaded level does not go through this wait again.
    return HasCamera() && m_tickCount > 2;
}

bool World::IsMultiplayer() const
{
    // An existing synchronizer counts as multiplayer too, even when the level's own flag is not
    // set.
    return m_isMultiplayer || (Gameplay::s_instance && Gameplay::s_instance->m_synchronizer);
}

namespace {

// The faction that decides an object's allies and enemies: in a multiplayer
// level an owned object that is no humanoid character speaks for its owner.
std::int32_t DecidingFaction(const World& world, GameObject* object)
{
    if (world.IsMultiplayer() && object->m_owner && object->m_owner->IsCharacterOrVehicle()) {
        const auto* character = dynamic_cast<const Character*>(object);
        if (!character || !character->IsHumanoid())
            return object->m_owner->GetRecordFaction();
    }
    return object->GetRecordFaction();
}

} // namespace

// Factions 1 and 2 are each other's enemies. Faction 3 has none and is nobody's enemy here; it
// gets null and 0, like any unknown faction.
GameObject** World::GetEnemiesOf(GameObject* object, std::int32_t* count)
{
    switch (DecidingFaction(*this, object)) {
    case 1: return GetFaction2Characters(count);
    case 2: return GetFaction1Characters(count);
    default: *count = 0; return nullptr;
    }
}

GameObject** World::GetAlliesOf(GameObject* object, std::int32_t* count)
{
    switch (DecidingFaction(*this, object)) {
    case 1: return GetFaction1Characters(count);
    case 2: return GetFaction2Characters(count);
    // Faction 3 counts every collected character as an ally, but this is one-sided: factions 1 and
    // 2 list only their own members.
    case 3: return GetCharacters(count);
    default: *count = 0; return nullptr;
    }
}

GameObject* World::GetNearestAlly(GameObject* character)
{
    std::int32_t count = 0;
    GameObject** allies = GetAlliesOf(character, &count);
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (std::int32_t i = 0; i < count; ++i) {
        // The ally list can contain the asking character itself, which at distance 0 would always
        // win.
        if (allies[i] == character)
            continue;
        const float distance = allies[i]->m_position.getDistanceFromSQ(character->m_position);
        if (distance < best) {
            best = distance;
            nearest = allies[i];
        }
    }
    return nearest;
}

// Fills the slots in list order and stops at kMaxRoomActivators, so further activators are left
// out. All slots are cleared first, which leaves null in the unused ones.
void World::RebuildRoomActivators()
{
    for (GameObject*& slot : m_roomActivators)
        slot = nullptr;
    m_roomActivatorCount = 0;
    if (!m_objectManager)
        return;
    for (GameObject* object = m_objectManager->GetHead(); object && m_roomActivatorCount < kMaxRoomActivators;
         object = object->m_next) {
        // Players are kept out twice over: the main character by pointer, others under human
        // control by flag.
        const bool player = object == m_mainCharacter || (object->m_flags & GameObject::kFlagHumanControlled);
        if ((object->m_flags & GameObject::kFlagRoomActivator) && !object->IsInactive() && !player)
            m_roomActivators[m_roomActivatorCount++] = object;
    }
}

GameObject** World::GetRoomActivators(std::int32_t* count)
{
    *count = m_roomActivatorCount;
    // Unlike the character getters this returns the fixed array even when the count is 0, so
    // callers must go by the count.
    return m_roomActivators;
}

void World::AddMountedObject(GameObject* object)
{
    // The first slot that is empty, holds this object or holds an inactive one is used. If every
    // slot holds another active object, nothing is added.
    for (GameObject*& slot : m_mountedObjects)
        if (!slot || slot == object || slot->IsInactive()) {
            slot = object;
            return;
        }
}

void World::RemoveMountedObject(GameObject* object)
{
    // No early exit: AddMountedObject may have used an earlier slot that became empty while the
    // object still sat in a later one, so every slot has to be checked.
    for (GameObject*& slot : m_mountedObjects)
        if (slot == object)
            slot = nullptr;
}

void World::ClearMountedObjects()
{
    for (GameObject*& slot : m_mountedObjects)
        slot = nullptr;
}

void World::UpdateMountedObjects()
{
    // Inactive objects may stay in their slots until these are reused, hence the test before each
    // update.
    for (GameObject* object : m_mountedObjects)
        if (object && !object->IsInactive() && object->m_mount)
            object->UpdateMount();
}

bool World::IsMainCharacterItemInUse() const
{
    const auto* player = dynamic_cast<const Character*>(m_mainCharacter);
    return player && player->m_itemInUse && player->m_extraItem && player->m_extraItem->IsAttachedToNode();
}

CoverZone** World::GetCoverZones(std::int32_t* count)
{
    *count = m_coverZoneCount;
    return m_coverZones;
}

GameObject** World::GetPlaceables(std::int32_t* count)
{
    *count = m_placeableCount;
    return m_placeables;
}

GameObject** World::GetMetatype1484Objects(std::int32_t* count)
{
    *count = m_metatype1484Count;
    return m_metatype1484Objects;
}

SceneObject* World::CreateSceneObject(std::int32_t resourceId, std::int32_t flags)
{
    auto* model = new SceneObject(resourceId, flags);
    // Without a scene manager or a root node the model is still returned, just not attached to the
    // scene.
    if (m_sceneManager && model->GetRootNode())
        m_sceneManager->GetRootSceneNode()->addChild(model->m_rootNode);
    return model;
}

PhysicsObject* World::CreatePhysicsObject(std::int32_t physicsResource, GameObject* owner, std::int32_t kind)
{
    if (!m_physicsManager) {
        AKLogger::Log(AKLP_PHYSIC, 2, "WARNING: no physics world for the physics object of %s\n",
                      owner && owner->GetName() ? owner->GetName() : "");
        return nullptr;
    }
    // The created object leaves its smart pointer here, so the caller becomes responsible for
    // deleting it.
    return PhysicsObject::Create(physicsResource, owner, m_physicsManager, kind).release();
}

void World::AddDynamicLight(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour, std::int32_t kind)
{
    if (m_sceneManager)
        m_sceneManager->AddLight(node, colour, kind);
}

void World::SetDynamicLightColour(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour)
{
    if (m_sceneManager)
        m_sceneManager->SetLightColour(node, colour);
}

void World::SetTargetTimeScale(float scale)
{
    // Level scripts pass any number: a negative or huge scale would run the
    // clock backwards or jump it.
    if (!(scale >= 0.0f && scale <= kMaxTimeScale)) {
        // The range test above is negated so that NaN, which fails every comparison, lands here as
        // well. NaN and negative values become 0, anything too large becomes kMaxTimeScale.
        const float clamped = std::isnan(scale) || scale < 0.0f ? 0.0f : kMaxTimeScale;
        AKLogger::Log(AKLP_GENERAL, 2, "WARNING: time scale %f out of range, %f used\n", static_cast<double>(scale),
                      static_cast<double>(clamped));
        scale = clamped;
    }
    // A multiplayer match runs at normal speed while the main character lives; another scale is
    // accepted only once he is dead or when there is no such character.
    if (IsMultiplayer()) {
        const auto* player = dynamic_cast<const Character*>(m_mainCharacter);
        if (player && player->health > 0.0f)
            scale = 1.0f;
    }
    m_targetTimeScale = scale;
}

void World::SetScriptValues(std::int32_t cutsceneId, GameObject* starter)
{
    m_scriptValueA = cutsceneId;
    // A plain pointer to a game object, which is why ClearObjectTables resets it before a reload
    // deletes objects.
    m_scriptValueB = starter;
}

void World::SetScriptResult(std::int32_t result)
{
    m_scriptObjectValue = result;
}

void World::SetGameOver(bool failed, std::int32_t result)
{
    if (auto* player = dynamic_cast<Character*>(m_mainCharacter); player && player->health > 0.0f)
        player->ResetWeaponAnimation();
    m_missionFailed = failed;
    // A negative result means none was given and leaves the previous script result in place.
    if (result >= 0)
        SetScriptResult(result);
}
