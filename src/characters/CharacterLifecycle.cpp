// The life cycle of a character: loading (owned arms, weapons, props and
// record copies, bones), initialisation (spawner links, health by
// difficulty, locomotion clips), the pool requirements, state entry and
// exit, the transform with the eased body yaw, deactivation and reset, and
// the health and match queries these steps use.

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "ai/AIAwareness.h"
#include "ai/AIController.h"
#include "ai/AIManager.h"
#include "characters/Character.h"
#include "automat/SA_State.h"
#include "characters/LocomotionBlendSet.h"
#include "objects/CoverZone.h"
#include "objects/GameObjectManager.h"
#include "level/CustomSceneManager.h"
#include "physics/PhysicsObject.h"
#include "random/GameRandom.h"
#include "records/Weapon.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "shell/TouchScreenAndroid.h"
#include "progression/AchievementsManager.h"
#include "profile/PlayerProfileBase.h"
#include "progression/MultiplayerGameSettings.h"
#include "characters/FPArms.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "level/SceneObject.h"
#include "weapons/SpawnPoint.h"
#include "multiplayer/WorldSynchronizer.h"
#include "weapons/Weapon.h"
#include "world/GameModes.h"
#include "world/World.h"
#include "weapons/ThrownKinds.h"

namespace {

using CharacterRecord = Structs::Character;

// Metatypes of the life cycle.
constexpr std::int32_t kMetatypeHomeTurret = 1658;
constexpr std::int32_t kMetatypePlayerLeftProp = 1490;
constexpr std::int32_t kMetatypePlayerRightProp = 1491;
constexpr std::int32_t kMetatypeHumanoidProp = 1489;

constexpr std::int32_t kStateTypeWeapon = 14;
constexpr std::int32_t kHudControlWeapons = 2;
constexpr std::int32_t kHudControlPerk37 = 14;
constexpr std::int32_t kPerkHudControl = 37;
constexpr std::int32_t kHighlightMs = GameObject::kOutlineFlashMs;
constexpr float kPlayerRadius = 75.0f;
constexpr std::uint32_t kGameDataCharacter = 0x2000;

// The result is -1 when no settings exist. Reset and GetHealthRegenRate therefore test for 0 to 3
// before relying on it, while Load passes it on to the record's own lookup.
std::int32_t CurrentDifficulty()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->currentDifficulty : -1;
}

// The player's profile: the settings' current one.
PlayerProfileBase* PlayerProfile()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->GetProfile() : nullptr;
}

bool Draw(std::int32_t percent)
{
    // For a non-negative draw the remainder runs from 0 to 99, so a percent of 25 passes on 0 to
    // 24, a percent of 0 always fails and a percent of 100 always passes.
    return GameRandom::Next() % 100 < percent;
}

} // namespace

// The row is the blend set that PrepareLocomotionBlends fills and the column is the direction.
// Rows 0 to 3 are run, walk, crouch and sprint, and rows 4 to 7 repeat that order with the 1h
// clips. The columns run in the same order as kLocomotionClipBands, so the two tables have to be
// reordered together.
const char* const Character::kLocomotionClipNames[kLocomotionBlendSets][kLocomotionDirections] = {
    {"tp_runfront_bsdb", "tp_runback_bsdb", "tp_runright_bsdb", "tp_runleft_bsdb", "tp_runright_b_bsdb",
     "tp_runleft_b_bsdb"},
    {"tp_walkfront_bsdb", "tp_walkback_bsdb", "tp_walkright_bsdb", "tp_walkleft_bsdb", "tp_walkright_b_bsdb",
     "tp_walkleft_b_bsdb"},
    {"tp_walk_crouchfront_bsdb", "tp_walk_crouchback_bsdb", "tp_walk_crouchright_bsdb", "tp_walk_crouchleft_bsdb",
     "tp_walk_crouchright_b_bsdb", "tp_walk_crouchleft_b_bsdb"},
    // The sprint sets have no back diagonals: their right and left clips
    // fill those slots again.
    {"tp_runsprint_front_bsdb", "tp_runsprint_back_bsdb", "tp_runsprint_right_bsdb", "tp_runsprint_left_bsdb",
     "tp_runsprint_right_bsdb", "tp_runsprint_left_bsdb"},
    {"tp_runfront_1h_bsdb", "tp_runback_1h_bsdb", "tp_runright_1h_bsdb", "tp_runleft_1h_bsdb",
     "tp_runright_b_1h_bsdb", "tp_runleft_b_1h_bsdb"},
    {"tp_walkfront_1h_bsdb", "tp_walkback_1h_bsdb", "tp_walkright_1h_bsdb", "tp_walkleft_1h_bsdb",
     "tp_walkright_b_1h_bsdb", "tp_walkleft_b_1h_bsdb"},
    {"tp_walk_crouchfront_1h_bsdb", "tp_walk_crouchback_1h_bsdb", "tp_walk_crouchright_1h_bsdb",
     "tp_walk_crouchleft_1h_bsdb", "tp_walk_crouchright_b_1h_bsdb", "tp_walk_crouchleft_b_1h_bsdb"},
    {"tp_runsprint_front_1h_bsdb", "tp_runsprint_back_1h_bsdb", "tp_runsprint_right_1h_bsdb",
     "tp_runsprint_left_1h_bsdb", "tp_runsprint_right_1h_bsdb", "tp_runsprint_left_1h_bsdb"},
};

