// The hands of a character between actions: the sprint switch, the starts of
// the melee and the weapon switch or cycle, the end of special actions, the
// hand the weapon sits in, and the sounds that end a burst when the trigger
// is let go.

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "random/GameRandom.h"
#include "records/Weapon.h"
#include "standin/FPArms.h"
#include "sound/SoundManager.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kActionReload = 4;
constexpr std::int32_t kActionMelee = 2;
constexpr std::int32_t kSprintRampMs = 500;
constexpr std::int32_t kRecoveryFull = 500;
constexpr std::int32_t kBreathingFadeMs = 500;

bool IsLauncherWeapon(Weapon* weapon)
{
    return weapon->IsLauncher() || weapon->IsLauncherAlt();
}

} // namespace

// ---- The trigger's release.

std::int32_t Character::GetFiringTailSound(std::int32_t kind)
{
    switch (kind) {
    case 2: return 8573;
    case 3: return 8571;
    case 4: return 8570;
    case 5: return 8572;
    default: return 8569;
    }
}

void Character::ReleaseTrigger()
{
    triggerHeld = 0;
    EndFiringLoopSound(true, 0);
    PlayTriggerReleaseSound();
}

void Character::EndFiringLoopSound(bool emptyClipGuard, std::int32_t soundParameter)
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon || IsLauncherWeapon(weapon) || !m_world)
        return;
    if (weapon->GetClipAmmo() <= 0 && emptyClipGuard)
        return;
    if (!m_world->m_fireLoopActive)
        return;
    m_world->PlayWorldSound(GetFiringTailSound(m_world->m_fireLoopKind), soundParameter);
    m_world->m_fireLoopKind = -1;
    m_world->m_fireLoopActive = false;
}

void Character::PlayTriggerReleaseSound()
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon || IsLauncherWeapon(weapon) || !m_world || !m_world->m_fireTailPending)
        return;
    m_world->m_fireTailPending = false;
    PlaySoundAtOffset(weapon->IsShotgun() ? kSoundReleaseShotgun : kSoundReleaseOther, vector3df(0.0f, -1.0f, 0.0f),
                      0, 1.0f);
}

// ---- Sprint.

void Character::SetSprinting(bool on)
{
    const std::uint8_t value = on ? 1 : 0;
    if (sprinting == value)
        return;
    if (on) {
        // No sprint while the camera blends between views.
        const CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
        if (scene && scene->GetTransitionProgress() < 1.0f)
            return;
        if (sprintRecovery >= 1) {
            sprintTime = sprintRampMs * sprintRecovery / kRecoveryFull;
            sprintRecovery = 0;
            sprintHeld = 0;
        } else {
            sprintTime = 0;
        }
        sprintMarker = 0;
        crouched = 0;
        sprintRampMs = kSprintRampMs;
        if (m_weaponBusy)
            ResetWeaponAnimation(0, true);
        if (pendingAction == kActionReload)
            pendingAction = 0;
        if (fpArms)
            fpArms->StartSprintPose();
        sprinting = 1;
        return;
    }
    sprintRecovery = sprintRampMs > 0 && sprintTime <= sprintRampMs ? kRecoveryFull * sprintTime / sprintRampMs
                                                                     : kRecoveryFull;
    SoundManager* sounds = SoundManager::s_instance;
    if (sounds && sounds->IsPlaying(kSoundSprintBreathing, 0))
        StopSound(kSoundSprintBreathing, kBreathingFadeMs);
    if (sprintTime >= kExhaustedSprintMs[IsInMultiplayerGame() ? 1 : 0])
        PlayUISound(kSoundExhausted);
    if (fpArms)
        fpArms->EndSprintPose();
    sprinting = 0;
}

// ---- Action starts.

bool Character::StartMelee()
{
    if ((IsPlayer() && !meleeEnabled) || HasPendingAction())
        return false;
    ResetWeaponAnimation(0, true);
    pendingAction = kActionMelee;
    return true;
}

bool Character::StartWeaponCycle(bool next)
{
    if (availableWeaponCount < 2 || HasPendingAction() || IsAttachedToNode())
        return false;
    const Weapon* weapon = GetCurrentWeapon();
    if (weapon && weapon->GetWeaponDescriptor().field46 == 0)
        ResetWeaponAnimation(-1, true);
    pendingAction = next ? kActionNextWeapon : kActionPreviousWeapon;
    return true;
}

bool Character::StartWeaponSwitch(std::int32_t index)
{
    if (HasPendingAction())
        return false;
    pendingAction = kActionWeaponSwitch;
    if (IsPlayer()) {
        if (fpArms)
            fpArms->StartWeaponSwitch(index);
        return true;
    }
    // A soldier waits its pause between bursts before firing the new weapon.
    const Structs::Character* record = GetCharacterRecord();
    const std::int32_t low = record ? record->Word(Structs::Character::kPauseMin) : 0;
    const std::int32_t high = record ? record->Word(Structs::Character::kPauseMax) : 0;
    pauseTimer = GameRandom::Range(low, high);
    pauseActive = 0;
    return true;
}

void Character::EndSpecialActions()
{
    if (pendingAction == kActionWeaponSwitch)
        pendingAction = 0;
    Weapon* weapon = GetCurrentWeapon();
    if (IsPlayer() && weapon && IsLauncherWeapon(weapon) && GetReserveAmmo(weapon->GetAmmoType()) == 0 &&
        m_weaponBusy)
        ResetWeaponAnimation(-1, true);
    recoilKickYaw = 0.0f;
    recoilKickPitch = 0.0f;
}

void Character::SetWeaponHand(std::int32_t hand)
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon || hand == weaponHand)
        return;
    weapon->AttachToHolderNode(hand == 1 ? "HandGunHold" : "HandLeftGunHold");
    weaponHand = hand;
}

void Character::ShowLeftHandProp(bool show)
{
    ShowHandProp(leftHandProp, show, "HandGunHoldLeft", "HandLeftGunHold");
}

void Character::ShowRightHandProp(bool show)
{
    ShowHandProp(rightHandProp, show, "HandGunHold", nullptr);
}

void Character::ShowHandProp(GameObject* prop, bool show, const char* armsNode, const char* ownNode)
{
    if (!prop)
        return;
    prop->SetVisible(show);
    if (!show)
        prop->Detach();
    else if (fpArms)
        prop->AttachToObject(fpArms, armsNode);
    else if (ownNode)
        prop->AttachToObject(this, ownNode);
}

// ---- Turrets.

void Character::LeaveMountedWeapon(std::int32_t time)
{
    if (IsPlayer())
        ResetWeaponAnimation(time, true);
    mountedOnTurret = 0;
    RefreshWeaponAttachment();
    pendingAction = 0;
}
