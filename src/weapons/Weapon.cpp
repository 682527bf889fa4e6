/*
 * Runs a held weapon: its own copy of the shared record, the model nodes and camera it aims with,
 * its detail level, spread, ammunition and reload. Load sets the clip, spread and animation lists,
 * Init and FindBones look up the model's nodes, and Update advances the sight fades and hangs the
 * weapon on its holder. OnShot takes a round and widens the spread, which UpdateSpread settles
 * again, while ReloadStep refills the clip once the reload timer runs out. Much of this depends on
 * HolderCharacter, which is null for a weapon lying free, so callers of it check for that.
 */
#include "weapons/Weapon.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/AnimationList.h"
#include "objects/CoverZone.h"
#include "objects/GameObjectManager.h"
#include "random/GameRandom.h"
#include "records/AssignOwnedString.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "progression/AchievementsManager.h"
#include "progression/MultiplayerManager.h"
#include "characters/FPArms.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "render/LODSelector.h"
#include "profile/PlayerProfileLocal.h"
#include "level/SceneObject.h"
#include "multiplayer/WorldSynchronizer.h"
#include "weapons/WeaponAttachment.h"
#include "weapons/BulletTraceManager.h"
#include "world/World.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ISceneNode.h"

namespace {

// Hundredths of a degree to radians.
constexpr float kCentiDegree = 0.00017453292f;
constexpr float kDegree = 0.017453292f;
// Second flag word bits the weapon reads or writes.
constexpr std::uint32_t kNoAttaching = 0x8;
constexpr std::uint32_t kSpawnMetatypesPending = 0x100;
constexpr std::uint32_t kOwnsObjects = 0x800;
// Metatypes a rocket launcher without its own projectile spawns.
constexpr std::int32_t kRocketTrailA = 1859;
constexpr std::int32_t kRocketTrailB = 1860;
constexpr std::int32_t kRocketExplosion = 1869;
constexpr std::int32_t kRocketDebris = 1870;
constexpr std::int32_t kLaunchedGrenade = 1565;
// Parents are updated before their children, because each absolute position is built on the
// parent's; the null check ends the climb above the root.
void UpdateFromRoot(zanith::scene::ISceneNode* node)
{
    if (!node)
        return;
    UpdateFromRoot(node->getParent());
    node->updateAbsolutePosition();
}

// The bone at a weapon model's barrel end.
constexpr const char* kMuzzleFlashNode = "muzzle_flash";
// Shotgun tracers: six, 300 units ahead, within 25 units sideways and up.
constexpr std::int32_t kShotgunTracers = 6;
constexpr float kShotgunReach = 300.0f;
constexpr float kShotgunScatter = 25.0f;
// The sight fades: the occlusion node goes in 0.2 s to 0.3 s and comes
// back in 0.1 s; the launcher red dot over at most 300 ms.
constexpr float kOcclusionRate = 9.999999f;
// Time the occlusion stays fully opaque after a scope-in begins, in seconds, unlike the
// millisecond clock it is compared with.
constexpr float kOcclusionHold = 0.2f;
constexpr std::int32_t kRedDotClockCap = 300;
constexpr float kRedDotStart = 0.4f;
// At the clock's cap of 300 ms the ramp in reaches 0.4 + 300 * 0.002 = 1, and the ramp out reaches
// 0, so the cap is also the end of both fades.
constexpr float kRedDotInRate = 0.002f;
constexpr float kRedDotOutRate = 0.0033333334f;
constexpr float kAimLaserReach = 100.0f;

// Packs the alpha into the top byte over white. It must lie in 0 to 1, since nothing is clamped
// here: 0.5 becomes 127 and gives 0x7FFFFFFF.
std::uint32_t WhiteWithAlpha(float alpha)
{
    return (static_cast<std::uint32_t>(static_cast<std::int32_t>(alpha * 255.0f)) << 24) | 0x00FFFFFFu;
}

} // namespace

// The descriptor is a private copy, so later changes to it do not reach the shared record that
// m_record still points to. A record of another kind supplies just the basic fields.
Weapon::Weapon(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world)
{
    if (const auto* shared = dynamic_cast<const Structs::Weapon*>(record))
        m_descriptor.CopyFrom(*shared);
    else if (record)
        m_descriptor.CopyBasicFrom(*record);
}

// The weapon owns both animation lists; the nodes, cameras and attachments it points to are not
// deleted here.
Weapon::~Weapon()
{
    delete m_idleAnimations;
    delete m_shootAnimations;
}

GameObject* Weapon::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new Weapon(type, record, owner, world);
}

void Weapon::RegisterKind()
{
    GameObjectManager::RegisterKind(kTypeWeapon, &Weapon::Create);
}

// Null when the shared record is missing or is not a weapon record, the same case in which the
// constructor copied the basic fields alone.
const Structs::Weapon* Weapon::GetBaseDescriptor() const
{
    return dynamic_cast<const Structs::Weapon*>(m_record);
}

// ---- Holder.

Character* Weapon::HolderCharacter() const
{
    // The type test comes first and the cast second, so a vehicle passes just when its object
    // really is a Character.
    if (!m_owner || (m_owner->m_type != kTypeCharacter && m_owner->m_type != kTypeVehicle))
        return nullptr;
    return dynamic_cast<Character*>(m_owner);
}

Character* Weapon::GetHolder() const
{
    return HolderCharacter();
}

// Once this returns true, both HolderCharacter() and m_world are known to be non-null; OnShot and
// UpdateRedDotVisibility rely on that without checking again.
bool Weapon::IsHolderLocalPlayer() const
{
    Character* holder = HolderCharacter();
    return holder && m_world && holder == m_world->m_mainCharacter && !holder->IsRemotePlayer();
}

void Weapon::SetHolder(Character* holder)
{
    m_owner = holder;
    if (holder)
        holder->m_runtimeFlags |= kOwnsObjects;
    // Time spent standing still under an earlier holder must not count for the new one.
    m_stillTime = 0;
}