const std::int32_t Character::kLocomotionClipBands[kLocomotionDirections] = {
    LocomotionBlendSet::kForward, LocomotionBlendSet::kBackward,  LocomotionBlendSet::kRight,
    LocomotionBlendSet::kLeft,    LocomotionBlendSet::kRightBack, LocomotionBlendSet::kLeftBack,
};

// ---- Loading.

GameObject* Character::CreateOwnedObject(std::int32_t metatype, GameObject* owner)
{
    // Null means there is no world, no object manager or no object made. Load stores that null as
    // it is, so later users of the arms, weapons and props test for it.
    if (!m_world || !m_world->m_objectManager)
        return nullptr;
    GameObject* object = m_world->m_objectManager->CreateObject(metatype, owner);
    if (!object)
        return nullptr;
    object->SetPosition(m_position);
    // The physics body holds a position of its own, so it is moved as well; otherwise it would
    // stay behind where the object was created.
    if (object->m_physicsObject) {
        const float position[3] = {m_position.X, m_position.Y, m_position.Z};
        object->m_physicsObject->SetPosition(position);
    }
    return object;
}

std::int32_t Character::ChooseStartingWeapon()
{
    // Never the last weapon: the draw covers the ones before it.
    if (IsPlayer())
        return 0;
    // This relies on RandomInRange leaving out its upper bound: three weapons then give 0 or 1.
    // Both callers make sure there is at least one weapon before asking.
    return RandomInRange(0, weaponCount - 1);
}

void Character::Load(DataStream* stream)
{
    // The base load has to run first, because the lines after it correct the rotations it leaves
    // and place owned objects at m_position.
    GameObject::Load(stream);
    // A character keeps only its yaw.
    m_rotation.X = m_rotation.Z = 0.0f;
    m_activationRotation.X = m_activationRotation.Z = 0.0f;

    const CharacterRecord* record = GetCharacterRecord();
    const bool multiplayerWorld = m_world && m_world->IsMultiplayer();
    // The plain record field is the value for multiplayer worlds or a missing record. Elsewhere
    // the difficulty's own figure replaces it.
    health = static_cast<float>(Field(CharacterRecord::kHealth));
    if (record && !multiplayerWorld)
        health = static_cast<float>(record->GetHealthForDifficulty(CurrentDifficulty()));
    maxHealthBase = static_cast<std::int32_t>(health);

    savedObjectFlag = (m_flags & kFlagFlashBlindable) ? 1 : 0;
    characterFlags = static_cast<std::uint32_t>(Field(CharacterRecord::kCharacterFlags));
    // Bit 7 is copied out while the flags are still as the record gives them: 0x80 stores 1, 0x7F
    // stores 0.
    savedCharacterFlag = static_cast<std::uint8_t>((characterFlags >> 7) & 1u);
    threatWeight = Field(CharacterRecord::kThreatWeight);
    burstTimer = Field(CharacterRecord::kBurstMax);

    const std::int32_t armsMetatype = Field(CharacterRecord::kFPArmsMetatype);
    if (armsMetatype != -1)
        fpArms = dynamic_cast<FPArms*>(CreateOwnedObject(armsMetatype, this));

    if (IsPlayer())
        m_radius = kPlayerRadius;

    // Weapons, each with its attachments and a full clip.
    delete[] weapons;
    // Only the two arrays are freed here. The Weapon objects came from the world's object manager
    // and are not destroyed by this.
    delete[] weaponAvailable;
    weapons = nullptr;
    weaponAvailable = nullptr;
    // Without a record the count is 0, both arrays stay null and the loop below does not run, so
    // the record is dereferenced there only when it exists.
    weaponCount = record && record->weaponMetatypes.count > 0 ? record->weaponMetatypes.count : 0;
    const bool savedLoadout = IsPlayer() && !multiplayerWorld && GameSettings::HasMainCharacterWeaponAttachments();
    if (weaponCount > 0) {
        // The trailing parentheses zero both arrays, so a slot reads as null and unavailable until
        // it is filled.
        weapons = new Weapon*[static_cast<std::size_t>(weaponCount)]();
        weaponAvailable = new std::int32_t[static_cast<std::size_t>(weaponCount)]();
    }
    for (std::int32_t i = 0; i < weaponCount; ++i) {
        Weapon* weapon = dynamic_cast<Weapon*>(CreateOwnedObject(record->weaponMetatypes.At(i, -1), this));
        weapons[i] = weapon;
        // A weapon that could not be created keeps its null slot. The indexes therefore still
        // match the record's lists, and every loop over the weapons has to skip nulls.
        if (!weapon)
            continue;
        // The source is chosen once for the whole loadout: with saved attachments in use, a weapon
        // that has no saved entry gets none and does not fall back to the record's list.
        if (savedLoadout) {
            if (const std::vector<std::int32_t>* saved =
                    GameSettings::GetMainCharacterWeaponAttachments(weapon->m_metatype))
                for (const std::int32_t attachment : *saved)
                    weapon->AddAttachment(attachment, true);
        } else {
            const Structs::WordArray list = record->GetWeaponAttachments(i);
            for (std::int32_t a = 0; a < list.count; ++a)
                weapon->AddAttachment(list.At(a, -1), true);
        }
        // The clip is filled after the attachments are on, so that any change they make to its
        // capacity is counted.
        weapon->SetClipAmmo(weapon->GetClipCapacity());
    }
    // The saved attachments serve one load. They are cleared only after the loop, since each
    // weapon looks up its own entry in them.
    if (savedLoadout)
        GameSettings::ClearMainCharacterWeaponAttachments();

    availableWeaponCount = Field(CharacterRecord::kAvailableWeaponLimit);
    if (weaponCount > 0 && availableWeaponCount != 0)
        currentWeaponIndex = ChooseStartingWeapon();

    const std::int32_t turretMetatype = Field(CharacterRecord::kTurretWeaponMetatype);
    if (turretMetatype >= 0)
        turretWeapon = dynamic_cast<Weapon*>(CreateOwnedObject(turretMetatype, this));

    damageFlinchChance = Field(CharacterRecord::kDamageFlinchChance);
    lastStandChance = Field(CharacterRecord::kLastStandChance);

    delete[] reserveAmmo;
    delete[] maxReserveAmmo;
    delete[] grenadeCounts;
    delete[] grenadeMaxCounts;
    reserveAmmo = new std::int32_t[kAmmoTypes]();
    maxReserveAmmo = new std::int32_t[kAmmoTypes]();
    grenadeCounts = new std::int32_t[kGrenadeTypes]();
    grenadeMaxCounts = new std::int32_t[kGrenadeTypes]();

    SetUpInventory();
    // This also starts the arms' machine, so it has to come after fpArms has been created.
    StartAutomaton();

    // The bone search runs before the player's headBone is set below, so it cannot replace the
    // arms' camera node.
    FindCharacterBones();
    // The player's eyes are the arms' cutscene camera.
    if (IsPlayer() && fpArms)
        headBone = fpArms->FindSceneNode("FPSCamCutscene");

    if (IsPlayer()) {
        leftHandProp = CreateOwnedObject(kMetatypePlayerLeftProp, this);
        rightHandProp = CreateOwnedObject(kMetatypePlayerRightProp, this);
        if (weapons && currentWeaponIndex >= 0 && currentWeaponIndex < weaponCount && weapons[currentWeaponIndex])
            weapons[currentWeaponIndex]->SetVisible(false);
        if (leftHandProp)
            leftHandProp->SetVisible(false);
    } else if (IsHumanoid()) {
        const Application* app = Application::s_instance;
        // Humanoids other than the player get a left-hand prop only, and only when the application
        // asks for it, so code that uses either prop must accept null.
        if (app && app->m_humanoidHandProps) {
            leftHandProp = CreateOwnedObject(kMetatypeHumanoidProp, this);
            if (leftHandProp)
                leftHandProp->SetVisible(false);
        }
    }

    const std::int32_t nameId = Field(CharacterRecord::kDisplayNameId);
    if (nameId >= 0) {
        StringTable* strings = StringTable::GetInstance();
        SetDisplayName(strings ? strings->GetString(nameId) : "");
    }

    fireWhileDying = Draw(Field(CharacterRecord::kFireWhileDyingChance)) ? 1 : 0;
    damageReactionChance = Field(CharacterRecord::kDamageReactionChance);
    if (!IsHumanoid())
        speedFactor = 1.0f;
    perks = PerkSet(perks.GetBitCount());

    if (m_sceneObject && IsHumanoid()) {
        BuildLimbTable();
        // The bit is added to the existing game data, which keeps whatever other bits are already
        // set there.
        m_sceneObject->SetGameData(m_sceneObject->GetGameData() | kGameDataCharacter);
    }
}

