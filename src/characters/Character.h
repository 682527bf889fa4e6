#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "records/Character.h"
#include "profile/PerkSet.h"
#include "physics/RayCast.h"
#include "tymp_emitter_handle.h"
#include "zanith/core/vector2d.h"

class AIAwareness;
class AIController;
class CoverZone;
class CustomSceneManager;
class FPArms;
class LocomotionBlendSet;
class PlayerProfileBase;
class SceneObject;
class SpawnPoint;
class Weapon;
class WorldSynchronizer;

namespace Structs {
class Weapon;
}

// The game object of every fighter of a level (type 8): the player, the
// computer-controlled soldiers, drones and sentry guns, and the base of
// vehicles. Constructed by the factory from its Structs::Character record,
// loaded, initialised, updated every frame while active, deactivated and
// reset any number of times, destroyed with the level. Main thread only.
//
// The whole operation set is declared here. The few queries that nothing in
// the game gives a value (the HUD's aim size, lock distances and shot count,
// the optional model parts) answer their plain value.
class Character : public GameObject
{
public:
    // Bits of characterFlags.
    static constexpr std::uint32_t kCharacterPlayer = 0x1;
    static constexpr std::uint32_t kCharacterNeverMoving = 0x4;
    static constexpr std::uint32_t kCharacterOwnSteering = 0x20;
    static constexpr std::uint32_t kCharacterSmoothTurn = 0x100;
    static constexpr std::uint32_t kCharacterExtraProjectiles = 0x200;
    // The same bit lets its weapon's pick-up be left where it dies.
    static constexpr std::uint32_t kCharacterDropsWeapon = 0x200;
    static constexpr std::uint32_t kCharacterFlashBlasts = 0x400;
    static constexpr std::uint32_t kCharacterConcussionBlasts = 0x800;
    static constexpr std::uint32_t kCharacterVehicleLayer = 0x8000;
    // The same bit gives a living character an awareness table and a path
    // follower.
    static constexpr std::uint32_t kCharacterKeepsAwareness = 0x8000;
    static constexpr std::uint32_t kCharacterSkidSound = 0x10000;
    static constexpr std::uint32_t kCharacterMarker7 = 0x80000;
    static constexpr std::uint32_t kCharacterNoProbe = 0x300000;
    static constexpr std::uint32_t kCharacterPositionalSounds = 0x800000;
    static constexpr std::uint32_t kCharacterTargetLock = 0x1000000;

    static constexpr std::int32_t kAmmoTypes = Structs::Character::kAmmoTypes;
    static constexpr std::int32_t kGrenadeTypes = Structs::Character::kGrenadeTypes;
    static constexpr std::int32_t kDisplayNameSize = Structs::Character::kNameTextSize;
    static constexpr std::int32_t kSoundEmitters = 3;
    static constexpr std::int32_t kRadarSatelliteKinds = 3;
    static constexpr std::int32_t kMaxRecentAttackers = 5;
    static constexpr std::int32_t kRecentSteps = 5;
    static constexpr std::int32_t kLocomotionBlendSets = 8;
    // Milliseconds between low-health hints, by difficulty 0 to 3.
    static constexpr std::int32_t kLowHealthHintTimes[4] = {5000, 7500, 10000, 15000};
    static constexpr std::int32_t kMoveOrderParams = 9;
    // Pending reaction code of the wounded last stand (the soldier lies).
    static constexpr std::int32_t kReactionLastStand = 12;
    // The drones whose aim pivot is their gun: the ground drone ("Turret")
    // and the hover drone ("Gun_Rotation").
    static constexpr std::int32_t kMetatypeGroundDrone = 1324;
    static constexpr std::int32_t kMetatypeHoverDrone = 1375;
    // The automaton state type whose clip follows the move direction.
    static constexpr std::int32_t kStateDirectionalBlend = 14;
    static bool IsDirectionalBlendState(const StateAutomat::State* state);
    // Collision layers (GetCollisionLayer).
    static constexpr std::int32_t kLayerHumanoid = 6;
    static constexpr std::int32_t kLayerVehicle = 5;
    // Network state record sizes (GetNetworkStateSize).
    static constexpr std::int32_t kNetworkStateMoving = 10;
    static constexpr std::int32_t kNetworkStateMarked = 7;
    static constexpr std::int32_t kNetworkStatePlain = 6;

    // The five limbs that can be severed, in the order of the limb table.
    static constexpr std::int32_t kLimbCount = 5;
    static constexpr std::int32_t kLimbListSize = 5;
    struct LimbRecord
    {
        const char* endBone;
        float alongBone;
        float offset[3];
        float factor;
        float pieceScale;
        std::int32_t hitZone;
        std::int32_t cutCount;
        const char* cutBones[kLimbListSize];
        const char* cutParents[kLimbListSize];
        std::int32_t kind;
        std::int32_t keptCount;
        const char* keptBones[kLimbListSize];
        const char* keptParents[kLimbListSize];
    };
    static const LimbRecord kLimbRecords[kLimbCount];
    // The vector of the limb block that severing scales pieces with.
    static const float kLimbPieceVector[3];
    // One limb of a character: its end bone and whether it was severed.
    struct Limb
    {
        zanith::scene::ISceneNode* node = nullptr;
        bool severed = false;
    };

