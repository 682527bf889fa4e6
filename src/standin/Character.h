#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "standin/CallLog.h"
#include "standin/FPArms.h"
#include "standin/PerkSet.h"
#include "standin/SpawnPoint.h"

#include "objects/GameObject.h"

// Stand-in for the character kind (and vehicles) as world queries, pools
// and script targets use it: its weapon animation reset, damage and spawn
// (recorded), its health, whether it is humanoid, its player flag, team and
// first-person arms, its carried item, the targets of its AI, its crouch
// offsets, its keep-node mark (kept navigation node), and the time
// stamp that the character code sets to the world time while it is in use
// and to -1 when it is not, and its cover fields and path (all set by
// tests); its eye position, perks, current enemy and the blast effects
// (recorded). Faction and type come from the object's record.
class CoverZone;
class Weapon;

class Character : public GameObject
{
public:
    using GameObject::GameObject;

    // Bit of m_characterFlags.
    static constexpr std::uint32_t kCharacterPlayer = 0x1;

    void ResetWeaponAnimation() { CallLog::Record(std::string("Character::ResetWeaponAnimation ") + GetName()); }
    void ResetWeaponAnimation(std::int32_t animation, bool force)
    {
        CallLog::Record(std::string("Character::ResetWeaponAnimation ") + GetName() + " " + std::to_string(animation) +
                        (force ? " force" : ""));
    }
    bool IsHumanoid() const { return m_humanoid; }
    std::int32_t GetTeam() const { return m_team; }
    // Whether the damage was applied (m_damageApplied).
    bool DamageHealth(float amount, std::int32_t type, GameObject* source)
    {
        CallLog::Record("Character::DamageHealth " + std::string(GetName()) + " " + std::to_string(amount) + " type " +
                        std::to_string(type) + " from " + (source ? source->GetName() : "(null)"));
        // Applied damage comes off the health.
        if (m_damageApplied)
            m_health -= amount;
        return m_damageApplied;
    }
    // Takes the place and yaw and comes to life.
    void Spawn(const vector3df& position, float yaw)
    {
        CallLog::Record("Character::Spawn " + std::string(GetName()));
        m_position = position;
        m_rotation.Y = yaw;
    }
    // The spawning spawn point's profile when it names one.
    const char* GetAIProfile() override
    {
        if (m_spawner && !m_spawner->m_aiProfile.empty())
            return m_spawner->m_aiProfile.c_str();
        return GameObject::GetAIProfile();
    }

    float m_health = 100.0f;
    bool m_humanoid = true;
    std::uint32_t m_characterFlags = 0;
    std::int32_t m_team = -1;
    bool m_damageApplied = true;
    std::int32_t m_timeStamp = -1;
    // The first-person arms; null for characters without.
    FPArms* m_arms = nullptr;
    // Crouching lowers the eyes by both offsets.
    bool m_crouching = false;
    float m_crouchOffsets[2] = {};
    // While set, the navigation node is searched without hint and kept when
    // none is found.
    bool m_keepNode = false;
    // The carried extra item and whether it is in use.
    GameObject* m_extraItem = nullptr;
    bool m_itemInUse = false;
    SpawnPoint* m_spawner = nullptr;
    // What the character shoots at, detected, threw and is pinned down by.
    GameObject* m_shootingTarget = nullptr;
    GameObject* m_detected = nullptr;
    GameObject* m_grenade = nullptr;
    GameObject* m_pinnedBy = nullptr;
    // Cover: the in-cover mark, the slot index (-1 none), the preferred
    // cover position (0 to 5, -1 none), the side preference (0 unset) and
    // the zone the character is registered in.
    std::uint8_t m_inCover = 0;
    std::int32_t m_coverSlot = -1;
    std::int32_t m_preferredCoverPosition = -1;
    std::int32_t m_coverSide = 0;
    CoverZone* m_coverZone = nullptr;
    // The points of the current path, first to last.
    std::vector<vector3df> m_path;

