#pragma once

#include <cstdint>
#include <vector>

#include "objects/GameObject.h"

class DataStream;

namespace Structs {
class TriggerZone;
}

// An invisible volume of a level (type 1). Every update it tests which of
// its watched objects (those whose names begin with one of its trigger
// names) are inside; an object coming in or going out changes the inside
// count and raises a numbered event on the zone and, as the record asks, on
// its targets and on the object that moved. Multiplayer sensor zones mark
// the characters inside them for the radar. Main thread only.
class TriggerZone : public GameObject
{
public:
    // Lists of trigger and target names longer than this use their first
    // entries only.
    static constexpr std::int32_t kMaxNames = 8;
    // Events above this number are not numbers: the inside count is used.
    static constexpr std::int32_t kMaxFixedEvent = 15;
    static constexpr std::int32_t kMetatypeSensor = 2219;
    static constexpr std::int32_t kMetatypeSensorZone = 2220;
    static constexpr std::uint32_t kColourEmpty = 0xFF0000FF;
    static constexpr std::uint32_t kColourOccupied = 0xFF00FF00;
    // Facing the zone means within 30 degrees of its yaw.
    static constexpr float kFacingLimit = 0.5235988f;
    // The zone's cube at scale 1 reaches this far from its position.
    static constexpr float kHalfSize = 50.0f;
    // How long a stun from a zone lasts.
    static constexpr std::int32_t kZoneStunMs = 1000;

    // Record words (by field number) the zone reads.
    enum Field : std::int32_t
    {
        kFieldShape = 6,
        kFieldRequireFacing = 7,
        kFieldSignalTargets = 8,
        kFieldFixedEvent = 9,
        kFieldSignalEnterer = 10,
        kFieldAllInside = 11,
    };

    enum ScriptAction : std::int32_t
    {
        kActionShowActionIcons = 189,
        kActionHideActionIcons = 190,
        kActionSignalZoneEvent = 338,
        kActionSignalEvent0 = 339,
        kActionSignalEvent7 = 346,
        kActionSignalFixedEvent = 374,
        kActionUpdateSensors = 387,
        kActionStunInside = 388,
        kActionAttachUserToLinked = 404,
        kActionDetachUser = 405,
        kActionAttachUserToZone = 406,
        kActionDetachUserAndFindFloor = 407,
        kActionKillInside = 409,
    };

    TriggerZone(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds zones of type 1.
    static void RegisterKind();

    void Load(DataStream* stream) override;
    void Init() override;
    void OnObjectCreated(GameObject* object) override;
    void UnlinkObject(GameObject* object) override;
    void Update(std::int32_t dt) override;
    void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override;
    void Deactivate(std::int32_t mode) override;
    void Reset() override;

    virtual void OnEnter(GameObject* object);
    virtual void OnLeave(GameObject* object);
    // Raises event on the zone (user and instigator the object), then, with
    // toTargets, on every enabled target but the zone (instigator the zone),
    // then, with the record's enterer flag, on the object itself.
    virtual void Signal(GameObject* object, std::int32_t event, bool toTargets);

    // Shape 0: the oriented box of the corners, boundary included; other
    // shapes: strictly inside the world bounding box.
    bool IsPointInside(const vector3df& point);
    // Whether the object counts as inside now: enabled, its position inside
    // and, when the record asks and aim assist is off, facing the zone's way.
    bool CanTrigger(GameObject* object);
    // The inside flag of the last update; false for an object not watched.
    bool IsObjectInside(const GameObject* object) const;
    std::int32_t GetInsideCount() const { return m_insideCount; }
    // Scales the local box about its centre (calls compound) and sets the
    // scale to the factor, then rebuilds the corners.
    void Resize(float factor);

    bool HasTriggerNames() const { return !m_triggerNames.empty(); }
    bool MatchesTriggerNames(GameObject* object) const;
    bool HasTargets() const { return m_targetCount > 0; }
    bool IsTarget(GameObject* object) const;
    // Rebuilds the watch list from the object list: the same count keeps the
    // members; a new list carries over each object's inside flag.
    void RefreshWatchList();
    // The objects named by the target names, then the zone itself.
    void CollectTargets();
    void BuildCorners();
    // Kills the watched characters and vehicles inside: mode 0 all, 1 living
    // enemies, 2 living allies; the zone as killer, a scripted death.
    void KillInside(std::int32_t mode);
    // Stuns every character or vehicle inside for a second.
    void StunInside();
    // The radar marks of the watched characters of zone (first: the first
    // zone of this pass), and their clearing.
    static void SetSensorMarks(TriggerZone* zone, bool first);
    void ClearSensorMarks();

    std::int32_t GetWatchCount() const { return m_watchCount; }
    GameObject* GetWatched(std::int32_t index) const;
    const std::vector<GameObject*>& GetTargets() const { return m_targets; }
    const vector3df& GetCorner(std::int32_t index) const { return m_corners[index & 3]; }

    vector3df m_corners[4];
    // -1 forces a rebuild; the entries of m_watched and m_insideFlags.
    std::int32_t m_watchCount = 0;
    std::vector<GameObject*> m_watched;
    std::vector<std::uint8_t> m_insideFlags;
    std::int32_t m_insideCount = 0;
    std::int32_t m_targetCount = 0;
    std::vector<GameObject*> m_targets;
    bool m_watchListDirty = false;

protected:
    // Turns the corners' horizontal coordinates by the zone's yaw.
    void TurnCorners();

private:
    const Structs::TriggerZone* GetZoneRecord() const;
    std::int32_t Word(std::int32_t field) const;
    // The event that enter and leave raise: the fixed one, or count when it
    // is not a number.
    std::int32_t EventOr(std::int32_t count) const;
    bool FixedEventIsNumber() const;
    // The objects of the object list (disabled ones included) whose names
    // begin with one of names (every object without names).
    std::vector<GameObject*> FindNamed(const std::vector<const char*>& names) const;
    static bool BeginsWithOne(GameObject* object, const std::vector<const char*>& names);
    void UpdateSensors();
    void DrawDebug();

    std::vector<const char*> m_triggerNames;
    std::vector<const char*> m_targetNames;
};
