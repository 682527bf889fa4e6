#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/GameObject.h"

class CoverZone;
class DataStream;
class SpawnGroup;

namespace Structs {
class SpawnPoint;
}

// A placed object that brings pooled objects (soldiers, vehicles, others)
// into the level (type 6). The character manager reserves free objects of
// the point's metatypes for it while it is registered; its update places
// them, a wave at a time, at or near itself and prepares them (team word,
// alert, target, weapon, grenades, cover zone, path), and it keeps them
// until they are gone. Events switch it on and off; it finishes for good
// (until a reset) by script, by a trigger zone or when its total is spent.
// Main thread only.
class SpawnPoint : public GameObject
{
public:
    static constexpr std::int32_t kTypeSpawnPoint = 6;
    // The pending and alive tables; a record's limit above this is clamped.
    static constexpr std::int32_t kMaxObjects = 8;
    static constexpr std::int32_t kGrenadeTypes = 10;
    // Path objects and the special link, by metatype.
    static constexpr std::int32_t kMetatypePathA = 2557;
    static constexpr std::int32_t kMetatypePathB = 2559;
    static constexpr std::int32_t kMetatypeSpecialLink = 1658;
    // Time the point stays in the world's busy list beyond its longest delay.
    static constexpr std::int32_t kBusyMargin = 2000;
    // The distance of the eight fallback places around a blocked point.
    static constexpr float kFallbackStep = 200.0f;
    // The record's word fields by number.
    enum RecordWord : std::int32_t
    {
        kRecordAlertLevel = 1,
        kRecordAwarenessRange = 2,
        kRecordSlowMotionKill = 7,
        kRecordAlertRange = 9,
        kRecordMaxAlive = 10,
        kRecordTotalLimit = 11,
        kRecordWaveSize = 12,
        kRecordOnlyInPlayerView = 13,
        kRecordDelayMax = 14,
        kRecordDelayMin = 15,
        kRecordFirstDelay = 16,
        kRecordCharacterFlagsOverride = 17,
        kRecordObjectFlagsOverride = 19,
        kRecordWaitForClear = 22,
        kRecordWeaponId = 24,
    };

    SpawnPoint(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    ~SpawnPoint() override;
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds spawn points of type 6.
    static void RegisterKind();

    void Load(DataStream* stream) override;
    void ResolveModelName() override;
    void Init() override;
    void CollectSpawnMetatypes(std::int32_t (*pairs)[2], std::int32_t& pairCount) override;
    void SetEnabled(GameObject* user, bool enabled) override;
    void Update(std::int32_t dt) override;
    void Deactivate(std::int32_t mode) override;
    void Reset() override;

    // A free (or given up) object of the point's metatypes, now owned by the
    // point and pending; null when the point is disabled, full, has no
    // metatypes or the pool has nothing.
    GameObject* ReserveObject();
    // The time before the next wave: the first delay once after load or
    // reset, else a draw between the record's bounds (0 without a maximum).
    void NewDelay();
    // Nothing pending or alive, waves to give, and the point in front of the
    // active camera.
    bool IsInCameraView();
    void Register();
    void Unregister(bool registerLater);
    // Called when an event is raised on the point: a point in a room whose
    // parent is not busy itself goes into the world's busy list.
    void MarkBusy();
    void ReleasePending();
    void RemovePending(GameObject* object);
    void OnObjectGone(GameObject* object);
    void Finish();
    SpawnGroup* FindGroup();
    // -1 when the record gives no range.
    float GetAwarenessRangeSquared() const;
    float GetAlertRangeSquared() const;
    // Takes back what the point placed: each alive object is deactivated.
    void Despawn();
    bool HasSpawnedObjects() const { return m_aliveCount > 0; }

    // How the character manager paces the point: a point that spawns
    // enemies shares the enemy budget; one whose waves hold more than one
    // object is taken only when the rest of its limit fits, and spawns up to
    // a wave at once.
    bool IsBudgetManaged() const { return m_spawnsEnemies; }
    bool SpawnsGroups() const { return m_waveSize > 1; }
    std::int32_t GetRecordTotal() const { return m_maxAlive; }
    std::int32_t GetGroupSize() const { return m_waveSize; }
    // The point's update ran during the world's current tick.
    bool WasUpdatedThisTick() const;

    // The record's values as the point uses them (maxAlive clamped to 8).
    std::int32_t m_alertLevel = 0;
    std::int32_t m_awarenessRange = -1;
    std::vector<std::int32_t> m_grenadeCounts;
    std::string m_groupName;
    std::int32_t m_slowMotionKill = -1;
    std::int32_t m_alertRange = -1;
    std::int32_t m_maxAlive = 0;
    std::int32_t m_totalLimit = -1;
    std::int32_t m_waveSize = 0;
    std::int32_t m_onlyInPlayerView = 0;
    std::int32_t m_delayMax = 0;
    std::int32_t m_delayMin = 0;
    std::int32_t m_firstDelay = -1;
    std::int32_t m_characterFlagsOverride = -1;
    std::string m_spawnAnimationName;
    std::int32_t m_objectFlagsOverride = -1;
    std::vector<std::int32_t> m_metatypes;
    std::int32_t m_waitForClear = 0;
    std::string m_targetName;
    std::int32_t m_weaponId = -1;

    // Run-time state.
    std::int32_t m_spawnCount = 0;
    bool m_active = true;
    SpawnGroup* m_group = nullptr;
    std::int32_t m_pendingCount = 0;
    GameObject* m_pending[kMaxObjects] = {};
    std::int32_t m_aliveCount = 0;
    GameObject* m_alive[kMaxObjects] = {};
    std::int32_t m_spawnDelay = 0;
    bool m_firstDelayPending = true;
    bool m_toggledOn = false;
    bool m_registered = false;
    bool m_registerRequested = false;
    std::int32_t m_busyTimer = 0;
    std::vector<CoverZone*> m_coverZones;
    std::vector<GameObject*> m_pathObjects;
    GameObject* m_forcedTarget = nullptr;
    GameObject* m_specialLink = nullptr;
    bool m_inPlayerView = true;
    std::int32_t m_spawnAnimation = -1;
    bool m_spawnsEnemies = false;
    // The world tick of the point's last update (-1 never).
    std::int32_t m_updateTick = -1;

    // What the characters it spawns take from it instead of their own
    // record: AI profile (empty: none), faction and the two condition values
    // (each -1: none); deeper projectile pools for their weapons; leave to
    // drop their weapon's pick-up.
    std::string m_aiProfile;
    std::int32_t m_faction = -1;
    std::int32_t m_conditionValueA = -1;
    std::int32_t m_conditionValueB = -1;
    bool m_extraProjectiles = false;
    bool m_allowsWeaponDrop = false;

private:
    void ReadRecord(const Structs::SpawnPoint* record);
    void Spawn(GameObject* object);
    void PrepareCharacter(Character* character);
    void SetBusyMark();
    void LeaveManager();
    void RemoveAlive(GameObject* object);
    bool IsInPlayerView() const;
    // A free pooled object of the metatype, only looked at: unlike the
    // World's pool request it never takes one in use.
    GameObject* PeekFreeObject(std::int32_t metatype) const;
    // Parent object in the busy list itself.
    bool IsParentBusy() const;
};