void Character::StartAutomaton()
{
    // The base load leaves the machines of a character and of its arms
    // unbound: the character's binds here, then the arms'.
    BindAutomatonStates();
    if (fpArms)
        fpArms->StartAutomaton();
}

void Character::FindCharacterBones()
{
    if (!m_sceneObject)
        return;
    const CharacterRecord* record = GetCharacterRecord();
    FindBodyBones();
    const char* upperSpine = GetAimPivotName();
    // The fixed node name is a fallback for these three metatypes. Others without a pivot name end
    // up with a null upperSpineBone.
    if (!upperSpine && (m_metatype == 470 || m_metatype == 471 || m_metatype == 474))
        upperSpine = "SentryPivot";
    upperSpineBone = upperSpine ? FindSceneNode(upperSpine) : nullptr;
    const char* aimName = record ? record->referenceNodeName : nullptr;
    if (aimName && *aimName) {
        aimNode = FindSceneNode(aimName);
    } else {
        // With no reference node named in the record, the root's first child is used. A missing
        // root or one without children leaves aimNode null.
        zanith::scene::ISceneNode* root = m_sceneObject->GetRootNode();
        aimNode = root && !root->getChildren().empty() ? &root->getChildren().front() : nullptr;
    }
}

// ---- Initialisation.

