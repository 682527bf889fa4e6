#pragma once

#include <cstdint>
#include <string>

#include "objects/GameObject.h"
#include "records/Weapon.h"
#include "world/World.h"

class AnimationList;
class Character;
class DataStream;
class WeaponAttachment;

namespace zanith::scene {
class ICameraSceneNode;
}

// A firearm that a character carries (type 11), also the base of the mounted
// turret. The weapon keeps the bookkeeping of its shots (clip, spread, shot
// counter, reload countdown), the named nodes of its model, its detail level
// and the fades of its sight; the character decides when it fires. Every
// descriptor query answers from the weapon's private copy of its record, so
// that attachments and the multiplayer settings change one weapon only.
// Main thread only.
class Weapon : public GameObject
{
public:
    static constexpr std::int32_t kClassPistol = 1;
    static constexpr std::int32_t kClassAssaultRifle = 2;
    static constexpr std::int32_t kClassShotgun = 3;
    static constexpr std::int32_t kClassSmg = 4;
    static constexpr std::int32_t kClassMachineGun = 5;
    static constexpr std::int32_t kClassLauncher = 6;
    static constexpr std::int32_t kClassSniper = 7;
    static constexpr std::int32_t kClassSpecial = 8;
    static constexpr std::int32_t kClassLauncherAlt = 9;
    static constexpr std::int32_t kAmmoRockets = 2;
    static constexpr std::int32_t kAmmoGrenades = 5;
    static constexpr std::int32_t kAmmoSmg = 6;
    static constexpr std::int32_t kAttachmentSlots = 6;
    // The engine's camera node type code.
    static constexpr std::uint32_t kCameraNodeType = 0x43656164;
    // The single-player upgrade that halves switch and aim times.
    static constexpr std::int32_t kSpeedUpgrade = 5;
    // Half-angle of the target's field of view within which a shot is not
    // from behind (135 degrees either side).
    static constexpr float kRearHitHalfAngle = 2.3561945f;

