/*
 * Turns the movement of named objects through a volume into numbered events. Init gathers the
 * watched objects and the targets by name prefix and builds the corners. Each Update then compares
 * CanTrigger with the stored inside flag, and a difference runs OnEnter or OnLeave, which change
 * the inside count and hand a number to Signal. m_watched and m_insideFlags are parallel lists
 * whose valid length is m_watchCount. A reaction to an event can come back into this code and
 * rebuild the lists, which is why Signal and KillInside work on copies.
 */
#include "weapons/TriggerZone.h"

#include <cmath>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "level/SceneRoom.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionAnd.h"
#include "objects/IterationConditionOr.h"
#include "objects/IterationConditionPrefix.h"
#include "records/TriggerZone.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "world/World.h"

namespace {

// The first kMaxNames names of a record list (a name read as none stands
// for the empty prefix); one line when the record holds more.
std::vector<const char*> UsedNames(char** names, std::int32_t count, const char* what, const char* zone)
{
    // The result holds the record's own pointers, not copies of the text, so the record has to
    // outlive the zone. With 10 names in the record one line is logged and names 0 to 7 are kept.
    std::vector<const char*> used;
    if (!names || count <= 0)
        return used;
    if (count > TriggerZone::kMaxNames)
        AKLogger::Log(AKLP_GENERAL, 2, "Trigger zone %s has %d %s names; the first %d are used\n", zone ? zone : "",
                      static_cast<int>(count), what, static_cast<int>(TriggerZone::kMaxNames));
    for (std::int32_t i = 0; i < count && i < TriggerZone::kMaxNames; ++i)
        used.push_back(names[i] ? names[i] : "");
    return used;
}

// Pickable objects pass too, so this is only a first filter: the caller's dynamic_cast decides
// whether the object really is a TriggerZone. The pointer must not be null.
bool IsTriggerZoneKind(const GameObject* object)
{
    return object->m_type == GameObject::kTypeTriggerZone || object->m_type == GameObject::kTypePickableObject;
}

} // namespace

TriggerZone::TriggerZone(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world)
{
    m_useModelBounds = 0;
    // A missing record, or one of another kind, leaves both lists empty. The zone then has no
    // targets, but an empty trigger list makes it watch every object.
    if (const Structs::TriggerZone* zone = GetZoneRecord()) {
        m_triggerNames = UsedNames(zone->firstPrefixes, zone->firstPrefixCount, "trigger", GetName());
        m_targetNames = UsedNames(zone->secondPrefixes, zone->secondPrefixCount, "target", GetName());
    }
}

GameObject* TriggerZone::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new TriggerZone(type, record, owner, world);
}

void TriggerZone::RegisterKind() { GameObjectManager::RegisterKind(kTypeTriggerZone, &TriggerZone::Create); }

const Structs::TriggerZone* TriggerZone::GetZoneRecord() const
{
    return dynamic_cast<const Structs::TriggerZone*>(m_record);
}

// Without a zone record each field reads 0, which the callers take as a setting: shape 0, no
// facing test, no signal to targets and a fixed event of 0.
std::int32_t TriggerZone::Word(std::int32_t field) const
{
    const Structs::TriggerZone* zone = GetZoneRecord();
    return zone ? zone->Word(field) : 0;
}

// -1 and numbers above 15 select the inside count instead. With a fixed event of 5 both entering
// and leaving raise 5; with 16 the second object to enter raises 2. Negative numbers other than -1
// do pass here, and Signal later turns them into 32.
bool TriggerZone::FixedEventIsNumber() const
{
    const std::int32_t fixed = Word(kFieldFixedEvent);
    return fixed != -1 && fixed <= kMaxFixedEvent;
}

std::int32_t TriggerZone::EventOr(std::int32_t count) const
{
    return FixedEventIsNumber() ? Word(kFieldFixedEvent) : count;
}

void TriggerZone::Load(DataStream* stream)
{
    GameObject::Load(stream);
    // The constructor's 0 stands until this point. IsPointInside and DrawDebug read the shape word
    // themselves rather than this member.
    m_useModelBounds = Word(kFieldShape) != 0 ? 1 : 0;
}

void TriggerZone::Init()
{
    GameObject::Init();
    RefreshWatchList();
    if (!m_targetNames.empty())
        CollectTargets();
    BuildCorners();
}