// A target found by Init takes precedence over the holder, and is used even when the owner's flags
// forbid attaching. Otherwise the weapon goes to the first-person arms while that view is active,
// and to the owner itself if not.
void Weapon::AttachToHolderNode(const char* nodeName)
{
    if (m_attachTarget) {
        AttachToObject(m_attachTarget, nodeName);
        return;
    }
    if (!m_owner || (m_owner->m_runtimeFlags & kNoAttaching))
        return;
    Character* holder = HolderCharacter();
    if (holder && holder->fpArms && holder->fpArms->IsFirstPersonViewActive())
        AttachToObject(holder->fpArms, nodeName);
    else
        AttachToObject(m_owner, nodeName);
}

// ---- Descriptor queries.

const char* Weapon::GetCategoryName() const
{
    switch (m_descriptor.weaponClass) {
    case kClassPistol: return "pistols";
    case kClassAssaultRifle:
        // The ammunition is tested before the grip, so a one-handed rifle firing SMG rounds still
        // counts as "assault_smg".
        if (m_descriptor.ammoType == kAmmoSmg)
            return "assault_smg";
        return m_descriptor.oneHanded ? "assaultrifles_1h" : "assaultrifles";
    case kClassShotgun: return "shotguns";
    case kClassSmg: return "assault_smg";
    case kClassMachineGun: return "machineguns";
    case kClassLauncher:
    case kClassLauncherAlt: return "launchers";
    case kClassSniper: return "snipers";
    default: return m_descriptor.nameSuffix;
    }
}

std::int32_t Weapon::GetLockValue() const
{
    // Converting a float outside the int32 range is undefined; such values
    // come from no real lock-on and read as no lock.
    if (!(m_lockValue > -2147483648.0f && m_lockValue < 2147483648.0f))
        return 0;
    // The cast cuts toward zero, so 2.9 reads 2 and -0.5 reads 0. NaN fails the range test above
    // and has already returned 0.
    return static_cast<std::int32_t>(m_lockValue);
}

float Weapon::GetAimFov() const
{
    return static_cast<float>(m_descriptor.aimFov) * kDegree;
}

namespace {

// The single-player speed upgrade halves handling times; the profile's
// item is the armour upgrade's store item.
bool HasSpeedUpgrade(const World* world)
{
    // Multiplayer games leave here before the profile is consulted, so an item owned there has no
    // effect on handling times in them.
    if (Gameplay::IsMultiplayerGame(world))
        return false;
    const std::int32_t item = MultiplayerManager::GetArmorUpgradeItem(Weapon::kSpeedUpgrade);
    GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileLocal* profile = settings ? settings->GetLocalProfile() : nullptr;
    return profile && profile->HasItem(item);
}

} // namespace

// A server without a main character of its own counts as dedicated. A null world is treated like a
// world without that character.
bool Weapon::IsDedicatedHost(const World* world)
{
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    return synchronizer && synchronizer->IsServer() && !(world && world->m_mainCharacter);
}

// Halved times are cut to whole units: 301 becomes 150 with the upgrade and stays 301 without it.
std::int32_t Weapon::HandlingTime(std::int32_t time) const
{
    return HasSpeedUpgrade(m_world) ? static_cast<std::int32_t>(static_cast<float>(time) * 0.5f) : time;
}

std::int32_t Weapon::GetSwitchTime() const
{
    return HandlingTime(m_descriptor.switchTime);
}

std::int32_t Weapon::GetAimTime() const
{
    return HandlingTime(m_descriptor.aimTime);
}

// The aiming bonus is added to near and far damage alike, which brings their ratio closer to 1
// while aiming. Without a holder the damage is 0, a case GetDistanceFactor has to catch before it
// divides.
float Weapon::AimedDamage(std::int32_t damage) const
{
    Character* holder = HolderCharacter();
    if (!holder)
        return 0.0f;
    const std::int32_t bonus = holder->IsAimingDownSights() ? m_descriptor.aimDamageBonus : 0;
    return static_cast<float>(damage + bonus);
}

float Weapon::GetDamage() const
{
    return AimedDamage(m_descriptor.damage);
}

float Weapon::GetFarDamage() const
{
    return AimedDamage(m_descriptor.farDamage);
}

bool Weapon::PermitsAttachment(std::int32_t metatypeId) const
{
    const Structs::WordArray& permitted = m_descriptor.permittedAttachments;
    for (std::int32_t i = 0; i < permitted.count; ++i)
        if (permitted.At(i, -1) == metatypeId)
            return true;
    return false;
}

// ---- State queries.

WeaponAttachment* Weapon::GetAttachment(std::int32_t slot) const
{
    return slot >= 0 && slot < kAttachmentSlots ? m_attachments[slot] : nullptr;
}


// Compares with the camera the scene is heading for, so the answer can already be true while the
// view is still blending toward the sight.
bool Weapon::IsSightCameraActive() const
{
    if (!m_aimCamera || !m_world || !m_world->m_sceneManager)
        return false;
    return m_world->m_sceneManager->GetDestinationCamera().get() == m_aimCamera;
}

// True when the aim camera is the one Init borrowed from the arms, and false when the weapon's
// model brought its own.
bool Weapon::IsArmsCameraAim() const
{
    Character* holder = HolderCharacter();
    return holder && holder->fpArms && m_aimCamera &&
           holder->fpArms->GetWeaponCamera() == m_aimCamera;
}

zanith::scene::ISceneNode* Weapon::MuzzleNode() const
{
    if (m_muzzleFlashNode)
        return m_muzzleFlashNode;
    // A weapon without a model of its own is drawn in its holder's arms,
    // whose model carries its flash. The arms keep the node their model
    // hands out for showing the flash, which may stand in for the bone at
    // the model's root; the bone itself stands at the barrel's end.
    const Character* holder = HolderCharacter();
    if (!holder || !holder->fpArms)
        return nullptr;
    zanith::scene::ISceneNode* bone = holder->fpArms->FindSceneNode(kMuzzleFlashNode);
    return bone ? bone : holder->fpArms->m_muzzleFlashNode;
}