void Character::Init()
{
    // Both values start from the current transform, so a new character has no move pending and its
    // body does not ease round from an old yaw.
    moveTarget = m_position;
    bodyYaw = m_rotation.Y;
    GameObject::Init();

    GameObject* linked = GetLinkedObject();
    if (linked && linked->m_type == kTypeCoverZone) {
        // The m_type test above is what makes the static_cast valid. The zone is only requested
        // here; coverZone itself, which LeaveCoverZone works on, is left alone.
        requestedCoverZone = static_cast<CoverZone*>(linked);
        spawnCoverZone = requestedCoverZone;
    }
    const CharacterRecord* record = GetCharacterRecord();
    if (record && record->preferredTargetName && *record->preferredTargetName)
        scriptTarget = ResolveTarget(record->preferredTargetName);
    if (linked && linked->m_metatype == kMetatypeHomeTurret)
        homeTurret = linked;

    if (leftHandProp)
        leftHandProp->SetVisible(false);
    if (rightHandProp)
        rightHandProp->SetVisible(false);
    RefreshWeaponAttachment();
    if (IsPlayer() && fpArms && fpArms->m_sceneObject)
        if (SceneAnimationSet* armsAnimations = fpArms->m_sceneObject->GetAnimationSet()) {
            // Each weapon's animations carry its name.
            std::vector<const char*> fragments;
            // The list holds only borrowed name pointers and leaves out empty slots, so its size
            // may be smaller than weaponCount.
            for (std::int32_t w = 0; w < weaponCount; ++w)
                if (weapons[w])
                    fragments.push_back(weapons[w]->GetName());
            armsAnimations->PinWeaponAnimations(fragments.data(), static_cast<std::int32_t>(fragments.size()));
        }

    if (IsPlayer() && !(m_world && m_world->IsMultiplayer()) && CurrentDifficulty() == 0)
        health *= 1.25f;
    // This is taken again because the step above may have raised health: 100 at difficulty 0
    // becomes 125, and 90 becomes 112.5, stored as 112. Without it ResetHealth would go back to
    // the figure from Load.
    maxHealthBase = static_cast<std::int32_t>(health);

    if (IsHumanoid() && (IsLivingHumanPlayer() || IsRemotePlayerOnClient()))
        PrepareLocomotionBlends();

    if (record && record->objectName && *record->objectName && m_world && m_world->m_objectManager)
        scriptLinkedObject = m_world->m_objectManager->FindObjectByName(record->objectName);
    if (!IsHumanoid())
        characterFlags &= ~kCharacterOwnSteering;
}

void Character::PrepareLocomotionBlends()
{
    // Deleting a null array does nothing, so the first call and a repeated one take the same path,
    // and a repeat does not leak the earlier sets.
    delete[] locomotionBlends;
    locomotionBlends = new LocomotionBlendSet[kLocomotionBlendSets];
    const SceneAnimationSet* animations = m_sceneObject ? m_sceneObject->GetAnimationSet() : nullptr;
    const auto find = [animations](const char* name) {
        return animations ? animations->FindAnimationIndexByName(name, false) : -1;
    };
    for (std::int32_t set = 0; set < kLocomotionBlendSets; ++set)
        FillLocomotionBlendSet(&locomotionBlends[set], m_sceneObject, kLocomotionClipNames[set]);
    idleAnimation = find("tp_idle_bsdb");
}

// ---- Pools.

void Character::CollectSpawnMetatypes(std::int32_t (*pairs)[2], std::int32_t& pairCount)
{
    GameObject::CollectSpawnMetatypes(pairs, pairCount);
    // The world's table rules (raise only, append, refuse when full) on a
    // copy of the table handed in, which has World::PoolTable's capacity.
    World::PoolTable table;
    // The count is clamped before the copy so that memcpy stays inside the local table: -3 becomes
    // 0, and anything above kMaxPairs becomes kMaxPairs.
    table.count = pairCount < 0 ? 0 : (pairCount > World::PoolTable::kMaxPairs ? World::PoolTable::kMaxPairs : pairCount);
    std::memcpy(table.pairs, pairs, sizeof(table.pairs[0]) * static_cast<std::size_t>(table.count));

    const bool player = IsPlayer();
    table.Add(4, player ? weapons::kMetatypePlayerFragGrenade : weapons::kMetatypeFragGrenade);
    table.Add(8, weapons::kMetatypeFragEffect);
    table.Add(4, weapons::kMetatypeFlashGrenade);
    table.Add(8, weapons::kMetatypeFlashEffect);
    // Types 3, 5 and 6 are pooled only if the character carries some at this moment, so its
    // grenade counts have to be set before the pools are collected.
    if (GetGrenadeCount(3) > 0) {
        table.Add(8, 1303);
        table.Add(8, 987);
    }
    table.Add(4, weapons::kMetatypeThrowingKnife);
    if (GetGrenadeCount(5) > 0)
        table.Add(4, 1319);
    if (GetGrenadeCount(6) > 0)
        table.Add(4, 1321);

    // The player asks for 1 per weapon, a character with extra projectiles for 3 and everyone else
    // for 0. The player test wins when both apply.
    const std::int32_t perWeapon = player ? 1 : (UsesExtraProjectiles() ? 3 : 0);
    // In a match the last weapon is collected like the others; the exemption in the loop is for
    // characters other than the player outside a match.
    const bool match = IsInMultiplayerGame();
    for (std::int32_t i = 0; weapons && i < weaponCount; ++i) {
        Weapon* weapon = weapons[i];
        if (!weapon)
            continue;
        // The last weapon of a soldier may be its one-handed last-stand arm,
        // which needs no pools of its own.
        if (!match && !player && i == weaponCount - 1 && weapon->m_descriptor.oneHanded)
            break;
        weapon->CollectPooledMetatypes(table, perWeapon);
    }
    if (player && turretWeapon)
        table.Add(1, 2539);

    // The table may have grown since it was copied in, so the caller's array needs room for
    // kMaxPairs pairs, not just for the count it passed.
    std::memcpy(pairs, table.pairs, sizeof(table.pairs[0]) * static_cast<std::size_t>(table.count));
    pairCount = table.count;
}

bool Character::UsesExtraProjectiles()
{
    // Either source is enough: the character's own flag or the spawner it came from.
    return (characterFlags & kCharacterExtraProjectiles) || (m_spawner && m_spawner->m_extraProjectiles);
}

// ---- States and transform.

void Character::OnEnterState(StateAutomat::State* state)
{
    fireWithoutTarget = 0;
    lineFollowingAlt = 0;
    // The two drones keep their aim settings across state changes; for all other characters a new
    // state starts without aiming.
    if (m_metatype != kMetatypeGroundDrone && m_metatype != kMetatypeHoverDrone) {
        scriptAimFlag = 0;
        aimEnabled = 0;
    }
    // The base runs after the clearing, so anything it sets up for the new state is not wiped
    // again.
    GameObject::OnEnterState(state);
}