    // Copies the shared record (which the object keeps) into the private copy.
    Weapon(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    ~Weapon() override;
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds weapons of type 11.
    static void RegisterKind();

    // ---- Lifecycle.
    bool IsLauncher() override { return m_descriptor.weaponClass == kClassLauncher; }
    bool IsLauncherAlt() override { return m_descriptor.weaponClass == kClassLauncherAlt; }
    void Load(DataStream* stream) override;
    Structs::GameObjectBasic* GetDescriptor() override { return &m_descriptor; }
    void Init() override;
    void Update(std::int32_t dt) override;
    void FindBones() override;
    void Deactivate(std::int32_t mode) override;
    void Reset() override;
    // The shared record the weapon was built from, without its changes.
    virtual const Structs::Weapon* GetBaseDescriptor() const;
    const Structs::Weapon& GetWeaponDescriptor() const { return m_descriptor; }
    Structs::Weapon& GetWeaponDescriptor() { return m_descriptor; }

    // ---- Holder.
    void SetHolder(Character* holder);
    Character* GetHolder() const;
    void AttachToHolderNode(const char* nodeName);

    // ---- Descriptor queries.
    std::int32_t GetAmmoType() const { return m_descriptor.ammoType; }
    std::int32_t GetProjectileMetatype() const { return m_descriptor.projectileMetatype; }
    std::int32_t GetClipCapacity() const { return m_descriptor.clipCapacity; }
    const char* GetCategoryName() const;
    float GetAimFov() const;
    bool HasInfraredSight() const { return m_descriptor.infraredSight != 0; }
    std::int32_t GetSwitchTime() const;
    std::int32_t GetAimTime() const;
    float GetDamage() const;
    float GetFarDamage() const;
    bool PermitsAttachment(std::int32_t metatypeId) const;
    bool IsPistol() const { return m_descriptor.weaponClass == kClassPistol; }
    bool IsAssaultRifle() const { return m_descriptor.weaponClass == kClassAssaultRifle; }
    bool IsShotgun() const { return m_descriptor.weaponClass == kClassShotgun; }
    bool IsSmg() const { return m_descriptor.weaponClass == kClassSmg; }
    bool IsMachineGun() const { return m_descriptor.weaponClass == kClassMachineGun; }
    bool IsSniper() const { return m_descriptor.weaponClass == kClassSniper; }
    bool IsSpecialClass() const { return m_descriptor.weaponClass == kClassSpecial; }

    // ---- State queries and setters.
    std::int32_t GetClipAmmo() const { return m_clipAmmo; }
    void SetClipAmmo(std::int32_t count) { m_clipAmmo = count; }
    // The countdown of the step-wise reload modes (ms; 0 or less: idle).
    std::int32_t GetReloadTimer() const { return m_reloadTimer; }
    void SetReloadTimer(std::int32_t ms) { m_reloadTimer = ms; }
    std::int32_t GetSpreadInt() const { return static_cast<std::int32_t>(m_spread); }
    float GetSpread() const { return m_spread; }
    void SetSpread(float spread) { m_spread = spread; }
    std::int32_t GetShotCounter() const { return m_shotCounter; }
    // What the HUD's aiming reads of the weapon: the maximum range, the
    // lock range aimed down the sights and from the hip, whether target
    // assistance may act and whether the weapon spots enemies in a match.
    // Target assistance is the record's HUD flag; the record carries no
    // range or spotting value, so no weapon limits the range or the lock
    // and none spots enemies.
    static constexpr float kUnlimitedRange = 1.0e9f;
    float GetMaxRange() const { return kUnlimitedRange; }
    float GetLockRange(bool) const { return kUnlimitedRange; }
    bool AllowsTargetAssist() const { return m_descriptor.featureC != 0; }
    bool SpotsEnemies() const { return false; }
    // What the HUD's movement and look read: the weight (the percent of the
    // movement speed it takes away) and the look penalty (the percent of the
    // look speed, aimed and from the hip). No weapon record field holds
    // either, so no weapon slows its holder.
    std::int32_t GetWeightPercent() const { return 0; }
    std::int32_t GetLookPenaltyPercent(bool) const { return 0; }
    // The frame's turn of the view (yaw and pitch changes, radians), kept
    // for the held weapon's sway against the turn.
    void ApplyTurnSway(float yawChange, float pitchChange)
    {
        m_turnSwayYaw = yawChange;
        m_turnSwayPitch = pitchChange;
    }
    // The weapon's own test that hides the reticle targeter.
    virtual bool HidesTargetter() const { return false; }
    std::int32_t GetStillTime() const { return m_stillTime; }
    // The lock-on value the reticle shows as a clip frame, truncated; a value
    // that is not a number or lies outside 32 bits reads 0.
    std::int32_t GetLockValue() const;
    zanith::scene::ICameraSceneNode* GetAimCamera() const { return m_aimCamera; }
    void ResetShotCounter() { m_shotCounter = -1; }
    WeaponAttachment* GetAttachment(std::int32_t slot) const;
    bool HasAttachmentOfMetatype(std::int32_t metatypeId) const;
    bool IsSightCameraActive() const;
    bool IsArmsCameraAim() const;
    void GetMuzzlePosition(vector3df& out);
    bool IsPlayingShootAnimation() const;
    std::int32_t GetShootAnimationLength() const;
    void PlayShootAnimation();
    void PlayIdleAnimation();
    std::int32_t GetLodLevel() const;
    void SetLod(std::int32_t level, bool apply, bool checkFlag);
    void StartScopeTransition(bool in);

    // ---- Shots, spread and reload.
    virtual void OnShot();
    // The view's turn this frame (yaw wrapped to -pi..pi, pitch), radians.
    virtual void RecoverSpread(float yaw, float pitch);
    void UpdateSpread(std::int32_t dt);
    // (yaw error, pitch error) of one shot, radians.
    void ComputeShotCone(float& yaw, float& pitch) const;
    float GetDistanceFactor(GameObject* target) const;
    float GetRearHitFactor(GameObject* target) const;
    std::int32_t GetTracerInterval() const;
    bool IsTracerShot() const;
    bool IsEffectShot() const;
    void AddShotTracers(const vector3df& muzzle, const vector3df& shot);
    bool CannotReload() const;
    void ReloadStep(std::int32_t dt);
    virtual void AimLaser();

    // ---- Pooled objects: raises the table's requests for what the weapon
    // spawns (a full table drops the rest); pooledCount is how many pick-up
    // objects to keep.
    void CollectPooledMetatypes(World::PoolTable& table, std::int32_t pooledCount);

    // ---- Attachments.
    void UpdateAttachmentRooms() override;
    void FindAttachmentRooms();
    void UpdateAttachmentTransforms(std::int32_t dtMs);
    // Hangs every mounted attachment's model on the weapon (or takes it off)
    // without changing which are mounted; attaching takes ownership of
    // inactive ones and picks the muzzle flash, light and sight camera.
    void AttachAttachments(bool attach);
    // The physics bodies of the mounted attachments that have one follow
    // their models (or places) over dt ms.
    void UpdateAttachmentBodies(std::int32_t dt);
    // The attachment record's slot; -1 for none.
    std::int32_t GetAttachmentSlot(WeaponAttachment* attachment) const;
    // Puts the attachment in its slot and applies it; false, with a line
    // logged, when the weapon does not permit it, the slot does not exist or
    // is taken (without replace). A slot of -1 is ignored.
    bool MountAttachment(WeaponAttachment* attachment, bool replace);
    // An attachment of the metatype (pooled in multiplayer, created from the
    // metatypes file in single player), mounted; nothing on a dedicated host.
    bool AddAttachment(std::int32_t metatypeId, bool replace);
    // Takes a mounted attachment off (deleting it in single player) and
    // rebuilds the private copy from the shared record and the rest.
    void RemoveAttachment(WeaponAttachment* attachment);
    void DetachAllAttachments();
    // Applies the attachment's modifiers to the private copy.
    void ApplyAttachment(WeaponAttachment* attachment);
    // The level of the attachment model's selector when it has more than
    // one level, -1 otherwise; and the switch to a level.
    std::int32_t GetAttachmentLodLevel(WeaponAttachment* attachment) const;
    void SetAttachmentLod(WeaponAttachment* attachment, std::int32_t level);

    // ---- Racks and pick-ups.
    // The pooled pick-up object of the weapon (its record's second pick-up
    // with second): a free one, else the one activated longest ago, which
    // is deactivated first; null for none. The caller places and resets it.
    static GameObject* GetDropObject(Weapon* weapon, bool second);

    // ---- Multiplayer settings and synchronised features. Remote players'
    // weapons answer from the values their owners' respawns sent; with
    // fromDescriptor set (or off-line) every query reads the private copy.
    bool IsSilenced(bool fromDescriptor = false) const;
    bool IsFlashHidden(bool fromDescriptor = false) const;
    bool HasFeatureA(bool fromDescriptor = false) const;
    bool HasFeatureB(bool fromDescriptor = false) const;
    // How long a shot keeps the holder on the enemy radar, in radar units of
    // 10 ms.
    // No weapon record carries a radar time: a shot shows its holder on the
    // radar as long as a plain sighting does (100 units of 10 ms).
    float GetRadarTime() const { return kPlainSightingRadarTime; }
    static constexpr float kPlainSightingRadarTime = 100.0f;
    bool HasGrip(bool fromDescriptor = false) const;
    // The received value only when above 0.
    std::int32_t GetValueA(bool fromDescriptor = false) const;
    std::int32_t GetValueB(bool fromDescriptor = false) const;
    void ClearSyncedFeatures();
    // The host's settings block of this weapon (after the message id).
    void EncodeSettings(DataStream& out);
    // The block after the weapon id into the private copy, bounded to what
    // a shot can use; false, with nothing changed, for a short block.
    bool DecodeSettings(DataStream& in);
    // A whole settings message (id byte, weapon id, block) for the player's
    // first weapon with that id; false when it carries none or is short.
    static bool ReceiveSettings(Character* player, DataStream& in);
    // The bytes of the block, weapon id included.
    static const std::int32_t kSettingsBlockBytes;
    // The first of "01" to "09" (in that order) becomes "01" in place; false
    // when the name holds none.
    static bool RemapVariantName(char* name);
    // The resource of the remapped file name; -1 for -1, an unknown id or a
    // name without variant digits.
    static std::int32_t RemapVariantResource(std::int32_t resourceId);
    // The object loader's step for a multiplayer game, on a record just
    // read: rifles and SMGs (classes 2 and 4) share variant 01 of their
    // name suffix and model, weapon racks (types 2 and 4) of their model. A
    // model without variant digits is kept.
    static void RemapRecordVariants(std::int32_t type, Structs::GameObjectBasic* record);
    // The object update hides a weapon's muzzle flash for holders that are
    // not players.
    bool HidesMuzzleFlash() const { return IsFlashHidden(); }

    // The weapon's animation index (0 to 31) that object states read: its
    // record's weapon id, which tells each kind of weapon from the others.
    std::int32_t GetAnimationIndex() const { return m_descriptor.weaponId; }

    // Dynamic lighting off on every node whose name begins with "muzzle_";
    // the walk always goes on.
    static bool _DisableMuzzleLighting(zanith::scene::ISceneNode* node, void* data);

protected:
    // A dedicated multiplayer host: a synchroniser that is the server, with
    // no local player.
    static bool IsDedicatedHost(const World* world);
    // Whether the synchronised features answer instead of the private copy.
    bool UsesSyncedFeatures(bool fromDescriptor) const;
    // The holder as a character or vehicle; null for any other owner.
    Character* HolderCharacter() const;
    // The node a shot leaves from: the weapon's flash, else that of the
    // holder's arms when the weapon is drawn in them; null when neither.
    zanith::scene::ISceneNode* MuzzleNode() const;
    bool IsHolderLocalPlayer() const;
    // A record time, halved by the single-player speed upgrade.
    std::int32_t HandlingTime(std::int32_t time) const;
    // A record damage with the aiming bonus; 0 without a character holder.
    float AimedDamage(std::int32_t damage) const;
    // The spread bound of the shot: the third spread-table entry scaled for
    // crouching and aiming.
    float SpreadBound() const;
    // The model's nodes of the sight, red dots and occlusion; lighting off
    // on those that ask for it.
    void FindNamedNodes(bool launcherRedDot);
    void FindOcclusionNode();
    void UpdateOcclusionFade(std::int32_t dt);
    void UpdateRedDotFade(std::int32_t dt);
    void UpdateLodByZoom();
    void UpdateRedDotVisibility();
    void RebuildAutomatonName();

public:
    // The weapon's state (tests and the kinds built on it read it).
    Structs::Weapon m_descriptor;
    std::int32_t m_clipAmmo = 0;
    std::int32_t m_reloadTimer = 0;
    bool m_mpSilenced = false;
    bool m_mpFlashHidden = false;
    bool m_mpFeatureA = false;
    bool m_mpFeatureB = false;
    bool m_mpHasGrip = false;
    std::int32_t m_mpValueA = 0;
    std::int32_t m_mpValueB = 0;
    std::int32_t m_shotCounter = -1;
    std::int32_t m_stillTime = 0;
    zanith::scene::ISceneNode* m_redDotNode = nullptr;
    zanith::scene::ISceneNode* m_redDotNode2 = nullptr;
    zanith::scene::ISceneNode* m_launcherRedDotNode = nullptr;
    zanith::scene::ISceneNode* m_occlusionNode = nullptr;
    zanith::scene::ISceneNode* m_bulletNode = nullptr;
    zanith::scene::ISceneNode* m_bridgeNode = nullptr;
    zanith::scene::ISceneNode* m_particleNode = nullptr;
    zanith::scene::ICameraSceneNode* m_aimCamera = nullptr;
    zanith::scene::ISceneNode* m_aimUpVectorNode = nullptr;
    zanith::scene::ISceneNode* m_attachmentCamera = nullptr;
    float m_spread = 0.0f;
    float m_lockValue = 0.0f;
    float m_turnSwayYaw = 0.0f;
    float m_turnSwayPitch = 0.0f;
    AnimationList* m_idleAnimations = nullptr;
    AnimationList* m_shootAnimations = nullptr;
    GameObject* m_attachTarget = nullptr;
    WeaponAttachment* m_attachments[kAttachmentSlots] = {};
    std::int32_t m_lodLevel = -1;
    std::int32_t m_redDotFadeTime = -1;
    std::int32_t m_occlusionFadeTime = -1;
    bool m_scopeIn = false;
};