// Corners are offsets from the position, so a moved zone needs no rebuild, while a new scale or
// yaw does. Corners 0 and 1 are the bottom edge at -Z, 2 and 3 the top edge at +Z, so four points
// carry the whole box: at scale 1 and yaw 0, corner 0 is (-50, -50, -50) and corner 3 is (50, 50,
// 50).
void TriggerZone::BuildCorners()
{
    const vector3df& s = m_scale;
    const float h = kHalfSize;
    m_corners[0] = vector3df(-h * s.X, -h * s.Y, -h * s.Z);
    m_corners[1] = vector3df(h * s.X, -h * s.Y, -h * s.Z);
    m_corners[2] = vector3df(-h * s.X, h * s.Y, h * s.Z);
    m_corners[3] = vector3df(h * s.X, h * s.Y, h * s.Z);
    TurnCorners();
}

// Turns the corners in place, so it must follow a fresh build: a second call would add the yaw
// again. The yaw is in radians; at a quarter turn an offset of X 50, Z -50 becomes X 50, Z 50.
void TriggerZone::TurnCorners()
{
    const float c = std::cos(m_rotation.Y);
    const float n = std::sin(m_rotation.Y);
    for (vector3df& corner : m_corners) {
        // Both old coordinates are kept because the new Z still needs the X that the line before
        // it overwrites.
        const float x = corner.X;
        const float z = corner.Z;
        corner.X = x * c - z * n;
        corner.Z = x * n + z * c;
    }
}

bool TriggerZone::IsPointInside(const vector3df& q)
{
    if (Word(kFieldShape) != 0) {
        zanith::core::aabbox3df box;
        GetBoundingBox(box, false);
        return q.X > box.MinEdge.X && q.X < box.MaxEdge.X && q.Y > box.MinEdge.Y && q.Y < box.MaxEdge.Y &&
               q.Z > box.MinEdge.Z && q.Z < box.MaxEdge.Z;
    }
    const vector3df& p = m_position;
    const vector3df a = p + m_corners[0];
    const vector3df b = p + m_corners[1];
    const vector3df c = p + m_corners[2];
    const vector3df d = p + m_corners[3];
    // The sign tells on which side of the line from u to v the point lies, seen from above; 0
    // means on the line.
    auto side = [&q](const vector3df& u, const vector3df& v) {
        return (q.Z - u.Z) * (v.X - u.X) - (v.Z - u.Z) * (q.X - u.X);
    };
    // A point between two parallel edges gives sides of opposite sign, so their product is not
    // positive. At the origin with scale 1, a point at X 0, Z 0 gives -5000 and 5000 for the first
    // pair and passes; at Z 60 it gives 1000 and 11000 and is out. Height is tested the same way
    // between corners 0 and 3. Only products count, so a negative scale that swaps the edges
    // changes nothing.
    return side(c, d) * side(a, b) <= 0.0f && side(b, d) * side(a, c) <= 0.0f &&
           (q.Y - (p.Y + m_corners[0].Y)) * (q.Y - (p.Y + m_corners[3].Y)) <= 0.0f;
}

bool TriggerZone::CanTrigger(GameObject* object)
{
    if (object->IsInactive() || !IsPointInside(object->GetPosition()))
        return false;
    // Compares the two yaws, not the direction from the object to the zone: with the zone at yaw
    // 0, an object at 0.5 radians passes and one at 0.6 does not. Without settings the facing test
    // still applies.
    const GameSettings* settings = GameSettings::GetInstance();
    if (Word(kFieldRequireFacing) != 0 && !(settings && settings->IsAimAssistEnabled()))
        return std::fabs(Application::GetAngleDelta(m_rotation.Y, object->GetRotation().Y)) < kFacingLimit;
    return true;
}

bool TriggerZone::IsObjectInside(const GameObject* object) const
{
    for (std::int32_t i = 0; i < m_watchCount; ++i)
        if (m_watched[i] == object)
            return m_insideFlags[i] != 0;
    // Also the answer while m_watchCount is -1, since the loop then does not run.
    return false;
}

GameObject* TriggerZone::GetWatched(std::int32_t index) const
{
    // An index in range can still give null, because UnlinkObject empties entries in place.
    return index >= 0 && index < m_watchCount ? m_watched[index] : nullptr;
}

void TriggerZone::Resize(float factor)
{
    // The centre stays fixed. A local box from 0 to 100 on an axis with factor -0.5 has its centre
    // at 50, its scaled corners fall at 75 and 25, and the rebuilt box runs from 25 to 75.
    const vector3df centre = m_localBox.getCenter();
    // A negative factor turns the box inside out; the box is rebuilt from
    // both scaled corners so that its minimum stays below its maximum.
    zanith::core::aabbox3df box;
    box.reset(centre + (m_localBox.MinEdge - centre) * factor);
    box.addInternalPoint(centre + (m_localBox.MaxEdge - centre) * factor);
    m_localBox = box;
    m_scale = vector3df(factor, factor, factor);
    BuildCorners();
}

