/*
 * Moves pooled objects through two small tables: ReserveObject claims a free object into
 * m_pending, Update hands it to Spawn once the delay, wave and budget checks pass, and
 * OnObjectGone takes it out of m_alive. Events flip a toggle in Update, and the toggle and view
 * test together decide whether the point is registered with the character manager. Leaving that
 * state, by Unregister, Finish, Reset or Deactivate, gives back whatever is still pending. Spawn
 * and OnObjectGone also keep the manager's alive count, while Init, Finish and OnObjectGone keep
 * the group's count of working points.
 */
#include "weapons/SpawnPoint.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "objects/AnimationList.h"
#include "objects/CoverZone.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionMetatypes.h"
#include "random/GameRandom.h"
#include "records/SpawnPoint.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "weapons/SpawnGroup.h"
#include "world/World.h"

namespace {


// CollectSpawnMetatypes lets points that share a metatype add up to this many pooled objects, even
// if each point's own limit is lower.
constexpr std::int32_t kMinPoolCap = 5;
constexpr float kSpawnPointHalfPi = 1.5707963267948966f;

std::vector<std::int32_t> CopyWords(const Structs::WordArray& array)
{
    // A null array, or a zero or negative count, gives an empty list, so callers test only for
    // empty.
    if (!array.data || array.count <= 0)
        return {};
    return std::vector<std::int32_t>(array.data, array.data + array.count);
}

// Null, objects that are not characters and characters at zero health all give false, so callers
// can pass any object.
bool IsLivingEnemy(GameObject* object)
{
    Character* character = object ? object->AsCharacter() : nullptr;
    return character && character->health > 0.0f && object->IsLivingEnemyCharacter();
}

CharacterManager* ManagerOf(World* world) { return world ? world->m_characterManager : nullptr; }

} // namespace

SpawnPoint::SpawnPoint(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world)
{
    // The cast gives null for a record of another kind, and ReadRecord then leaves the defaults
    // from the class in place.
    ReadRecord(dynamic_cast<const Structs::SpawnPoint*>(record));
}

SpawnPoint::~SpawnPoint() = default;

GameObject* SpawnPoint::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new SpawnPoint(type, record, owner, world);
}

void SpawnPoint::RegisterKind() { GameObjectManager::RegisterKind(kTypeSpawnPoint, &SpawnPoint::Create); }

// Lists and names are copied, and a null name becomes an empty string, which the rest of the code
// reads as not given.
void SpawnPoint::ReadRecord(const Structs::SpawnPoint* record)
{
    if (!record)
        return;
    m_alertLevel = record->Word(kRecordAlertLevel);
    m_awarenessRange = record->Word(kRecordAwarenessRange);
    m_grenadeCounts = CopyWords(record->list4);
    m_groupName = record->linkedObjectName ? record->linkedObjectName : "";
    m_slowMotionKill = record->Word(kRecordSlowMotionKill);
    m_alertRange = record->Word(kRecordAlertRange);
    m_maxAlive = record->Word(kRecordMaxAlive);
    m_totalLimit = record->Word(kRecordTotalLimit);
    m_waveSize = record->Word(kRecordWaveSize);
    m_onlyInPlayerView = record->Word(kRecordOnlyInPlayerView);
    m_delayMax = record->Word(kRecordDelayMax);
    m_delayMin = record->Word(kRecordDelayMin);
    m_firstDelay = record->Word(kRecordFirstDelay);
    m_characterFlagsOverride = record->Word(kRecordCharacterFlagsOverride);
    m_spawnAnimationName = record->automatonProfileOverride ? record->automatonProfileOverride : "";
    m_objectFlagsOverride = record->Word(kRecordObjectFlagsOverride);
    m_metatypes = CopyWords(record->list20);
    m_waitForClear = record->Word(kRecordWaitForClear);
    m_targetName = record->name23 ? record->name23 : "";
    m_weaponId = record->Word(kRecordWeaponId);
    // The pending and alive tables hold eight objects each.
    if (m_maxAlive > kMaxObjects) {
        AKLogger::Log(AKLP_GENERAL, 2, "WARNING: %s allows %d objects alive; %d are used\n", GetName() ? GetName() : "",
                      m_maxAlive, kMaxObjects);
        // ReserveObject holds pending plus alive below m_maxAlive, so this clamp is what keeps
        // both tables within their eight slots.
        m_maxAlive = kMaxObjects;
    }
}

