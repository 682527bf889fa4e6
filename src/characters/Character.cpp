/*
 * Implements the character's smaller state rules: construction and teardown, values taken from its
 * record or overridden by its spawn point, and guarded access to weapons, ammunition and grenades.
 * Alert level, reactions, targets and cover are plain fields that other systems read, so the
 * setters here keep related fields in step. Many of the later methods only forward a script or
 * gameplay request to another method of the class. Lookups mostly answer an absent table or a bad
 * index with a neutral value instead of failing.
 */
#include "characters/Character.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "ai/AIAwareness.h"
#include "ai/AIController.h"
#include "ai/AIManager.h"
#include "characters/LocomotionBlendSet.h"
#include "objects/CoverZone.h"
#include "objects/GameObjectManager.h"
#include "random/GameRandom.h"
#include "records/CoverZone.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "profile/PerkMP.h"
#include "progression/MultiplayerManager.h"
#include "shell/Gameplay.h"
#include "weapons/SpawnPoint.h"
#include "records/Weapon.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

constexpr float kCharacterPi = 3.14159265358979323846f;

using CharacterRecord = Structs::Character;

} // namespace

// In each row the integer directly before a pair of name lists equals the number of names in both,
// and nulls fill the lists up to five. Change a list and its count together.
const Character::LimbRecord Character::kLimbRecords[kLimbCount] = {
    {"Bip01_Head", -0.4f, {0.0f, 0.0f, 0.0f}, 0.8f, 1.4f, 0, 5,
     {"Bip01_Neck", "Bip01_Spine1", "Bip01_Spine", "Bip01_L_Clavicle", "Bip01_R_Clavicle"},
     {"Bip01_Head", "Bip01_Head", "Bip01_Head", "Bip01_Head", "Bip01_Head"}, 1, 1,
     {"Bip01_Head", nullptr, nullptr, nullptr, nullptr}, {"Bip01_Neck", nullptr, nullptr, nullptr, nullptr}},
    {"Bip01_L_Forearm", -0.5f, {0.0f, 0.0f, 0.0f}, 0.6f, 1.0f, 3, 2,
     {"Bip01_L_UpperArm", "Bip01_L_ForeTwist", nullptr, nullptr, nullptr},
     {"Bip01_L_Forearm", "Bip01_L_Forearm", nullptr, nullptr, nullptr}, 1, 1,
     {"Bip01_L_Forearm", nullptr, nullptr, nullptr, nullptr}, {"Bip01_L_Upperarm", nullptr, nullptr, nullptr, nullptr}},
    {"Bip01_R_Forearm", -0.5f, {0.0f, 0.0f, 0.0f}, 0.6f, 1.0f, 4, 2,
     {"Bip01_R_UpperArm", "Bip01_R_ForeTwist", nullptr, nullptr, nullptr},
     {"Bip01_R_Forearm", "Bip01_R_Forearm", nullptr, nullptr, nullptr}, 1, 1,
     {"Bip01_R_Forearm", nullptr, nullptr, nullptr, nullptr}, {"Bip01_R_Upperarm", nullptr, nullptr, nullptr, nullptr}},
    {"Bip01_L_Calf", -0.4f, {0.0f, 0.0f, 0.0f}, 0.8f, 1.5f, 5, 1, {"Bip01_L_Thigh", nullptr, nullptr, nullptr, nullptr},
     {"Bip01_L_Calf", nullptr, nullptr, nullptr, nullptr}, 2, 1, {"Bip01_L_Calf", nullptr, nullptr, nullptr, nullptr},
     {"Bip01_L_Thigh", nullptr, nullptr, nullptr, nullptr}},
    {"Bip01_R_Calf", -0.4f, {0.0f, 0.0f, 0.0f}, 0.8f, 1.5f, 6, 1, {"Bip01_R_Thigh", nullptr, nullptr, nullptr, nullptr},
     {"Bip01_R_Calf", nullptr, nullptr, nullptr, nullptr}, 2, 1, {"Bip01_R_Calf", nullptr, nullptr, nullptr, nullptr},
     {"Bip01_R_Thigh", nullptr, nullptr, nullptr, nullptr}},
};

const float Character::kLimbPieceVector[3] = {0.5f, 0.5f, 0.5f};