bool TriggerZone::BeginsWithOne(GameObject* object, const std::vector<const char*>& names)
{
    for (const char* name : names) {
        IterationConditionPrefix prefix(name);
        if (prefix.Matches(object))
            return true;
    }
    return false;
}

bool TriggerZone::MatchesTriggerNames(GameObject* object) const
{
    // Agrees with FindNamed, which finds every object when there are no names. Such a zone
    // therefore searches the object list again for each object created.
    return m_triggerNames.empty() || BeginsWithOne(object, m_triggerNames);
}

bool TriggerZone::IsTarget(GameObject* object) const
{
    // The count stays 0 until CollectTargets has succeeded once, so objects created before Init do
    // not start a collection; Init finds them itself.
    return m_targetCount > 0 && BeginsWithOne(object, m_targetNames);
}

std::vector<GameObject*> TriggerZone::FindNamed(const std::vector<const char*>& names) const
{
    std::vector<GameObject*> found;
    GameObjectList* list = m_world ? m_world->m_objectManager : nullptr;
    if (!list)
        return found;
    std::vector<IterationConditionPrefix> prefixes;
    prefixes.reserve(names.size());
    for (const char* name : names)
        prefixes.emplace_back(name);
    // The conditions keep pointers into prefixes and to each other, so prefixes must not grow from
    // here on and all of them must live through both searches.
    IterationConditionOr anyName;
    for (IterationConditionPrefix& prefix : prefixes)
        anyName.Add(&prefix);
    IterationConditionAnd all;
    if (!names.empty())
        all.Add(&anyName);
    // Two passes: the first has no array and only counts, the second fills an array of that size.
    // The final resize drops slots that the second pass did not fill.
    std::int32_t count = 0;
    list->FindObjects(&all, -1, nullptr, &count, true, false);
    if (count < 1)
        return found;
    found.resize(static_cast<std::size_t>(count));
    std::int32_t filled = 0;
    list->FindObjects(&all, count, found.data(), &filled, true, false);
    found.resize(static_cast<std::size_t>(filled));
    return found;
}

void TriggerZone::RefreshWatchList()
{
    m_watchListDirty = false;
    std::vector<GameObject*> found = FindNamed(m_triggerNames);
    const auto count = static_cast<std::int32_t>(found.size());
    // Only the count is cleared and the vectors keep their old contents, so the length of
    // m_watched does not tell how many entries are valid.
    if (count < 1) {
        m_watchCount = 0;
        return;
    }
    if (count == m_watchCount)
        return;
    // The flags are worked out before the lists are replaced, because IsObjectInside looks in the
    // old ones. An object already inside keeps its flag and raises no second enter event; a new
    // one starts at 0.
    std::vector<std::uint8_t> flags(found.size(), 0);
    for (std::size_t i = 0; i < found.size(); ++i)
        flags[i] = IsObjectInside(found[i]) ? 1 : 0;
    m_watched = std::move(found);
    m_insideFlags = std::move(flags);
    m_watchCount = count;
}

void TriggerZone::CollectTargets()
{
    // An empty first name means no targets, whatever names follow it. Targets collected earlier
    // are left as they are.
    if (m_targetNames.empty() || m_targetNames[0][0] == '\0')
        return;
    m_targets = FindNamed(m_targetNames);
    // Adding the zone keeps the count above 0 even when no target exists yet, which lets IsTarget
    // recognise one created later. Signal skips this entry, having already triggered the zone.
    m_targets.push_back(this);
    m_targetCount = static_cast<std::int32_t>(m_targets.size());
}

void TriggerZone::Update(std::int32_t dt)
{
    GameObject::Update(dt);
    if (m_watchListDirty)
        RefreshWatchList();
    // A disabled zone raises neither enter nor leave events; its flags stand still until it is
    // enabled again.
    if (m_flags & kFlagEnabled) {
        for (std::int32_t i = 0; i < m_watchCount; ++i) {
            GameObject* object = m_watched[i];
            // An object also leaves without moving, by becoming inactive or, where facing is
            // required, by turning away.
            const bool now = object && CanTrigger(object);
            const bool was = m_insideFlags[i] != 0;
            // The event goes out before the flag is written: during the reactions m_insideCount is
            // already new while IsObjectInside still gives the old answer.
            if (was && !now)
                OnLeave(object);
            else if (!was && now)
                OnEnter(object);
            // OnEnter and OnLeave may rebuild the list through the events'
            // reactions; the entry is written only while it still exists.
            if (i < m_watchCount)
                m_insideFlags[i] = now ? 1 : 0;
        }
        if (m_insideCount > 0 && m_room)
            m_room->SetActive(this);
    }
    if (Application::s_debugDrawing)
        DrawDebug();
}