void SpawnPoint::Load(DataStream* stream)
{
    GameObject::Load(stream);
    NewDelay();
}

// A first delay of 0 is a real value and means no wait; a negative one falls through to the draw.
// With bounds 1000 and 3000 the later waits are drawn between those two, and without a positive
// maximum the wait is 0.
void SpawnPoint::NewDelay()
{
    if (m_firstDelayPending && m_firstDelay >= 0) {
        m_spawnDelay = m_firstDelay;
        m_firstDelayPending = false;
    } else if (m_delayMax > 0) {
        m_spawnDelay = GameRandom::Range(m_delayMin, m_delayMax);
    } else {
        m_spawnDelay = 0;
    }
}

void SpawnPoint::ResolveModelName()
{
    if (m_spawnAnimationName.empty() || m_metatypes.empty() || !m_world)
        return;
    // Only the first metatype supplies the model. If none of its objects is free, m_spawnAnimation
    // stays at -1.
    GameObject* sample = PeekFreeObject(m_metatypes[0]);
    if (!sample || !sample->m_sceneObject)
        return;
    // Every animation beginning with the name is prepared on the sample's
    // model; the one named exactly, behind the model's automaton name, is
    // the spawn animation.
    AnimationList prepared;
    prepared.Load((m_spawnAnimationName + "*").c_str(), sample);
    // The lookup name is built in lower case: a prefix "Ab_" and a name "Run" give "ab_run_bsdb".
    std::string name = std::string(sample->GetAnimationPrefix()) + m_spawnAnimationName + "_bsdb";
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::int32_t resource = FileManager::s_mgr ? FileManager::s_mgr->FindFile(name.c_str()) : -1;
    if (resource >= 0)
        m_spawnAnimation = sample->m_sceneObject->GetAnimationIndex(resource, 0);
}

// Being inactive is not enough: an object reserved by another point is inactive too but already
// has an owner, so the owner test keeps it out.
GameObject* SpawnPoint::PeekFreeObject(std::int32_t metatype) const
{
    if (!m_world || !m_world->m_objectManager)
        return nullptr;
    for (GameObject* object = m_world->m_objectManager->GetHead(); object; object = object->m_next)
        if (object->m_metatype == metatype && object->IsInactive() && !object->m_owner)
            return object;
    return nullptr;
}

void SpawnPoint::Init()
{
    GameObject::Init();
    // This is the point's one share in the group's count; Finish or the last OnObjectGone takes it
    // back.
    if (SpawnGroup* group = FindGroup())
        ++group->m_activePoints;

    // The lists are rebuilt from the links, so running Init again does not enter a zone or path
    // twice.
    m_coverZones.clear();
    m_pathObjects.clear();
    // Sorts a linked object by what it is: cover zones by type, paths and the special link by
    // metatype. Null links and other kinds are ignored. The special link is accepted only as the
    // single linked object, never from a list of several targets.
    const auto take = [this](GameObject* linked, bool single) {
        if (!linked)
            return;
        if (linked->m_type == kTypeCoverZone) {
            if (auto* zone = dynamic_cast<CoverZone*>(linked))
                m_coverZones.push_back(zone);
        } else if (linked->m_metatype == kMetatypePathA || linked->m_metatype == kMetatypePathB) {
            m_pathObjects.push_back(linked);
        } else if (single && linked->m_metatype == kMetatypeSpecialLink) {
            m_specialLink = linked;
        }
    };
    if (m_targetCount > 1) {
        for (std::int32_t i = 0; i < m_targetCount; ++i)
            take(GetTargetAt(i), false);
    } else {
        take(m_linkedObject, true);
    }

    // One living enemy among the free samples is enough to put the whole point under the enemy
    // budget. A metatype with no free object at this moment cannot contribute.
    m_spawnsEnemies = false;
    for (std::int32_t metatype : m_metatypes) {
        GameObject* sample = PeekFreeObject(metatype);
        if (sample && sample->IsCharacterOrVehicle() && IsLivingEnemy(sample)) {
            m_spawnsEnemies = true;
            break;
        }
    }
}