// The perk list is sized from the perk table at construction.
Character::Character(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world), perks(MultiplayerManager::GetPerks().GetPerkCount())
{
    ResetRadarSatellites();
    stamina = 10000.0f;
    sprintRampMs = 500;
    const GameSettings* settings = GameSettings::GetInstance();
    const std::int32_t difficulty = settings ? settings->currentDifficulty : 0;
    // A difficulty outside 0 to 3, or missing settings, falls back to the first entry.
    lowHealthHintTime = kLowHealthHintTimes[difficulty >= 0 && difficulty < 4 ? difficulty : 0];
    ResetSoundEmitters();
    fireSoundIndex = 0;
}

Character::~Character()
{
    // A character destroyed without deactivating first leaves no owner
    // behind in the World's AI pool, which outlives it.
    if (AIManager* ai = m_world ? m_world->m_aiManager : nullptr)
        for (std::int32_t i = 0; i < AIManager::k_slots; ++i) {
            if (ai->GetAwareness(i)->GetOwner() == this)
                ai->GetAwareness(i)->Reset();
            if (ai->GetController(i)->GetOwner() == this)
                ai->GetController(i)->SetOwner(nullptr);
        }
    delete[] displayName;
    // Frees the array alone; the weapon objects it points to are not deleted here.
    delete[] weapons;
    delete[] reserveAmmo;
    delete[] maxReserveAmmo;
    delete[] weaponAvailable;
    delete[] grenadeCounts;
    delete[] grenadeMaxCounts;
    delete[] locomotionBlends;
    delete[] limbTable;
    delete[] m_perksQuantity;
    delete[] killStreaksEnabled;
    for (std::int32_t i = kSoundEmitters - 1; i >= 0; --i)
        sounds[i] = tymp::EmitterHandle();
}

GameObject* Character::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new Character(type, record, owner, world);
}

// Makes the object manager build characters through Create; without it that type has no factory
// from this class.
void Character::RegisterKind()
{
    GameObjectManager::RegisterKind(kTypeCharacter, &Character::Create);
}

// A character without a record reads 0 for every field, so callers need no null test but cannot
// tell a missing record from a stored 0.
std::int32_t Character::Field(std::int32_t field) const
{
    const Structs::Character* record = GetCharacterRecord();
    return record ? record->Word(field) : 0;
}

// ---- Virtual operations of the game object.

void Character::GetOwnedObjects(GameObject** objects, std::int32_t& count)
{
    // The caller's array must have room for kMaxOwnedObjects pointers; the count starts over and
    // is not appended to.
    count = 0;
    // Skips null and writes no further than the array's limit, logging what is left out. The order
    // is loadout weapons, turret weapon, arms, so the arms are the first to be lost when there are
    // too many.
    const auto add = [&](GameObject* object) {
        if (!object)
            return;
        if (count < kMaxOwnedObjects)
            objects[count++] = object;
        else
            AKLogger::Log(AKLP_GENERAL, 2, "Character %s owns more than %d objects: %s is left out\n", GetName(),
                          kMaxOwnedObjects, object->GetName() ? object->GetName() : "(null)");
    };
    for (std::int32_t i = 0; weapons && i < weaponCount; ++i)
        add(weapons[i]);
    if (turretWeapon)
        add(turretWeapon);
    if (fpArms)
        add(fpArms);
}

// Takes an offered object as script target when its name starts with the record's preferred name,
// ignoring case: "guard" accepts "Guard_02". An empty preferred name matches every named object.
void Character::OfferLink(GameObject* object)
{
    GameObject::OfferLink(object);
    const Structs::Character* record = GetCharacterRecord();
    if (!object || !record || !record->preferredTargetName)
        return;
    // An enabled target is kept, so the first match wins until it is disabled.
    if (scriptTarget && (scriptTarget->m_flags & kFlagEnabled))
        return;
    const char* name = object->GetName();
    const char* prefix = record->preferredTargetName;
    if (name && strncasecmp(name, prefix, std::strlen(prefix)) == 0)
        scriptTarget = object;
}

// The body's yaw follows a rotation set from outside, so that body and object face the same way
// afterwards.
void Character::SetRotation(const vector3df& rotation)
{
    GameObject::SetRotation(rotation);
    bodyYaw = rotation.Y;
}