void Character::OnExitState(StateAutomat::State* state)
{
    GameObject::OnExitState(state);
    // A third-person weapon state left in mid-shot: the weapon back to idle.
    if (!fpArms && state && state->m_record && state->m_record->type == kStateTypeWeapon)
        if (Weapon* weapon = GetCurrentWeapon(); weapon && weapon->IsPlayingShootAnimation())
            weapon->PlayIdleAnimation();
    // A target lock lasts no longer than the state it was taken in.
    characterFlags &= ~kCharacterTargetLock;
}

float Character::GetBodyYawFactor()
{
    // The tests are in order of priority and the first match decides: a character in a weapon
    // state that is also turning eases by 0.05, not 0.5. A factor of 1 makes the body follow at
    // once.
    if (m_motionRotationRequest)
        return 1.0f;
    StateAutomat::State* state = GetCurrentState();
    if (state && state->m_record && state->m_record->type == kStateTypeWeapon)
        return 0.05f;
    if (m_turnState != 0)
        return 0.5f;
    if (target && target->IsPlayer() && (target->IsRunningPace() || target->IsSprinting(true)))
        return 0.35f;
    if (IsSwitchingWeapon())
        return 0.15f;
    return 0.2f;
}

void Character::PrepareRender()
{
    // Each call covers a share of the angle still left. With bodyYaw 90 behind and a factor of 0.2
    // the first call turns 18 and the next 14.4, leaving 57.6.
    if (characterFlags & kCharacterSmoothTurn)
        bodyYaw += Application::GetAngleDelta(bodyYaw, m_rotation.Y) * GetBodyYawFactor();
    // The base renders from m_rotation, so the eased yaw is put there for that call only. It has
    // to be restored afterwards, or aiming and movement would work with the lagging body angle.
    const float yaw = m_rotation.Y;
    m_rotation.Y = bodyYaw;
    GameObject::PrepareRender();
    m_rotation.Y = yaw;
    transformUpdated = 1;
}

// ---- Deactivation and reset.

void Character::ReportCarriedObjectivesGone()
{
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    // Objectives are settled by the server alone; on a client, or with no synchroniser, this does
    // nothing.
    if (!m_world || !synchronizer || !synchronizer->IsServer())
        return;
    if (m_world->IsFlagHolder(this))
        m_world->OnMultiplayerEvent(this, gamemodes::kDropFlag);
    if (World::GetGameMode() == gamemodes::kModeBomb)
        m_world->DropBomb(this);
}

void Character::ReleaseTag(WorldSynchronizer* synchronizer)
{
    // While a tag is running the removal is left to the synchroniser and tagTimer is not touched
    // here. Without a synchroniser or a running tag, zeroing the timer is enough.
    if (synchronizer && tagTimer > 0)
        synchronizer->RemoveTaggedPlayer(this);
    else
        tagTimer = 0;
}

void Character::LeaveCoverZone()
{
    if (!coverZone)
        return;
    // The zone is told before the pointer is dropped. Once coverZone is null a further call
    // returns early, so both Deactivate and Reset can call this.
    coverZone->RemoveOccupant(this);
    lineFollowing = 0;
    coverZone = nullptr;
}

void Character::Deactivate(std::int32_t mode)
{
    // Mode 0 also tells the owning spawn point that the character is gone; any other value leaves
    // the spawn point's records as they are.
    const bool keepSpawner = mode != 0;
    DestroyNetworkState();
    if (fireLoopSoundActive)
        StopFireLoopSound();
    ResetSoundEmitters();

    const bool match = IsInMultiplayerGame();
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (match) {
        if (m_metatype == kMetatypeGroundDrone) {
            StopSound(664, 100);
            StopSound(998, 100);
        } else if (m_metatype == kMetatypeHoverDrone) {
            StopSound(664, 100);
            StopSound(56, 100);
        }
    }
    // Carried objectives are given up before the base deactivation, while the character is still
    // active and stands where it fell out of play.
    ReportCarriedObjectivesGone();
    if (!keepSpawner && m_owner && m_owner->m_type == kTypeSpawnPoint) {
        if (auto* spawnPoint = dynamic_cast<SpawnPoint*>(m_owner)) {
            spawnPoint->OnObjectGone(this);
            spawnPoint->RemovePending(this);
        }
    }
    // In a match an inactive character already holds its base health; elsewhere it is left at 0
    // until Reset fills it through ResetHealth.
    health = match ? static_cast<float>(maxHealthBase) : 0.0f;
    deathKind = -1;
    SetInCutscene(false);
    currentWeaponIndex = -1;
    incomingGrenade = nullptr;

    // The base gets 0 whatever mode came in; the mode matters only to the spawn point and turret
    // steps here.
    GameObject::Deactivate(0);
    m_rotation = m_activationRotation;

    if (mountedOnTurret) {
        ExitTurret(homeTurret, true, keepSpawner);
        LeaveMountedWeapon(0);
    }
    LeaveCoverZone();
    lineFollowingAlt = 0;
    scriptTarget = nullptr;
    ReleaseAI();
    ReleaseTag(synchronizer);
}

void Character::ReleaseAI()
{
    // The pool takes the table and the controller back; the next character
    // to ask gets them from a clean state.
    if (awarenessManager && awarenessManager->GetOwner() == this)
        awarenessManager->Reset();
    // The pointer is dropped in either case. The owner test above keeps a table that has already
    // passed to another character from being reset by its former user.
    awarenessManager = nullptr;
    if (aiController && aiController->GetOwner() == this)
        aiController->SetOwner(nullptr);
    aiController = nullptr;
}