    // Movement over the navigation mesh and root motion (set by tests):
    // bits of m_characterFlags that skip the probe ahead, the first-person
    // view mark, the traversal, climbing and vault permission marks with the
    // climb height and distance, the sprint inputs and sprint answer, the
    // pending path and action, the posture number (5: following a path),
    // the path controller (its waypoints and current index), path heading
    // and vector, the order value and mark, the current cover zone, the
    // yaws, the input vector, speed factor and stored move, the root-motion
    // hold and height-keeping marks, the stance distance and the ground
    // test ahead.
    static constexpr std::uint32_t kCharacterNoProbe = 0x300000;
    static constexpr std::int32_t kPostureFollowingPath = 5;
    bool m_firstPersonView = false;
    bool m_traversal = false;
    bool m_climbing = false;
    bool m_vaultPermitted = true;
    float m_climbHeight = 0.0f;
    float m_climbDistance = 0.0f;
    bool m_sprintInputs[2] = {};
    bool m_sprinting = false;
    bool m_pendingPath = false;
    std::int32_t m_pendingAction = 0;
    std::int32_t m_posture = 0;
    bool m_hasPathController = false;
    std::vector<vector3df> m_waypoints;
    std::int32_t m_waypointIndex = 0;
    float m_pathHeading = 0.0f;
    vector3df m_pathVector;
    std::int32_t m_order = 0;
    std::uint8_t m_orderMark = 0;
    CoverZone* m_currentCoverZone = nullptr;
    float m_viewYaw = 0.0f;
    float m_bodyYaw = 0.0f;
    float m_traversalYaw = 0.0f;
    vector3df m_inputVector;
    float m_speedFactor = 1.0f;
    vector3df m_storedMove;
    bool m_rootMotionHold = false;
    bool m_heightKeeping = false;
    float m_stanceDistance = 0.0f;
    bool m_groundAhead = true;

    // ---- Game modes (set by tests): each ammunition type's maximum reserve
    // (the reserve itself and the maximum health are below), the spot the
    // drop-position search answers (the search between the carrier and a
    // reference point is recorded), the spawn point chosen last, perk use
    // (recorded, answering m_usePerkResult) and the character's camera made
    // the active one (recorded).
    static constexpr std::int32_t kAmmoTypes = 8;
    std::int32_t m_maxReserveAmmo[kAmmoTypes] = {};
    vector3df m_dropPosition;
    bool m_usePerkResult = true;
    std::int32_t GetMaxReserveAmmo(std::int32_t type) const
    {
        return type >= 0 && type < kAmmoTypes ? m_maxReserveAmmo[type] : 0;
    }
    vector3df FindDropPosition(const vector3df& from, const vector3df& reference)
    {
        CallLog::Record("Character::FindDropPosition " + std::string(GetName()));
        return m_dropPosition;
    }
    bool UsePerk(std::int32_t perk)
    {
        CallLog::Record("Character::UsePerk " + std::string(GetName()) + " " + std::to_string(perk));
        return m_usePerkResult;
    }
    void MakeCameraActive() { CallLog::Record("Character::MakeCameraActive " + std::string(GetName())); }
    // The spawn point chosen last for the character (null none).
    GameObject* m_lastSpawnPoint = nullptr;
    // Killstreak launches (recorded, answering m_launchResult) and the mark
    // that lets air strikes aim at the character.
    bool Launch(const char* operation)
    {
        CallLog::Record(std::string("Character::") + operation + " " + GetName());
        return m_launchResult;
    }
    bool PerformAction_CallAirstrike() { return Launch("PerformAction_CallAirstrike"); }
    bool PerformAction_CallArtillery() { return Launch("PerformAction_CallArtillery"); }
    bool PerformAction_CallEmpStrike() { return Launch("PerformAction_CallEmpStrike"); }
    bool PerformAction_CallBomber() { return Launch("PerformAction_CallBomber"); }
    bool PerformAction_CallGroundDrone() { return Launch("PerformAction_CallGroundDrone"); }
    bool PerformAction_CallHoverDrone() { return Launch("PerformAction_CallHoverDrone"); }
    bool PerformAction_CallReconPlane() { return Launch("PerformAction_CallReconPlane"); }
    bool PerformAction_CallReconPlaneAdvanced() { return Launch("PerformAction_CallReconPlaneAdvanced"); }
    bool PerformAction_ThrowTurret() { return Launch("PerformAction_ThrowTurret"); }
    bool m_launchResult = true;
    bool m_targetable = true;
    // ---- End of the game-mode block.