void Weapon::GetMuzzlePosition(vector3df& out)
{
    if (zanith::scene::ISceneNode* muzzle = MuzzleNode()) {
        // A hidden flash's bones are skipped by the scene's own update:
        // the chain is brought up to date from the root.
        UpdateFromRoot(muzzle);
        out = muzzle->getAbsolutePosition();
        return;
    }
    // With neither a flash node nor arms to ask, the weapon's own position stands in for the
    // barrel end.
    out = m_position;
}

bool Weapon::IsPlayingShootAnimation() const
{
    if (!m_sceneObject || !m_shootAnimations)
        return false;
    const std::int32_t current = m_sceneObject->GetCurrentAnimation();
    for (std::int32_t i = 0; i < m_shootAnimations->GetCount(); ++i)
        if (m_shootAnimations->GetAt(i) == current)
            return true;
    return false;
}

// Measures the first clip in the list, the one PlayShootAnimation starts. With nothing to measure
// the answer is 1, not 0.
std::int32_t Weapon::GetShootAnimationLength() const
{
    if (!m_sceneObject || !m_shootAnimations || m_shootAnimations->GetCount() < 1)
        return 1;
    return static_cast<std::int32_t>(m_sceneObject->GetAnimationLength(m_shootAnimations->GetAt(0)));
}

void Weapon::PlayShootAnimation()
{
    if (!m_sceneObject || !m_shootAnimations || m_shootAnimations->GetCount() < 1)
        return;
    m_sceneObject->PlayAnimation(m_shootAnimations->GetAt(0), 0, 1, 0);
    m_animSpeed = 1.0f;
}

void Weapon::PlayIdleAnimation()
{
    if (!m_sceneObject)
        return;
    if (m_idleAnimations && m_idleAnimations->GetCount() > 0) {
        m_sceneObject->PlayAnimation(m_idleAnimations->GetAt(0), 0, 1, 0);
        return;
    }
    if (m_shootAnimations && m_shootAnimations->GetCount() > 0) {
        // Hold the first pose of the shot.
        m_sceneObject->PlayAnimation(m_shootAnimations->GetAt(0), 0, 1, 0);
        // The zero-length update has to come between the two calls: it applies the clip's first
        // frame to the model before the call with -1 lets the clip go.
        m_sceneObject->Update(0);
        m_sceneObject->PlayAnimation(-1, 0, 0, 0);
    }
}

void Weapon::ClearSyncedFeatures()
{
    m_mpSilenced = m_mpFlashHidden = m_mpFeatureA = m_mpFeatureB = m_mpHasGrip = false;
    m_mpValueA = m_mpValueB = 0;
}

// ---- Detail level.

namespace {

// The model's selector when it has more than one level.
LODSelector* SwitchableSelector(const SceneObject* model)
{
    // A model with a single level is treated like one without a selector, so its level reads as -1
    // and attempts to set it do nothing.
    LODSelector* selector = model ? model->GetLodSelector() : nullptr;
    return selector && selector->GetLevelCount() > 1 ? selector : nullptr;
}

} // namespace

std::int32_t Weapon::GetAttachmentLodLevel(WeaponAttachment* attachment) const
{
    LODSelector* selector = attachment ? SwitchableSelector(attachment->m_sceneObject) : nullptr;
    return selector ? selector->GetLevel() : -1;
}

void Weapon::SetAttachmentLod(WeaponAttachment* attachment, std::int32_t level)
{
    if (LODSelector* selector = attachment ? SwitchableSelector(attachment->m_sceneObject) : nullptr)
        selector->SetLevel(level);
}

// The weapon's own model answers first, but just for the local player. After that the first
// attachment with a switchable model decides, and -1 means that nothing here can switch.
std::int32_t Weapon::GetLodLevel() const
{
    if (IsHolderLocalPlayer())
        if (LODSelector* selector = SwitchableSelector(m_sceneObject))
            return selector->GetLevel();
    for (WeaponAttachment* attachment : m_attachments) {
        const std::int32_t level = attachment ? GetAttachmentLodLevel(attachment) : -1;
        if (level >= 0)
            return level;
    }
    return -1;
}

// Does nothing unless the local player holds the weapon. The parameter apply carries the level on
// to the attachments and records it in m_lodLevel.
void Weapon::SetLod(std::int32_t level, bool apply, bool checkFlag)
{
    if (!IsHolderLocalPlayer())
        return;
    // With checkFlag set, the weapon's own model switches just when lodByZoom is on. SetLod(0,
    // true, true) on a weapon without lodByZoom therefore leaves that model alone but still moves
    // the attachments and m_lodLevel.
    if (!(checkFlag && !m_descriptor.lodByZoom))
        if (LODSelector* selector = SwitchableSelector(m_sceneObject))
            selector->SetLevel(level);
    if (apply) {
        Character* holder = HolderCharacter();
        // Attachments are put on or taken off before their levels are set, depending on whether
        // the weapon is the one the holder has in hand.
        AttachAttachments(holder && holder->GetCurrentWeapon() == this);
        for (WeaponAttachment* attachment : m_attachments)
            if (attachment)
                SetAttachmentLod(attachment, level);
        m_lodLevel = level;
    }
}

// ---- Lifecycle.

bool Weapon::_DisableMuzzleLighting(zanith::scene::ISceneNode* node, void* data)
{
    auto* model = static_cast<SceneObject*>(data);
    const char* name = node ? node->getName() : nullptr;
    // Seven is the length of "muzzle_", so this is a prefix test that also matches the
    // "muzzle_flash" bone.
    if (model && name && std::strncmp(name, "muzzle_", 7) == 0)
        model->DisableLighting(node);
    return true;
}