void TriggerZone::DrawDebug()
{
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    if (!scene)
        return;
    const std::uint32_t colour = m_insideCount < 1 ? kColourEmpty : kColourOccupied;
    if (Word(kFieldShape) != 0) {
        zanith::core::aabbox3df box;
        GetBoundingBox(box, false);
        scene->AddDebugBox(box, colour);
        return;
    }
    // Corners 0 and 1 lie at the bottom and 2 and 3 at the top, so up is added to the first pair
    // and taken from the second. The lines form the top ring and the four uprights.
    const vector3df up(0.0f, m_corners[3].Y - m_corners[0].Y, 0.0f);
    const vector3df a = m_position + m_corners[0];
    const vector3df b = m_position + m_corners[1];
    const vector3df c = m_position + m_corners[2];
    const vector3df d = m_position + m_corners[3];
    scene->AddDebugLine(a + up, b + up, colour);
    scene->AddDebugLine(b + up, d, colour);
    scene->AddDebugLine(d, c, colour);
    scene->AddDebugLine(c, a + up, colour);
    scene->AddDebugLine(a, a + up, colour);
    scene->AddDebugLine(b, b + up, colour);
    scene->AddDebugLine(c - up, c, colour);
    scene->AddDebugLine(d - up, d, colour);
}

void TriggerZone::OnEnter(GameObject* object)
{
    // Counted first, so the first object in raises 1 and the second 2. When all must be inside,
    // three watched objects raise nothing, nothing and then 1.
    m_insideCount += 1;
    const bool toTargets = Word(kFieldSignalTargets) != 0;
    if (Word(kFieldAllInside) == 0)
        Signal(object, EventOr(m_insideCount), toTargets);
    else if (m_insideCount == m_watchCount)
        Signal(object, EventOr(1), toTargets);
}

void TriggerZone::OnLeave(GameObject* object)
{
    // Counted down first, so the last object out raises 0. Going from two to one raises 1, the
    // same number as a first entry. When all must be inside, only the first to leave a full zone
    // raises 0; later ones raise nothing.
    m_insideCount -= 1;
    const bool toTargets = Word(kFieldSignalTargets) != 0;
    if (Word(kFieldAllInside) == 0)
        Signal(object, EventOr(m_insideCount), toTargets);
    else if (m_insideCount == m_watchCount - 1)
        Signal(object, EventOr(0), toTargets);
}

void TriggerZone::Signal(GameObject* object, std::int32_t event, bool toTargets)
{
    // Numbers outside 0 to 31 set no bit but still pass the user on (32 is
    // one that Trigger's byte wrap cannot turn into a bit).
    const std::int32_t bit = event >= 0 && event < 32 ? event : 32;
    // The zone reacts first, then the targets, then the object itself, so the later ones meet
    // whatever the zone's own reaction has changed.
    Trigger(object, bit, object);
    if (toTargets) {
        // A copy: an event's reaction may collect the targets again.
        const std::vector<GameObject*> targets = m_targets;
        for (GameObject* target : targets)
            if (target && target != this && !target->IsInactive())
                target->Trigger(object, bit, this);
    }
    if (Word(kFieldSignalEnterer) != 0 && object)
        object->Trigger(this, bit, this);
}

void TriggerZone::OnObjectCreated(GameObject* object)
{
    if (!object)
        return;
    if (MatchesTriggerNames(object))
        RefreshWatchList();
    if (IsTarget(object))
        CollectTargets();
}