    bool IsSprinting(bool option) const { return m_sprinting; }
    bool IsSwitchingWeapon() const { return m_pendingAction == 1; }
    bool IsSprintInputHeld() const { return m_sprintInputs[0] || m_sprintInputs[1]; }
    // A path controller at its last waypoint or without waypoints.
    bool IsPathAtEnd() const
    {
        return m_waypoints.empty() || m_waypointIndex + 1 >= static_cast<std::int32_t>(m_waypoints.size());
    }
    bool HasWaypointsLeft() const
    {
        return m_waypointIndex >= 0 && m_waypointIndex < static_cast<std::int32_t>(m_waypoints.size());
    }
    // The move of this update from the input (refreshed first when asked,
    // recorded): input vector x speed factor x dt, kept as the stored move.
    vector3df TakeInputMove(std::int32_t dt, bool refreshInput)
    {
        if (refreshInput)
            CallLog::Record("Character::UpdateInput " + std::string(GetName()));
        m_storedMove = m_inputVector * (m_speedFactor * static_cast<float>(dt));
        return m_storedMove;
    }
    bool HasGroundAhead(float distance) const { return m_groundAhead; }
    void StartJump(const vector3df& velocity)
    {
        CallLog::Record("Character::StartJump " + std::to_string(velocity.X) + " " + std::to_string(velocity.Y) +
                        " " + std::to_string(velocity.Z));
    }
    // The sprint switch off, both sprint marks cleared and, with reset, the
    // sprint timer back to 0.
    void StopSprint(bool reset)
    {
        CallLog::Record("Character::StopSprint " + std::string(GetName()));
        SetSprinting(false);
        m_sprintToggle = false;
        m_sprintLock = false;
        if (reset)
            m_sprintTimer = 0;
    }
    void SetSprinting(bool on) { m_sprinting = on; }
    bool m_sprintToggle = false;
    bool m_sprintLock = false;
    std::int32_t m_sprintTimer = 0;
    // A refused move while the sprint input is held: the arms react.
    void ReactToRefusedMove() { CallLog::Record("Character::ReactToRefusedMove " + std::string(GetName())); }
    // Bits of m_characterFlags that blasts and sounds read: flash blasts and
    // concussion blasts affect the character; its sounds are always
    // positional.
    static constexpr std::uint32_t kCharacterFlashBlasts = 0x400;
    static constexpr std::uint32_t kCharacterConcussionBlasts = 0x800;
    static constexpr std::uint32_t kCharacterPositionalSounds = 0x800000;
    vector3df GetEyePosition() const { return m_eyePosition; }
    // A column of a perk's row of values (tests set them); -1 for a perk or
    // column without one.
    std::int32_t GetPerkValue(std::int32_t perk, std::int32_t column) const
    {
        auto row = m_perkValues.find(perk);
        return row != m_perkValues.end() && column >= 0 && column < 2 ? row->second[std::size_t(column)] : -1;
    }
    // Blindness and concussion (recorded).
    void FlashBlind(GameObject* attacker, std::int32_t ms, bool strong)
    {
        CallLog::Record("Character::FlashBlind " + std::string(GetName()) + " " + std::to_string(ms) +
                        (strong ? " strong" : " weak") + " by " + (attacker ? attacker->GetName() : "(null)"));
    }
    void Concuss(GameObject* attacker, std::int32_t ms, std::int32_t postEffect)
    {
        CallLog::Record("Character::Concuss " + std::string(GetName()) + " " + std::to_string(ms) + " effect " +
                        std::to_string(postEffect) + " by " + (attacker ? attacker->GetName() : "(null)"));
    }
    // Never itself; by teams when both have one, else factions 1 and 2 are
    // each other's enemies.
    bool IsEnemyOf(GameObject* other)
    {
        Character* character = other ? other->AsCharacter() : nullptr;
        if (!character || character == this)
            return false;
        if (m_team >= 0 && character->m_team >= 0)
            return m_team != character->m_team;
        const std::int32_t a = GetRecordFaction();
        const std::int32_t b = character->GetRecordFaction();
        return (a == 1 && b == 2) || (a == 2 && b == 1);
    }