// Raises the pool size wanted for each metatype of the point. With m_maxAlive 3 and no total
// limit, the first point asks for 3; a second such point would make 6 but is capped at 5. A later
// point with m_maxAlive 8 lifts the cap, and the count, to 8.
void SpawnPoint::CollectSpawnMetatypes(std::int32_t (*pairs)[2], std::int32_t& pairCount)
{
    GameObject::CollectSpawnMetatypes(pairs, pairCount);
    for (std::int32_t metatype : m_metatypes) {
        std::int32_t index = -1;
        for (std::int32_t i = 0; i < pairCount; ++i)
            if (pairs[i][1] == metatype)
                index = i;
        if (index < 0) {
            if (pairCount >= World::PoolTable::kMaxPairs) {
                AKLogger::Log(AKLP_GENERAL, 2, "WARNING: %s: the pool table is full; metatype %d is left out\n",
                              GetName() ? GetName() : "", metatype);
                continue;
            }
            index = pairCount++;
            pairs[index][0] = 0;
            pairs[index][1] = metatype;
        }
        const std::int32_t count = pairs[index][0];
        std::int32_t cap = std::max(m_maxAlive, kMinPoolCap);
        // The total limit can lower the cap only while nobody else has asked for the metatype: a
        // limit of 2 with m_maxAlive 3 gives 2. Once a count exists, the cap is at least that
        // count, so an earlier point's request is not cut.
        if (count == 0 && m_totalLimit > 0)
            cap = std::min(cap, m_totalLimit);
        else
            cap = std::max(cap, count);
        pairs[index][0] = std::min(count + m_maxAlive, cap);
    }
}

void SpawnPoint::SetEnabled(GameObject* user, bool enabled)
{
    // The old flag has to be read before the base class changes it; only a switch from enabled to
    // disabled returns the reserved objects.
    if (!enabled && (m_flags & kFlagEnabled))
        ReleasePending();
    GameObject::SetEnabled(user, enabled);
}

void SpawnPoint::LeaveManager()
{
    if (CharacterManager* manager = ManagerOf(m_world))
        manager->RemoveSpawnPoint(this);
}

// Pending objects go back to the pool here, but those already placed stay in m_alive; Despawn is
// the call that removes them.
void SpawnPoint::Deactivate(std::int32_t mode)
{
    if (m_registered) {
        ReleasePending();
        LeaveManager();
    }
    m_registered = false;
    GameObject::Deactivate(mode);
}

void SpawnPoint::Reset()
{
    GameObject::Reset();
    ClearEvents();
    // Makes a finished point work again, since Update skips most of its work while m_active is
    // false and there is no mount.
    m_active = true;
    if (m_registered) {
        ReleasePending();
        LeaveManager();
    }
    m_registered = false;
    m_firstDelayPending = true;
}

// Tries the pool in widening steps: one metatype drawn at random, then any free object of the
// listed metatypes, then the oldest matching one, which is deactivated first. The last two steps
// run only when there is more than one metatype to widen to.
GameObject* SpawnPoint::ReserveObject()
{
    if (!(m_flags & kFlagEnabled) || m_pendingCount + m_aliveCount >= m_maxAlive)
        return nullptr;
    // A point without metatypes has nothing to ask the pool for.
    if (m_metatypes.empty() || !m_world)
        return nullptr;
    const std::int32_t count = static_cast<std::int32_t>(m_metatypes.size());
    GameObject* object = m_world->GetFreeObjectOfMetatype(m_metatypes[GameRandom::Next() % count]);
    if (!object && count > 1) {
        IterationConditionMetatypes any(m_metatypes.data(), count);
        object = m_world->FindFreeObject(&any);
        if (!object) {
            object = m_world->FindOldestObject(&any, true);
            if (object)
                object->Deactivate(0);
        }
    }
    if (!object) {
        AKLogger::LogGeneral("WARNING: %s couldn't find any respawnable object", GetName() ? GetName() : "");
        return nullptr;
    }
    // Ownership is what marks the object as taken: PeekFreeObject passes over owned objects, and
    // ReleasePending frees only those still owned by this point.
    object->m_owner = this;
    m_runtimeFlags |= kRuntimeIsOwner;
    if (m_pendingCount < kMaxObjects)
        m_pending[m_pendingCount++] = object;
    return object;
}