void Weapon::RebuildAutomatonName()
{
    // Own name, then the arms' (or the holder's), then the suffix; content
    // strings of any length.
    std::string name = m_record && m_record->automatonName ? m_record->automatonName : "";
    const GameObject* source = m_owner;
    // The arms' name takes the place of the holder's; the two are not both added.
    if (Character* holder = HolderCharacter(); holder && holder->fpArms)
        source = holder->fpArms;
    if (source && source->m_record && source->m_record->automatonName)
        name += source->m_record->automatonName;
    if (m_descriptor.nameSuffix)
        name += m_descriptor.nameSuffix;
    // Going through unsigned char matters because tolower is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The result goes into the private descriptor while the name is built from m_record, so
    // calling this again starts afresh and does not append the holder's name and the suffix twice.
    AssignOwnedString(m_descriptor.automatonName, name.c_str());
}

void Weapon::Load(DataStream* stream)
{
    GameObject::Load(stream);
    // Both launcher classes start with an empty clip, while the others start full.
    m_clipAmmo = IsLauncher() || IsLauncherAlt() ? 0 : m_descriptor.clipCapacity;
    if (m_sceneObject)
        SceneObject::ForEachNode(&Weapon::_DisableMuzzleLighting, m_sceneObject, m_sceneObject->GetRootNode());
    // Entry 0 of the spread table is the resting spread, entry 1 the spread at full movement input
    // and entry 2 the ceiling before stance scaling.
    m_spread = static_cast<float>(m_descriptor.spreadTable.At(0));
    RebuildAutomatonName();
    m_runtimeFlags &= ~kSpawnMetatypesPending;
    if (IsHolderLocalPlayer()) {
        // A campaign loadout saved for the current level is restored by the
        // character instead.
        const bool savedList =
            !Gameplay::IsMultiplayerGame(m_world) && GameSettings::HasMainCharacterWeaponAttachments();
        if (!savedList) {
            // Default attachments are given to the local player's weapon alone, and not in a
            // campaign for which saved attachments exist, since they would then be added on top of
            // the restored ones.
            for (std::int32_t i = 0; i < m_descriptor.defaultAttachments.count; ++i)
                AddAttachment(m_descriptor.defaultAttachments.At(i, -1), false);
        }
    }
    // Old lists are deleted first so that loading the same weapon again does not leak them.
    delete m_shootAnimations;
    m_shootAnimations = new AnimationList;
    m_shootAnimations->Load("Shoot", this);
    delete m_idleAnimations;
    m_idleAnimations = new AnimationList;
    m_idleAnimations->Load("Idle", this);
}

// The infrared occluder wins if the model has both kinds. The search is repeated at each scope
// transition, so m_occlusionNode follows the present model.
void Weapon::FindOcclusionNode()
{
    if (!m_sceneObject)
        return;
    m_occlusionNode = m_sceneObject->FindNodeByPrefix("infra_occlusion");
    if (!m_occlusionNode)
        m_occlusionNode = m_sceneObject->FindNodeByPrefix("alpha_occlusion");
    if (m_occlusionNode)
        m_sceneObject->DisableLighting(m_occlusionNode);
}

void Weapon::FindNamedNodes(bool launcherRedDot)
{
    if (!m_sceneObject)
        return;
    m_redDotNode = m_sceneObject->FindNodeByPrefix("red_dot");
    if (m_redDotNode)
        m_sceneObject->DisableLighting(m_redDotNode);
    // Init passes true and FindBones false, so a later bone search leaves the launcher dot at the
    // node Init found.
    if (launcherRedDot) {
        m_launcherRedDotNode = m_sceneObject->FindNodeByPrefix("l0_RPG01_red_dot");
        if (m_launcherRedDotNode)
            m_sceneObject->DisableLighting(m_launcherRedDotNode);
    }
    FindOcclusionNode();
    m_redDotNode2 = m_sceneObject->FindNodeByPrefix("reddot");
    m_bulletNode = m_sceneObject->FindNodeByPrefix("bullet");
    m_bridgeNode = m_sceneObject->FindNodeByPrefix("bridge");
    m_particleNode = m_sceneObject->FindNodeByPrefix("particle");
}

// For the local player this also settles where aiming looks from: a camera inside the weapon's
// model if there is one, otherwise the camera of the holder's arms. The up-vector node is taken
// from the same source, so that the two match.
void Weapon::Init()
{
    GameObject::Init();
    if (IsHolderLocalPlayer()) {
        zanith::scene::ISceneNode* root = m_sceneObject ? m_sceneObject->GetRootNode() : nullptr;
        zanith::scene::ISceneNode* camera = root ? root->getSceneNodeFromType(kCameraNodeType).get() : nullptr;
        if (camera) {
            m_aimCamera = static_cast<zanith::scene::ICameraSceneNode*>(camera);
            if (CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr) {
                // The sight camera takes over the scene's clip distances, so switching to it does
                // not change what is cut off near or far.
                m_aimCamera->setNearValue(scene->GetNearDistance());
                m_aimCamera->setFarValue(scene->GetFarDistance());
            }
            m_aimUpVectorNode = root->getSceneNodeFromName("UpVector").get();
            // The model goes with the view: it hangs on the arms' gun hold,
            // in their model's space, so that the aim camera looks along
            // the rifle they carry. Only its nodes follow the arms; the
            // weapon stays an object of its own holder.
            Character* holder = HolderCharacter();
            if (holder && holder->fpArms && holder->fpArms->gunHoldNode && !IsAttachedToNode())
                AttachToParentNode(holder->fpArms->gunHoldNode);
        } else if (Character* holder = HolderCharacter(); holder && holder->fpArms) {
            m_aimCamera = holder->fpArms->GetWeaponCamera();
            m_aimUpVectorNode = holder->fpArms->upVectorNode;
        }
        SetLod(1, true, false);
    }
    if (IsSpecialClass())
        m_scale = vector3df(1.0f, 1.0f, 1.0f);
    if (m_descriptor.attachTargetName && m_world && m_world->m_objectManager) {
        const char* prefix = m_descriptor.attachTargetName;
        const std::size_t length = std::strlen(prefix);
        // The record's name is used as a prefix and the first match in list order wins: "gun"
        // would match both "gun_01" and "gunner".
        for (GameObject* object = m_world->m_objectManager->GetHead(); object; object = object->m_next) {
            const char* name = object->GetName();
            if (name && std::strncmp(name, prefix, length) == 0) {
                m_attachTarget = object;
                break;
            }
        }
    }
    FindNamedNodes(true);
    PlayIdleAnimation();
    SetLod(0, true, false);
    // This leaves -1 in m_lodLevel. UpdateLodByZoom switches from levels 0 and 1, so a weapon
    // without lodByZoom keeps its level until another call, such as the one in Reset or FindBones,
    // records a new one.
    SetLod(-1, true, false);
}

