// The World's pools: game objects of metatypes created in advance and
// handed out (or taken over) when effects, projectiles or remote players
// need one.

#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionMetatype.h"
#include "objects/IterationConditionMetatypes.h"
#include "records/PoolEntryM_.h"
#include "records/RecordList.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"
#include "characters/Character.h"
#include "objects/IterationConditionMetatype.h"
#include "objects/IterationConditionMetatypes.h"
#include "world/World.h"
#include "multiplayer/WorldSynchronizer.h"

namespace {

// The first object of an iteration over the condition, inactive ones
// included: its cache's first entry, or the first matching list object.
GameObject* First(GameObjectList& list, IterationCondition* condition)
{
    // A condition with a cache keeps its place in its own cursor. Rewinding it makes a reused
    // condition start over, even when the previous search returned halfway through.
    if (condition->m_cacheId != -1) {
        condition->m_cursor = 0;
        return list.GetNext(condition, nullptr, true);
    }
    // GetNext goes on after the object it is given, so without a cache the list head has to be
    // tested here or it would be skipped. An empty list gives null.
    GameObject* head = list.GetHead();
    if (!head || condition->Matches(head))
        return head;
    return list.GetNext(condition, head, true);
}

} // namespace

// Returns an inactive object without an owner as soon as one turns up, untouched. Only when the
// whole iteration finds none is an active object taken over, and that one is deactivated before it
// is returned, so the caller gets an object ready for reuse either way. Null means that nothing
// could be taken.
GameObject* World::FindFreeObject(IterationCondition* condition)
{
    if (!m_objectManager)
        return nullptr;
    Character* oldestCharacter = nullptr;
    GameObject* other = nullptr;
    for (GameObject* object = First(*m_objectManager, condition); object;
         object = m_objectManager->GetNext(condition, object, true)) {
        if (object->IsInactive()) {
            // An inactive object that still has an owner is neither free nor open to takeover, so
            // it is passed over completely.
            if (!object->m_owner)
                return object;
            continue;
        }
        Character* character = object->AsCharacter();
        if (character) {
            // A negative time stamp exempts a character from takeover; among the others the
            // smallest stamp wins. With stamps 40, 12 and -1 the character stamped 12 is taken.
            if (character->m_timeStamp >= 0 &&
                (!oldestCharacter || character->m_timeStamp < oldestCharacter->m_timeStamp))
                oldestCharacter = character;
        } else if (!other && !object->IsStampedThisTick()) {
            // An object stamped in this very tick is in use already.
            other = object;
        }
    }
    // A character that can be taken goes before any other kind of object, whatever order the
    // iteration met them in.
    GameObject* taken = oldestCharacter ? oldestCharacter : other;
    if (taken)
        taken->Deactivate(0);
    return taken;
}

// Uses the registered condition of the metatype if there is one. For other metatypes a condition
// on the stack is enough, since the search is over before it goes out of scope.
GameObject* World::GetFreeObjectOfMetatype(std::int32_t metatype)
{
    const auto cached = m_poolConditions.find(metatype);
    if (cached != m_poolConditions.end())
        return FindFreeObject(cached->second);
    IterationConditionMetatype condition(metatype);
    return FindFreeObject(&condition);
}

// Without useMainCharacter this may take over an active slave, because GetFreeSlave ends in
// FindFreeObject. The out pointer is written even when no object was found, and an object that is
// no Character is returned without being placed.
GameObject* World::SpawnSlave(std::int32_t index, const zanith::core::vector3df& position, float yaw,
                              bool useMainCharacter, GameObject** out)
{
    GameObject* slave = useMainCharacter ? m_mainCharacter : GetFreeSlave(index);
    if (out)
        *out = slave;
    if (auto* character = dynamic_cast<Character*>(slave))
        character->Spawn(position, yaw);
    return slave;
}

// Both metatypes share one iteration, so neither is preferred: the first free object of either
// ends the search, and an active one is taken over only when both have none free.
GameObject* World::FindFreeObjectOfMetatypes(std::int32_t metatypeA, std::int32_t metatypeB)
{
    const std::int32_t metatypes[] = {metatypeA, metatypeB};
    IterationConditionMetatypes condition(metatypes, 2);
    return FindFreeObject(&condition);
}