bool SpawnPoint::IsInCameraView()
{
    if (m_pendingCount > 0 || m_aliveCount > 0 || m_waveSize <= 0)
        return false;
    if (!m_world || !m_world->m_sceneManager)
        return false;
    zanith::scene::ICameraSceneNode* camera = m_world->m_sceneManager->getActiveCamera();
    if (!camera)
        return false;
    const vector3df eye = camera->getAbsolutePosition();
    const vector3df look = camera->getTarget() - eye;
    // Only the sign matters, so the look vector needs no normalising. Positive means the point
    // lies in the half space ahead of the camera; the width of the view and walls are not
    // considered.
    return (m_position - eye).dotProduct(look) > 0.0f;
}

void SpawnPoint::SetBusyMark()
{
    // With a longest delay of 5000 the mark lasts 7000. Each Spawn starts the timer again, so a
    // point that keeps spawning does not lose the mark between waves.
    m_busyTimer = m_delayMax + kBusyMargin;
    m_flags |= kFlagRoomActivator;
    if (m_world)
        m_world->RebuildRoomActivators();
}

bool SpawnPoint::IsParentBusy() const { return m_mount && (m_mount->m_flags & kFlagRoomActivator); }

void SpawnPoint::Register()
{
    if (CharacterManager* manager = ManagerOf(m_world))
        manager->AddSpawnPoint(this);
    SetBusyMark();
    m_registered = true;
}

// With registerLater set, the next Update that gets past its active check registers the point
// again without needing a new event.
void SpawnPoint::Unregister(bool registerLater)
{
    m_registerRequested = registerLater;
    m_registered = false;
    ReleasePending();
    LeaveManager();
}

void SpawnPoint::MarkBusy()
{
    if (m_room && !IsParentBusy())
        SetBusyMark();
}

// The owner is cleared only if it is still this point, so an object that has since passed to
// another owner is left alone.
void SpawnPoint::ReleasePending()
{
    for (std::int32_t i = 0; i < m_pendingCount; ++i) {
        if (m_pending[i] && m_pending[i]->m_owner == this)
            m_pending[i]->m_owner = nullptr;
        m_pending[i] = nullptr;
    }
    m_pendingCount = 0;
}

// Later entries shift down to keep the order, because Update takes slot 0 and so places objects in
// the order they were reserved.
void SpawnPoint::RemovePending(GameObject* object)
{
    for (std::int32_t i = 0; i < m_pendingCount; ++i) {
        if (m_pending[i] != object)
            continue;
        for (std::int32_t j = i + 1; j < m_pendingCount; ++j)
            m_pending[j - 1] = m_pending[j];
        m_pending[--m_pendingCount] = nullptr;
        return;
    }
}

// Order does not matter among the placed objects, so the last entry fills the gap.
void SpawnPoint::RemoveAlive(GameObject* object)
{
    for (std::int32_t i = 0; i < m_aliveCount; ++i) {
        if (m_alive[i] != object)
            continue;
        m_alive[i] = m_alive[m_aliveCount - 1];
        m_alive[--m_aliveCount] = nullptr;
        return;
    }
}

void SpawnPoint::OnObjectGone(GameObject* object)
{
    // An unchanged count means the object was not in the table. Reporting the same object twice,
    // or one that was only pending, therefore alters no counter.
    const std::int32_t before = m_aliveCount;
    RemoveAlive(object);
    if (m_aliveCount == before)
        return;
    // A finished point with objects still alive stays in the group's count until the last of them
    // goes; Finish handles the case where none is left.
    if (m_group && m_aliveCount == 0 && !m_active)
        --m_group->m_activePoints;
    if (IsLivingEnemy(object))
        if (CharacterManager* manager = ManagerOf(m_world))
            --manager->m_aliveCount;
}