void Weapon::FindBones()
{
    GameObject::FindBones();
    FindNamedNodes(false);
    if (IsHolderLocalPlayer() && !IsDedicatedHost(m_world))
        SetLod(0, true, false);
    // Level 1 comes last and is therefore the one that stays recorded. For other holders than the
    // local player SetLod returns at once.
    SetLod(1, true, false);
}

// Attachments are dealt with before the base deactivates; Reset goes the other way and brings the
// base back first.
void Weapon::Deactivate(std::int32_t mode)
{
    AttachAttachments(false);
    GameObject::Deactivate(mode);
}

void Weapon::Reset()
{
    GameObject::Reset();
    m_lodLevel = -1;
    AttachAttachments(true);
    SetLod(1, true, false);
}

// ---- Per-frame update.

void Weapon::StartScopeTransition(bool in)
{
    // Setting both clocks to 0 starts the fades and -1 marks them as finished, so a transition
    // begun halfway through another restarts from the beginning of its own ramp.
    m_scopeIn = in;
    m_redDotFadeTime = 0;
    m_occlusionFadeTime = 0;
    FindOcclusionNode();
}

void Weapon::UpdateOcclusionFade(std::int32_t dt)
{
    if (m_occlusionFadeTime < 0 || !m_occlusionNode)
        return;
    m_occlusionFadeTime += dt;
    const float s = static_cast<float>(m_occlusionFadeTime) * 0.001f;
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    float alpha;
    if (m_scopeIn) {
        // Fully opaque up to 200 ms, about 0.5 at 250 ms and gone at about 300 ms. The clamp holds
        // the value at 1 during the wait, when the formula alone gives up to 3.
        alpha = std::clamp(1.0f + (s - kOcclusionHold) * -kOcclusionRate, 0.0f, 1.0f);
        // Infrared goes on as soon as the occluder starts to thin, so that the image seen through
        // it is already the infrared one.
        if (alpha < 1.0f && HasInfraredSight() && scene)
            scene->SetInfraMode(true);
        if (alpha <= 0.0f)
            m_occlusionFadeTime = -1;
    } else {
        alpha = std::min(s * kOcclusionRate, 1.0f);
        // On the way out infrared stays on until the occluder is fully opaque again, at about 100
        // ms, which hides the change back.
        if (alpha >= 1.0f) {
            if (HasInfraredSight() && scene)
                scene->SetInfraMode(false);
            m_occlusionFadeTime = -1;
        }
    }
    if (m_sceneObject)
        m_sceneObject->SetVertexColor(m_occlusionNode, WhiteWithAlpha(alpha));
    // At zero alpha the node is hidden outright and not merely drawn transparent.
    m_occlusionNode->setVisible(alpha != 0.0f);
}

void Weapon::UpdateRedDotFade(std::int32_t dt)
{
    if (m_redDotFadeTime < 0 || !m_launcherRedDotNode)
        return;
    const float t = static_cast<float>(m_redDotFadeTime);
    // The value comes from the clock before dt is added, so the first update draws the start of
    // the ramp. At 150 ms the dot stands at 0.7 going in and 0.5 going out.
    const float alpha = m_scopeIn ? kRedDotStart + t * kRedDotInRate : 1.0f - t * kRedDotOutRate;
    m_redDotFadeTime = std::min(m_redDotFadeTime + dt, kRedDotClockCap);
    if ((m_scopeIn && alpha >= 1.0f) || (!m_scopeIn && alpha <= 0.0f)) {
        m_redDotFadeTime = -1;
        return;
    }
    if (m_sceneObject)
        m_sceneObject->SetVertexColor(m_launcherRedDotNode, WhiteWithAlpha(alpha));
}

void Weapon::UpdateLodByZoom()
{
    Character* holder = HolderCharacter();
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    if (!holder)
        return;
    const float z = scene ? scene->GetTransitionBlend() : 1.0f;
    // A weapon with lodByZoom reads the level its model really has. The others go by the last
    // recorded level, because SetLod with checkFlag does not touch their model.
    const std::int32_t level = m_descriptor.lodByZoom ? GetLodLevel() : m_lodLevel;
    if (holder->IsAimingDownSights()) {
        // The thresholds are percentages of the camera blend: with lodZoomAim at 60, detail level
        // 0 comes in once the blend passes 0.6. Without a scene the blend counts as complete.
        if (level == 1 && static_cast<float>(m_descriptor.lodZoomAim) * 0.01f < z)
            SetLod(0, true, true);
    } else if (level == 0 && static_cast<float>(m_descriptor.lodZoomHip) * 0.01f < z) {
        SetLod(1, true, true);
    }
}

void Weapon::UpdateRedDotVisibility()
{
    if (!m_redDotNode || !IsHolderLocalPlayer())
        return;
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    // The dot is shown whenever the camera is at rest. During a blend it needs either an aim
    // request on the HUD or a holder who is already aiming.
    const bool transition =
        scene && (scene->GetTransitionProgress() < 1.0f || scene->GetTransitionBlend() < 1.0f);
    const Hud* hud = Gameplay::CurrentHud();
    bool visible = !transition || (hud && hud->IsAimRequested());
    if (!visible)
        visible = HolderCharacter()->IsAimingDownSights();
    m_redDotNode->setVisible(visible);
    if (m_redDotNode2)
        m_redDotNode2->setVisible(visible);
}