void TriggerZone::UnlinkObject(GameObject* object)
{
    GameObject::UnlinkObject(object);
    if (!object)
        return;
    if (MatchesTriggerNames(object)) {
        for (std::int32_t i = 0; i < m_watchCount; ++i) {
            if (m_watched[i] != object || !m_insideFlags[i])
                continue;
            // Cleared before OnLeave, unlike in Update, so that reactions already see the object
            // as outside and the leave is not counted twice.
            m_insideFlags[i] = 0;
            OnLeave(object);
        }
        // The object is still in the object list while it is unlinked: the
        // rebuilt list must not keep a pointer to it.
        for (std::int32_t i = 0; i < m_watchCount; ++i)
            if (m_watched[i] == object)
                m_watched[i] = nullptr;
        RefreshWatchList();
    }
    if (IsTarget(object)) {
        for (GameObject*& target : m_targets)
            if (target == object)
                target = nullptr;
        CollectTargets();
    }
}

void TriggerZone::Deactivate(std::int32_t mode)
{
    // Has to come before the lists are cleared, since the marks are found through m_watched.
    if (m_metatype == kMetatypeSensorZone && m_ownerMP && m_ownerMP->IsPlayer())
        ClearSensorMarks();
    GameObject::Deactivate(mode);
    m_watchListDirty = true;
    // -1 never equals a found count, so the next refresh cannot take the old list for current. No
    // leave events are raised here, and the inside count is left for Reset to zero.
    m_watchCount = -1;
    m_watched.clear();
    m_insideFlags.clear();
}

void TriggerZone::Reset()
{
    GameObject::Reset();
    m_insideCount = 0;
    // No leave events are raised. An object still inside counts as new at the next update of an
    // enabled zone and raises its enter event again.
    std::fill(m_insideFlags.begin(), m_insideFlags.end(), 0);
}

void TriggerZone::KillInside(std::int32_t mode)
{
    if (mode < 0 || mode > 2)
        return;
    // Copied: a death may rebuild the watch list.
    const std::vector<GameObject*> watched = m_watched;
    const std::vector<std::uint8_t> flags = m_insideFlags;
    for (std::size_t i = 0; i < watched.size(); ++i) {
        GameObject* object = watched[i];
        if (!object || !flags[i] || !object->IsCharacterOrVehicle() || object->IsInactive())
            continue;
        if ((mode == 1 && !object->IsLivingEnemyCharacter()) || (mode == 2 && !object->IsLivingAllyCharacter()))
            continue;
        if (Character* character = object->AsCharacter())
            character->Kill(this, false);
    }
}

void TriggerZone::StunInside()
{
    // Goes by the flags of the last update, so an object that came in since then is not stunned.
    for (std::size_t i = 0; i < m_watched.size(); ++i) {
        GameObject* object = m_watched[i];
        if (!object || !m_insideFlags[i] || !object->IsCharacterOrVehicle())
            continue;
        if (Character* character = object->AsCharacter())
            character->StartStunFromZone(kZoneStunMs);
    }
}

void TriggerZone::ClearSensorMarks()
{
    // Covers every watched character, not only those inside, because one that has gone out can
    // still carry a mark.
    for (std::int32_t i = 0; i < m_watchCount; ++i)
        if (Character* character = m_watched[i] ? m_watched[i]->AsCharacter() : nullptr)
            character->sensorMark = 0;
}

void TriggerZone::SetSensorMarks(TriggerZone* zone, bool first)
{
    GameObject* sensor = zone->GetLinkedObject();
    const bool sensorAlive = sensor && sensor->IsAlive();
    for (std::int32_t i = 0; i < zone->m_watchCount; ++i) {
        Character* character = zone->m_watched[i] ? zone->m_watched[i]->AsCharacter() : nullptr;
        if (!character)
            continue;
        // The first zone of a pass writes the mark of every watched character, while later zones
        // touch only the characters inside them. A character inside the first zone alone thus
        // keeps what that zone wrote.
        const bool inside = zone->m_insideFlags[i] != 0;
        if (sensorAlive) {
            if (first || inside)
                character->sensorMark = 0;
        } else if (first) {
            character->sensorMark = inside ? 1 : 0;
        } else if (inside) {
            character->sensorMark = 1;
        }
    }
}