    // Runs GameObject's constructor, then stores the construction values,
    // makes the perk set, clears the radar sweeps and resets the emitters.
    Character(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // Frees what the character owns (arrays never made are skipped), the
    // emitters last to first, then the perk set.
    ~Character() override;
    // The factory's constructor of the kind, and its registration for type
    // id 8, which the program's start-up makes.
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    static void RegisterKind();

    // ---- Virtual operations.
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    // Clears the per-state marks (fire without target, the second line
    // flag, and for all but the turret metatypes the script aim), then
    // GameObject's.
    void OnEnterState(StateAutomat::State* state) override;
    // A directional-blend state (type 14) runs its character frame first;
    // then GameObject's.
    void UpdateState(StateAutomat::State* state, std::int32_t dt) override;
    // GameObject's; a character without arms leaving a weapon state in
    // mid-shot has its weapon play idle; the target-lock bit of
    // characterFlags is cleared.
    void OnExitState(StateAutomat::State* state) override;
    void Load(DataStream* stream) override;
    Structs::GameObjectBasic* GetDescriptor() override { return m_record; }
    // The record as a character record.
    Structs::Character* GetCharacterRecord() const { return static_cast<Structs::Character*>(m_record); }
    void Init() override;
    // The pooled objects the character and its weapons need: each
    // requirement raises the count of its metatype's pair to at least the
    // count needed, a new metatype is appended with that count, and a full
    // table (World::PoolTable::kMaxPairs) takes nothing more (logged).
    void CollectSpawnMetatypes(std::int32_t (*pairs)[2], std::int32_t& pairCount) override;
    void BindAutomatonStates() override { GameObject::BindAutomatonStates(); }
    void GetOwnedObjects(GameObject** objects, std::int32_t& count) override;
    // GameObject's, then the object becomes the script target when the
    // record's script-target name begins its name (case ignored) and the
    // present script target is none or disabled.
    void OfferLink(GameObject* object) override;
    // GameObject's, then the target and the lost target let go of object.
    void UnlinkObject(GameObject* object) override;
    // The orientation axes with the yaw replaced by bodyYaw.
    vector3df GetForwardAxis() override;
    vector3df GetSideAxis() override;
    vector3df GetOppositeSideAxis() override;
    vector3df GetUpAxis() override;
    // GameObject's, then the body turns with the new yaw.
    void SetRotation(const vector3df& rotation) override;
    // The spawning spawn point's profile when it names one.
    const char* GetAIProfile() override;
    // The per-frame update: the character's timers, stamina, heal over
    // time, the airborne phase and landing, idle report, separation, dead
    // body rules and killer facing around the object's own update.
    void Update(std::int32_t dt) override;
    // GameObject's, then the body bones and the aim pivot by name, and the
    // limb table's end bones when the character has one.
    void FindBones() override;
    // The model made whole again after dismemberment: the severed limbs'
    // bone remaps reset and the owned gore pieces deactivated.
    virtual void RestoreLimbs();
    // The level scripts' actions on characters; every other id goes on,
    // with its argument, to the game object's actions.
    void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override;
    // Out of play: the network state, sounds, match bookkeeping, spawner,
    // turret, cover and AI let go; a multiplayer character keeps its full
    // health (maxHealthBase), a single-player one is left at 0. mode is the
    // keep-spawner switch.
    void Deactivate(std::int32_t mode) override;
    // Back into play (re-activation, respawn, checkpoints): the match's
    // respawn handshake, the stance, record copies, health, weapon choice,
    // placement and the target and cover state afresh.
    void Reset() override;
    // MoveToPose to the object's place and rotation, not forced; flag is
    // the pose move's flag.
    void StartMoveTo(GameObject* object, std::int32_t duration, bool flag) override;
    // Launches a rocket (a negative metatype picks the default).
    GameObject* SpawnOwnedObject(std::int32_t metatype) override;
    // The network state record, zeroed (GetNetworkStateSize bytes of it
    // are the kind's record, in room for the largest), and the network
    // interpolation value starts at kNetworkBlendStart; null when the
    // allocation fails.
    static constexpr float kNetworkBlendStart = 0.2f;
    void CreateNetworkState() override;
    void DestroyNetworkState() override;
    // The character's network state record, written for the world-state
    // message into buffer (at least GetNetworkStateSize bytes) and read from
    // a peer's.
    void WriteNetworkSnapshot(std::uint8_t* buffer) override;
    // A record shorter than GetNetworkStateSize gives only the object's part
    // (logged); indices from the peer outside their tables are ignored.
    bool ReadNetworkSnapshot(const std::uint8_t* buffer, std::size_t length) override;
    // Bytes of the character's network state record: 10 for the humanoid and
    // vehicle layers, else 7 with the marker-7 flag, else 6.
    virtual std::int32_t GetNetworkStateSize();
    // 6 for humanoids; 5 for vehicle-like records and vehicles; else 0.
    std::int32_t GetCollisionLayer() override;
    // Perk bonus expiry, the delay after a hit, regeneration up to the
    // maximum and the player's low-health sounds.
    virtual void UpdateHealthRegeneration(std::int32_t dt);
    // True when the move order is finished (check: a finished order of a
    // state of type 19 asks for a restart instead).
    virtual bool UpdateMoveOrder(bool check);
    // The transform written to the model: with kCharacterSmoothTurn the body
    // yaw eases toward the yaw, and the model is placed with the body yaw.
    void PrepareRender() override;
    virtual void StartAutomaton();
    // Off its parent, its owned objects and its ragdoll let go, shown, and
    // the body made whole.
    virtual void DetachAll();

    // ---- Accessors and small operations.
    const char* GetDisplayName() const { return displayName; }
    // Copies the name into the display-name buffer (made on first use), cut
    // to fit with its NUL; a buffer that cannot be made leaves the name null.
    void SetDisplayName(const char* name);
    float GetViewAngle() const;
    float GetSightRangeSquared() const;
    float GetAttackRangeSquared() const;
    float GetHearingRangeSquared() const;
    std::int32_t GetFaction();
    std::int32_t GetConditionValueA() const;
    std::int32_t GetConditionValueB() const;
    std::int32_t GetMarkerMaxDistance() const;
    std::int32_t GetMarkerMinDistance() const;
    float GetMeleeRange();
    void SetMaxHealthBase(std::int32_t value) { maxHealthBase = value; }
    std::int32_t GetMoveOrderState() const { return moveOrderState; }
    void CancelMoveOrder();
    bool IsFacingMoveOrder() const { return m_rotation.Y == moveOrderRotation.Y; }
    bool HasMeleeTarget() const { return meleeTarget != nullptr; }
    // Grenade types outside 0 to 9, and a stock never made, give 0, false or
    // no change.
    std::int32_t GetGrenadeCount(std::int32_t type) const;
    void SetGrenadeCount(std::int32_t count, std::int32_t type);
    bool IsGrenadeStockFull(std::int32_t type) const;
    bool AddGrenades(std::int32_t count, std::int32_t type);
    std::int32_t GetSelectedGrenadeType() const { return selectedGrenadeType; }
    static std::int32_t NormaliseGrenadeType(std::int32_t type);
    void SelectNormalisedGrenadeType(std::int32_t type) { selectedGrenadeType = NormaliseGrenadeType(type); }
    bool IsHomeTurretDisabled() const;
    void LinkHomeTurret() { SetLinkedObject(homeTurret); }
    bool AddRecentAttacker(GameObject* object);
    std::int32_t GetRecentAttackerCount() const { return recentAttackerCount; }
    // Null outside the entries in use.
    GameObject* GetRecentAttacker(std::int32_t i) const;
    // Empties the table of this World update's attackers.
    void ClearRecentAttackers();
    void ClearMountedTurret() { mountedTurret = nullptr; }
    // Record i (0 to 47) of the awareness table: its value when live, else 0.
    std::int32_t GetAwarenessRecordValue(std::int32_t i) const;
    std::int32_t GetTrackedCount() const;
    void SetAlertLevel(std::int32_t level, bool force);
    void NoticeObject(GameObject* object);
    void SetShootTarget(Character* object);
    void ClearTarget();
    void SetCoverSide(std::int32_t value);
    void SetAlternateCoverZone(CoverZone* zone) { alternateCoverZone = zone; }
    Weapon* GetCurrentWeapon() const;
    bool IsCrouched() const { return crouched != 0; }
    bool IsStanding() const { return crouched == 0; }
    bool HasCrouchChanged() const { return crouchChanged != 0; }
    bool IsTriggerHeld() const { return triggerHeld != 0; }
    bool IsAirborne() const { return airborne != 0; }
    bool IsMoveOrderUnderWay() const { return moveStatus != 1; }
    void RaiseReaction(std::int32_t code);
    void ClearReaction();
    bool HasPendingReaction() const { return pendingReaction > 0; }
    bool HasReaction1() const { return pendingReaction == 1; }
    bool HasReaction2() const { return pendingReaction == 2; }
    bool HasReaction3() const { return pendingReaction == 3; }
    bool HasReaction4() const { return pendingReaction == 4; }
    bool HasReaction5To11() const { return pendingReaction >= 5 && pendingReaction <= 11; }
    bool HasLastStandReaction() const { return pendingReaction == kReactionLastStand; }
    bool IsAnyRadarSatelliteActive() const;
    void ResetRadarSatellites();
    void SetSpeedFactor(float value) { speedFactor = speedFactorCopy = value; }
    float GetSpeedFactor() const { return speedFactor; }
    void GetMoveVector(vector3df& out) const { out = moveVelocity; }
    bool IsReadyForHudAim() const;
    bool HasMovedSinceLastUpdate() const;
    bool IsHumanoid() const;
    void SetLookAtTarget(GameObject* object) { lookAtTarget = object; }
    GameObject* GetLookAtTarget() const { return lookAtTarget; }
    bool TakeMoveStartedFlag();
    bool IsLocalMainCharacter();
    // This character is the one the level's HUD follows.
    bool IsFollowedByHud() const;
    void SetHealth(float value) { health = value; }
    // Whether an optional model part (its blob shadow is capped then) is
    // shown: no character record carries such parts, so none is.
    bool HasOptionalPartShown() const { return false; }
    void SetCrouchAllowed(std::int32_t value);
    // Emitters in use: three for the player, two for others.
    std::int32_t GetSoundEmitterCount();
    // Each emitter in use becomes a fresh empty handle.
    void ResetSoundEmitters();

    // ---- Utilities shared with the object code (no state).
    static std::int32_t GetRecordSide(GameObject* character);
    static std::int32_t GetWeaponField28(GameObject* weapon);
    static std::int32_t GetWeaponClass(GameObject* weapon);
    static std::int32_t GetCoverKind(GameObject* coverZone);
    static bool IsCoverKind3(GameObject* coverZone) { return GetCoverKind(coverZone) == 3; }
    static bool IsNetworkDriven(GameObject* object);
    // Turns point (x, y, z) about the vertical line through pivot by angle
    // degrees, in place; y does not change.
    static float* RotateAboutVerticalAxis(float* point, double angle, const float* pivot);
    // draw % (high - low) + low; high itself, without drawing, when
    // high - low is below 1.
    static std::int32_t RandomInRange(std::int32_t low, std::int32_t high);
    // Slab test of the segment (start xyz, end xyz) against the box (min xyz,
    // max xyz); tMin and tMax receive where it enters and leaves.
    static bool SegmentIntersectsBox(const float* box, const float* segment, float& tMin, float& tMax);

    // ---- Loading, initialisation, reset and teardown.
    // health = GetMaxHealth (false); the last attacker and the last hit's
    // bookkeeping cleared.
    void ResetHealth();
    // A life starts again: actions, targets, fall, cover, stamina and the
    // rocket in flight cleared; the caller sets the new health.
    void ResetCombatState();
    // The bones and aim node of the model, by name (Load's step, and again
    // once a model is replaced).
    void FindCharacterBones();
    // The nine body bones (head to spine) by their names.
    void FindBodyBones();
    // The aim pivot's node name of a humanoid or a drone; null for others.
    const char* GetAimPivotName();
    // The limb table, made only for a model of skinned meshes alone; its
    // end bones looked up afresh.
    void BuildLimbTable();
    // A limb record with its four bone-name lists resolved to the model's
    // nodes of those names (null where the model has none).
    struct ResolvedLimbRecord
    {
        LimbRecord record{};
        zanith::scene::ISceneNode* cutBones[kLimbListSize] = {};
        zanith::scene::ISceneNode* cutParents[kLimbListSize] = {};
        zanith::scene::ISceneNode* keptBones[kLimbListSize] = {};
        zanith::scene::ISceneNode* keptParents[kLimbListSize] = {};
    };
    static void ResolveLimbRecord(ResolvedLimbRecord& out, const LimbRecord& limb, zanith::scene::ISceneNode* model);
    // The match flag this character holds; null when none.
    GameObject* GetCarriedFlag();
    // The lip-sync animations, one per phoneme, by the record's animation
    // prefix + name + "_bsdb" in lower case (-1 when the model has none).
    static constexpr std::int32_t kPhonemeCount = 10;
    static constexpr std::int32_t kPhonemeTrack = 132;
    static const char* const kPhonemeNames[kPhonemeCount];
    void LoadPhonemeAnimations();
    std::int32_t phonemeAnimations[kPhonemeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    void StockInventoryFromRecord();
    // ---- Per-frame update.
    // Movement queries of the update; "input magnitude" is the HUD's move
    // stick for the player and speedFactor for others.
    static constexpr float kRunThreshold = 0.5001f;
    bool CanMoveNow();
    bool IsRunning();
    bool IsStill();
    bool IsSprinting(bool includeHeld) const;
    bool IsPlayingMovingAnimation() const { return IsHumanoid() && movingAnimation != 0; }
    // The automaton's current state has type 14 (false without one).
    bool IsInMoveState();
    // Parts of Update: the player's sprint stamina, the pull onto the
    // line segment, the ground step (separation steering), the airborne
    // step with the landing, the player's sprint and hint bookkeeping, the
    // dead player's turn toward the killer, and emitters let go.
    void UpdateStamina(std::int32_t dt, bool match);
    void UpdateIdleStateAnimation();
    void FollowLine(std::int32_t dt);
    void UpdateGroundStep(std::int32_t dt, bool player, bool match, bool alive);
    void UpdateAirborneStep(std::int32_t dt, bool player, bool match);
    // One turn step toward the turn target, the next path point or a heard
    // noise, the speed decaying while the turn flag is set; the arms' view
    // pitch follows the point's pitch by the same share of the way.
    void UpdateTurning(std::int32_t dt);
    void UpdateSprintBookkeeping(std::int32_t dt);
    // The settings' automatic play: the player deals 9999 to every enabled,
    // living enemy active for more than 800 ms.
    void DefeatEnemiesAutomatically();
    void FaceKiller(bool match);
    // The player's weapon each frame: the turret weapon manned when nothing
    // else is carried, the shot counter, the right hand back after aiming
    // (the HUD's scope request of the last frame, clear in this one), and
    // the seat's yaw on a turret.
    void UpdatePlayerWeapon();
    void ReleaseFinishedEmitters();
    // ---- Hearing and attack alerts.
    // A noise at position, distanceSquared away from this listener, of kind
    // 0 (ordinary), 1 (quiet), 2 (muffled) or 3 (loud). Only a character
    // that tracks nobody hears it; a living ally soldier needs a clear ray.
    void HearNoise(const vector3df& position, float distanceSquared, std::int32_t kind);
    // This character was attacked: it and the AI characters near it or
    // seeing it detect the attacker. Melee (damage type 4) is never heard.
    static constexpr std::int32_t kDamageMelee = 4;
    void AlertAlliesOfAttack(GameObject* attacker, std::int32_t damageType);
    // Raises the alert to 2 and keeps the nearest object detected.
    void SetDetectedObject(GameObject* object);
    // ---- Weapon inventory and selection.
    // The first usable weapon after the one in hand, wrapping; null when
    // nothing is usable.
    GameObject* GetNextAvailableWeapon();
    bool IsWeaponAvailable(std::int32_t i) const;
    // Keeps availableWeaponCount in step; ignored for an index outside the
    // inventory.
    void SetWeaponAvailable(std::int32_t i, std::int32_t value);
    // These two leave availableWeaponCount at 1, whatever the flags say.
    void MakeOnlyMetatypeAvailable(std::int32_t metatype);
    void SetOtherWeaponsAvailable(std::int32_t value);
    // What the view turns back by this frame as the recoil wears off.
    struct RecoilStep
    {
        float yaw = 0.0f;
        float pitch = 0.0f;
    };
    static constexpr float kRecoilRecoveryUnarmed = 43.0f;
    RecoilStep RecoverRecoil(std::int32_t dt);
    void RemoveTemporaryWeapons();
    void RemoveAllWeapons();
    std::int32_t FindWeaponIndexById(std::int32_t weaponId);
    Weapon* FindWeaponById(std::int32_t weaponId);
    bool IsWeaponIdAvailable(std::int32_t weaponId);
    // ---- Lip sync: the animation id of each lip-sync state, switched by
    // sound scripts; false for a state outside the table.
    bool GetLipSyncAnimation(std::int32_t state, std::int32_t& animation) const override
    {
        if (state < 0 || static_cast<std::size_t>(state) >= m_lipSyncAnimations.size())
            return false;
        animation = m_lipSyncAnimations[static_cast<std::size_t>(state)];
        return true;
    }
    std::vector<std::int32_t> m_lipSyncAnimations;
    // index >= 0 selects it (or the next usable one after it); a negative
    // index cycles from the weapon in hand, backward while the pending
    // action is kActionPreviousWeapon. True when a weapon is in hand.
    bool CycleWeapon(std::int32_t index);
    void CycleWeaponSlot();
    // A negative index is the last slot; an index outside the inventory is
    // refused.
    void SelectWeapon(std::int32_t index);
    void HolsterWeapon();
    // ---- Teams, enmity and target choice.
    // The match team the synchroniser gave this character (-1 none).
    std::int32_t GetTeam() const { return m_team; }
    // -1 without a synchroniser; the other of teams 0 and 1, else 0.
    std::int32_t GetOpponentTeam() const;
    // Never itself. In a multiplayer game a drone or vehicle is judged as
    // the character that launched it, and teams decide (team -1: everybody
    // is an enemy); in the campaign the record sides decide.
    bool IsEnemyOf(GameObject* other);
    // Launcher substitutions followed at most: two objects naming each
    // other as launcher would otherwise swap for ever.
    static constexpr std::int32_t kMaxLauncherSteps = 8;
    // One target search in the sector (0 to 4, above 4 as 0): the enemy in
    // the sector with the highest threat score becomes the target.
    static constexpr std::int32_t kTargetSectors = 5;
    void ChooseTarget(std::int32_t sector);
    // Side-3 characters only with the flag; the first of equals; null when none.
    Character* FindNearestEnemy(bool includeSide3);
    // The nearest character that the awareness table tracks with a non-zero
    // awareness, within radius (-1 no limit); side-3 characters only with
    // the flag. Null when none.
    Character* FindNearestTrackedCharacter(float radius, bool includeSide3);
    // The threat that candidate poses to this character; 0 for none.
    static constexpr std::int32_t kThreatInCoverBonus = 9999;
    std::int32_t GetThreatScore(Character* candidate);
    // Whether (and how strongly) this character's awareness table tracks the
    // object; false and 0 without a table.
    bool IsAwareOf(const GameObject* object) const;
    std::int32_t GetAwarenessOf(const GameObject* object) const;
    // From the eye to the object's position; false for no object.
    bool HasLineOfSight(GameObject* object);
    // The ray from origin along vector: clear when it hits nothing; a hit
    // object (kind 3) is clear only when it is the target.
    bool HasLineOfSight(GameObject* target, const vector3df& vector, const vector3df& origin, RayCastCache* cache);
    bool IsEnemyWithinAttackRange();
    // Another active character within radius (whole units); in single
    // player only in this room or a room reachable from it.
    bool IsAnyCharacterWithin(std::int32_t radius);
    // Only in game mode 7 with a synchroniser: on the server the team's VIP
    // slot, on a client the VIP bit of the network state.
    bool IsVIP();
    // Called on the main character: an ally's tag of an enemy enters the
    // synchroniser's tag list and marks the tagged character for 5000 ms.
    static constexpr std::int32_t kTagTime = 5000;
    void TagPlayer(Character* tagged, Character* tagger);
    // 2 - i for the first clear ray i of the n sample vectors (its cache
    // record copied to the later ones); 0 when none is clear, n < 1, or the
    // target is not visible-flagged (0x1000).
    std::int32_t GetVisibilityLevel(GameObject* target, const vector3df* vectors, std::int32_t n,
                                    const vector3df& origin, RayCastCache* caches);
    // ---- Killstreak calls and radar satellites.
    // Server only: each takes a free pooled reward object and places it
    // through the synchroniser; false (with its log line) when refused.
    bool PerformAction_CallAirstrike();
    bool PerformAction_CallArtillery();
    bool PerformAction_CallEmpStrike();
    bool PerformAction_CallBomber();
    bool PerformAction_CallGroundDrone();
    bool PerformAction_CallHoverDrone();
    bool PerformAction_CallReconPlane();
    bool PerformAction_CallReconPlaneAdvanced();
    // Sweep kinds 0 to 2 (others are refused with a log line): a start adds
    // its duration to what is left of a running sweep, a stop ends it.
    void StartRadarSatellite(std::int32_t type);
    void StopRadarSatellite(std::int32_t type);
    // Drops a sentry turret kTurretDropAhead along the yaw and kTurretDropRise
    // up; true when one was placed. In a match only the server places them,
    // one per character, of the team's metatype.
    static constexpr std::int32_t kMetatypeTurretTeamA = 470;
    static constexpr std::int32_t kMetatypeTurretTeamB = 471;
    static constexpr std::int32_t kMetatypeTurretCampaign = 474;
    static constexpr float kTurretDropAhead = 100.0f;
    static constexpr float kTurretDropRise = 75.0f;
    bool PerformAction_ThrowTurret();
    // ---- Perks, thrown perk devices and disabling effects.
    // The perk set, and each perk's remaining uses from the perk table (0
    // for a perk the set lacks).
    void SetPerks(const PerkSet& set);
    bool UsePerk(std::int32_t perk);
    // The perk (table index) whose device objects have the metatype; -1 for
    // an object that is no perk's device.
    static std::int32_t FindDevicePerk(std::int32_t metatype);
    // A column of the perk's row of values in the perk table; -1 (logged by
    // the table) for a perk or column without one.
    std::int32_t GetPerkValue(std::int32_t perk, std::int32_t column) const;
    // The devices of perks 11, 32, 19, 9 and 34, dropped near the character;
    // server only.
    bool ThrowClaymore();
    bool ThrowExplosive();
    bool ThrowIncendiary();
    bool ThrowDecoy();
    bool ThrowSensor();
    // A point on the navigation mesh near p (changed in place), preferably
    // in the character's room; the fallback when none is found.
    static void FindDropPoint(vector3df& out, Character* character, vector3df& p, const vector3df& fallback,
                              bool snap);
    // The disabling effects: 1 when taken or immune (in a match every
    // non-player and a player with perk 37), 0 when refused. A slowdown
    // takes only players and waits for a running stun or slowdown.
    std::int32_t StartFlash(GameObject* source, std::int32_t ms, bool longFlash);
    std::int32_t StartStun(GameObject* source, std::int32_t ms, std::int32_t screenEffect);
    std::int32_t StartStunFromZone(std::int32_t ms);
    std::int32_t StartSlowdown(std::int32_t ms);
    void FlashBlind(GameObject* attacker, std::int32_t ms, bool strong);
    void Concuss(GameObject* attacker, std::int32_t ms, std::int32_t postEffect);
    // ---- Trigger, weapon selection and attachment.
    void PullTrigger();
    void ReleaseTrigger();
    void PlayTriggerReleaseSound();
    // Every emitter of the character that still plays is stopped with a
    // short fade (seconds).
    static constexpr float kFireLoopFadeSeconds = 0.2f;
    void StopFireLoopSound();
    // The burst's tail sound by the World's tail kind, and the sounds of the
    // trigger's release.
    static std::int32_t GetFiringTailSound(std::int32_t kind);
    static constexpr std::int32_t kSoundReleaseShotgun = 8579;
    static constexpr std::int32_t kSoundReleaseOther = 8578;
    // Ends the World's firing loop with its tail sound; with the empty-clip
    // guard nothing happens while the clip holds no round.
    void EndFiringLoopSound(bool emptyClipGuard = false, std::int32_t soundParameter = 0);
    // The view is through the current weapon's sight camera.
    virtual bool IsAimingDownSights();
    bool StartWeaponSwitch(std::int32_t index);
    bool StartWeaponCycle(bool next);
    // The slots of the weapon exchange: the availability moves from the
    // outgoing slot to the incoming one, which becomes current with a full
    // clip. Refused unless both lie in the inventory.
    std::int32_t exchangeIncomingSlot = -1;
    std::int32_t exchangeOutgoingSlot = -1;
    void SelectQueuedWeapon();
    // The weapon in hand shown (kWeaponDrawDrop below the character, for
    // the attachment to move into the hand), every other weapon hidden; on
    // a turret only the turret weapon is shown.
    static constexpr float kWeaponDrawDrop = 50.0f;
    void RefreshWeaponAttachment();
    // The player's attachments by weapon metatype and the grenade type into
    // the settings (campaign only).
    void SaveWeaponAttachments();
    // The weapon's pick-up left at the feet when the floor lies less than
    // kPickupFloorReach below them.
    static constexpr float kPickupFloorReach = 100.0f;
    void DropWeaponPickup();
    // Refused while an action runs or on a turret. A weapon not yet usable
    // starts the pick-up (sound kSoundPickUpWeapon, code kActionPickUpWeapon);
    // a usable one takes the rounds the user object hands over into the
    // reserve. 0 as well when no inventory weapon has the id.
    static constexpr std::int32_t kSoundPickUpWeapon = 902;
    static constexpr std::int32_t kActionPickUpWeapon = 19;
    bool PickUpWeapon(std::int32_t weaponId);
    // Ends the pick-up actions (16 to 18), then re-applies the weapon view
    // when the weapon asks for it.
    static constexpr std::int32_t kActionGrabWeapon = 18;
    void FinishWeaponPickup();
    void TakeWeaponFromRack();
    // The left prop hangs at the arms' "HandGunHoldLeft" (the character's own
    // "HandLeftGunHold" without arms); the right one only with arms, at
    // their "HandGunHold".
    void ShowLeftHandProp(bool show);
    void ShowRightHandProp(bool show);
    // A prop shown at the arms' node (at the character's own node without
    // arms, when it has one) or hidden and detached.
    void ShowHandProp(GameObject* prop, bool show, const char* armsNode, const char* ownNode);
    void SetWeaponHand(std::int32_t hand);
    // The player's weapon models: loaded for the available weapons,
    // released for the others.
    void UpdateWeaponModelResidency();
    // The player's attachment models: loaded for the usable weapons,
    // released for the others.
    void UpdateAttachmentModels();
    // ---- Ammunition and grenade inventory.
    // Types outside 0 to 7, and a stock never made, give 0 or no change.
    std::int32_t GetReserveAmmo(std::int32_t type) const;
    void SetReserveAmmo(std::int32_t type, std::int32_t count);
    std::int32_t GetMaxReserveAmmo(std::int32_t type) const;
    void AddReserveAmmo(std::int32_t type, std::int32_t amount);
    virtual std::int32_t TakeReserveAmmo(std::int32_t ammoType, std::int32_t n);
    bool IsReserveAmmoFull(std::int32_t type) { return GetReserveAmmo(type) >= GetMaxReserveAmmo(type); }
    bool NeedsAmmo();
    void RefillAllReserveAmmo();
    void RefillClip(std::int32_t n);
    void RefillClipsOfClass(std::int32_t weaponClass);
    std::int32_t GetCurrentClipAmmo();
    // The single-player ammunition upgrade owned: maxima and initial
    // reserves count half as much again.
    static constexpr std::int32_t kAmmoUpgrade = 3;
    bool HasAmmoUpgrade() const;
    // The reserve limit of a match (team -1: the character's own team);
    // a quarter in game mode 9 for a team outside the mode's test; 0, with
    // a log line, without a synchroniser.
    std::int32_t GetMaxAmmoMulti(std::int32_t ammoType, std::int32_t team);
    void SelectGrenadeType(std::int32_t type);
    void SelectNextStockedGrenadeType();
    // The grenade type offered by the rack in use becomes the selected one;
    // the rack takes the old type's grenades and hands over the new type's.
    // Refused for a queued type outside 0 to 9.
    void SwapGrenadeType();
    // The grenade object of a grenade type (-1 for none): type 0 differs
    // between the player and the others.
    static std::int32_t GetGrenadeMetatype(std::int32_t type, bool player);
    void TakeGrenadeInHand();
    void TakeGrenadeObjectInHand(std::int32_t metatype);
    // The object is owned, held at the arms' or the character's hand node and
    // disabled while held; for the player it is drawn with the first-person
    // view (game-data flag kGameDataFirstPerson).
    static constexpr std::uint32_t kGameDataFirstPerson = 16;
    void TakeObjectInHand(GameObject* object);
    void DropHeldObject();
    void DropHeldObjectAndEndAction();
    // A pooled grenade of the metatype left live at the character's place,
    // on its own fuse (marked kFlagLiveGrenade).
    static constexpr std::uint32_t kFlagLiveGrenade = 0x800000;
    void DropLiveGrenade(std::int32_t metatype);
    void ConsumeHeldGrenade();
    static constexpr std::int32_t kAiGrenadeTimerMs = 5000;
    void EndGrenadeAction();
    // Its spawn point's mark, or kCharacterExtraProjectiles: the weapons'
    // pools are made three deep.
    bool UsesExtraProjectiles();
    // ---- AI firing and hit chance.
    // The soldier's firing control, once per frame: bursts and pauses from
    // its record, then the weapon's shooting animation (whose event fires).
    static constexpr std::int32_t kLyingBurstMs = 50;
    static constexpr std::int32_t kLyingPauseMs = 450;
    void UpdateAiFiring(std::int32_t dt);
    // The update's awareness look-up: in single player, for the player and a
    // remote player on the host, and for humanoids on a server not yet
    // connected, a table and a path follower from the AI manager.
    void AcquireAwareness(bool player, bool match);
    // Whether an enabled living ally with the regeneration perk stands
    // within the perk's reach (its value x 100 units).
    void UpdateRegenBoost();
    // The chance (percent) that a shot at target hits; 0 without a target.
    float GetHitChance();
    // Whether the next shot at target hits (one draw per shot).
    static constexpr std::int32_t kSoundAllyMiss = 7264;
    static constexpr float kNearShotRange = 500.0f;
    bool WillShotHit();
    // The damage of one shot of this character at its target.
    float GetShotDamage();
    // ---- AI cover and movement goals.
    // The cover search is spread over frames: it stops while the path finder
    // has made kCoverSearchBudget searches this frame and resumes from
    // coverScanIndex. Candidates live in fixed arrays of kMaxCoverCandidates.
    static constexpr std::int32_t kCoverSearchBudget = 50;
    static constexpr std::int32_t kMaxCoverCandidates = 64;
    static constexpr std::int32_t kCoverRetryMs = 5000;
    void ChooseCoverZone();
    bool TryTakeCoverZone(CoverZone* zone);
    bool IsCoverZoneEligible(CoverZone* zone);
    bool CanUseCoverZone(CoverZone* zone, bool inside, bool fullTest);
    bool IsCoverZoneWellPlaced(CoverZone* zone, bool inside, bool needOneEnemy);
    bool IsPathToCoverSafe(CoverZone* zone);
    bool ShouldLeaveCover();
    bool IsCoverPositionUntenable(CoverZone* zone);
    bool IsCoverSecure();
    bool IsEngagingFromCover();
    bool ShouldRun();
    float GetEngageRangeSquared() const;
    void EnterCoverZone(CoverZone* zone);
    void ChooseCoverExit();
    bool IsExitingCover();
    // The head 10 units along its own x axis, moved 100 units by the zone's
    // lean (left, right, else up); false without a head or a zone.
    bool GetCoverLookPoint(vector3df& point);
    bool IsFacingCoverZone();
    bool IsLastInCoverZone();
    bool IsHomeTurretInReach();
    bool TurnToLastDamageSource();
    bool IsHoldingPosition();
    void SetAiMode(std::int32_t mode);
    // The zone held is let go, and with it the seat at its mount.
    void ReleaseCoverZone();
    // Move orders toward moveTarget along the AI controller's path. The
    // path request answers kPathFound or kPathNotFound (also without a
    // controller).
    static constexpr std::int32_t kPathNotFound = 1;
    static constexpr std::int32_t kPathFound = 2;
    std::int32_t RequestPathTo(const vector3df& point);
    bool StartMoveOrder();
    bool RefreshMoveOrder();
    bool MoveToObject(GameObject* object);
    void MoveToCoverPosition(const vector3df& position, GameObject* goal);
    void UpdateMoveTargetFromLink();
    bool SetMoveTargetPosition(const vector3df& point, float speed);
    // ---- Motion and placement.
    // Beyond kPoseJumpDistance (unless forced) the character jumps to the
    // pose; otherwise an interpolated move to (0, yaw, 0) over durationMs
    // (kPoseMoveDefaultMs when 0).
    static constexpr float kPoseJumpDistance = 1500.0f;
    static constexpr std::int32_t kPoseMoveDefaultMs = 500;
    void MoveToPose(const vector3df& position, const vector3df& rotation, std::int32_t durationMs, bool flag,
                    bool force);
    // While entering a turret: the action ends and the player (with its
    // arms) takes the turret's place and rotation.
    static constexpr std::int32_t kActionEnterTurret = 23;
    void SnapToMountedTurret();
    // The move request in the local frame turned into the world move
    // vector; 0 when the request is empty, else 1 (always 1 for the
    // player's walk to the objective).
    std::int32_t SetMoveInput(const vector3df& input);
    // With aim assist the player's move request is the walk to the current
    // objective's target: along a path to it (or to a point near it),
    // facing it; nothing within 75 units of it, or without a path.
    void WalkToObjective();
    // aiMoveDirection = v normalised; the zero vector leaves it unchanged.
    void SetAiMoveDirection(const vector3df& v);
    // The AI controller's direction of travel for the movement animation:
    // local to the yaw, in the world, and the speed.
    void SetAiMoveAnimation(const vector3df& local, const vector3df& direction, float speed)
    {
        aiMoveLocal = local;
        SetAiMoveDirection(direction);
        aiMoveSpeed = speed;
    }
    // The character goes to look at what it noticed there.
    void InvestigatePosition(const vector3df& position)
    {
        heardNoise = 1;
        noisePosition = position;
    }
    // The steering body the AI controller drives; SetSteeringVelocity
    // answers the length of the velocity given.
    float SetSteeringVelocity(const vector3df& velocity, float maxSpeed);
    void ApplySteeringForce(const vector3df& force, std::int32_t dt, float maxSpeed);
    // Stance speeds in units per ms: multiplayer game, single player.
    static constexpr float kCrouchSpeed[2] = {0.25f, 0.30555555f};
    static constexpr float kWalkSpeed[2] = {0.20833333f, 0.30555555f};
    static constexpr float kRunSpeed[2] = {0.41666666f, 0.4027778f};
    static constexpr float kSprintSpeed = 0.625f;
    static constexpr std::int32_t kSlideMs = 900;
    // The distance to move in dt ms by stance, sprint, perks, boosts and
    // upgrades; updates sprintRatio.
    float GetMoveDistance(std::int32_t dt);
    float GetMoveDistanceScaled(float n) { return GetMoveDistance(1000) * n; }
    // Not while sprinting; the player while its move vector is not zero
    // (and the HUD shows), others at half speed or less in a directional
    // state.
    bool IsMovingSlowly();
    bool IsMovingFast() const { return m_movingFast; }
    bool IsWalkingPace();
    bool IsRunningPace();
    bool IsApproachingPathCorner(float distance);
    // Whether the floor distance ahead along the velocity is within the
    // World's step height and slope; when not, the character crouches and
    // its slide ends.
    bool IsStepAheadSafe(float distance);
    bool HasPassedNear(const vector3df& point, float distance) const;
    bool IsWithinHorizontalDistance(const vector3df& point, float distance) const;
    // The position lies inside an active trigger zone of the metatype.
    bool IsInsideZoneOfMetatype(std::int32_t metatype);
    // The yaw is exactly the direction to the linked object; false without one.
    bool IsFacingLinkedObjectExactly();
    // For a network-driven humanoid with a body: whether its physics
    // contact holds it, and within a quarter turn of yaw from contactYaw.
    bool TestPhysicsContactYaw(float yaw);
    // A navigation node below the point that is not disabled, and the floor
    // under it: the point is raised to 5 units above the floor.
    bool ProbeDropPoint(vector3df& point);
    // A pooled object of the metatype that nobody uses (none is taken from
    // its user); null when every one is in use.
    GameObject* GetFreePooledObject(std::int32_t metatype);
    // Single player: a free floor more than 200 units down, 100 units to a
    // side (x first, then z); point is where the fall starts.
    bool FindLedgeFall(vector3df& point);
    // Kind 1 the team point of the match slot, 2 the level's start point,
    // others the World's choice; without one nothing changes.
    void PlaceAtSpawnPoint(std::int32_t kind);
    // ---- Presentation, body points and combat-state reset.
    // With first-person arms the active camera's place; otherwise the head
    // bone's, 10 units along its first axis (the position without a head).
    static constexpr float kEyeForward = 10.0f;
    vector3df GetEyePosition() const;
    // Where to aim at object: a humanoid's position 40 units up (not while
    // it lies), else its bounding box's centre.
    static constexpr float kAimPointLift = 40.0f;
    static void GetAimPoint(vector3df& out, GameObject* object);
    // Where c is looked at: its position, or its box centre (the box top in
    // a match) without a head bone; 50 lower for the crouching player.
    static constexpr float kCrouchedSightDrop = 50.0f;
    vector3df GetSightPoint(Character* c);
    // The absolute places of the two bones; false when either is missing.
    bool GetCalfPositions(vector3df& right, vector3df& left) const;
    bool GetFootPositions(vector3df& right, vector3df& left) const;
    void RefreshSceneNode();
    // Only with more than one weapon, the last one one-handed.
    void EnterLastStand();
    // Sound of the player standing up.
    static constexpr std::int32_t kSoundStandUp = 828;
    void StandUp();
    // ---- Aim bones and head look-at.
    // The aim pivot turned toward the target (or the network's aim, or a
    // drone's idle sweep), eased by dt ms.
    static constexpr float kAimSweepRate = 0.0045f;
    static constexpr float kAimEaseRate = 0.006f;
    void UpdateAim(std::int32_t dt);
    // A network-driven humanoid's pivot: its animated absolute orientation
    // bent by half the pitch about the lateral axis of the yaw.
    void ApplyNetworkSpinePitch();
    // The head's look direction turned toward lookAtTarget by at most the
    // record's turn rate over dt ms, handed to the model's look-at; without
    // a target the look-at is switched off.
    void UpdateLookAt(std::int32_t dt);
    static constexpr float kSpineAimThreshold = 0.01f;
    void ApplySpineRotation();
    // The player's aim-assistance cone: narrower in yaw and pitch the
    // farther the object is.
    bool IsInAimCone(GameObject* object) const;
    void TurnTurretAround();
    // ---- Locomotion animation, facing and steering.
    // A network-driven humanoid's model driven by its observed motion: the
    // directional clip chosen and advanced by the distance travelled while
    // the network record says it moves, the state's own clip otherwise.
    void UpdateLocomotionAnimation();
    // Whether the network record, health, fall state and ground contact let
    // the character move by locomotion this frame.
    bool MovesByLocomotion() const;
    // The clip for the local direction (weights A and B written out) and,
    // when it is the current clip, the whole milliseconds that carry the
    // clip over distance along its frame-distance curve; -1 for an
    // undefined direction.
    std::int32_t SelectLocomotionAnimation(const vector3df& direction, float& weightA, float& weightB, float distance,
                                           float currentFrame, std::int32_t& advanceMs, std::int32_t currentClip);
    // A directional-blend state's frame: the move order and path follower
    // stepped, the facing chosen (not for the player), the AI firing while
    // moving, and the state's clip for the move direction played with its
    // blend weights.
    void UpdateDirectionalBlendState(StateAutomat::State* state, std::int32_t dt);
    // The point the body of a directional-blend state faces: the next path
    // point, a known target, the AI path's first point well ahead, or the
    // linked object (a cover zone's facing point); false to keep the yaw.
    bool ChooseFacingPoint(vector3df& point);
    // The set's clips by the six names (front, back, right, left,
    // right-back, left-back), its four diagonal blends, and the horizontal
    // root-motion length of every frame of its six clips; false without a
    // set, names or scene object. The frame count is held to 1 to
    // kMaxLocomotionFrames.
    static constexpr std::int32_t kMaxLocomotionFrames = 10000;
    bool FillLocomotionBlendSet(LocomotionBlendSet* set, SceneObject* sceneObject, const char* const* names);
    // The blend set of the network state record's stance and the current
    // weapon's hands.
    std::int32_t GetLocomotionSetIndex() const;
    // The push (y 0) that keeps the character off its neighbours, summed,
    // and the push from one of them.
    static constexpr float kSeparationRadiusSinglePlayer = 100.0f;
    static constexpr float kSeparationRadiusTurret = 75.0f;
    static constexpr float kSeparationRadiusMatch = 150.0f;
    static constexpr float kSeparationIgnoredHeight = 150.0f;
    vector3df ComputeSeparation();
    vector3df ComputeSeparationFrom(GameObject* other);
    // In single player a non-player within kStepAsideReach of the main
    // character that came closer this frame steps aside from its path (the
    // player's velocity turned kStepAsideDegrees to the side, the other
    // way with stepAsideLeft); an enemy that is not yet alert is alerted
    // by it.
    static constexpr float kStepAsideReach = 150.0f;
    static constexpr double kStepAsideDegrees = 60.0;
    vector3df StepAsideFromPlayer();
    bool PrefersCrouchedMove() const { return (coverZone && crouched) || randomFlagA; }
    // ---- Weapon readiness, sprint, crouch and action starts.
    // Sprint start and end: the recovery carried into the next sprint, the
    // breathing loop and the exhausted breath after a long sprint.
    static constexpr std::int32_t kSoundSprintBreathing = 6810;
    static constexpr std::int32_t kSoundExhausted = 6811;
    static constexpr std::int32_t kExhaustedSprintMs[2] = {5000, 7000};
    void SetSprinting(bool on);
    // The sprint switch off, both sprint marks cleared and, with reset, the
    // sprint timer back to 0.
    void StopSprint(bool reset);
    // Refused without crouchAllowed, under postureLock, when crouched or when the record lacks
    // kCharacterCrouches; a crouch from a sprint with kSlideRoom of room
    // ahead slides. Sounds: kSoundCrouch at the main character's eyes
    // (unless silent or an ally), kSoundCrouchPlayer for the player.
    static constexpr std::uint32_t kCharacterCrouches = 0x4;
    static constexpr float kSlideRoom = 50.0f;
    static constexpr std::int32_t kSoundCrouch = 7282;
    static constexpr std::int32_t kSoundCrouchPlayer = 827;
    void Crouch(bool silent);
    // The slide's sound, stopped with a fade when the slide ends.
    static constexpr std::int32_t kSoundSlide = 823;
    static constexpr std::int32_t kSlideSoundFadeMs = 400;
    void StartSlide();
    void StopSlide();
    bool StartMelee();
    // The action starters answer whether the action started; a refused one
    // changes nothing.
    static constexpr std::int32_t kActionMelee = 2;
    static constexpr std::int32_t kActionReload = 4;
    static constexpr std::int32_t kActionGrenadeReady = 13;
    static constexpr std::int32_t kActionGrenadeRelease = 14;
    static constexpr std::int32_t kReloadModeStep = 2;
    static constexpr std::int32_t kReloadModeNone = 3;
    static constexpr std::int32_t kSoundReloadBark = 7471;
    static constexpr std::int32_t kSoundFragBark = 7444;
    static constexpr std::int32_t kSoundFlashBark = 7435;
    // The grenade type readied in hand at once (and thrown straight away).
    static constexpr std::int32_t kGrenadeTypeInstant = 4;
    bool StartReload();
    bool StartGrenadeReady(std::int32_t type);
    bool StartGrenadeRelease();
    bool StartGrenadeThrow(GameObject* object, std::int32_t type);
    void EndSpecialActions();
    // Near and far clip distances of the player's camera in and out of a
    // cutscene, and the fade of the breathing loop it cuts.
    static constexpr float kCutsceneNear = 10.0f;
    static constexpr float kCutsceneFar = 250000.0f;
    static constexpr float kPlayFar = 100000.0f;
    static constexpr std::int32_t kCutsceneBreathingFadeMs = 1000;
    void SetInCutscene(bool on);
    // Something that is not a game object lies within kObstacleReach along
    // the yaw, kObstacleDrop below the position; always with a carrier.
    static constexpr float kObstacleReach = 125.0f;
    static constexpr float kObstacleDrop = 25.0f;
    bool IsLowObstacleAhead();
    // Hand action codes: the weapon switch, the grenade throw, the switch to
    // the next and to the previous weapon.
    static constexpr std::int32_t kActionWeaponSwitch = 1;
    static constexpr std::int32_t kActionGrenadeThrow = 15;
    static constexpr std::int32_t kActionNextWeapon = 16;
    static constexpr std::int32_t kActionPreviousWeapon = 17;
    // The hand action in progress (0 none).
    std::int32_t GetPendingAction() const { return pendingAction; }
    bool HasPendingAction() const { return pendingAction != 0; }
    bool IsPendingAction(std::int32_t code) const { return pendingAction == code; }
    void SetPendingAction(std::int32_t code) { pendingAction = code; }
    void ClearPendingAction() { pendingAction = 0; }
    bool IsSwitchingWeapon() const { return pendingAction == 1; }
    // The player's context actions (0 to 3) and HUD actions (0 to 2): pending
    // actions 5 + n and 9 + n, which its state automaton runs. Refused while
    // another action is pending and for an index outside the range.
    static constexpr std::int32_t kActionContextFirst = 5;
    static constexpr std::int32_t kContextActionCount = 4;
    static constexpr std::int32_t kActionHudFirst = 9;
    static constexpr std::int32_t kHudActionCount = 3;
    bool RequestContextAction(std::int32_t n);
    bool RequestHudAction(std::int32_t n);
    // Seats the character at the turret (the player keeps the exit place:
    // kTurretExitRise above, on the grid of kTurretExitGrid; others stand
    // kTurretStandBack behind it). Refused while aiming, or while an action
    // other than the seating ones (5 to 8) runs.
    static constexpr float kTurretExitRise = 100.0f;
    static constexpr std::int32_t kTurretExitGrid = 100;
    static constexpr float kTurretStandBack = 105.0f;
    static constexpr std::int32_t kActionExitTurret = 24;
    bool EnterTurret(GameObject* turret);
    // The position is not used; restore puts the player back at its exit
    // place, keepUser keeps the turret's user. Always true.
    bool ExitTurret(GameObject* turret, bool restore, bool keepUser);
    // The turret's gun becomes the weapon in hand (nothing without one).
    void MountTurretWeapon(std::int32_t transitionMs);
    void LeaveMountedWeapon(std::int32_t time);
    // ---- Throws and launches.
    // Lets go of the object in hand: at the aim marker (the player) or the
    // target (others) on a ballistic arc, else along the view; speed -1 is
    // the default (kThrowSpeedKnife for a throwing knife).
    static constexpr float kThrowSpeed = 1900.0f;
    static constexpr float kThrowSpeedKnife = 6000.0f;
    static constexpr float kThrowDistanceCap = 1500.0f;
    static constexpr float kThrowRise = 55.0f;
    // Others aim short by this factor and scatter by up to kThrowScatter.
    static constexpr float kThrowShortFactor = 0.8f;
    static constexpr float kThrowScatter = 500.0f;
    static constexpr float kThrowLift = 0.09f;
    // An object handed to the peers by the synchroniser.
    static constexpr std::uint32_t kFlagNetworkObject = 0x800000;
    void ReleaseThrow(float speed);
    // Fires a grenade from the weapon at kLaunchSpeed; the enabled grenade,
    // null when nothing was launched.
    static constexpr std::int32_t kMetatypeLaunchedGrenade = 1565;
    static constexpr std::int32_t kMetatypeLaunchedGrenadeMP = 1566;
    static constexpr float kLaunchSpeed = 3500.0f;
    GameObject* LaunchGrenade(std::int32_t metatype);
    // Rocket metatypes: every rocket of a match; the campaign's for others,
    // the player and the player on a mounted weapon (started kMountedDrop
    // below it, with sound kSoundMountedRocket).
    static constexpr std::int32_t kMetatypeRocketMP = 1868;
    static constexpr std::int32_t kMetatypeRocket = 1860;
    static constexpr std::int32_t kMetatypeRocketPlayer = 1869;
    static constexpr std::int32_t kMetatypeRocketMounted = 1870;
    static constexpr float kMountedDrop = 75.0f;
    static constexpr std::int32_t kSoundMountedRocket = 654;
    // ---- Multiplayer loadout and inventory set-up.
    // Grenade limits, then the campaign's stock from the record or, for the
    // player in a match, the reserves and the armoury's loadout.
    void SetUpInventory();
    // The current (or, not -1, the given) preset of the profile: usable
    // weapons, their attachments, perks and their uses, killstreaks and
    // grenades; refresh re-attaches the current weapon at the end. Each stop
    // is one log line and keeps what was done.
    void SetMultiPlayerWeaponsAvailable(std::int32_t refresh, std::int32_t presetIndex);
    // ---- Ragdoll and dismemberment.
    // Once per frame while dead: the ragdoll started (with the impulse away
    // from the attacker and the dismemberment), followed and blended out;
    // true once the death state ran more than 2500 ms.
    bool UpdateRagdoll();
    // The limbs this death may sever, by death kind, hit zone and weapon.
    bool TryDismember();
    // Limbs of the mask (bit per limb), each with the chance in percent, at
    // most limit of them (-1 no limit), pushed along direction; true when
    // one was severed. Nothing for a body already cut or without gore.
    bool SeverLimbs(std::uint32_t mask, std::int32_t chance, std::int32_t limit, const vector3df& direction);
    bool HasSeveredLimb() const;
    bool CanShowGore() const;
    // A pooled spray (876 head shot, 874 body) at the eyes or about the aim
    // point, shown only inside the camera's first three frustum planes.
    static constexpr std::int32_t kMetatypeBloodHead = 876;
    static constexpr std::int32_t kMetatypeBloodBody = 874;
    static constexpr std::uint32_t kCharacterBleeds = 0x1000;
    static constexpr float kFrustumTolerance = 1e-6f;
    void SpawnBloodSpray(bool headShot);
    // ---- Match entry, network state lifetime and display name.
    // The character is prepared for a match: placed, reset, hidden, and for
    // the local player the armoury (or, after the match, the lobby) shown.
    void EnterMatch();
    // Takes the place and yaw and comes to life.
    void Spawn(const vector3df& position, float yaw);
    // ---- Screen hit zones and kill-camera placement.
    // The screen box of the spine, feet and calves; valid 0 for a
    // non-humanoid, a missing bone or a point the camera cannot project.
    struct ScreenRect
    {
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = 0.0f;
        float maxY = 0.0f;
        std::uint8_t valid = 0;
    };
    // The box of the spine and of both legs: each calf and foot joint with
    // kLegHalfWidth about it across and along the body, the legs' own
    // thickness; valid 0 as for the body's box.
    static constexpr float kLegHalfWidth = 10.0f;
    bool GetLegsScreenRect(ScreenRect& rect);
    // The box of the head, both shoulders (kShoulderExtension beyond the
    // upper arms) and the chest (kChestDepth before and behind the spine);
    // valid 0 for a non-humanoid, a missing bone or an unprojectable point.
    static constexpr float kShoulderExtension = 16.5f;
    static constexpr float kChestDepth = 27.5f;
    bool GetBodyScreenRect(ScreenRect& rect);
    // The screen box of the points; invalid when one cannot be projected.
    static bool ProjectScreenRect(const CustomSceneManager& scene, const vector3df* points, std::int32_t count,
                                  ScreenRect& rect);
    // On the viewer: whether the screen point lies within the target's head
    // radius (kHeadRadius) of its projected eyes. A calm viewer's narrow miss
    // (within kHeadNearMissFactor radii) alerts the target.
    static constexpr float kHeadRadius = 15.0f;
    static constexpr float kHeadNearMissFactor = 3.0f;
    bool IsScreenPointOnHead(Character* target, const zanith::core::vector2df& point);
    // ---- What the HUD's aiming reads of a character. What the player knows
    // of its targets is its awareness table (GetAwarenessOf: 1 seen only by
    // the second ray, which aims the reticle at the head). The precise hit
    // is the viewer's head test, the body box the body's screen rectangle,
    // the last zone the legs' (the zones of the firing: 0 head, 1 body, 2
    // legs); the aim position is GetAimPoint's. The spotted value is the tag
    // countdown, and a spotted enemy is tagged through the synchroniser.
    // A soldier's AI counts the player's shots it was told of (those that
    // took neither its head nor its body); the count starts again when the
    // character is reset. Nothing in the game gives a character an aim size,
    // lock distances or a state that hides the reticle targeter: aim size
    // 100, no lock limits, the targeter shown.
    std::uint8_t targetterShown = 0;
    float GetSpottedValue() const { return static_cast<float>(tagTimer); }
    virtual bool GetHitRect(ScreenRect& rect) { return GetBodyScreenRect(rect); }
    virtual bool GetBodyBox(ScreenRect& rect) { return GetBodyScreenRect(rect); }
    virtual bool GetLegsBox(ScreenRect& rect) { return GetLegsScreenRect(rect); }
    virtual bool IsPreciseHit(Character* viewer, const zanith::core::vector2df& point)
    {
        return viewer && viewer->IsScreenPointOnHead(this, point);
    }
    virtual vector3df GetAimPosition()
    {
        vector3df aim;
        GetAimPoint(aim, this);
        return aim;
    }
    virtual std::int32_t GetAimSize() const { return 100; }
    virtual float GetMinLockDistance() const { return 0.0f; }
    virtual float GetMaxLockDistance() const { return 0.0f; }
    virtual std::int32_t GetShotsNoticed(const GameObject*) const { return shotsNoticed; }
    virtual void NoticeShot(GameObject*) { ++shotsNoticed; }
    std::int32_t shotsNoticed = 0;
    // The state test (argument 1) that hides the reticle targeter.
    virtual bool HidesTargetter() const { return false; }
    // The world's player reports an enemy it spotted to the synchroniser.
    void ReportSpotted(GameObject* object)
    {
        if (Character* spotted = object ? object->AsCharacter() : nullptr)
            TagPlayer(spotted, this);
    }
    // A spot kCameraSpotDistance from the spot (the killer's eyes) turned
    // off the line to the victim, from which the victim is seen past every
    // game object; false (spot unchanged) when both tries are blocked.
    static constexpr float kCameraSpotDistance = 300.0f;
    static constexpr float kCameraSpotHeight = 75.0f;
    bool FindCameraSpotNear(GameObject* killer, vector3df& spot, GameObject* victim);
    zanith::scene::ISceneNode* GetArmsCamera();
    // At the arms' place less offset, on their navigation node and floor,
    // with their yaw.
    void PlaceBehindArms(const vector3df& offset);
    // ---- Damage and health.
    // The one entry of damage (bullets, explosions, melee, scripts and the
    // network); true only when this call killed the character. With
    // m_damageApplied clear nothing happens.
    bool DamageHealth(GameObject* attacker, float damage, std::int32_t type, bool directional);
    // The hit reaction a damaging hit raises.
    void ChooseHitReaction(GameObject* attacker, float damage, bool directional);
    // Damage types that the damage and death rules test by name.
    static constexpr std::int32_t kDamageScriptedDeath = 2;
    static constexpr std::int32_t kDamageHeadshot = 3;
    static constexpr std::int32_t kDamageScriptedTarget = 5;
    // The slow motion of a blast on the player and of the player's death.
    static constexpr std::int32_t kHitSlowMotionMs = 2500;
    static constexpr float kHitSlowMotionScale = 0.5f;
    // The thrower of a grenade (type 13) and the shooter of a rocket (type
    // 14); null for any other object.
    static GameObject* GetGrenadeThrower(GameObject* object);
    static GameObject* GetRocketShooter(GameObject* object);
    // The World being played lies in the campaign's last chapter.
    bool IsInChapterWithHintFlag() const;
    // maxHealthBase, 105 for a match's VIP, raised on the server by perks
    // kPerkHealthBoost and kPerkTimedHealth unless ignorePerks.
    static constexpr std::int32_t kPerkHealthBoost = 28;
    static constexpr std::int32_t kPerkTimedHealth = 33;
    static constexpr std::int32_t kPerkRegenBoost = 21;
    static constexpr std::int32_t kVIPHealth = 105;
    float GetMaxHealth(bool ignorePerks);
    // Health regained per second.
    float GetHealthRegenRate();
    void RestoreHealth();
    void RaiseDeathKind(std::int32_t kind)
    {
        if (kind > deathKind)
            deathKind = kind;
    }
    void ClearDeathKind() { deathKind = 0; }
    void SetHitDirection(GameObject* attacker);
    // Strikes the melee target in front (within 85 degrees).
    void ApplyMeleeHit();
    // meleeTarget = the nearest targetable character of the awareness table
    // within melee reach and the angle limit (in front, or behind, when
    // asked); null when none.
    static constexpr float kMeleeAngleMatch = 0.9599311f;
    static constexpr float kMeleeAngleSinglePlayer = 0.3926991f;
    static constexpr std::uint32_t kFlagMeleeCandidate = 0x1000;
    static constexpr std::uint32_t kFlagMeleeTargetable = 0x2000;
    void FindMeleeTarget(bool frontOnly, bool backOnly);
    // ---- Script actions and conditions.
    // The condition tests' shared parts: a grenade of the type can be thrown
    // now (no hand action, nothing held, not hanging on a node, and at least
    // freeObjects pooled objects of the metatype free); the straight step by
    // the vector is blocked (no floor under its end on the navigation mesh);
    // the action code of the network state record (0 without one).
    bool CanThrowGrenadeNow(std::int32_t type, std::int32_t metatype, std::int32_t freeObjects);
    bool IsStraightStepBlocked(const vector3df& step) const;
    std::int32_t GetNetworkStateActionCode() const;
    static constexpr std::int32_t kStateByteActions = 8;
    static constexpr std::int32_t kStateByteVehicleFlags = 9;
    static constexpr std::uint8_t kStateVehicleSwitchingBit = 0x80;
    // Where the character steps next towards its path controller's goal.
    vector3df stepGoal;
    // Ends the hand action code when it is the one in progress.
    void EndPendingAction(std::int32_t code);
    // The steps of the larger script actions: the lean side and peek mode
    // in cover, the end of a fall, the stealth kill, the walk along a cover
    // line, the look-into of a target or noise, the cut-scene switch and the
    // match statistics' event for the last attacker.
    void ChooseCoverSideFromZone();
    void ChooseCoverPeekMode();
    void EndFall();
    void StartStealthKill();
    void FollowCoverLine();
    void InvestigateTarget();
    void SetInCutsceneByScript(bool on);
    void AddMultiplayerEvent(std::int32_t event);
    // Yaw and body yaw toward the point (unchanged straight above or below).
    void FacePoint(const vector3df& point);
    // Airborne horizontal speeds: the least for the player and for others,
    // and the most.
    static constexpr float kAirSpeedPlayer = 300.0f;
    static constexpr float kAirSpeedOther = 100.0f;
    static constexpr float kAirSpeedMax = 600.0f;
    void StartAirborne(const vector3df& velocity);
    // The whole health dealt as type 0 (ordinary) or 2 (scripted death).
    void Kill(GameObject* killer, bool ordinary);
    PlayerProfileBase* GetProfile();
    // ---- Death.
    // Runs once, when the health runs out (or a script kills): the death's
    // bookkeeping, credits, death kind and what the body lets go of.
    void OnDeath(GameObject* killer, float damage, std::int32_t type, bool scripted);
    // A pooled drop (metatype 2631) takes the weapon in hand and is thrown
    // away from the killer.
    void DropWeaponOnDeath(GameObject* killer);
    // With its back to a wall within kDeathWallReach on the side away from
    // a character or vehicle killer (along the axis of the larger offset),
    // the character starts moving there facing the killer; false when no
    // wall is hit, or while ragdolls are pooled.
    static constexpr float kDeathWallReach = 300.0f;
    bool FaceWallForDeath(GameObject* killer);
    // ---- Firing, shot set-up, hits and damage; rays, impacts and tracers.
    void FireWeapon(std::int32_t soundId, bool loopSound);
    // What one shot leaves for its rays, impacts and tracers: the pellets,
    // their screen points and hit kinds, the last character processed and
    // whether the last hit was on the head.
    static constexpr std::int32_t kPelletHitNone = 0;
    static constexpr std::int32_t kPelletHitBody = 1;
    static constexpr std::int32_t kPelletHitHead = 2;
    static constexpr std::int32_t kPelletHitOther = 3;
    struct ShotRecord
    {
        std::int32_t pellets = 1;
        zanith::core::vector2df points[16] = {};
        std::int32_t hitKinds[16] = {};
        Character* lastTarget = nullptr;
        bool headHit = false;
    };
    // The shot's alert to the character manager's listeners.
    void AlertListenersToShot();
    // The aim and ray stage of a shot, after its damage: rays, pushes,
    // impacts, the firing loop's tail, the shot objects, the tracer, the
    // near-miss sound and blood.
    static constexpr std::int32_t kMaxShotPellets = 16;
    void FireShotRays(const ShotRecord& shot, Weapon* weapon);
    // The ray and tracer start and the aim vector with this shot's aim error
    // (aimJitter drifts between shots).
    void AimShot(const ShotRecord& shot, Weapon* weapon, vector3df& muzzle, vector3df& aimDir);
    // The impact effect of a pellet by its hit kind and the struck material
    // (1 to 7); the World's default effect otherwise.
    std::int32_t ChooseImpactEffect(std::int32_t hitKind, std::int32_t material, bool beyondTarget,
                                    bool decalRoom) const;
    void PlaceImpact(const ShotRecord& shot, std::int32_t pellet, std::int32_t material, const RayCastResult& hit);
    // The last struck body with mass is pushed along the ray by the shot's
    // damage.
    void PushStruckBody(const RayCastResult& hit, const vector3df& rayVec);
    // A pooled effect (the oldest recycled when none is free) 1 unit off
    // the hit along the struck triangle's normal, in the room.
    void SpawnImpactEffect(std::int32_t metatype, SceneRoom* room, const RayCastResult& hit);
    // The current weapon re-applied to the player's arms and camera: the
    // blend to its aim camera over transitionMs (negative: the weapon's aim
    // time, plus twice holdMs when above 1), the left-hand grip, the sight's
    // fades, the detail level and the stance under a low obstacle.
    void ApplyWeaponView(std::int32_t transitionMs, std::int32_t holdMs);
    // The player's sights raised, or lowered when they are up: up, the view
    // blends to the weapon's aim camera over the weapon's aim time and the
    // weapon is busy in the holder's hands; down, the weapon's reset takes
    // the view back over the same time (the argument is the HUD's frame
    // time, which the toggle does not need).
    void ToggleIronSight(std::int32_t dt);
    // Index 0 to 9 (outside: refused with a log line).
    void PlayPhoneme(std::int32_t index);
    // The weapon back to its ready pose out of the sight's view: blend time
    // in ms (negative: the weapon's switch time), and whether the action
    // resumes (a pending crouch is taken again). Without arguments: the
    // weapon's time, not resuming.
    void ResetWeaponAnimation();
    void ResetWeaponAnimation(std::int32_t blendMs, bool resume);

    // ---- Identity and copies of the record.
    char* displayName = nullptr;
    // The character's own name colour (0x00BBGGRR) over the HUD's default.
    bool hasNameColour = false;
    std::uint32_t nameColour = 0;
    std::uint32_t characterFlags = 0;
    std::uint8_t savedObjectFlag = 0;
    std::uint8_t savedCharacterFlag = 0;
    std::int32_t damageReactionChance = 0;
    std::int32_t damageFlinchChance = 0;
    std::int32_t lastStandChance = 0;
    std::int32_t threatWeight = 100;

    // ---- Health and damage.
    float health = 0.0f;
    std::uint8_t healthRegenEnabled = 1;
    float healthRegenDelay = 0.0f;
    std::int32_t maxHealthBase = 0;
    std::int32_t deathKind = 0;
    vector3df lastDamagePosition;
    GameObject* lastAttacker = nullptr;
    std::int32_t lastDamageType = 0;
    std::int32_t lastDamageKind = 0;
    std::uint8_t hitThisFrame = 0;
    GameObject* lastDamageSource = nullptr;
    std::uint8_t killerKnown = 0;
    GameObject* killer = nullptr;
    vector3df killerPosition;
    std::int32_t lowHealthState = 0;
    std::int32_t lowHealthHintTime = 0;
    std::uint8_t lowHealthHint = 0;
    std::int32_t healOverTimeRate = 0;
    std::int32_t healOverTimeDelay = 0;
    std::uint8_t regenBoost = 0;
    std::int32_t perkHealthTime = 0;
    std::int32_t lastStandTimer = 0;

    // ---- Inventory. The arrays are owned (new[]), made at Load.
    FPArms* fpArms = nullptr;
    // Set while the arms must not take the camera's pose for the frame's
    // visibility pass.
    bool m_noArmsPose = false;
    Weapon** weapons = nullptr;
    std::int32_t weaponCount = 0;
    std::int32_t* weaponAvailable = nullptr;
    std::int32_t availableWeaponCount = 0;
    std::int32_t currentWeaponIndex = -1;
    std::int32_t requestedWeaponIndex = -1;
    std::int32_t weaponSwitchTarget = 0;
    std::int32_t queuedGrenadeType = -1;
    std::int32_t weaponSlotCursor = 0;
    std::int32_t droppedWeaponIndex = -1;
    std::uint8_t removeTemporaryWeaponsPending = 0;
    // Set once a weapon has attached itself to this holder's node.
    std::uint8_t weaponAttached = 0;
    std::int32_t* reserveAmmo = nullptr;
    std::int32_t* maxReserveAmmo = nullptr;
    std::int32_t* grenadeCounts = nullptr;
    std::int32_t* grenadeMaxCounts = nullptr;
    std::int32_t selectedGrenadeType = 0;
    std::int32_t grenadeToThrowType = -1;
    GameObject* heldObject = nullptr;
    std::uint8_t heldObjectFromWorld = 0;
    // The object in the hand whose grenade has come off the stock already
    // (compared, never used).
    const GameObject* heldGrenadeTaken = nullptr;
    Weapon* turretWeapon = nullptr;
    std::uint8_t mountedOnTurret = 0;
    GameObject* mountedTurret = nullptr;
    GameObject* previousMountedTurret = nullptr;
    GameObject* homeTurret = nullptr;
    vector3df turretExitPosition;
    PerkSet perks;
    std::int32_t* m_perksQuantity = nullptr;
    // The number of entries m_perksQuantity was made with.
    std::int32_t m_perksQuantityCount = 0;
    std::uint8_t* killStreaksEnabled = nullptr;
    std::int32_t fireSoundIndex = 0;
    std::uint8_t fireLoopSoundActive = 0;
    std::uint8_t hasFired = 0;
    float recoilKickYaw = 0.0f;
    float recoilKickPitch = 0.0f;
    float recoilPitchAccum = 0.0f;
    float aimJitter[2] = {};

    // ---- Actions, stance and movement.
    std::int32_t pendingAction = 0;
    std::uint8_t crouched = 0;
    std::uint8_t crouchedLastFrame = 0;
    std::uint8_t crouchChanged = 0;
    std::uint8_t crouchPending = 0;
    std::uint8_t crouchAllowed = 1;
    // Raised by the HUD's latch input; a condition of the state automata.
    std::uint8_t inputLatch = 0;
    // Set while an item is in hand instead of a weapon: no iron sight, no
    // weapon cycle, no usable object.
    std::uint8_t itemMode = 0;
    // Set while a script holds the posture: no crouch, no stand-up, no aim.
    std::uint8_t postureLock = 0;
    // Crouched with this set, the view may pitch further ([-90, 80] degrees).
    std::uint8_t crouchLimit = 0;
    // Set while the player's movement input is ignored.
    std::uint8_t movementLock = 0;
    // Negative while the player turns the view; otherwise a script holds it.
    std::int32_t viewLock = -1;
    // A turn of the view asked by the game (yaw, pitch in radians), applied
    // and zeroed by the HUD's look step.
    float pendingViewYaw = 0.0f;
    float pendingViewPitch = 0.0f;
    std::uint8_t sprintSlide = 0;
    std::uint8_t triggerHeld = 0;
    std::uint8_t sprinting = 0;
    std::uint8_t sprintRequested = 0;
    std::uint8_t sprintHeld = 0;
    std::uint8_t stopSprintRequest = 0;
    std::uint8_t sliding = 0;
    std::int32_t slideTime = 0;
    std::uint8_t groundedFlag = 1;
    float fallDistance = 0.0f;
    std::int32_t sprintTime = 0;
    std::int32_t sprintRampMs = 500;
    std::int32_t sprintRecovery = 0;
    float sprintInput = 0.0f;
    std::uint8_t sprintMarker = 0;
    float stamina = 10000.0f;
    std::int32_t staminaCooldown = 0;
    float bodyYaw = 0.0f;
    float aimPitch = 0.0f;
    // The yaw the physics update measured the body's contact at.
    float contactYaw = 0.0f;
    float aimYaw = 0.0f;
    std::uint8_t sweepReverse = 1;
    std::uint8_t aimEnabled = 0;
    std::uint8_t scriptAimFlag = 0;
    zanith::core::quaternion spineRotation;
    vector3df moveVelocity;
    vector3df desiredMove;
    vector3df playerMoveDirection;
    float speedFactor = 0.0f;
    float speedFactorCopy = 0.0f;
    std::int32_t stunTime = 0;
    std::int32_t slowdownTime = 0;
    std::int32_t flashTime = 0;
    // Set while the multiplayer death menu must not open.
    std::uint8_t deathMenuBlock = 0;
    std::uint8_t airborne = 0;
    vector3df airVelocity;
    float fallStartHeight = 0.0f;
    // Whether the ground snap held the character when it left the ground:
    // it lands standing as it stood then, held again or with its feet on
    // the floor (a player whose level does not keep it on the ground).
    std::uint8_t airborneFromKeptGround = 1;
    std::uint8_t landed = 0;
    std::uint8_t movedThisFrame = 0;
    std::uint8_t stepAsideLeft = 0;
    std::int32_t idleTime = 0;
    vector3df idleAnchor;
    std::uint8_t lineFollowing = 0;
    std::uint8_t lineFollowingAlt = 0;
    vector3df linePointA;
    vector3df linePointB;
    std::uint8_t inCutscene = 0;
    std::int32_t slowMotionTime = 0;
    vector3df previousPosition;
    std::int32_t locomotionForward = 0;
    float locomotionFrameRemainder = 0.0f;
    vector3df recentSteps[kRecentSteps];
    std::int32_t recentStepCount = 0;
    LocomotionBlendSet* locomotionBlends = nullptr;
    std::int32_t idleAnimation = -1;
    vector3df moveOrderRotation;
    // The unit direction of travel the AI controller sets, with its local
    // form and the move speed for the animation.
    vector3df aiMoveDirection;
    vector3df aiMoveLocal;
    float aiMoveSpeed = 0.0f;
    // Where the AI controller last halted the character.
    vector3df haltPosition;
    // The AI manager's choices: the target this character is to throw a
    // grenade at, whether to throw now, and how likely it takes a throw (%).
    Character* grenadeTarget = nullptr;
    std::uint8_t throwGrenadeNow = 0;
    std::int32_t grenadeChance = 0;
    // The squad this character belongs to (none: null); AIManager::AlertSquad
    // raises its alert level.
    struct Squad
    {
        std::int32_t alertLevel = 0;
    };
    Squad* squad = nullptr;
    // The direction from the attacker and a rotation, kept for the death pose.
    float hitDirection[6] = {};
    // How far the sprint speed is reached (0 to 1), and whether the ramp to
    // it is still under way.
    float sprintRatio = 0.0f;
    std::uint8_t sprintRampActive = 0;

    // ---- Computer-controlled behaviour.
    Character* target = nullptr;
    std::int32_t targetSearchSector = 0;
    GameObject* lostTarget = nullptr;
    GameObject* aimedAtBy = nullptr;
    std::int32_t targetSearchTimer = 0;
    std::int32_t alertLevel = 0;
    AIAwareness* awarenessManager = nullptr;
    AIController* aiController = nullptr;
    GameObject* detectedObject = nullptr;
    std::int32_t aiMode = 0;
    std::uint8_t aiModeChanged = 0;
    std::int32_t pendingReaction = 0;
    std::int32_t lastFireDecisionTime = 0;
    std::int32_t burstTimer = 0;
    std::int32_t pauseTimer = 0;
    std::int32_t pauseActive = 0;
    std::int32_t aiTimerC = 0;
    std::int32_t aiTimerCActive = 0;
    std::int32_t moveOrderState = -1;
    vector3df moveTarget;
    float moveOrderSpeed = -1.0f;
    std::int32_t moveOrderParams[kMoveOrderParams] = {};
    std::int32_t moveTargetKind = -1;
    GameObject* moveTargetObject = nullptr;
    GameObject* moveSourceObject = nullptr;
    std::int32_t moveStatus = 0;
    std::uint8_t movePathStarted = 0;
    std::uint8_t moveRestartPending = 0;
    vector3df moveRestartTarget;
    std::uint8_t moveOrderDone = 0;
    std::uint8_t moveStartedFlag = 0;
    std::uint8_t movingAnimation = 0;
    CoverZone* coverZone = nullptr;
    CoverZone* previousCoverZone = nullptr;
    CoverZone* requestedCoverZone = nullptr;
    CoverZone* spawnCoverZone = nullptr;
    CoverZone* alternateCoverZone = nullptr;
    std::int32_t coverSlot = -1;
    std::uint8_t seatedOnMount = 0;
    std::int32_t coverPeekMode = 0;
    // SetCoverSide's value and the one before it.
    std::uint8_t coverSide = 0;
    std::uint8_t previousCoverSide = 0;
    std::uint8_t heardNoise = 0;
    vector3df noisePosition;
    GameObject* meleeTarget = nullptr;
    GameObject* lastMeleeTarget = nullptr;
    std::uint8_t meleeEnabled = 1;
    std::int32_t meleeCooldown = 500;
    std::int32_t lastStandTime = 0;
    GameObject* scriptTarget = nullptr;
    GameObject* scriptLinkedObject = nullptr;
    std::uint8_t alwaysSlowMotionKill = 0;
    std::int32_t movementTime = 0;
    std::int32_t recentAttackerCount = 0;
    GameObject* recentAttackers[kMaxRecentAttackers] = {};
    std::int32_t tagTimer = 0;
    std::uint8_t sensorMark = 0;
    std::int32_t radarSatelliteTimes[kRadarSatelliteKinds] = {};
    // What the HUD's radar reads: shown on the campaign's radar, exposed on
    // the enemy radar, the time (ms) the last attacker stays revealed, and
    // the time the character's own radar stays jammed.
    std::uint8_t radarVisible = 0;
    std::uint8_t radarExposed = 0;
    std::int32_t lastAttackerTime = 0;
    std::int32_t radarJamTime = 0;
    std::uint8_t randomFlagA = 0;
    std::uint8_t randomFlagB = 0;
    std::uint8_t fireWhileDying = 0;
    std::int32_t flagTimerA = 0;
    std::int32_t flagTimerB = 0;
    std::int32_t flagTimerC = 0;
    std::uint8_t engaging = 0;
    std::uint8_t enemiesNear = 0;
    std::uint8_t fireWithoutTarget = 0;
    std::uint8_t suppressFire = 0;
    // A player hit while sprinting (set by the damage code).
    std::uint8_t lastDamageSprintFlag = 0;
    std::int32_t coverSearchCooldown = 0;
    std::int32_t coverScanIndex = 0;
    std::int32_t coverChangeTimer = 0;
    std::int32_t coverMoveLockTimer = -1;
    std::int32_t coverLeanSide = 0;
    std::int32_t previousCoverSlot = -1;
    std::int32_t coverExitCode = -1;
    std::uint8_t coverFlag = 0;
    std::uint8_t coverRequestFlag = 0;
    // The running cover search's candidates (no allocation), the direct
    // request that skips the enemy tests, the search asked for, the exit a
    // script forbade, and the path corner the character turns at.
    CoverZone* coverCandidates[kMaxCoverCandidates] = {};
    float coverCandidatePathLengths[kMaxCoverCandidates] = {};
    std::int32_t coverCandidateCount = 0;
    std::uint8_t directCoverRequest = 0;
    std::uint8_t coverSearchRequested = 0;
    std::uint8_t coverExitDisabled = 0;
    std::uint8_t cornerTurnFlag = 0;
    vector3df cornerTurnPoint;
    // The steering body the AI controller drives.
    float steeringMass = 1.0f;
    vector3df steeringAcceleration;
    vector3df steeringVelocity;
    vector3df steeringHeading{1.0f, 0.0f, 0.0f};
    vector3df steeringSide{-0.0f, 0.0f, 1.0f};
    float steeringSpeed = 0.0f;
    std::uint8_t scriptEventFlag = 0;
    std::uint8_t aiFlagExit = 0;
    std::uint8_t stealthKillActive = 0;
    std::int32_t duckTimer = 0;
    std::uint8_t turretAimSettled = 1;
    std::uint8_t offNavFloor = 0;
    std::uint8_t fireReadyFlag = 1;
    std::uint8_t weaponReadyFlag = 0;
    std::uint8_t holdFlag = 0;
    GameObject* incomingGrenade = nullptr;
    GameObject* rocketInFlight = nullptr;
    std::int32_t removalOrder = -1;
    std::int32_t aiModeParam = 0;
    std::int32_t lastGrenadeMetatype = -1;

    // ---- Bones, animation and sound.
    zanith::scene::ISceneNode* aimNode = nullptr;
    zanith::scene::ISceneNode* headBone = nullptr;
    zanith::scene::ISceneNode* neckBone = nullptr;
    zanith::scene::ISceneNode* rightUpperArmBone = nullptr;
    zanith::scene::ISceneNode* leftUpperArmBone = nullptr;
    zanith::scene::ISceneNode* rightCalfBone = nullptr;
    zanith::scene::ISceneNode* leftCalfBone = nullptr;
    zanith::scene::ISceneNode* rightFootBone = nullptr;
    zanith::scene::ISceneNode* leftFootBone = nullptr;
    zanith::scene::ISceneNode* spineBone = nullptr;
    zanith::scene::ISceneNode* upperSpineBone = nullptr;
    // The node a lock-on marker follows while kFlagMeleeTargetable (0x2000)
    // is set; null: the character's scene node.
    zanith::scene::ISceneNode* markerNode = nullptr;
    Limb* limbTable = nullptr;
    float ragdollBlendStart = 0.0f;
    std::int32_t ragdollBlendEndMs = 0;
    std::int32_t ragdollBlendLengthMs = 0;
    GameObject* lookAtTarget = nullptr;
    vector3df lookDirection{1.0f, 0.0f, 0.0f};
    std::int32_t weaponHand = -1;
    std::uint8_t transformUpdated = 0;
    tymp::EmitterHandle sounds[kSoundEmitters];
    GameObject* leftHandProp = nullptr;
    GameObject* rightHandProp = nullptr;
    std::int32_t reticleHitZone = 0;
    std::int32_t damagedZone = 0;
    std::uint8_t canBleed = 0;
    std::uint8_t respawned = 0;
    std::int32_t voiceVariant = 0;

    // The six clip names of each of the kLocomotionBlendSets sets, in the
    // order front, back, right, left, right-back, left-back.
    static constexpr std::int32_t kLocomotionDirections = 6;
    static const char* const kLocomotionClipNames[kLocomotionBlendSets][kLocomotionDirections];
    // The band of LocomotionBlendSet each of the six directions fills.
    static const std::int32_t kLocomotionClipBands[kLocomotionDirections];

    // ---- State the object code reads and sets, which the character's own
    // update, AI, loadout and network code fill, and the calls of those
    // parts that the object code makes.

    // The team (-1 none); whether damage is applied; the time stamp set to
    // the world time while the character is in use and to -1 when it is not;
    // the two crouch offsets that lower the eyes; the keep-node mark (the
    // navigation node is searched without hint and kept when none is found);
    // the carried extra item and whether it is in use; the spawn point that
    // spawned the character; what pins it down.
    std::int32_t m_team = -1;
    bool m_damageApplied = true;
    std::int32_t m_timeStamp = -1;
    float m_crouchOffsets[2] = {};
    bool m_keepNode = false;
    GameObject* m_extraItem = nullptr;
    bool m_itemInUse = false;
    SpawnPoint* m_spawner = nullptr;
    GameObject* m_pinnedBy = nullptr;
    // Cover: the in-cover mark, the preferred cover position (0 to 5, -1
    // none), the side preference (0 unset); the points of the current path,
    // first to last.
    std::uint8_t m_inCover = 0;
    std::int32_t m_preferredCoverPosition = -1;
    std::int32_t m_coverSide = 0;
    std::vector<vector3df> m_path;

    // Movement over the navigation mesh and root motion: the first-person
    // view mark, the traversal, climbing and vault permission marks with the
    // climb height and distance, the sprint inputs, the pending path, the
    // posture number (5: following a path), the path controller (its
    // waypoints and current index), path heading and vector, the order value
    // and mark, the current cover zone, the yaws, the input vector and stored
    // move, the root-motion hold and height-keeping marks, the stance
    // distance and the ground test ahead.
    static constexpr std::int32_t kPostureFollowingPath = 5;
    bool m_firstPersonView = false;
    bool m_traversal = false;
    bool m_climbing = false;
    bool m_vaultPermitted = true;
    float m_climbHeight = 0.0f;
    float m_climbDistance = 0.0f;
    bool m_sprintInputs[2] = {};
    bool m_pendingPath = false;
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
    float m_traversalYaw = 0.0f;
    vector3df m_inputVector;
    vector3df m_storedMove;
    bool m_rootMotionHold = false;
    bool m_heightKeeping = false;
    float m_stanceDistance = 0.0f;
    bool m_groundAhead = true;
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
    // The move of this update from the input (refreshed first when asked):
    // input vector x speed factor x dt, kept as the stored move.
    vector3df TakeInputMove(std::int32_t dt, bool refreshInput);
    bool HasGroundAhead(float distance) const { return m_groundAhead; }
    void StartJump(const vector3df& velocity);
    // The sprint switch's two marks and its timer (StopSprint clears them).
    bool m_sprintToggle = false;
    bool m_sprintLock = false;
    std::int32_t m_sprintTimer = 0;
    // A refused move while the sprint input is held: the arms react.
    void ReactToRefusedMove();

    // Game modes: the drop-point search near a point, the reference point
    // its fallback; the character's camera made the active one; the spawn
    // point chosen last and the mark that lets air strikes aim at the
    // character.
    vector3df FindDropPosition(const vector3df& from, const vector3df& reference);
    void MakeCameraActive();
    GameObject* m_lastSpawnPoint = nullptr;
    bool m_targetable = true;

    // Blasts and sounds: the current enemy and the two values of a victim
    // that the match statistics record.
    GameObject* m_enemy = nullptr;
    std::int32_t m_statValues[2] = {};

    // Taking cover on a state's entry: the cover weight (cover only above
    // 0), the zone taken and its slot choice, the ally-in-cover
    // mark and the zone an ally took.
    float m_coverWeight = 0.0f;
    std::uint8_t m_allyInCover = 0;
    CoverZone* m_allyCoverZone = nullptr;
    void SetCoverZone(CoverZone* zone);
    // The character's cover position in its current zone (the cover slot),
    // -1 when none can be taken.
    std::int32_t ChooseCoverSlot();
    void SetAllyCoverZone(CoverZone* zone);

    // State animations: the control mode (4: the local player), the
    // weapon-busy and second-skeleton marks, the moving mark (read with the
    // velocity), the idle inputs (variant with its mark, three idle marks,
    // the posture word) and the name of the model its record names.
    static constexpr std::int32_t kControlLocalPlayer = 4;
    std::int32_t m_controlMode = 0;
    bool m_weaponBusy = false;
    bool m_secondSkeleton = false;
    bool m_moving = false;
    bool m_idleVariantMark = false;
    std::int32_t m_idleVariant = 0;
    bool m_idleMarks[3] = {};
    std::uint32_t m_postureWord = 0;
    std::string m_modelName;
    bool IsWeaponBusy() const { return m_weaponBusy; }

    // What level-script conditions and network snapshots read: the hit mark
    // with the last hitting object, the recon-plane timers, the two input
    // marks, the death-wait mark, slow and fast movement, the crouch height
    // offset, its own animation-end test, the engagement index, the
    // awareness counter, the teleport mark.
    bool m_hitMark = false;
    GameObject* m_lastHitBy = nullptr;
    std::int32_t m_reconTimers[2] = {};
    bool m_inputMarks[2] = {};
    bool m_deathWait = false;
    bool m_movingFast = false;
    float m_crouchHeightOffset = 0.0f;
    bool m_animationAtEnd = false;
    std::int32_t m_engagementIndex = -1;
    std::int32_t m_awareness = 0;
    bool m_teleport = false;

    // The loadout as the checkpoint file saves and restores it: inventory
    // slots (a weapon and a presence value each; the vector's size is the
    // slot capacity, m_slotCount the slots in use), the count of present
    // weapons, the current slot (-1 none) and the special-action flag.
    struct InventorySlot
    {
        Weapon* weapon = nullptr;
        std::int32_t presence = 0;
    };
    std::vector<InventorySlot> m_slots;
    std::int32_t m_slotCount = 0;
    std::int32_t m_presentWeaponCount = 0;
    std::int32_t m_currentSlot = -1;
    // Keeps the present count in step; ignored for a bad index.
    void SetSlotPresence(std::int32_t slot, std::int32_t value);
    bool m_specialAction = false;

    // The network correction of a human player: the network-hold mark, the
    // network movement test, the landing and its animation index
    // (0 or below: none).
    bool m_networkHold = false;
    bool m_acceptsNetworkMove = true;
    std::int32_t m_landingAnimation = 0;
    bool AcceptsNetworkMove(float yaw) const { return m_acceptsNetworkMove; }
    void Land();

    // Level script actions on characters and the player: turrets, weapons
    // and hand items, the script toggle, mark and mode, the AI priority, the
    // weapon damage, the companion, and the path table that a scatter around
    // a path key reads.
    void ClearTurret();
    void TakeWeapon(std::int32_t weapon);
    // The grenade-rack swap (pending action 20) of the grenade type.
    static constexpr std::int32_t kActionPickup = 20;
    void RequestPickup(std::int32_t value);
    void SelectWeaponSlot(std::int32_t slot);
    void SetOtherWeaponSlots(bool present);
    void AddAmmo(std::int32_t type, std::int32_t amount);
    void DropSpecialWeapons();
    void ShowLeftHandItem(bool show);
    void ShowHandItem(bool show);
    void ApplyScriptToggle(bool on);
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
    Character* m_companion = nullptr;
    void SpawnEffectObject(bool on);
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
    vector3df GetPathTablePosition(std::int32_t key) const;

    // A level load and a checkpoint reload: the character's own animation
    // preparation after its model is resolved (its phoneme animations), and
    // the state word that the reload clears.
    void PrepareAnimations();
    std::int32_t m_checkpointStateWord = 0;

    // The network state record's VIP bit (byte 6, bit 7).
    static constexpr std::int32_t kStateByteWeapon = 6;
    static constexpr std::uint8_t kStateVIPBit = 0x80;

private:
    // Throws and launches: the match test (a synchroniser, or a multiplayer
    // level or world); the launched object's rotation from the arms' pitch
    // and the yaw plus the offset; its direction (the camera's while the
    // arms' view is on, else at the target's aim point, else ahead); the
    // object owned, placed at the character, reset and in its room.
    bool IsThrowInMatch() const;
    vector3df GetLaunchRotation(float yawOffset) const;
    vector3df GetLaunchDirection(const vector3df& start);
    void TakeLaunchedObject(GameObject* object);
    // Loading and reset: an object of the metatype created through the
    // object manager for owner and placed at the character; the weapon a
    // character starts with (0 for the player, never the last for others);
    // the locomotion clips of a human player; a weapon available in the
    // inventory.
    GameObject* CreateOwnedObject(std::int32_t metatype, GameObject* owner);
    std::int32_t ChooseStartingWeapon();
    void PrepareLocomotionBlends();
    bool IsWeaponUsable(std::int32_t i) const;
    // The body yaw's share of the turn still to make, this update.
    float GetBodyYawFactor();
    // On the match server, the account of what a leaving character carried:
    // the flag carrier's event and the bomb dropped. The tag and the cover
    // zone let go.
    void ReportCarriedObjectivesGone();
    void ReleaseTag(WorldSynchronizer* synchronizer);
    void LeaveCoverZone();
    // The awareness record given back and the AI controller let go.
    void ReleaseAI();
    // The network record's parts: whether this device runs the character
    // for the match (not a remote or human-controlled one, or a remote
    // player on the host), the action code and the
    // health value before its 10-bit packing.
    bool IsSimulatedHere() const;
    std::int32_t GetNetworkActionCode();
    std::int32_t GetNetworkHealthValue();
    // The record's word field (0 outside the record).
    std::int32_t Field(std::int32_t field) const;
};