void Weapon::Update(std::int32_t dt)
{
    if (IsHolderLocalPlayer()) {
        UpdateOcclusionFade(dt);
        UpdateRedDotFade(dt);
        UpdateLodByZoom();
    }
    GameObject::Update(dt);
    // Tried again on each update until the weapon hangs on a node, so a holder whose node is not
    // ready yet, or who may not attach for now, is picked up later.
    if (!IsAttachedToNode() && m_descriptor.nodeName && m_owner) {
        AttachToHolderNode(m_descriptor.nodeName);
        if (Character* holder = HolderCharacter())
            holder->weaponAttached = 1;
        FindAttachmentRooms();
    }
    UpdateRedDotVisibility();
    if (Character* holder = HolderCharacter()) {
        // The limit is tested before dt is added, so the time can end slightly above it: with a
        // limit of 1000, 990 plus 33 stops at 1023.
        if (holder->HasMovedSinceLastUpdate())
            m_stillTime = 0;
        else if (m_stillTime < m_descriptor.stillTimeLimit)
            m_stillTime += dt;
    }
}

// ---- Shots and spread.

float Weapon::SpreadBound() const
{
    // Crouching and aiming multiply: a ceiling of 600 with 80 percent crouched and 50 percent
    // aimed becomes 240.
    float bound = static_cast<float>(m_descriptor.spreadTable.At(2));
    if (Character* holder = HolderCharacter()) {
        if (holder->IsCrouched())
            bound *= static_cast<float>(m_descriptor.crouchSpreadPercent) * 0.01f;
        if (holder->IsAimingDownSights())
            bound *= static_cast<float>(m_descriptor.aimSpreadPercent) * 0.01f;
    }
    return bound;
}

void Weapon::OnShot()
{
    // A timer already running is left alone, so rapid shots in this mode do not keep pushing the
    // next reload step back.
    if (m_descriptor.reloadMode == 3 && m_reloadTimer <= 0)
        m_reloadTimer = m_descriptor.reloadStepTime;
    m_clipAmmo -= 1;
    Character* holder = HolderCharacter();
    // For these holders the last round is put back below, so their clip does not run dry through
    // firing. Launchers and snipers are left out and do reach 0.
    if (m_clipAmmo <= 0 && holder && !IsLauncher() && !IsSniper()) {
        const bool keepsFiring = holder->IsLivingHumanPlayer() || holder->IsRemotePlayerOnClient() ||
                                 (!holder->IsPlayer() && holder->HasMovedSinceLastUpdate());
        const bool coverBurst = holder->burstTimer > 0 &&
                                ((holder->coverZone && Character::IsCoverKind3(holder->coverZone)) ||
                                 holder->coverSlot == 1 || holder->coverSlot == 2);
        if (keepsFiring || coverBurst)
            m_clipAmmo = 1;
    }
    // Tested after the round may have been put back, so it applies to clips that are still empty.
    // The local-player check guarantees that m_world and holder are non-null.
    if (m_clipAmmo <= 0 && IsHolderLocalPlayer()) {
        m_world->m_clipEmpty = 1;
        holder->EndFiringLoopSound();
    }
    m_shotCounter += 1;
    m_spread += static_cast<float>(m_descriptor.spreadPerShot);
    // The limit is worked out for the stance at this shot and applied after the kick, so a single
    // large kick cannot pass it.
    const float bound = SpreadBound();
    if (IsHolderLocalPlayer() && Application::s_instance && Application::s_instance->IsRankedOnlineMode())
        AchievementsManager::singleton()->SetMatchFlagH(true);
    m_spread = std::min(m_spread, bound);
    ShowMuzzleFlash();
    // A weapon without a model of its own is drawn in its holder's arms,
    // whose model carries its flash.
    if (!m_muzzleFlashNode && holder && holder->fpArms)
        holder->fpArms->ShowMuzzleFlash();
}

// The length of the turn is what counts: changes of 0.3 and 0.4 add 0.5 times spreadRecovery. A
// positive value therefore widens the spread while turning, up to the same ceiling as for shots.
void Weapon::RecoverSpread(float yaw, float pitch)
{
    const float turn = std::sqrt(yaw * yaw + pitch * pitch);
    m_spread += turn * static_cast<float>(m_descriptor.spreadRecovery);
    m_spread = std::min(m_spread, SpreadBound());
}

void Weapon::UpdateSpread(std::int32_t dt)
{
    Character* holder = HolderCharacter();
    if (!holder)
        return;
    const float m = holder->m_inputVector.getLength();
    const float rest = static_cast<float>(m_descriptor.spreadTable.At(0));
    // Blends from the resting to the moving spread by the length of the input: with 100 and 300,
    // an input of 0.5 gives 200. The length is not clamped here, so an input longer than 1 goes
    // past the moving value.
    float target = m <= 0.0f ? rest : rest + m * (static_cast<float>(m_descriptor.spreadTable.At(1)) - rest);
    if (holder->IsCrouched())
        target *= static_cast<float>(m_descriptor.crouchSpreadPercent) * 0.01f;
    if (holder->IsAimingDownSights())
        target *= static_cast<float>(m_descriptor.aimSpreadPercent) * 0.01f;
    if (m_spread == target)
        return;
    // A settle rate of 100 moves the spread by about 1 per 33 ms. The min and max below stop it
    // exactly on the target, so it cannot swing around it.
    const float step = static_cast<float>(m_descriptor.spreadSettleRate) * 0.01f * static_cast<float>(dt) * 0.03f;
    if (m_spread < target)
        m_spread = std::min(m_spread + step, target);
    else
        m_spread = std::max(m_spread - step, target);
}