void Character::Reset()
{
    const bool match = IsInMultiplayerGame();
    const bool player = IsPlayer();
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    Gameplay* gameplay = Gameplay::s_instance;
    Hud* hud = Gameplay::CurrentHud();

    if (player) {
        if (hud)
            hud->ShowControl(kHudControlWeapons);
        if (match)
            AchievementsManager::singleton()->StartTimer(0);
    }
    // Characters run by a remote peer skip this whole block. For the others it can end the reset
    // early, in which case nothing below it has been done.
    if (synchronizer && !IsRemotePlayerOnClient() && !IsRemotePlayerOnHost()) {
        // The server clears away whatever this character launched and is still enabled, so nothing
        // from its last life carries on into the next.
        if (synchronizer->IsServer() && m_world && m_world->m_objectManager)
            for (GameObject* object = m_world->m_objectManager->GetHead(); object; object = object->m_next)
                if (object->m_launcher == this && (object->m_flags & kFlagEnabled))
                    object->Deactivate(0);
        if (gameplay && gameplay->IsGameOver())
            return;
        if (player) {
            // The player's perks are its current loadout's.
            PlayerProfileBase* profile = PlayerProfile();
            if (const ArmoryPreset* preset =
                    profile ? profile->GetMultiplayerGameSettings()->GetPreset(-1) : nullptr)
                perks = preset->GetPerks();
            SetMultiPlayerWeaponsAvailable(1, -1);
            if (CustomSceneManager::s_instance)
                CustomSceneManager::s_instance->SetCurrentRoom(nullptr);
            ResetWeaponAnimation(0, true);
            ReportCarriedObjectivesGone();
            // The player leaves itself out, since deactivating itself here would undo the reset in
            // progress.
            for (GameObject* object : synchronizer->m_networkObjects)
                if (object && object != this && (object->m_flags & kFlagEnabled))
                    object->Deactivate(0);
        }
        // Perks scale the base health and the VIP value needs a base other than 0, so a character
        // with a base of 0 stays at 0 and takes no part in the respawn exchange.
        if (GetMaxHealth(false) > 0.0f) {
            if (!synchronizer->RequestRespawn(this)) {
                // Kept set: the next reset goes on with the respawn.
                respawned = 1;
                return;
            }
            if (player && hud) {
                if (!synchronizer->HasMatchStarted()) {
                    if (respawned)
                        hud->CloseInGameMenus();
                    hud->CloseRespawnMenu();
                }
                // The profile record keeps no last-death marker: the end of
                // the presentation is all a respawn changes here.
                if (respawned)
                    hud->EndRespawnPresentation();
            }
            // Cleared only now, because the steps above use it to tell a respawn that had to wait
            // from one granted at the first request.
            respawned = 0;
        }
    }
    if (player) {
        if (gameplay)
            gameplay->m_spectatedIndex = -1;
        SetVisible(true);
    }

    ResetCombatState();
    SetLinkedObject(nullptr);
    deathKind = 0;
    pendingReaction = 0;
    moveOrderState = -1;
    lastAttacker = nullptr;
    lastDamageType = 0;
    lastDamageKind = 0;
    SetInCutscene(false);

    crouched = crouchedLastFrame = crouchPending = sprintSlide = 0;
    groundedFlag = 1;
    sprintRampMs = 500;
    sprintTime = sprintRecovery = 0;
    sprintMarker = sliding = 0;
    lineFollowing = lineFollowingAlt = coverFlag = 0;
    lastFireDecisionTime = 0;
    previousMountedTurret = nullptr;
    idleTime = 0;
    weaponReadyFlag = fireReadyFlag = 0;
    aimedAtBy = nullptr;

    // These chances are read from the record again, so changes made to them during the last life
    // do not carry over.
    damageReactionChance = Field(CharacterRecord::kDamageReactionChance);
    damageFlinchChance = Field(CharacterRecord::kDamageFlinchChance);
    lastStandChance = Field(CharacterRecord::kLastStandChance);
    lowHealthHint = 0;
    m_sprintToggle = m_sprintLock = false;
    triggerHeld = 0;
    voiceVariant = GameRandom::Next() % 2 + 1;
    moveRestartPending = 0;
    moveRestartTarget = {};
    moveOrderDone = 0;
    moveStartedFlag = 0;
    alwaysSlowMotionKill = Field(CharacterRecord::kSlowMotionKill) != 0 ? 1 : 0;
    landed = 0;
    healOverTimeRate = healOverTimeDelay = 0;

    // Only a held throwing knife is deactivated; anything else in the hand is simply let go when
    // heldObject is cleared further down.
    if (heldObject && heldObject->m_metatype == weapons::kMetatypeThrowingKnife)
        heldObject->Deactivate(0);

    const std::int32_t difficulty = CurrentDifficulty();
    // The test protects the table lookup. With a difficulty of -1 the earlier hint time stays in
    // place.
    if (difficulty >= 0 && difficulty < 4)
        lowHealthHintTime = kLowHealthHintTimes[difficulty];
    fireWhileDying = Draw(Field(CharacterRecord::kFireWhileDyingChance)) ? 1 : 0;
    removeTemporaryWeaponsPending = sensorMark = stealthKillActive = 0;
    ReleaseTag(synchronizer);

    if (player) {
        Application* app = Application::s_instance;
        if (app && app->m_touchScreen)
            app->m_touchScreen->ClearTouches();
        if (hud) {
            hud->ClearInputFlags();
            hud->Reset();
            hud->RefreshWeaponDisplay();
        }
        EndSpecialActions();
        ClearPendingAction();
        if (match && hud)
            MenuManager::GetInstance()->PopState(hud->m_inGameMenuMovieIndex, true);
    }
    scriptEventFlag = Draw(25) ? 1 : 0;
    if (player && m_world && m_world->m_aiManager)
        m_world->m_aiManager->Release(0);
    ReleaseAI();

    crouchAllowed = 1;
    SetSprinting(false);
    sprintHeld = sprintRequested = 0;
    sprintRecovery = 0;
    flashTime = stunTime = 0;
    removalOrder = -1;

    if (player && hud)
        hud->ClearPauseState();
    if (match) {
        if (player && hud && perks.HasPerk(kPerkTimedHealth))
            hud->ShowPerkIndicator(kPerkTimedHealth);
        // This has to be set before ResetHealth below: GetMaxHealth adds the timed bonus only
        // while perkHealthTime is above 0, so a later assignment would start the life without it.
        perkHealthTime = perks.HasPerk(kPerkTimedHealth) ? GetPerkValue(kPerkTimedHealth, 1) : 0;
        if (player && hud) {
            if (perks.HasPerk(kPerkHudControl))
                hud->ShowControl(kHudControlPerk37);
            else
                hud->HideControl(kHudControlPerk37);
        }
    }

    ResetHealth();
    // The body is snapped to the facing, so that a respawned character does not visibly turn from
    // the angle it had before.
    bodyYaw = m_rotation.Y;
    GameObject::Reset();

    if (!match && weapons && weaponCount > 0 && availableWeaponCount != 0) {
        // The start index may be unusable, hence the search after it. With three weapons, a start
        // at 1 and only weapon 0 usable, it goes 1, 2, 0. If none is usable it comes back to the
        // start after three steps.
        currentWeaponIndex = ChooseStartingWeapon();
        // Forward (wrapping) to a usable weapon, at most once round.
        for (std::int32_t step = 0; step < weaponCount && !IsWeaponUsable(currentWeaponIndex); ++step)
            currentWeaponIndex = (currentWeaponIndex + 1) % weaponCount;
    }
    if (match) {
        for (std::int32_t i = 0; weapons && i < weaponCount; ++i)
            if (weapons[i] && (weapons[i]->m_flags & kFlagEnabled))
                weapons[i]->Deactivate(0);
        if (player && m_world)
            m_world->SetTargetTimeScale(1.0f);
        if (player && fpArms)
            fpArms->ResetViewPitch();
    }
    // The attachment follows the current weapon, so it is refreshed only after the index has been
    // settled above.
    RefreshWeaponAttachment();
    if (player) {
        if (fpArms)
            fpArms->FollowOwner();
        if (Weapon* weapon = GetCurrentWeapon())
            weapon->Update(0);
    }

    SnapToGround(false);
    if (IsHumanoid())
        UpdateNavNode();

    ClearRecentAttackers();
    for (GameObject*& attacker : recentAttackers)
        attacker = nullptr;
    target = nullptr;
    targetSearchSector = 0;
    lostTarget = nullptr;
    detectedObject = nullptr;
    alertLevel = 0;
    shotsNoticed = 0;

    // The flags start again from the record, which drops bits changed during play, such as a
    // target lock.
    characterFlags = static_cast<std::uint32_t>(Field(CharacterRecord::kCharacterFlags));
    heldObject = nullptr;
    coverSide = previousCoverSide = 0;
    previousCoverZone = nullptr;
    LeaveCoverZone();
    alternateCoverZone = nullptr;
    requestedCoverZone = nullptr;
    // The choice is the same as in Init, except that spawnCoverZone keeps its value. It follows
    // the clearing of requestedCoverZone, which would otherwise wipe the new request.
    if (GameObject* linked = GetLinkedObject()) {
        if (linked->m_type == kTypeCoverZone)
            requestedCoverZone = static_cast<CoverZone*>(linked);
        if (linked->m_metatype == kMetatypeHomeTurret)
            homeTurret = linked;
    }
    for (GameObject* prop : {leftHandProp, rightHandProp})
        if (prop) {
            prop->SetVisible(false);
            prop->m_owner = this;
            m_runtimeFlags |= kRuntimeIsOwner;
        }
    if (player) {
        ReleaseTrigger();
        ClearPendingAction();
    }
    const CharacterRecord* record = GetCharacterRecord();
    if (record && record->preferredTargetName && *record->preferredTargetName)
        scriptTarget = ResolveTarget(record->preferredTargetName);
    // This closes the exchange that RequestRespawn opened. It comes late so that health, weapons
    // and position are already in place when the respawn is confirmed.
    if (synchronizer && GetMaxHealth(false) > 0.0f && !IsRemotePlayer())
        synchronizer->ConfirmRespawn(this);
    // The local player's node is brought up to date at once, so that positions read from it before
    // the next frame are not those of the last life.
    if (m_sceneObject && IsHumanPlayerHere()) {
        PrepareRender();
        if (zanith::scene::ISceneNode* root = m_sceneObject->GetRootNode())
            root->refreshAbsolutePosition(true);
    }
    if (player && hud)
        hud->RefreshWeaponDisplay();

    if (record && record->outlineColor.count > 0) {
        // The record keeps intensity, red, green, blue; the outline takes
        // red, green, blue and the intensity as its alpha.
        std::int32_t channel[4] = {};
        bool any = false;
        for (std::int32_t i = 0; i < 4; ++i) {
            // Missing entries count as 0, so a short list still works. If no channel is above 0
            // the outline is left as it was.
            channel[i] = record->outlineColor.At(i, 0);
            any = any || channel[i] > 0;
        }
        if (any) {
            // Clamping comes before the narrowing, since a plain cast would wrap 300 round to 44.
            // A record of 128, 255, 300, -5 gives red 255, green 255, blue 0 and alpha 128.
            const auto clamp = [](std::int32_t v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
            const std::uint8_t colour[4] = {clamp(channel[1]), clamp(channel[2]), clamp(channel[3]), clamp(channel[0])};
            SetOutline(true, colour, kHighlightMs);
            m_outlineFlash = 1;
        }
    }
}

PlayerProfileBase* Character::GetProfile()
{
    // Characters other than the player have no profile: the call is logged and returns null, which
    // callers must expect.
    if (IsPlayer())
        return PlayerProfile();
    AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "ERROR in Character::GetProfile(). No credential for player. Return null profile.");
    return nullptr;
}