// Applies the same test as FindFreeObject, inactive and without owner, so a count above 0 means
// that FindFreeObject can answer without taking over an active object.
std::int32_t World::CountFreeObjects(std::int32_t metatype)
{
    if (!m_objectManager)
        return 0;
    std::int32_t count = 0;
    IterationConditionMetatype condition(metatype);
    for (GameObject* object = First(*m_objectManager, &condition); object;
         object = m_objectManager->GetNext(&condition, object, true))
        if (object->IsInactive() && !object->m_owner)
            ++count;
    return count;
}

// Age is the World's time minus the activation time: at time 5000, objects activated at 1200 and
// 4000 have ages 3800 and 1000, and the first is returned. The object stays active; deactivating
// it is left to the caller.
GameObject* World::FindOldestObject(IterationCondition* condition, bool includeNeverActivated)
{
    if (!m_objectManager)
        return nullptr;
    GameObject* oldest = nullptr;
    std::int32_t longest = 0;
    for (GameObject* object = First(*m_objectManager, condition); object;
         object = m_objectManager->GetNext(condition, object, true)) {
        // An activation time of 0: never activated.
        if (object->IsInactive() || (!includeNeverActivated && object->m_activationTime == 0))
            continue;
        const std::int32_t since = m_time - object->m_activationTime;
        // The first candidate is accepted whatever its age, so an object activated in this very
        // moment, with age 0, can still be the answer. Equal ages keep the earlier one.
        if (!oldest || since > longest) {
            oldest = object;
            longest = since;
        }
    }
    return oldest;
}

GameObject* World::GetOldestObjectOfMetatype(std::int32_t metatype, bool includeNeverActivated)
{
    IterationConditionMetatype condition(metatype);
    return FindOldestObject(&condition, includeNeverActivated);
}

// The count comes first because GetFreeObjectOfMetatype would otherwise take over an active object
// by its own order, time stamps before all else. Here the activation time decides instead, and
// objects that were never activated are left alone.
GameObject* World::TakeFreeOrOldestObject(std::int32_t metatype)
{
    if (CountFreeObjects(metatype) > 0)
        return GetFreeObjectOfMetatype(metatype);
    GameObject* oldest = GetOldestObjectOfMetatype(metatype, false);
    if (oldest)
        oldest->Deactivate(0);
    return oldest;
}

GameObject* World::FindOldestObjectOfMetatypes(std::int32_t metatypeA, std::int32_t metatypeB,
                                               bool includeNeverActivated)
{
    const std::int32_t metatypes[] = {metatypeA, metatypeB};
    IterationConditionMetatypes condition(metatypes, 2);
    return FindOldestObject(&condition, includeNeverActivated);
}

// Slave metatypes follow one another from m_slaveMetatype: with a base of 100, index 2 asks for
// metatype 102.
GameObject* World::GetFreeSlave(std::int32_t index)
{
    return GetFreeObjectOfMetatype(m_slaveMetatype + index);
}

// Returns the first object of the outfit's metatype whether it is active, owned or neither, and
// changes nothing about it. GetFreeSlave uses the same numbering but looks for a free object.
GameObject* World::GetMultiplayerCharacter(std::int32_t outfit)
{
    if (!m_objectManager || m_slaveMetatype < 0 || outfit < 0 || outfit >= WorldSynchronizer::kOutfitCount)
        return nullptr;
    IterationConditionMetatype condition(m_slaveMetatype + outfit);
    return First(*m_objectManager, &condition);
}

void World::DeactivateWeaponRacks()
{
    if (!m_objectManager)
        return;
    // The next pointer is read after Deactivate, so this walk relies on a deactivated object
    // staying linked in the list.
    for (GameObject* object = m_objectManager->GetHead(); object; object = object->m_next)
        if (object->m_type == GameObject::kTypeWeaponRack || object->m_type == GameObject::kTypeWeaponRackAlt)
            object->Deactivate(0);
}