void Weapon::ComputeShotCone(float& yaw, float& pitch) const
{
    // A cone without width has no yaw error, and a kick range that is not
    // positive kicks by its minimum (no draw either way).
    const std::int32_t coneYaw = m_descriptor.coneYaw;
    // With coneYaw at 200 a non-negative draw gives -200 to 199 hundredths, or -2.00 to 1.99
    // degrees; the upper end itself is not reached.
    yaw = coneYaw > 0 ? static_cast<float>(GameRandom::Next() % (2 * coneYaw) - coneYaw) * kCentiDegree : 0.0f;
    const std::int32_t kickMax = m_descriptor.coneKickMax;
    const std::int32_t kickMin = m_descriptor.coneKickMin;
    // Equal limits are handled apart because the draw below would otherwise take a remainder by
    // zero. With limits of 50 and 150 it gives a pitch from -0.50 to -1.49 degrees.
    if (kickMax == kickMin)
        pitch = -static_cast<float>(kickMax) * kCentiDegree;
    else if (kickMax - kickMin < 0)
        pitch = -static_cast<float>(kickMin) * kCentiDegree;
    else
        pitch = -static_cast<float>(GameRandom::Next() % (kickMax - kickMin) + kickMin) * kCentiDegree;
    Character* holder = HolderCharacter();
    // Stance scaling is for humanoid holders; a vehicle's gun keeps its full cone. A crouched,
    // aiming holder gets both factors.
    if (holder && holder->IsHumanoid()) {
        if (holder->IsAimingDownSights()) {
            const float scale = static_cast<float>(m_descriptor.aimConePercent) * 0.01f;
            yaw *= scale;
            pitch *= scale;
        }
        if (holder->IsCrouched()) {
            const float scale = static_cast<float>(m_descriptor.crouchConePercent) * 0.01f;
            yaw *= scale;
            pitch *= scale;
        }
    }
}

float Weapon::GetDistanceFactor(GameObject* target) const
{
    // A negative start turns falloff off. Distance is measured from the holder, not from the
    // muzzle.
    const std::int32_t start = m_descriptor.falloffStart;
    if (start < 0 || !target || !m_owner)
        return 1.0f;
    const float d = target->GetPosition().getDistanceFrom(m_owner->GetPosition());
    if (d <= static_cast<float>(start))
        return 1.0f;
    const float damage = GetDamage();
    // No damage to fall from: the factor stays 1.
    if (damage <= 0.0f)
        return 1.0f;
    // With damage 40 and far damage 10 the ratio is 0.25. For falloff from 1000 to 3000, a target
    // at 2000 is halfway and gets 0.25 + 0.5 * 0.75 = 0.625.
    const float r = GetFarDamage() / damage;
    const std::int32_t end = m_descriptor.falloffEnd;
    // Also protects the division below: d is already greater than start here, so if end is not
    // above start this returns before end - start can be zero or negative.
    if (d >= static_cast<float>(end))
        return r;
    return r + (1.0f - (d - static_cast<float>(start)) / static_cast<float>(end - start)) * (1.0f - r);
}

float Weapon::GetRearHitFactor(GameObject* target) const
{
    // The test is whether the target has the holder in its view, not the reverse. Hits from
    // outside that view are scaled, so a rearHitPercent of 150 gives 1.5.
    if (!target || !m_owner || target->IsInFieldOfView(m_owner, kRearHitHalfAngle))
        return 1.0f;
    return static_cast<float>(m_descriptor.rearHitPercent) * 0.01f;
}

std::int32_t Weapon::GetTracerInterval() const
{
    const std::int32_t interval = m_descriptor.tracerInterval;
    if (interval <= 1)
        return interval;
    // A divisor that is not positive leaves the interval as it is; a
    // quotient beyond the integers keeps the largest.
    const float divisor = Application::s_instance ? Application::s_instance->GetTracerDivisor() : 1.0f;
    if (!(divisor > 0.0f))
        return interval;
    // The quotient is cut down to a whole number: 6 / 2.5 gives 2, and 2 / 4 gives 0, which
    // IsTracerShot takes as every shot.
    const float quotient = static_cast<float>(interval) / divisor;
    // This limit is the largest float below 2 to the power of 31. Written as a negated comparison,
    // it catches NaN as well as values the cast could not hold.
    if (!(quotient < 2147483520.0f))
        return INT32_MAX;
    return static_cast<std::int32_t>(quotient);
}

bool Weapon::IsTracerShot() const
{
    // An interval of 0 or less marks every shot (a negative counter none).
    const std::int32_t interval = GetTracerInterval();
    if (interval <= 0)
        return m_shotCounter >= 0;
    // An interval of 3 marks the counts 0, 3, 6 and so on; OnShot advances the counter by one per
    // shot.
    return m_shotCounter % interval == 0;
}

bool Weapon::IsEffectShot() const
{
    // Values below 1 mean no effect shots, unlike the tracer interval, and this also keeps zero
    // out of the remainder below.
    if (m_descriptor.effectInterval < 1)
        return false;
    return m_shotCounter % m_descriptor.effectInterval == 0;
}

void Weapon::AddShotTracers(const vector3df& muzzle, const vector3df& shot)
{
    zanith::scene::ISceneNode* start = MuzzleNode();
    if (!start && m_sceneObject)
        start = m_sceneObject->GetRootNode();
    BulletTraceManager* traces = m_world ? m_world->m_bulletTraces.get() : nullptr;
    if (!start || !traces)
        return;
    // Other weapons draw one trace that ends exactly at muzzle + shot. For a shotgun just the
    // direction of shot matters, since the reach is fixed.
    if (!IsShotgun()) {
        traces->AddTrace(start, muzzle + shot, m_descriptor.tracerValue, m_descriptor.tracerLength);
        return;
    }
    vector3df d = shot;
    d.normalize();
    // Swapping X and Z with one sign changed gives a level vector at right angles to the shot, so
    // the sideways scatter does not tilt when aiming up or down.
    vector3df side(d.Z, 0.0f, -d.X);
    side.normalize();
    for (std::int32_t i = 0; i < kShotgunTracers; ++i) {
        // Draws of 0 to 199 map to -1.00 to 0.99. A draw of 150 gives 0.5, which moves the trace's
        // end 12.5 units to the side.
        const float u = -1.0f + static_cast<float>(GameRandom::Next() % 200) * 0.01f;
        const float v = -1.0f + static_cast<float>(GameRandom::Next() % 200) * 0.01f;
        const vector3df end = muzzle + d * kShotgunReach + side * (kShotgunScatter * u) +
                              vector3df(0.0f, kShotgunScatter * v, 0.0f);
        traces->AddTrace(start, end, m_descriptor.tracerValue, m_descriptor.tracerLength);
    }
}