// A spawn point's profile overrides the default one. The returned pointer refers to the spawn
// point's string and is valid only as long as that string is unchanged.
const char* Character::GetAIProfile()
{
    if (m_spawner && !m_spawner->m_aiProfile.empty())
        return m_spawner->m_aiProfile.c_str();
    return GameObject::GetAIProfile();
}



std::int32_t Character::GetCollisionLayer()
{
    // Tested first, so a humanoid keeps its own layer even if its record asks for the vehicle
    // layer.
    if (IsHumanoid())
        return kLayerHumanoid;
    if ((Field(CharacterRecord::kCharacterFlags) & kCharacterVehicleLayer) || m_type == kTypeVehicle)
        return kLayerVehicle;
    return 0;
}

// ---- Accessors.


float Character::GetViewAngle() const
{
    // In cover slots 1 and 2 the character sees all round, whatever its record says.
    if (coverZone && (coverSlot == 1 || coverSlot == 2))
        return 2.0f * kCharacterPi;
    // The record holds whole degrees; the result is in radians.
    const float full = static_cast<float>(Field(CharacterRecord::kFieldOfView)) * kCharacterPi / 180.0f;
    // Below alert level 3 the angle is halved: a record of 120 degrees gives about 2.09 at level 3
    // and 1.05 before it.
    return alertLevel > 2 ? full : full * 0.5f;
}

// Squared so that callers can compare it with squared distances. A negative range keeps its sign,
// since squaring would turn -1 into a valid range of 1.
float Character::GetSightRangeSquared() const
{
    const float range = static_cast<float>(Field(CharacterRecord::kSightRange));
    return range >= 0.0f ? range * range : range;
}

// The record's range is a whole number, so 0 and negative values are passed through and everything
// from 1 up is squared.
float Character::GetAttackRangeSquared() const
{
    const float range = static_cast<float>(Field(CharacterRecord::kAttackRange));
    return range >= 1.0f ? range * range : range;
}

// The spawn point's override is already squared and wins when it is not negative; the record's
// range is squared here.
float Character::GetHearingRangeSquared() const
{
    if (m_spawner && m_spawner->GetAlertRangeSquared() >= 0.0f)
        return m_spawner->GetAlertRangeSquared();
    const float range = static_cast<float>(Field(CharacterRecord::kHearingRange));
    return range * range;
}

std::int32_t Character::GetFaction()
{
    // Only the spawn point's faction override counts; its spawn animation
    // never changes a faction.
    if (m_spawner && m_spawner->m_faction >= 0)
        return m_spawner->m_faction;
    return GetRecordFaction();
}

// A negative spawn point value means no override, so 0 is a real override and hides the record's
// value. GetConditionValueB follows the same rule.
std::int32_t Character::GetConditionValueA() const
{
    if (m_spawner && m_spawner->m_conditionValueA >= 0)
        return m_spawner->m_conditionValueA;
    return Field(CharacterRecord::kValue37);
}

std::int32_t Character::GetConditionValueB() const
{
    if (m_spawner && m_spawner->m_conditionValueB >= 0)
        return m_spawner->m_conditionValueB;
    return Field(CharacterRecord::kValue72);
}

std::int32_t Character::GetMarkerMaxDistance() const
{
    return Field(CharacterRecord::kHudRangeMax);
}

std::int32_t Character::GetMarkerMinDistance() const
{
    return Field(CharacterRecord::kHudRangeMin);
}

// Depends on GetCurrentWeapon, so a loadout whose current weapon is marked unavailable counts as
// unarmed.
float Character::GetMeleeRange()
{
    const std::int32_t range =
        GetCurrentWeapon() ? Field(CharacterRecord::kWeaponRange) : Field(CharacterRecord::kUnarmedRange);
    return static_cast<float>(range);
}

// The target moves to where the character stands, so nothing is left to walk to. Order states
// other than 0 and 1 are left as they are.
void Character::CancelMoveOrder()
{
    moveTarget = m_position;
    if (moveOrderState == 0 || moveOrderState == 1)
        moveOrderState = -1;
}

std::int32_t Character::GetGrenadeCount(std::int32_t type) const
{
    return grenadeCounts && type >= 0 && type < kGrenadeTypes ? grenadeCounts[type] : 0;
}

void Character::SetGrenadeCount(std::int32_t count, std::int32_t type)
{
    if (grenadeCounts && type >= 0 && type < kGrenadeTypes)
        grenadeCounts[type] = count;
}