bool Character::IsWeaponUsable(std::int32_t i) const
{
    // Being available is not enough, because a weapon that failed to load leaves a null slot
    // behind.
    return IsWeaponAvailable(i) && weapons && weapons[i];
}

// ---- Health and match queries.

void Character::ResetHealth()
{
    health = GetMaxHealth(false);
    lastAttacker = nullptr;
    lastDamageType = 0;
    lastDamageKind = 0;
}

void Character::RestoreHealth()
{
    // Unlike ResetHealth, this keeps the last attacker and damage details.
    health = GetMaxHealth(false);
}

float Character::GetMaxHealth(bool ignorePerks)
{
    std::int32_t value = maxHealthBase;
    // A base of 0 is not raised for a VIP, so a character without health stays without it.
    if (IsInMultiplayerGame() && maxHealthBase != 0 && IsVIP())
        value = kVIPHealth;
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    // Perks count only on the server. A client, or a caller that ignores perks, gets the base or
    // VIP value.
    if (ignorePerks || !synchronizer || !synchronizer->IsServer())
        return static_cast<float>(value);
    // The two perks compound: from 100, a boost of 20 gives 120, and a timed bonus of 50 then adds
    // half of 120, making 180. Fractions are cut off at each step.
    if (perks.HasPerk(kPerkHealthBoost))
        value = static_cast<std::int32_t>(static_cast<float>(value) +
                                          static_cast<float>(value) * static_cast<float>(GetPerkValue(kPerkHealthBoost, 0)) * 0.01f);
    if (perks.HasPerk(kPerkTimedHealth) && perkHealthTime > 0)
        value += static_cast<std::int32_t>(static_cast<float>(value * GetPerkValue(kPerkTimedHealth, 0)) * 0.01f);
    return static_cast<float>(value);
}

