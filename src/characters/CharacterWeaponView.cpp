// The weapon in hand as the player sees it: the arms' camera blended to the
// weapon's aim camera, the left-hand grip, the sight's fades and the detail
// level, and the way back out of the sight (the weapon's reset); and the two
// hand actions that end by showing a weapon (a pick-up, a turret's gun).

#include "characters/Character.h"

#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "shell/Gameplay.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/scene/ICameraSceneNode.h"

namespace {

constexpr std::int32_t kSoundWeaponView = 859;
constexpr std::int32_t kSoundWeaponReset = 860;
// The weapon whose left hand always takes the grip.
constexpr std::int32_t kWeaponIdGripped = 17;
constexpr const char* kNodeLeftGrip = "HandLeftGunHold_Grip";
constexpr const char* kNodeLeftHold = "HandLeftGunHold";
// The first-person detail level of a weapon model.
constexpr std::int32_t kLodFirstPerson = 0;

// The left hand on the weapon for a blend (a turret's gun, one-handed
// weapons and a HUD without the grip option keep the hand where it is).
void GripLeftHand(Weapon& weapon, const Hud* hud, std::int32_t t, std::int32_t& weaponHand)
{
    const Structs::Weapon& record = weapon.GetWeaponDescriptor();
    if (t <= 0 || record.oneHanded || weapon.m_type == GameObject::kTypeTurret || !hud || !hud->leftHandGripOption)
        return;
    weapon.AttachToHolderNode(record.weaponId == kWeaponIdGripped || weapon.HasGrip() ? kNodeLeftGrip : kNodeLeftHold);
    weaponHand = 0;
}

// Launchers, infrared sights and sights with an occlusion node fade in when
// the view goes through them and out when it leaves.
void FadeSight(Weapon& weapon, bool in)
{
    if (weapon.IsLauncher() || weapon.HasInfraredSight() || weapon.m_occlusionNode)
        weapon.StartScopeTransition(in);
}

} // namespace

void Character::ApplyWeaponView(std::int32_t transitionMs, std::int32_t holdMs)
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon)
        return;
    Hud* hud = Gameplay::CurrentHud();
    std::int32_t t = transitionMs;
    zanith::scene::ICameraSceneNode* aim = weapon->GetAimCamera();
    if (fpArms && fpArms->IsFirstPersonViewActive() && aim) {
        if (t < 0) {
            const std::int32_t aimTime = weapon->GetAimTime();
            t = aimTime > 1 ? aimTime + 2 * holdMs : aimTime;
        }
        fpArms->ResetViewEffects();
        if (hud)
            hud->overlayFlag = 0;

        GripLeftHand(*weapon, hud, t, weaponHand);

        const float fov = weapon->GetAimFov();
        if (fov > 0.0f)
            aim->setFOV(fov);
        if (CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr) {
            if (!weapon->IsArmsCameraAim()) {
                scene->StartCameraTransition(aim, t);
            } else {
                fpArms->RestoreCameraRotation();
                CustomSceneManager::CopyCameraSettings(aim, fpArms->GetCamera());
                scene->StartCameraSwitch(aim, t, aim->getFOV());
            }
        }
        FadeSight(*weapon, true);
        PlaySound(kSoundWeaponView, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
    }

    if (IsPlayer()) {
        if (t < 2)
            weapon->SetLod(kLodFirstPerson, true, false);
        if (crouched && IsLowObstacleAhead()) {
            crouchPending = 1;
            StandUp();
        } else {
            crouchPending = 0;
        }
    }
}

void Character::ToggleIronSight(std::int32_t)
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon)
        return;
    if (m_weaponBusy) {
        ResetWeaponAnimation(weapon->GetAimTime(), true);
        return;
    }
    ApplyWeaponView(-1, 0);
    m_weaponBusy = IsAimingDownSights();
}

// Out of the sight's view: the arms' own weapon camera (or, without one,
// their camera) takes the view back (a blend over the time, at once for 0
// or less), the sight's fades go
// toward hidden and the reset sounds; the player's weapon takes its
// first-person detail and, resuming, crouches again under a low obstacle.
void Character::ResetWeaponAnimation(std::int32_t blendMs, bool resume)
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon)
        return;
    std::int32_t t = blendMs;
    // The weapon is at rest in the hands again: no longer busy.
    m_weaponBusy = false;
    // Arms without a weapon camera of their own give the view back to their
    // camera.
    zanith::scene::ICameraSceneNode* armsWeaponCamera = nullptr;
    if (fpArms)
        armsWeaponCamera = fpArms->GetWeaponCamera() ? fpArms->GetWeaponCamera() : fpArms->GetCamera();
    if (weapon->IsSightCameraActive() && armsWeaponCamera) {
        if (t < 0)
            t = weapon->GetSwitchTime();
        Hud* hud = Gameplay::CurrentHud();
        if (hud)
            hud->SetCutsceneOverlay(false);
        GripLeftHand(*weapon, hud, t, weaponHand);
        if (CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr) {
            zanith::scene::ICameraSceneNode* view = fpArms->GetCamera();
            if (t > 0 && weapon->IsArmsCameraAim() && view)
                scene->StartCameraSwitch(armsWeaponCamera, t, view->getFOV());
            else if (t > 0)
                scene->StartCameraTransition(armsWeaponCamera, t);
            else
                scene->SetActiveCamera(CustomSceneManager::CameraPtr(armsWeaponCamera));
        }
        if (weapon->IsSniper() && Gameplay::s_instance)
            Gameplay::s_instance->StopPostEffect();
        FadeSight(*weapon, false);
        PlaySound(kSoundWeaponReset, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
    }

    if (IsPlayer()) {
        if (t < 2)
            weapon->SetLod(kLodFirstPerson, true, false);
        if (resume && crouchPending && !crouched && IsLowObstacleAhead())
            Crouch(false);
    }
}

void Character::FinishWeaponPickup()
{
    if (pendingAction < kActionNextWeapon || pendingAction > kActionGrabWeapon)
        return;
    pendingAction = 0;
    if (const Weapon* weapon = GetCurrentWeapon(); weapon && weapon->GetWeaponDescriptor().field46 != 0)
        ApplyWeaponView(-1, 0);
}

void Character::MountTurretWeapon(std::int32_t transitionMs)
{
    if (!turretWeapon)
        return;
    mountedOnTurret = 1;
    RefreshWeaponAttachment();
    if (IsPlayer())
        ApplyWeaponView(availableWeaponCount > 0 ? transitionMs : 0, 0);
    pendingAction = 0;
}