    vector3df m_eyePosition;
    PerkSet m_perks;
    std::map<std::int32_t, std::array<std::int32_t, 2>> m_perkValues;
    // The current enemy.
    GameObject* m_enemy = nullptr;
    // The two values of a victim that the match statistics record.
    std::int32_t m_statValues[2] = {};

    // Taking cover on a state's entry: the cover weight (cover only above
    // 0), the zone taken and its slot choice (recorded), the ally-in-cover
    // mark and the zone an ally took.
    float m_coverWeight = 0.0f;
    std::uint8_t m_allyInCover = 0;
    CoverZone* m_allyCoverZone = nullptr;
    void SetCoverZone(CoverZone* zone)
    {
        CallLog::Record("Character::SetCoverZone " + std::string(GetName()));
        m_coverZone = zone;
    }
    void ChooseCoverSlot() { CallLog::Record("Character::ChooseCoverSlot " + std::string(GetName())); }
    void SetAllyCoverZone(CoverZone* zone)
    {
        CallLog::Record("Character::SetAllyCoverZone " + std::string(GetName()));
        m_allyCoverZone = zone;
    }
    // The carried weapons in inventory order and the mounted weapon (null
    // for none), as the per-weapon animations read them.
    std::vector<Weapon*> m_inventory;
    Weapon* m_mountedWeapon = nullptr;

    // State animations (set by tests): the weapon in hand, the control mode
    // (4: the local player), the weapon-busy and second-skeleton marks, the
    // moving mark with the velocity, and the idle inputs (variant with its
    // mark, three idle marks, the posture word).
    static constexpr std::int32_t kControlLocalPlayer = 4;
    Weapon* m_currentWeapon = nullptr;
    Weapon* GetCurrentWeapon() const { return m_currentWeapon; }
    std::int32_t m_controlMode = 0;
    bool m_weaponBusy = false;
    bool m_secondSkeleton = false;
    bool m_moving = false;
    vector3df m_velocity;
    bool m_idleVariantMark = false;
    std::int32_t m_idleVariant = 0;
    bool m_idleMarks[3] = {};
    std::uint32_t m_postureWord = 0;
    // The name of the model its record names.
    std::string m_modelName;
    bool IsCrouched() const { return m_crouching; }
    bool IsWeaponBusy() const { return m_weaponBusy; }