// An unknown type or a missing table counts as not full.
bool Character::IsGrenadeStockFull(std::int32_t type) const
{
    if (!grenadeCounts || !grenadeMaxCounts || type < 0 || type >= kGrenadeTypes)
        return false;
    return grenadeCounts[type] >= grenadeMaxCounts[type];
}

// Adds only to the selected type and caps at the maximum: 3 held plus 4 with a maximum of 5 gives
// 5. True means the type was accepted, even if no grenade fitted.
bool Character::AddGrenades(std::int32_t count, std::int32_t type)
{
    if (type != selectedGrenadeType || type < 0 || type >= kGrenadeTypes || !grenadeCounts)
        return false;
    // Summed in 64 bits so that a large count cannot overflow before the cap is applied.
    const std::int64_t sum = std::int64_t{grenadeCounts[type]} + count;
    const std::int64_t max = grenadeMaxCounts ? grenadeMaxCounts[type] : sum;
    grenadeCounts[type] = static_cast<std::int32_t>(sum > max ? max : sum);
    return true;
}

// Folds type 2 into 3 and 7 into 8, and sends anything above 9 to 0. Other values, negative ones
// included, pass unchanged, so the result still needs a range check before it is used as an index.
std::int32_t Character::NormaliseGrenadeType(std::int32_t type)
{
    if (type == 2)
        return 3;
    if (type == 7)
        return 8;
    return type > 9 ? 0 : type;
}

bool Character::IsHomeTurretDisabled() const
{
    return homeTurret && turretWeapon && (homeTurret->m_flags & kFlagEnabled) != 0;
}

// Appends without looking for duplicates, so one attacker can fill several places. A full list
// refuses newcomers and keeps the oldest entries.
bool Character::AddRecentAttacker(GameObject* object)
{
    if (recentAttackerCount < 0 || recentAttackerCount >= kMaxRecentAttackers) {
        AKLogger::Log(AKLP_GENERAL, 2, "Character %s already has %d recent attackers: one more is dropped\n",
                      GetName(), kMaxRecentAttackers);
        return false;
    }
    recentAttackers[recentAttackerCount++] = object;
    return true;
}

GameObject* Character::GetRecentAttacker(std::int32_t i) const
{
    return i >= 0 && i < recentAttackerCount && i < kMaxRecentAttackers ? recentAttackers[i] : nullptr;
}

// An entry without a character reads as 0, whatever awareness value is left in it.
std::int32_t Character::GetAwarenessRecordValue(std::int32_t i) const
{
    if (!awarenessManager || i < 0 || i >= AIAwareness::k_records)
        return 0;
    const AIAwareness::Record& record = awarenessManager->GetRecord(i);
    return record.character ? record.awareness : 0;
}

std::int32_t Character::GetTrackedCount() const
{
    return awarenessManager ? awarenessManager->GetTrackedCount() : 0;
}

// Unforced calls can only raise the level; an equal level returns early and does not renew the
// timer. A forced call may lower it, and still restarts the timer.
void Character::SetAlertLevel(std::int32_t level, bool force)
{
    if (!force && level <= alertLevel)
        return;
    alertLevel = level;
    if (awarenessManager)
        awarenessManager->SetAlertTimer(AIAwareness::k_alertTime);
    // Back at level 0 the noise and the detected object are forgotten, which lets NoticeObject
    // accept a new one. At level 3 with someone tracked, the noise alone is dropped.
    if (level == 0) {
        heardNoise = 0;
        detectedObject = nullptr;
    } else if (level == 3 && GetTrackedCount() > 0) {
        heardNoise = 0;
    }
}

// Keeps the first object noticed until detectedObject is cleared. Only characters with a threat
// weight of at least 1 count, and the alert level is raised to 2 but not lowered.
void Character::NoticeObject(GameObject* object)
{
    if (detectedObject || !object)
        return;
    Character* character = object->AsCharacter();
    if (!character || character->threatWeight < 1)
        return;
    detectedObject = object;
    if (alertLevel < 2)
        SetAlertLevel(2, false);
}

// While the lock flag is set a new target is ignored. ClearTarget does not look at the flag and
// clears the target all the same.
void Character::SetShootTarget(Character* object)
{
    if (!(characterFlags & kCharacterTargetLock))
        target = object;
}

void Character::ClearTarget()
{
    target = nullptr;
    targetSearchSector = 0;
}