// Returns the active object farthest behind the camera plane, or null when none lies behind it or
// there is no camera yet. The object is not deactivated.
GameObject* World::FindFarthestBehindCamera(IterationCondition* condition)
{
    const zanith::scene::SViewFrustum* frustum = m_sceneManager ? m_sceneManager->GetActiveCameraFrustum() : nullptr;
    if (!frustum || !m_objectManager)
        return nullptr;
    // The far plane's normal points out of the view volume: the view direction.
    const zanith::core::vector3df& view = frustum->planes[zanith::scene::SViewFrustum::VF_FAR_PLANE].Normal;
    const zanith::core::vector3df& camera = frustum->cameraPosition;
    GameObject* farthest = nullptr;
    float best = -1.0f;
    for (GameObject* object = First(*m_objectManager, condition); object;
         object = m_objectManager->GetNext(condition, object, true)) {
        if (object->IsInactive())
            continue;
        // A negative dot product with the view direction means behind. With the camera at the
        // origin looking along +Z, (0,0,-5) scores 25 and (3,0,-6) scores 45 and wins, while
        // (0,0,50) is rejected. Squared lengths give the same order as real distances.
        const zanith::core::vector3df toObject = object->m_position - camera;
        const float distance = toObject.getLengthSQ();
        if (view.dotProduct(toObject) < 0.0f && distance > best) {
            best = distance;
            farthest = object;
        }
    }
    return farthest;
}

GameObject* World::FindFarthestBehindCameraOfMetatype(std::int32_t metatype)
{
    IterationConditionMetatype condition(metatype);
    return FindFarthestBehindCamera(&condition);
}

GameObject* World::FindFarthestBehindCameraOfMetatypes(std::int32_t metatypeA, std::int32_t metatypeB)
{
    const std::int32_t metatypes[] = {metatypeA, metatypeB};
    IterationConditionMetatypes condition(metatypes, 2);
    return FindFarthestBehindCamera(&condition);
}

namespace {

// Each entry's metatype into the table with a count of at least 1.
void AddMultiplayerPools(World::PoolTable& table)
{
    ResStream file(World::kMultiplayerPoolResource);
    if (!file.IsOpen()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the pool list (resource %d) could not be opened\n",
                      World::kMultiplayerPoolResource);
        return;
    }
    RecordReader in(&file);
    Structs::PoolEntryM_* entries = nullptr;
    std::int32_t count = 0;
    Structs::ReadRecordList(in, 8, entries, count);
    if (in.IsBad())
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the pool list (resource %d) is refused: %s\n",
                      World::kMultiplayerPoolResource, in.GetError());
    for (std::int32_t e = 0; e < count; ++e)
        table.Add(1, entries[e].metatype);
    Structs::DeleteRecordList(entries);
}

} // namespace

// A multiplayer level takes its pools from the pool resource alone; otherwise the objects
// themselves name the metatypes they will need.
void World::CollectSpawnMetatypes(PoolTable& table)
{
    if (m_isMultiplayer) {
        AddMultiplayerPools(table);
        return;
    }
    if (!m_objectManager)
        return;
    for (GameObject* object = m_objectManager->GetHead(); object; object = object->m_next)
        if (object->m_runtimeFlags & GameObject::kRuntimeSpawnMetatypesPending) {
            object->CollectSpawnMetatypes(table.pairs, table.count);
            // Clearing the flag makes each object contribute once, so a later call adds only
            // objects flagged since then.
            object->m_runtimeFlags &= ~GameObject::kRuntimeSpawnMetatypesPending;
        }
}

void World::CreatePoolObjects(const PoolTable& table)
{
    if (!m_objectManager)
        return;
    // The count is capped at the table's capacity, which keeps the loop inside the pairs array.
    const std::int32_t pairs = table.count < PoolTable::kMaxPairs ? table.count : PoolTable::kMaxPairs;
    // Each pair is an amount followed by a metatype: {3, 250} creates three objects of metatype
    // 250, and an amount of 0 creates none.
    for (std::int32_t i = 0; i < pairs; ++i)
        for (std::int32_t n = 0; n < table.pairs[i][0]; ++n)
            m_objectManager->CreatePooledObject(table.pairs[i][1]);
}

void World::ClearPoolConditions()
{
    if (!m_objectManager)
        return;
    // The map owns its conditions. Their caches in the object manager go with them, and until
    // conditions are registered again GetFreeObjectOfMetatype falls back to temporary ones.
    for (auto& entry : m_poolConditions)
        delete entry.second;
    m_poolConditions.clear();
    m_objectManager->ClearCaches();
}