    // What level-script conditions and network snapshots read (set by
    // tests): the maximum health, the selected grenade type (the counts are
    // the loadout's, below), the hit mark with the last hitting object, the
    // recon-plane timers, the
    // two input marks, the death-wait mark, slow and fast movement, the
    // turret it is on, the crouch height offset, its own animation-end
    // test, the engagement index, the awareness counter with the objects it
    // is aware of, and the teleport mark.
    float m_maxHealth = 100.0f;
    std::int32_t m_selectedGrenade = 0;
    bool m_hitMark = false;
    GameObject* m_lastHitBy = nullptr;
    std::int32_t m_reconTimers[2] = {};
    bool m_inputMarks[2] = {};
    bool m_deathWait = false;
    bool m_movingSlowly = false;
    bool m_movingFast = false;
    GameObject* m_turret = nullptr;
    float m_crouchHeightOffset = 0.0f;
    bool m_animationAtEnd = false;
    std::int32_t m_engagementIndex = -1;
    std::int32_t m_awareness = 0;
    std::vector<GameObject*> m_awareOf;
    bool m_teleport = false;
    // A character's network block is 10 bytes in its own layout (the
    // position words first, the alive bit in byte 6), zeroed.
    static constexpr std::size_t kCharacterNetworkBlock = 10;
    void CreateNetworkState() override
    {
        CustomFree(m_networkState);
        m_networkState = static_cast<std::uint8_t*>(CustomAlloc(kCharacterNetworkBlock));
        std::memset(m_networkState, 0, kCharacterNetworkBlock);
    }
    // The loadout as the checkpoint file saves and restores it: inventory
    // slots (a weapon and a presence value each; the vector's size is the
    // slot capacity, m_slotCount the slots in use), the count of present
    // weapons and the current slot (-1 none), reserve ammunition of types 0
    // to 7, grenades of types 0 to 9 and the special-action flag. Grenade
    // type choice and the weapon attachment are recorded.
    static constexpr std::int32_t kGrenadeTypes = 10;
    struct InventorySlot
    {
        Weapon* weapon = nullptr;
        std::int32_t presence = 0;
    };
    std::vector<InventorySlot> m_slots;
    std::int32_t m_slotCount = 0;
    std::int32_t m_presentWeaponCount = 0;
    std::int32_t m_currentSlot = -1;
    std::int32_t m_reserveAmmo[kAmmoTypes] = {};
    std::int32_t m_grenades[kGrenadeTypes] = {};
    bool m_specialAction = false;

    std::int32_t GetGrenadeCount(std::int32_t type) const
    {
        return type >= 0 && type < kGrenadeTypes ? m_grenades[type] : 0;
    }
    bool IsMovingSlowly() const { return m_movingSlowly; }
    bool IsMovingFast() const { return m_movingFast; }
    bool IsAwareOf(const GameObject* object) const
    {
        for (const GameObject* known : m_awareOf)
            if (known == object)
                return true;
        return false;
    }
    void SetGrenadeCount(std::int32_t type, std::int32_t count)
    {
        if (type >= 0 && type < kGrenadeTypes)
            m_grenades[type] = count;
    }
    void SelectGrenadeType(std::int32_t type)
    {
        CallLog::Record("Character::SelectGrenadeType " + std::to_string(type));
    }
    std::int32_t GetReserveAmmo(std::int32_t type) const
    {
        return type >= 0 && type < kAmmoTypes ? m_reserveAmmo[type] : 0;
    }
    void SetReserveAmmo(std::int32_t type, std::int32_t count)
    {
        if (type >= 0 && type < kAmmoTypes)
            m_reserveAmmo[type] = count;
    }
    // Keeps the present count in step; ignored for a bad index.
    void SetSlotPresence(std::int32_t slot, std::int32_t value)
    {
        if (slot < 0 || slot >= static_cast<std::int32_t>(m_slots.size()))
            return;
        std::int32_t& presence = m_slots[static_cast<std::size_t>(slot)].presence;
        if ((presence != 0) != (value != 0))
            m_presentWeaponCount += value != 0 ? 1 : -1;
        presence = value;
    }
    void RefreshWeaponAttachment() { CallLog::Record("Character::RefreshWeaponAttachment " + std::string(GetName())); }
    // The network correction of a human player (set by tests): the
    // network-hold mark, the network movement test, the landing operation
    // (recorded) and its animation index (0 or below: none).
    bool m_networkHold = false;
    bool m_acceptsNetworkMove = true;
    std::int32_t m_landingAnimation = 0;
    bool AcceptsNetworkMove(float yaw) const { return m_acceptsNetworkMove; }
    void Land() { CallLog::Record("Character::Land " + std::string(GetName())); }