// The old side is saved first, so the previous side holds the value before this call. Setting the
// same side twice makes both equal.
void Character::SetCoverSide(std::int32_t value)
{
    previousCoverSide = coverSide;
    coverSide = static_cast<std::uint8_t>(value);
}

// On a turret its weapon replaces the loadout. Otherwise the index must be in range and the weapon
// marked available, so callers must expect null even for a character that carries weapons.
Weapon* Character::GetCurrentWeapon() const
{
    if (mountedOnTurret)
        return turretWeapon;
    if (!weapons || !weaponAvailable || currentWeaponIndex < 0 || currentWeaponIndex >= weaponCount ||
        availableWeaponCount == 0 || !weaponAvailable[currentWeaponIndex])
        return nullptr;
    return weapons[currentWeaponIndex];
}

// Keeps the highest code pending: with 3 waiting, a 2 is dropped and a 5 replaces it.
void Character::RaiseReaction(std::int32_t code)
{
    // With a negative lastStandChance this reaction skips every test below; otherwise it has to
    // pass them like any other code.
    if (code == kReactionLastStand && lastStandChance < 0) {
        if (code > pendingReaction)
            pendingReaction = code;
        return;
    }
    if (!(m_flags & kFlagFlashBlindable))
        return;
    if (code == 4 && mountedOnTurret)
        return;
    // Codes from 5 up still get through while the character follows a line.
    if (code < 5 && (lineFollowing || lineFollowingAlt))
        return;
    // A character in a fall or a traversal (the object's fall state), or in
    // the air, takes no reaction.
    if (m_stance != 0 || airborne)
        return;
    if (code > pendingReaction)
        pendingReaction = code;
}

// A pending last stand survives this call, so a general clear cannot cancel it.
void Character::ClearReaction()
{
    if (pendingReaction != kReactionLastStand)
        pendingReaction = 0;
}

bool Character::IsAnyRadarSatelliteActive() const
{
    for (std::int32_t time : radarSatelliteTimes)
        if (time > 0)
            return true;
    return false;
}

void Character::ResetRadarSatellites()
{
    AKLogger::Log(AKLP_MULTIPLAYER, 0, "Character::ResetRadarSatellites");
    for (std::int32_t& time : radarSatelliteTimes)
        time = 0;
}

// A missing HUD counts as no aim request, so the trigger and crouch state then decide alone.
bool Character::IsReadyForHudAim() const
{
    const Hud* hud = Gameplay::CurrentHud();
    return !(hud && hud->IsAimRequested()) && !triggerHeld && !crouchChanged;
}

bool Character::HasMovedSinceLastUpdate() const
{
    // Compares squared lengths: 0.01 stands for a distance of 0.1, and smaller shifts count as
    // standing still.
    return (m_position - m_previousPosition).getLengthSQ() > 0.01f;
}

bool Character::IsHumanoid() const
{
    if (m_type == kTypeVehicle)
        return false;
    // The player test of the object framework, on the character's own flags.
    return headBone != nullptr || (characterFlags & kCharacterPlayer) != 0;
}

// Reading the flag clears it, so a single caller sees each start; a second call gives false until
// it is set again.
bool Character::TakeMoveStartedFlag()
{
    const bool started = moveStartedFlag != 0;
    moveStartedFlag = 0;
    return started;
}

bool Character::IsLocalMainCharacter()
{
    if (IsPlayer())
        return false;
    return IsFollowedByHud();
}

bool Character::IsFollowedByHud() const
{
    const Hud* hud = Gameplay::CurrentHud();
    return hud && hud->GetPlayer() == this;
}

// 0 and 1 set the value, 2 flips it, and any other number is ignored.
void Character::SetCrouchAllowed(std::int32_t value)
{
    if (value == 0 || value == 1)
        crouchAllowed = static_cast<std::uint8_t>(value);
    else if (value == 2)
        crouchAllowed = crouchAllowed ? 0 : 1;
}

// A player uses one emitter more than other characters, and ResetSoundEmitters clears just the
// number given here.
std::int32_t Character::GetSoundEmitterCount()
{
    return IsPlayer() ? 3 : 2;
}

void Character::ResetSoundEmitters()
{
    const std::int32_t count = GetSoundEmitterCount();
    for (std::int32_t i = 0; i < count; ++i)
        sounds[i] = tymp::EmitterHandle();
}