// Ends the point until a Reset. Objects already placed live on, and the group is told now only if
// there are none.
void SpawnPoint::Finish()
{
    m_active = false;
    ReleasePending();
    if (m_registered) {
        LeaveManager();
        m_registered = false;
    }
    if (m_group && m_aliveCount == 0)
        --m_group->m_activePoints;
}

SpawnGroup* SpawnPoint::FindGroup()
{
    // The group is looked up once and then remembered; after a failed search the next call tries
    // again.
    if (m_group || m_groupName.empty())
        return m_group;
    GameObject* found =
        m_world && m_world->m_objectManager ? m_world->m_objectManager->FindObjectByName(m_groupName.c_str()) : nullptr;
    m_group = found && found->m_type == SpawnGroup::kTypeSpawnGroup ? dynamic_cast<SpawnGroup*>(found) : nullptr;
    if (!m_group)
        AKLogger::LogGeneral("WARNING: %s can't find %s", GetName() ? GetName() : "", m_groupName.c_str());
    return m_group;
}

float SpawnPoint::GetAwarenessRangeSquared() const
{
    if (m_awarenessRange < 0)
        return -1.0f;
    // Squared so callers can compare squared distances without a root. A range of 10 widens to 13
    // and gives about 169; the -1 for no range cannot be mistaken for a square.
    const float range = static_cast<float>(m_awarenessRange) * 1.3f;
    return range * range;
}

float SpawnPoint::GetAlertRangeSquared() const
{
    if (m_alertRange < 0)
        return -1.0f;
    const float range = static_cast<float>(m_alertRange);
    return range * range;
}

void SpawnPoint::Despawn()
{
    // A copy: deactivating a character reports it gone, which edits the table.
    GameObject* alive[kMaxObjects] = {};
    const std::int32_t count = m_aliveCount;
    for (std::int32_t i = 0; i < count; ++i)
        alive[i] = m_alive[i];
    for (std::int32_t i = 0; i < count; ++i) {
        alive[i]->Deactivate(0);
        // If Deactivate has already reported the object, this second report finds it missing and
        // changes nothing.
        OnObjectGone(alive[i]);
    }
}

bool SpawnPoint::IsInPlayerView() const
{
    GameObject* main = m_world ? m_world->m_mainCharacter : nullptr;
    // Without a main character there is no view to wait for, so the point counts as seen.
    if (!main)
        return true;
    const float dx = m_position.X - main->m_position.X;
    const float dz = m_position.Z - main->m_position.Z;
    // A quarter turn is taken off to match the rotation's zero direction: a point straight along
    // positive Z has an angle of pi/2, which becomes 0 and fits a main character with rotation 0.
    return std::fabs(main->m_rotation.Y - (std::atan2(dz, dx) - kSpawnPointHalfPi)) < kSpawnPointHalfPi;
}