// ---- Reload.

bool Weapon::CannotReload() const
{
    // In this mode the running timer alone decides; neither the clip nor the reserve is looked at.
    if (m_descriptor.reloadMode == 2)
        return m_reloadTimer < 1;
    if (m_clipAmmo >= m_descriptor.clipCapacity)
        return true;
    Character* holder = HolderCharacter();
    if (!holder)
        return true;
    std::int32_t reserve = holder->GetReserveAmmo(m_descriptor.ammoType);
    // A negative reserve stands for an unlimited one, so it is replaced by a full clip's worth to
    // pass the test below.
    if (reserve < 0)
        reserve = m_descriptor.clipCapacity;
    return reserve < 1;
}

// Acts at the moment the timer runs out; a timer already at 0 or below means no reload is under
// way, and the call does nothing.
void Weapon::ReloadStep(std::int32_t dt)
{
    if (m_reloadTimer <= 0)
        return;
    m_reloadTimer -= dt;
    if (m_reloadTimer > 0)
        return;
    Character* owner = HolderCharacter();
    if (!owner && m_world)
        owner = dynamic_cast<Character*>(m_world->m_mainCharacter);
    const std::int32_t capacity = m_descriptor.clipCapacity;
    // Mode 2 asks the reserve for exactly the missing rounds in one go: with 12 of 30 left it asks
    // for 18 and adds what it is given.
    if (m_descriptor.reloadMode == 2) {
        if (owner)
            m_clipAmmo += owner->TakeReserveAmmo(m_descriptor.ammoType, capacity - m_clipAmmo);
        return;
    }
    m_clipAmmo += m_descriptor.roundsPerReloadStep;
    // Mode 3 sets the timer again until the clip is full: at 5 of 8 with one round per step, three
    // steps follow. A step that overshoots is cut back to the capacity.
    if (m_descriptor.reloadMode == 3 && m_clipAmmo < capacity)
        m_reloadTimer = m_descriptor.reloadStepTime;
    else
        m_clipAmmo = std::min(m_clipAmmo, capacity);
}

void Weapon::AimLaser()
{
    // A weapon with its own camera leaves here, since that camera already moves with its model.
    // IsArmsCameraAim also guarantees a holder with arms for the lines below.
    if (!m_aimUpVectorNode || !m_aimCamera || !IsArmsCameraAim())
        return;
    Character* holder = HolderCharacter();
    zanith::scene::ISceneNode* view = holder->fpArms->GetCamera();
    if (!view)
        return;
    // The up vector is the offset from the camera to a helper node above it, so it follows the
    // roll of the arms.
    m_aimCamera->setUpVector(m_aimUpVectorNode->getAbsolutePosition() - m_aimCamera->getAbsolutePosition());
    const zanith::core::CMatrix4& m = view->getAbsoluteTransformation();
    // Elements 4 to 6 are the second row of the view's matrix, its local Y axis in world space.
    // The target is set 100 units along the opposite direction.
    const vector3df axis(m[4], m[5], m[6]);
    m_aimCamera->setTarget(view->getAbsolutePosition() - axis * kAimLaserReach);
}

// ---- Pooled objects.

void Weapon::CollectPooledMetatypes(World::PoolTable& table, std::int32_t pooledCount)
{
    if (m_descriptor.ammoType == kAmmoRockets) {
        if (m_descriptor.projectileMetatype < 0) {
            // Living enemies' launchers do not ask for the trail objects; a weapon without an
            // owner does.
            if (!(m_owner && m_owner->IsLivingEnemyCharacter())) {
                table.Add(4, kRocketTrailA);
                table.Add(4, kRocketTrailB);
            }
            table.Add(4, kRocketExplosion);
            table.Add(2, kRocketDebris);
        } else {
            table.Add(4, m_descriptor.projectileMetatype);
        }
    } else if (m_descriptor.ammoType == kAmmoGrenades) {
        table.Add(4, kLaunchedGrenade);
    }
    if (pooledCount >= 1) {
        if (m_descriptor.pooledMetatypeA >= 0)
            table.Add(pooledCount, m_descriptor.pooledMetatypeA);
        // When both metatypes are the same, the second request is dropped so that the pool is not
        // asked for double the number.
        if (m_descriptor.pooledMetatypeB >= 0 && m_descriptor.pooledMetatypeB != m_descriptor.pooledMetatypeA)
            table.Add(pooledCount, m_descriptor.pooledMetatypeB);
    }
}

// ---- Attachment rooms: attachments are mounted by the attachment code;
// none is mounted yet.

void Weapon::UpdateAttachmentRooms() {}

void Weapon::FindAttachmentRooms() {}

void Weapon::UpdateAttachmentBodies(std::int32_t dt)
{
    // Empty slots are skipped, as GetAttachment returns null for them.
    for (std::int32_t slot = 0; slot < kAttachmentSlots; ++slot)
        if (WeaponAttachment* attachment = GetAttachment(slot))
            attachment->UpdatePhysicsBody(dt);
}

void Weapon::UpdateAttachmentTransforms(std::int32_t dtMs) {}

// ---- Racks and pick-ups.

GameObject* Weapon::GetDropObject(Weapon* weapon, bool second)
{
    if (!weapon || !weapon->m_world)
        return nullptr;
    // These are the two metatypes that CollectPooledMetatypes requests for the pool. A value of -1
    // means the weapon has no such object, and the result is then null.
    const std::int32_t metatype =
        second ? weapon->m_descriptor.pooledMetatypeB : weapon->m_descriptor.pooledMetatypeA;
    if (metatype == -1)
        return nullptr;
    return weapon->m_world->TakeFreeOrOldestObject(metatype);
}