bool Character::IsWeaponAvailable(std::int32_t i) const
{
    return weaponAvailable && i >= 0 && i < weaponCount && weaponAvailable[i] != 0;
}

// availableWeaponCount changes only when a weapon passes between zero and non-zero, so setting 1
// and then 2 counts it once. GetCurrentWeapon reads that count, so the array must not be written
// past this method.
void Character::SetWeaponAvailable(std::int32_t i, std::int32_t value)
{
    if (!weaponAvailable || i < 0 || i >= weaponCount)
        return;
    if ((weaponAvailable[i] != 0) != (value != 0))
        availableWeaponCount += value != 0 ? 1 : -1;
    weaponAvailable[i] = value;
}

std::int32_t Character::GetReserveAmmo(std::int32_t type) const
{
    return reserveAmmo && type >= 0 && type < kAmmoTypes ? reserveAmmo[type] : 0;
}

void Character::SetReserveAmmo(std::int32_t type, std::int32_t count)
{
    if (reserveAmmo && type >= 0 && type < kAmmoTypes)
        reserveAmmo[type] = count;
}

std::int32_t Character::GetPerkValue(std::int32_t perk, std::int32_t column) const
{
    return MultiplayerManager::GetPerks().GetPerkValue(perk, column);
}

// The toggle and the lock go with the sprint, so neither can start it again by itself. The sprint
// timer is cleared only on reset.
void Character::StopSprint(bool reset)
{
    SetSprinting(false);
    m_sprintToggle = false;
    m_sprintLock = false;
    if (reset)
        m_sprintTimer = 0;
}

// A slide is a crouched state that replaces a sprint slide. All three timers start from zero, so
// time left over from the sprint does not carry into the slide.
void Character::StartSlide()
{
    crouched = 1;
    sprintSlide = 0;
    groundedFlag = 0;
    sliding = 1;
    slideTime = sprintTime = sprintRecovery = 0;
}

void Character::StopSlide()
{
    sliding = sprintSlide = 0;
    StopSound(kSoundSlide, kSlideSoundFadeMs);
}

GameObject::vector3df Character::TakeInputMove(std::int32_t dt, bool refreshInput)
{
    static_cast<void>(refreshInput);
    // Input scaled by speed and elapsed time: an input of 1 with a speed factor of 0.005 over 20
    // ms moves 0.1. The result is also kept in m_storedMove, and the input vector itself is not
    // cleared.
    m_storedMove = m_inputVector * (speedFactor * static_cast<float>(dt));
    return m_storedMove;
}

// ---- Utilities.

std::int32_t Character::GetRecordSide(GameObject* character)
{
    // The cast is unchecked: the object must be a non-null character, or the word is read from a
    // record of another layout.
    const auto* record = static_cast<const Structs::Character*>(character->GetDescriptor());
    return record ? record->Word(Structs::Character::kFaction) : 0;
}

std::int32_t Character::GetWeaponField28(GameObject* weapon)
{
    // Unchecked like the other record readers here; the object must be a weapon.
    const auto* record = static_cast<const Structs::Weapon*>(weapon->GetDescriptor());
    return record ? record->field28 : 0;
}

std::int32_t Character::GetWeaponClass(GameObject* weapon)
{
    const auto* record = static_cast<const Structs::Weapon*>(weapon->GetDescriptor());
    return record ? record->weaponClass : 0;
}

std::int32_t Character::GetCoverKind(GameObject* coverZone)
{
    // The object must be a cover zone, whose record has this layout.
    const auto* record = static_cast<const Structs::CoverZone*>(coverZone->GetDescriptor());
    return record ? record->kind : 0;
}

bool Character::IsNetworkDriven(GameObject* object)
{
    return object->IsLivingHumanPlayer() || object->IsRemotePlayerOnClient();
}

// Turns the point in place about the vertical line through the pivot, leaving its height alone. At
// 90 degrees about the origin, (1, 0, 0) becomes (0, 0, 1).
float* Character::RotateAboutVerticalAxis(float* point, double angle, const float* pivot)
{
    // The factor is pi / 180: the angle comes in degrees.
    const double a = angle * 0.017453292519943295;
    // Both offsets are taken before the point is written; the second line would otherwise use the
    // x already turned.
    const double dx = point[0] - pivot[0];
    const double dz = point[2] - pivot[2];
    point[0] = static_cast<float>(std::cos(a) * dx - std::sin(a) * dz + pivot[0]);
    point[2] = static_cast<float>(std::sin(a) * dx + std::cos(a) * dz + pivot[2]);
    return point;
}