    // ---- Level script actions on characters and the player: turrets,
    // weapons and hand items (recorded), the script toggle, mark and mode,
    // the AI priority, kills, the companion, and the path table that a
    // scatter around a path key reads (set by tests).
    void Record(const std::string& operation, const std::string& detail = "")
    {
        CallLog::Record("Character::" + operation + " " + GetName() + (detail.empty() ? "" : " " + detail));
    }
    static std::string ObjectName(GameObject* object) { return object && object->GetName() ? object->GetName() : "(null)"; }
    void EnterTurret(GameObject* turret) { Record("EnterTurret", ObjectName(turret)); }
    void ExitTurret(GameObject* turret, bool restoreHud, bool skipAnimation)
    {
        Record("ExitTurret", ObjectName(turret) + (restoreHud ? " hud" : "") + (skipAnimation ? " skip" : ""));
    }
    void ClearTurret()
    {
        Record("ClearTurret");
        m_turret = nullptr;
    }
    // Recorded with the triggerer it takes the weapon from.
    void TakeWeapon(std::int32_t weapon) { Record("TakeWeapon", std::to_string(weapon) + " from " + ObjectName(m_triggerer)); }
    // The pending action becomes 20 with the value as its parameter.
    static constexpr std::int32_t kActionPickup = 20;
    void RequestPickup(std::int32_t value)
    {
        Record("RequestPickup", std::to_string(value));
        m_pendingAction = kActionPickup;
        m_pendingActionParameter = value;
    }
    std::int32_t m_pendingActionParameter = 0;
    void RemoveAllWeapons() { Record("RemoveAllWeapons"); }
    void SelectWeaponSlot(std::int32_t slot) { Record("SelectWeaponSlot", std::to_string(slot)); }
    void SetOtherWeaponSlots(bool present) { Record("SetOtherWeaponSlots", present ? "1" : "0"); }
    void AddAmmo(std::int32_t type, std::int32_t amount)
    {
        Record("AddAmmo", std::to_string(type) + " " + std::to_string(amount));
    }
    void DropSpecialWeapons() { Record("DropSpecialWeapons"); }
    void ShowLeftHandItem(bool show) { Record("ShowLeftHandItem", show ? "1" : "0"); }
    void ShowHandItem(bool show) { Record("ShowHandItem", show ? "1" : "0"); }
    void ApplyScriptToggle(bool on) { Record("ApplyScriptToggle", on ? "1" : "0"); }
    void SetScriptToggle(bool on) { m_scriptToggle = on; }
    bool GetScriptToggle() const { return m_scriptToggle; }
    bool m_scriptToggle = false;
    std::uint8_t m_scriptMark = 0;
    // Marks a change when the value differs.
    void SetScriptMode(std::int32_t mode)
    {
        if (mode != m_scriptMode)
            m_scriptModeChanged = true;
        m_scriptMode = mode;
    }
    std::int32_t m_scriptMode = 0;
    bool m_scriptModeChanged = false;
    std::int32_t m_aiPriority = 100;
    float m_weaponDamage = 0.0f;
    float GetWeaponDamage() const { return m_weaponDamage; }
    // Recorded with the killer and whether it counts as friendly fire.
    void Kill(GameObject* killer, bool friendlyFire)
    {
        Record("Kill", "by " + ObjectName(killer) + (friendlyFire ? " friendly" : ""));
    }
    Character* m_companion = nullptr;
    void SpawnEffectObject(bool on) { Record("SpawnEffectObject", on ? "1" : "0"); }
    static constexpr std::int32_t kPathTableSize = 48;
    struct PathTableEntry
    {
        std::int32_t key = 0;
        vector3df position;
    };
    bool m_followsPathTable = false;
    std::int32_t m_pathKey = -1;
    std::vector<PathTableEntry> m_pathTable;
    // The position of the key in the first kPathTableSize entries; (0, 0, 0)
    // when none matches.
    vector3df GetPathTablePosition(std::int32_t key) const
    {
        const std::size_t size = std::min<std::size_t>(m_pathTable.size(), kPathTableSize);
        for (std::size_t i = 0; i < size; ++i)
            if (m_pathTable[i].key == key)
                return m_pathTable[i].position;
        return {};
    }
    // ---- End of the script-action block.
    // What a level load and a checkpoint reload reach: the character's own
    // animation preparation after its model is resolved (recorded), and the
    // state word that the reload clears.
    void PrepareAnimations() { CallLog::Record(std::string("Character::PrepareAnimations ") + GetName()); }
    std::int32_t m_checkpointStateWord = 0;
};