// Order matters here: the flag overrides go in before the enemy test, the cover zone choice and
// the path list, which thus see the overridden words, and both words are restored afterwards.
// Paths are given only when the point has no cover zones.
void SpawnPoint::PrepareCharacter(Character* character)
{
    character->m_spawner = this;
    character->scriptLinkedObject = m_group;
    // The record's overrides hold only while the character is prepared.
    const std::uint32_t objectFlags = character->m_flags;
    const std::uint32_t characterFlags = character->characterFlags;
    if (m_objectFlagsOverride >= 0)
        character->m_flags = static_cast<std::uint32_t>(m_objectFlagsOverride);
    if (m_characterFlagsOverride >= 0)
        character->characterFlags = static_cast<std::uint32_t>(m_characterFlagsOverride);
    character->removalOrder = -1;
    if (IsLivingEnemy(character))
        character->m_flags |= kFlagRoomActivator;
    if (!m_coverZones.empty()) {
        const std::int32_t count = static_cast<std::int32_t>(m_coverZones.size());
        // A random start spreads characters over the zones while still trying each one: with three
        // zones and start 2 the order is 2, 0, 1. If none can be occupied, a random zone is
        // assigned anyway.
        const std::int32_t start = GameRandom::Next() % count;
        CoverZone* chosen = nullptr;
        for (std::int32_t i = 0; i < count && !chosen; ++i) {
            CoverZone* zone = m_coverZones[(start + i) % count];
            if (zone && zone->CanOccupy(character))
                chosen = zone;
        }
        character->coverZone = chosen ? chosen : m_coverZones[GameRandom::Next() % count];
    } else if (!m_pathObjects.empty()) {
        character->SetTargetList(m_pathObjects.data(), static_cast<std::int32_t>(m_pathObjects.size()));
    }
    // The busy bit set above stays; the rest of both words goes back.
    const std::uint32_t busy = character->m_flags & kFlagRoomActivator;
    character->m_flags = objectFlags | busy;
    character->characterFlags = characterFlags;
    if (m_specialLink)
        character->m_linkedObject = m_specialLink;
    if (!m_targetName.empty())
        character->scriptTarget = ResolveTarget(m_targetName.c_str());
    if (m_weaponId >= 0) {
        // A weapon the character does not carry gives a negative index, and the current weapon
        // stays selected.
        const std::int32_t index = character->FindWeaponIndexById(m_weaponId);
        if (index >= 0) {
            character->SelectWeapon(index);
            character->RefreshWeaponAttachment();
        }
    }
    // Types missing from a short record get no grenades.
    if (!m_grenadeCounts.empty() && m_grenadeCounts[0] >= 0)
        for (std::int32_t type = 0; type < kGrenadeTypes; ++type)
            character->SetGrenadeCount(
                type < static_cast<std::int32_t>(m_grenadeCounts.size()) ? m_grenadeCounts[type] : 0, type);
    if (m_slowMotionKill >= 0)
        character->alwaysSlowMotionKill = m_slowMotionKill != 0 ? 1 : 0;
}

// Places a reserved object, prepares it and enters it in the counts. The caller must already have
// taken it out of m_pending, or it would be counted as both pending and alive.
void SpawnPoint::Spawn(GameObject* object)
{
    static constexpr float kOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    vector3df place = m_position;
    // If the point itself is blocked, the first clear neighbour is used: from X 1000, Z 1000 the
    // first try is 800, 800. When all eight are blocked too, the object is placed on the point
    // regardless.
    if (!object->IsPositionClear(place)) {
        for (const auto& offset : kOffsets) {
            const vector3df candidate(m_position.X + offset[0] * kFallbackStep, m_position.Y,
                                      m_position.Z + offset[1] * kFallbackStep);
            if (object->IsPositionClear(candidate)) {
                place = candidate;
                break;
            }
        }
    }
    object->SetPosition(place);
    object->Reset();
    if (m_aliveCount < kMaxObjects)
        m_alive[m_aliveCount] = object;
    object->SetRotation(m_rotation);

    Character* character = object->IsCharacterOrVehicle() ? object->AsCharacter() : nullptr;
    if (character)
        PrepareCharacter(character);

    std::int32_t alert = m_alertLevel;
    // The higher level wins: a point at 0 in a group raised to 2 spawns its characters at 2.
    if (m_group && m_group->m_groupAlertLevel > alert)
        alert = m_group->m_groupAlertLevel;
    if (character && (alert >= 1 || m_forcedTarget)) {
        // A forced target comes first, then the nearest enemy; the main character is the last
        // resort and only for living enemies.
        GameObject* target = m_forcedTarget;
        if (!target)
            target = character->FindNearestEnemy(false);
        if (!target && IsLivingEnemy(character) && m_world)
            target = m_world->m_mainCharacter;
        character->target = target ? target->AsCharacter() : nullptr;
        character->SetAlertLevel(alert, false);
    }

    // The count must rise before Finish runs below. Otherwise Finish would see nothing alive and
    // drop the point from its group while this object still lives.
    if (m_aliveCount < kMaxObjects)
        ++m_aliveCount;
    ++m_spawnCount;
    m_busyTimer = m_delayMax + kBusyMargin;
    // A limit of -1 means no end. With a limit of 3 the third spawn finishes the point, and Finish
    // empties m_pending, which also stops the wave loop in Update.
    if (m_totalLimit != -1 && m_spawnCount >= m_totalLimit)
        Finish();

    if (object->IsCharacterOrVehicle() && IsLivingEnemy(object))
        if (CharacterManager* manager = ManagerOf(m_world)) {
            ++manager->m_aliveCount;
            ++manager->m_spawnedThisFrame;
        }
}