// The upper bound is excluded when the range is not empty, so 3 and 6 cannot give 6. An empty or
// reversed range returns high: 7 and 5 give 5.
std::int32_t Character::RandomInRange(std::int32_t low, std::int32_t high)
{
    // The difference of two 32-bit values may not fit in 32 bits, so it is taken in 64.
    const std::int64_t span = std::int64_t{high} - low;
    if (span < 1)
        return high;
    return static_cast<std::int32_t>(GameRandom::Next() % span + low);
}

// Clips the segment against the box one axis at a time and keeps the common stretch. The box is
// three minimums then three maximums, the segment its start then its end; tMin and tMax are
// fractions along it. When the result is false they hold partial values.
bool Character::SegmentIntersectsBox(const float* box, const float* segment, float& tMin, float& tMax)
{
    tMin = 0.0f;
    tMax = 1.0f;
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        const float s = segment[axis];
        const float e = segment[3 + axis];
        const float lo = box[axis];
        const float hi = box[3 + axis];
        float t0;
        float t1;
        if (s < e) {
            if (hi < s || lo > e)
                return false;
            // For a box from 2 to 4 and a segment running from 0 to 10 on this axis, the stretch
            // inside is 0.2 to 0.4.
            t0 = lo > s ? (lo - s) / (e - s) : 0.0f;
            t1 = hi < e ? (hi - s) / (e - s) : 1.0f;
        } else {
            // This branch also takes a segment with no extent on the axis. Once past this test
            // such a segment lies within the box's bounds, so neither division below is reached
            // and nothing is divided by zero.
            if (hi < e || lo > s)
                return false;
            t0 = hi < s ? (hi - s) / (e - s) : 0.0f;
            t1 = lo > e ? (lo - s) / (e - s) : 1.0f;
        }
        if (t0 > tMin)
            tMin = t0;
        if (t1 < tMax)
            tMax = t1;
        // An empty stretch after the first two axes ends the search early; the return below makes
        // the same test after the third.
        if (axis < 2 && tMin > tMax)
            return false;
    }
    return tMax >= tMin;
}

void Character::ResetWeaponAnimation()
{
    ResetWeaponAnimation(-1, false);
}

void Character::Spawn(const vector3df& position, float yaw)
{
    m_position = position;
    m_rotation.Y = yaw;
}

// The drop-point search from the point, the reference as its fallback: a
// flag or a bomb lands on the mesh by its carrier, else at the reference.
GameObject::vector3df Character::FindDropPosition(const vector3df& from, const vector3df& reference)
{
    vector3df around = from;
    // Starts as the reference, so that point is what remains if the search writes nothing.
    vector3df out = reference;
    FindDropPoint(out, this, around, reference, false);
    return out;
}

// The view of play: the first-person arms' camera becomes the level scene's
// active camera (a character without arms leaves the camera in use).
void Character::MakeCameraActive()
{
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    if (auto* camera = dynamic_cast<zanith::scene::ICameraSceneNode*>(GetArmsCamera()); camera && scene)
        scene->SetActiveCamera(CustomSceneManager::CameraPtr(camera));
}

// A jump is an airborne phase whose horizontal speed is brought within the
// air speed limits, off the ground.
void Character::StartJump(const vector3df& velocity)
{
    StartAirborne(velocity);
}

// The arms dip as on a landing, silently: the player feels the wall it ran
// into.
void Character::ReactToRefusedMove()
{
    if (fpArms)
        fpArms->StartLandingRecovery(false);
}

void Character::FlashBlind(GameObject* attacker, std::int32_t ms, bool strong)
{
    StartFlash(attacker, ms, strong);
}

void Character::Concuss(GameObject* attacker, std::int32_t ms, std::int32_t postEffect)
{
    StartStun(attacker, ms, postEffect);
}

void Character::SetCoverZone(CoverZone* zone)
{
    coverZone = zone;
}

// Stores the slot as well as returning it, since GetViewAngle reads it. Without a zone the slot
// becomes -1.
std::int32_t Character::ChooseCoverSlot()
{
    coverSlot = coverZone ? coverZone->ChooseCoverPosition(this) : -1;
    return coverSlot;
}