void TriggerZone::UpdateSensors()
{
    if (m_metatype != kMetatypeSensorZone) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "K(SA_Script, UpdateSensors) - Can be used only on a SensorZoneMP");
        return;
    }
    GameObject* sensor = GetLinkedObject();
    if (!sensor || !sensor->IsCharacterOrVehicle() || sensor->m_metatype != kMetatypeSensor) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "K(SA_Script, UpdateSensors) - SensorZoneMP should always have a SensorMP (character) owner");
        return;
    }
    GameObject* owner = sensor->m_ownerMP;
    if (!owner || !owner->IsCharacterOrVehicle()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2,
                      "K(SA_Script, UpdateSensors) - SensorZoneMP doesn't have a ownerMP, it can happen when the "
                      "character is dead, we update sensors one last time.");
        owner = nullptr;
    }
    Character* ownerCharacter = owner ? owner->AsCharacter() : nullptr;
    // -2 stands for a missing owner and lets every zone through the test below, so that its marks
    // get cleared. -1 is a team value that matches only when the owner is the main character.
    const std::int32_t team = ownerCharacter ? ownerCharacter->GetTeam() : -2;
    GameObject* main = m_world ? m_world->m_mainCharacter : nullptr;
    Character* mainCharacter = main ? main->AsCharacter() : nullptr;
    if (!mainCharacter) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "K(SA_Script, UpdateSensors) - Main character doesn't exist");
        return;
    }
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer)
        return;
    const Character* sensorCharacter = sensor->AsCharacter();
    bool first = true;
    for (std::int32_t i = 0; i < synchronizer->GetSensorZoneCount(); ++i) {
        GameObject* entry = synchronizer->GetSensorZone(i);
        if (!entry) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "K(SA_Script, UpdateSensors) - Sensor zone %i doesn't exist",
                          static_cast<int>(i));
            continue;
        }
        auto* zone = IsTriggerZoneKind(entry) ? dynamic_cast<TriggerZone*>(entry) : nullptr;
        if (!zone) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "K(SA_Script, UpdateSensors) - Sensor zone %i is not a trigger zone",
                          static_cast<int>(i));
            continue;
        }
        const bool seen =
            team == -2 || (owner == main && team == -1) || (team != -1 && mainCharacter->GetTeam() == team);
        if (!seen)
            continue;
        const bool sensorDown = !owner || !sensorCharacter || sensorCharacter->health <= 0.0f ||
                                sensor->IsInactive() || !(sensor->m_flags & kFlagEnabled) || entry->IsInactive();
        // first stays true until a working zone has written marks. If zone 0 is inactive, 1 active
        // and 2 inactive, 0 clears its marks, 1 writes as the first, and 2 leaves them alone.
        if (sensorDown) {
            if (first)
                zone->ClearSensorMarks();
        } else {
            SetSensorMarks(zone, first);
            first = false;
        }
    }
}

void TriggerZone::ExecuteScriptAction(std::int32_t action, std::int32_t argument)
{
    const Structs::TriggerZone* record = GetZoneRecord();
    // Stays 0 without a record or item data, so the loops below never reach through a null
    // pointer.
    const std::int32_t icons = record && record->hudItems.data ? record->hudItems.count : 0;
    switch (action) {
    case kActionShowActionIcons:
        if (Hud* hud = Gameplay::CurrentHud())
            for (std::int32_t i = 0; i < icons; ++i)
                hud->ShowActionButton(record->hudItems.data[i], i);
        return;
    case kActionHideActionIcons:
        if (Hud* hud = Gameplay::CurrentHud())
            for (std::int32_t i = 0; i < icons; ++i)
                hud->HideActionButton(i);
        return;
    // Differs from the next action for values that are not numbers: a fixed event of 20 signals 0
    // here but 20 there, and -1 signals 0 here but becomes 32 there. Both reach the targets
    // whatever the record's target flag says.
    case kActionSignalZoneEvent: Signal(this, FixedEventIsNumber() ? Word(kFieldFixedEvent) : 0, true); return;
    case kActionSignalFixedEvent: Signal(this, Word(kFieldFixedEvent), true); return;
    case kActionUpdateSensors: UpdateSensors(); return;
    case kActionStunInside: StunInside(); return;
    case kActionAttachUserToLinked:
        if (m_user && m_linkedObject)
            m_user->SetMount(m_linkedObject, 0);
        return;
    case kActionDetachUser:
        if (m_user)
            m_user->SetMount(nullptr, 0);
        return;
    case kActionAttachUserToZone:
        if (m_user)
            m_user->SetMount(this, 0);
        return;
    case kActionDetachUserAndFindFloor:
        if (m_user) {
            m_user->SetMount(nullptr, 0);
            m_user->RefreshNavNode(false);
        }
        return;
    case kActionKillInside: KillInside(argument); return;
    default: break;
    }
    // The eight actions run in step with the events: 339 signals 0, 342 signals 3 and 346 signals
    // 7, with the zone itself as the user.
    if (action >= kActionSignalEvent0 && action <= kActionSignalEvent7) {
        Signal(this, action - kActionSignalEvent0, true);
        return;
    }
    GameObject::ExecuteScriptAction(action, argument);
}