// Update stamps the tick before its active check, so even a finished point counts as updated.
bool SpawnPoint::WasUpdatedThisTick() const { return m_world && m_updateTick >= m_world->m_tickCount; }

void SpawnPoint::Update(std::int32_t dt)
{
    if (m_world)
        m_updateTick = m_world->m_tickCount;
    if (m_active || m_mount) {
        GameObject::Update(dt);

        if (m_registerRequested && !m_registered) {
            m_registerRequested = false;
            Register();
        }
        // The old values are kept so that registration is touched only on a change. A Register or
        // Unregister made elsewhere is then not undone on the next quiet tick.
        const bool toggledBefore = m_toggledOn;
        const bool viewBefore = m_inPlayerView;
        if (ConsumeEvent(0)) {
            // Event 0 from a trigger zone ends the point for good; from any other user it is a
            // plain toggle. Clearing the remaining events keeps several raised in one tick from
            // flipping the state more than once.
            if (m_user && m_user->m_type == kTypeTriggerZone) {
                Finish();
                return;
            }
            ClearEvents();
            m_toggledOn = !m_toggledOn;
        } else if (ConsumeAnyEvent()) {
            m_toggledOn = !m_toggledOn;
        }
        // The view is tested only while switched on and only if the record asks for it. Otherwise
        // the flag keeps its value, which starts as true, so the toggle alone decides.
        if (m_onlyInPlayerView && m_toggledOn)
            m_inPlayerView = IsInPlayerView();
        if (m_toggledOn != toggledBefore || m_inPlayerView != viewBefore) {
            const bool wanted = m_toggledOn && m_inPlayerView;
            if (wanted != m_registered) {
                if (wanted)
                    Register();
                else
                    Unregister(false);
            }
        }

        if (m_pendingCount > 0 && (!(m_flags & kFlagEnabled) || !m_registered))
            ReleasePending();

        // The delay and the wait for a clear field are checked once, ahead of the loop, so the new
        // delay drawn after each spawn does not split a wave.
        if (m_spawnDelay < 1 && (m_waitForClear == 0 || m_aliveCount == 0) && m_pendingCount > 0) {
            CharacterManager* manager = ManagerOf(m_world);
            const std::int32_t tries = m_pendingCount;
            for (std::int32_t i = 0; i < tries && m_pendingCount > 0; ++i) {
                // With a wave size of 3, two pending and none alive are held back. At three
                // pending, each spawn moves one to alive and the sum stays 3, so the whole wave
                // passes.
                if (m_pendingCount + m_aliveCount < m_waveSize)
                    continue;
                if (m_spawnsEnemies && manager && !manager->CanSpawn())
                    continue;
                GameObject* object = m_pending[0];
                RemovePending(object);
                Spawn(object);
                NewDelay();
            }
        }

        // A full or unregistered point does not use up its delay. With dt 33 a delay of 100 goes
        // 67, 34, 1, -32, and the spawn comes in the update after that, as the check stands above.
        if (m_registered && m_spawnDelay > 0 && m_aliveCount < m_maxAlive)
            m_spawnDelay -= dt;
    }

    // The timer runs down while the point holds its busy bit.
    if (m_room && m_busyTimer > 0 && !IsParentBusy() && (m_flags & kFlagRoomActivator)) {
        m_busyTimer -= dt;
        // The world's activators are rebuilt only on the tick the timer runs out, not on each
        // countdown step.
        if (m_busyTimer <= 0) {
            m_flags &= ~kFlagRoomActivator;
            if (m_world)
                m_world->RebuildRoomActivators();
        }
    }
}