void Character::SetAllyCoverZone(CoverZone* zone)
{
    m_allyCoverZone = zone;
}

void Character::SelectGrenadeType(std::int32_t type)
{
    // Checkpoints and scripts name a type: one outside the table stays out.
    if (type < 0 || type >= kGrenadeTypes)
        return;
    selectedGrenadeType = type;
}

// Put on the floor by the caller: any airborne phase ends there, and a fall
// counts from here.
void Character::Land()
{
    airborne = 0;
    fallStartHeight = m_position.Y;
}

void Character::ClearTurret()
{
    mountedTurret = nullptr;
}

void Character::TakeWeapon(std::int32_t weapon)
{
    // A weapon carried already only takes the rounds that come with it;
    // another starts the pick-up.
    PickUpWeapon(weapon);
}

// Only records the request: the value waits in queuedGrenadeType beside the pending action until
// that action is handled.
void Character::RequestPickup(std::int32_t value)
{
    pendingAction = kActionPickup;
    queuedGrenadeType = value;
}

// A slot of the loadout becomes current, and its weapon the one in hand; a
// negative slot cycles from the weapon in hand to the next or the previous.
void Character::SelectWeaponSlot(std::int32_t slot)
{
    // The slot follows the weapon only when CycleWeapon reports success, so a failed cycle leaves
    // both where they were.
    if (slot < 0) {
        if (CycleWeapon(slot))
            m_currentSlot = currentWeaponIndex;
        return;
    }
    // The slot list and the weapon array have separate lengths, so each is checked on its own; a
    // slot may become current without a weapon to select.
    if (slot < static_cast<std::int32_t>(m_slots.size()))
        m_currentSlot = slot;
    if (slot < weaponCount)
        SelectWeapon(slot);
}

void Character::SetOtherWeaponSlots(bool present)
{
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (static_cast<std::int32_t>(i) != m_currentSlot)
            m_slots[i].presence = present ? 1 : 0;
    m_presentWeaponCount = 1;
}

void Character::AddAmmo(std::int32_t type, std::int32_t amount)
{
    AddReserveAmmo(type, amount);
}

// The special weapons are the temporary ones: gone at once, or after the
// next selection when one is in hand.
void Character::DropSpecialWeapons()
{
    RemoveTemporaryWeapons();
}

void Character::ShowLeftHandItem(bool show)
{
    ShowLeftHandProp(show);
}

void Character::ShowHandItem(bool show)
{
    ShowRightHandProp(show);
}

// Off, the script takes the character out of its sprint and its busy
// weapon back to the ready pose; on leaves both as they are.
void Character::ApplyScriptToggle(bool on)
{
    if (on)
        return;
    // False leaves the sprint timer as it is.
    StopSprint(false);
    if (m_weaponBusy)
        ResetWeaponAnimation(0, true);
}

// The effect objects are the blood sprays: 876 (on) at the eyes, 874 (off)
// about the aim point.
void Character::SpawnEffectObject(bool on)
{
    SpawnBloodSpray(on);
}

GameObject::vector3df Character::GetPathTablePosition(std::int32_t key) const
{
    // Looks no further than the fixed table size, even if the vector has grown beyond it.
    const std::size_t size = std::min<std::size_t>(m_pathTable.size(), kPathTableSize);
    // The first entry with the key wins; an unknown key gives a default vector, which callers
    // cannot tell from a stored position of that value.
    for (std::size_t i = 0; i < size; ++i)
        if (m_pathTable[i].key == key)
            return m_pathTable[i].position;
    return {};
}

// Keeps m_presentWeaponCount in step in the same way as SetWeaponAvailable: it moves only when
// presence passes between zero and non-zero, and a slot outside the list is ignored.
void Character::SetSlotPresence(std::int32_t slot, std::int32_t value)
{
    if (slot < 0 || slot >= static_cast<std::int32_t>(m_slots.size()))
        return;
    std::int32_t& presence = m_slots[static_cast<std::size_t>(slot)].presence;
    if ((presence != 0) != (value != 0))
        m_presentWeaponCount += value != 0 ? 1 : -1;
    presence = value;
}

void Character::PrepareAnimations()
{
    LoadPhonemeAnimations();
}