bool Character::IsVIP()
{
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer || World::GetGameMode() != gamemodes::kModeVIP)
        return false;
    // The server compares against the synchroniser's own choice, asking only for teams 0 and 1; a
    // client relies on the bit in the character's network state.
    if (synchronizer->IsServer()) {
        const std::int32_t team = GetTeam();
        return (team == 0 || team == 1) && synchronizer->GetVIP(team) == this;
    }
    return IsHumanoid() && m_networkState && (m_networkState[kStateByteWeapon] & kStateVIPBit);
}

GameObject* Character::GetCarriedFlag()
{
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer)
        return nullptr;
    // In capture the flag a character carries the other side's flag, so that one is looked up.
    // Other modes ask with -1 instead of a team.
    const std::int32_t team = World::GetGameMode() == gamemodes::kModeCaptureTheFlag ? GetOpponentTeam() : -1;
    GameObject* flag = synchronizer->GetFlag(team);
    return flag && synchronizer->GetFlagHolder(team) == this ? flag : nullptr;
}

std::int32_t Character::GetMaxAmmoMulti(std::int32_t ammoType, std::int32_t team)
{
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::GetMaxAmmoMulti - World synchronizer should exist");
        return 0;
    }
    if (team == -1)
        team = GetTeam();
    const std::int32_t maximum = GetMaxReserveAmmo(ammoType);
    // In this mode a team that is not the mode's team gets a quarter, rounded down: a maximum of
    // 90 becomes 22.
    if (World::GetGameMode() == gamemodes::kModeConquestAmmo && !synchronizer->IsModeTeam(team))
        return maximum / 4;
    return maximum;
}

float Character::GetHealthRegenRate()
{
    float rate = 0.0f;
    if (IsInMultiplayerGame()) {
        rate = IsHumanoid() ? 20.0f : 0.0f;
    } else if (IsPlayer()) {
        // A difficulty outside the table regains nothing: a negative rate
        // would drain the player without a death.
        const std::int32_t difficulty = CurrentDifficulty();
        rate = difficulty >= 0 && difficulty <= 3 ? 20.0f : 0.0f;
    }
    const Hud* hud = Gameplay::CurrentHud();
    const float move = hud ? std::fmin(std::fabs(hud->moveInput), 1.0f) : 0.0f;
    // Moving slows regeneration by up to 65 percent: a rate of 20 drops to 13.5 at half input and
    // to 7 at full input.
    rate *= 1.0f - 0.65f * move;
    // The boost multiplies the rate already reduced by movement: a perk value of 50 turns 7 into
    // 10.5.
    if (regenBoost)
        rate *= static_cast<float>(100 + GetPerkValue(kPerkRegenBoost, 1)) * 0.01f;
    return rate;
}
