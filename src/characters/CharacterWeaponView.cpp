// The weapon in hand as the player sees it: the arms' camera blended to the
// weapon's aim camera, the left-hand grip, the sight's fades and the detail
// level; and the two hand actions that end by showing a weapon (a pick-up,
// a turret's gun).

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
// The weapon whose left hand always takes the grip.
constexpr std::int32_t kWeaponIdGripped = 17;
constexpr const char* kNodeLeftGrip = "HandLeftGunHold_Grip";
constexpr const char* kNodeLeftHold = "HandLeftGunHold";
// The first-person detail level of a weapon model.
constexpr std::int32_t kLodFirstPerson = 0;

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

        const Structs::Weapon& record = weapon->GetWeaponDescriptor();
        if (t > 0 && !record.oneHanded && weapon->m_type != kTypeTurret && hud && hud->leftHandGripOption) {
            weapon->AttachToHolderNode(record.weaponId == kWeaponIdGripped || weapon->HasGrip() ? kNodeLeftGrip
                                                                                                 : kNodeLeftHold);
            weaponHand = 0;
        }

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
        if (weapon->IsLauncher() || weapon->HasInfraredSight() || weapon->m_occlusionNode)
            weapon->StartScopeTransition(true);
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
