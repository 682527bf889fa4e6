#include "hud/Hud.h"

#include <cmath>

#include "characters/Character.h"
#include "hud/DraggableSWF.h"
#include "hud/HUDControl.h"
#include "hud/HudInputSupport.h"
#include "settings/GameSettings.h"
#include "shell/AccelerometerBase.h"
#include "shell/Application.h"
#include "standin/MenuManager.h"
#include "weapons/Weapon.h"

// The HUD input flags turned into the player's requests, once per frame. The
// flags are the only way the touch controls act on the game: each control's
// automaton raises them, this decides what they mean.

namespace {

using hudinput::IsMultiplayerMatch;
using hudinput::PlayDefaultSound;

// HUD input flags read here.
enum : std::int32_t {
    kFlagFire = 0,
    kFlagCrouch = 3,
    kFlagMelee = 9,
    kFlagReload = 14,
    kFlagCycleBySwipe = 16,
    kFlagCycleForward = 17,
    kFlagCycleBackward = 18,
    kFlagGrenadeSelected = 20,
    kFlagGrenadeType0 = 21,
    kFlagGrenadeType1 = 22,
    kFlagThrowback = 23,
    kFlagGrenadeStyle = 25,
    kFlagIronSight = 26,
    kFlagCancelGrenade = 27,
    kFlagSwallow = 28,
    kFlagSwallowBeforeMelee = 29,
    kFlagCloseHint = 33,
    kFlagScore = 34,
    kFlagMilitaryShop = 41,
    kFlagVisor = 42,
};

// Sound of a press of fire with nothing to shoot.
constexpr std::int32_t kSoundEmptyFire = 556;
// A press of fire that cuts a reload short keeps a pending iron sight.
constexpr std::int32_t kReloadCutHintMs = 150;
// The strip's drag direction that means "forward".
constexpr std::int32_t kSwipeForward = 6;
constexpr std::int32_t kWeaponClassNoSightDuringSwitch = 7;

bool IsGrenadeAutoAim()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings && settings->autoAimGrenade;
}

// A shake of the device: the sum of the three axes' changes since the last
// reading, over 0.3.
bool IsShaken()
{
    const Application* app = Application::s_instance;
    const AccelerometerBase* accelerometer = app ? app->m_accelerometer : nullptr;
    if (!accelerometer)
        return false;
    const AccelerometerBase::Sample& now = accelerometer->GetCurrent();
    const AccelerometerBase::Sample& before = accelerometer->GetPrevious();
    const float shake = std::fabs(now.x - before.x) + std::fabs(now.y - before.y) + std::fabs(now.z - before.z);
    return shake * 1000.0f > 300.0f;
}

bool IsReloading(const Character& player) { return player.IsPendingAction(Character::kActionReload); }

// Cutting a reload short drops the character's pending reload.
void CancelReload(Character& player)
{
    if (IsReloading(player))
        player.ClearPendingAction();
}


// 7. The first entry whose test succeeds acts; the flags of the later ones
// stay raised for the frames after.
void Dispatch(Hud& hud, Character& player)
{
    const std::int32_t pending = player.GetPendingAction();
    const bool none = pending == 0;
    if (hud.m_touchFlag) {
        player.PullTrigger();
        hud.m_inputFlagsPending = true;
        hud.StartAimTimer();
        const bool pressEdge = hud.m_touchFlag != hud.m_touchFlagPrevious;
        if (!IsReloading(player)) {
            if (pressEdge && !player.IsTriggerHeld())
                PlayDefaultSound(kSoundEmptyFire);
        } else if (pressEdge) {
            const Weapon* weapon = player.GetCurrentWeapon();
            if (weapon && weapon->GetClipAmmo() > 0) {
                hud.m_hintTimer = kReloadCutHintMs;
                CancelReload(player);
            }
        }
        return;
    }
    for (const std::int32_t flag : {kFlagGrenadeType0, kFlagGrenadeType1}) {
        if (hud.TestInputFlag(flag, true)) {
            hud.StartAimTimer();
            if (none && player.GetGrenadeCount(flag == kFlagGrenadeType0 ? 0 : 1) > 0)
                hud.ShowGrenadeThrow(-1);
            return;
        }
    }
    if (hud.TestInputFlag(kFlagGrenadeSelected, true)) {
        // Only grenades in stock; the campaign's shop stock is the profile's
        // (not reachable from here yet), so an empty stock aims nothing.
        if (player.GetGrenadeCount(player.GetSelectedGrenadeType()) < 1)
            return;
        CancelReload(player);
        if (player.HasPendingAction())
            return;
        hud.StartAimTimer();
        hud.ShowGrenadeThrow(-1);
        return;
    }
    if (pending == Character::kActionGrenadeReady && IsGrenadeAutoAim()) {
        player.StartGrenadeThrow(nullptr, -1);
        return;
    }
    if (hud.TestInputFlag(kFlagSwallow, true))
        return;
    if (hud.TestInputFlag(kFlagThrowback, true)) {
        hud.StartAimTimer();
        CancelReload(player);
        if (!player.HasPendingAction() && hud.m_throwbackCount > 0) {
            GameObject* grenade = hud.m_throwbackGrenades[hud.m_throwbackCount - 1];
            player.StartGrenadeThrow(grenade, -1);
            hud.RemoveThrowbackGrenade(grenade);
        }
        return;
    }
    if (hud.TestInputFlag(kFlagGrenadeStyle, true)) {
        hud.StartAimTimer();
        player.SelectNormalisedGrenadeType(player.GetSelectedGrenadeType());
        return;
    }
    const bool cycleBySwipe = hud.TestInputFlag(kFlagCycleBySwipe, true);
    if (cycleBySwipe || hud.TestInputFlag(kFlagCycleForward, false) || hud.TestInputFlag(kFlagCycleBackward, false)) {
        const bool forwardFlag = hud.TestInputFlag(kFlagCycleForward, true);
        const bool backwardFlag = hud.TestInputFlag(kFlagCycleBackward, true);
        bool forward = forwardFlag;
        if (!forwardFlag && !backwardFlag) {
            const auto* strip = dynamic_cast<const DraggableSWF*>(hud.m_ctlWeapons);
            forward = strip && strip->GetDragDirection() == kSwipeForward;
        }
        if (pending == Character::kActionGrenadeReady) {
            if (!IsGrenadeAutoAim())
                hud.HideGrenadeThrow();
            return;
        }
        hud.StartAimTimer();
        if (pending >= Character::kActionNextWeapon && pending <= Character::kActionGrabWeapon)
            return;
        CancelReload(player);
        player.StartWeaponCycle(forward);
        return;
    }
    if (hud.TestInputFlag(kFlagReload, true)) {
        if (pending == Character::kActionGrenadeReady) {
            if (!IsGrenadeAutoAim())
                hud.HideGrenadeThrow();
            return;
        }
        hud.StartAimTimer();
        Weapon* weapon = player.GetCurrentWeapon();
        if (!weapon || weapon->CannotReload())
            return;
        const std::int32_t mode = weapon->GetWeaponDescriptor().reloadMode;
        if (mode == Character::kReloadModeNone || mode == Character::kReloadModeStep)
            return;
        if (player.IsWeaponBusy())
            player.ResetWeaponAnimation(-1, true);
        player.StartReload();
        return;
    }
    if (hud.TestInputFlag(kFlagMilitaryShop, true)) {
        hud.Pause(false, true, false);
        hud.Pause(true, true, false);
        if (hud.m_menuManager)
            hud.m_menuManager->PushMenu("menu_militaryShop", hud.m_hudMovieIndex);
        return;
    }
    if (hud.TestInputFlag(kFlagCancelGrenade, true)) {
        if (pending == Character::kActionGrenadeReady) {
            player.ClearPendingAction();
            hud.HideHudControl(hud.m_ctlGrenadeThrow, false);
            hud.ShowHudControl(hud.m_ctlMoveStick, true);
        }
        return;
    }
    if (hud.TestInputFlag(kFlagSwallowBeforeMelee, true))
        return;
    // Melee: at a target, or by the melee button or the fire button in its
    // melee look.
    if (hud.m_meleeTarget) {
        const bool shaken = IsShaken();
        hud.SetForcedTarget(hud.m_meleeTarget);
        if (hud.TestInputFlag(kFlagFire, true) || shaken) {
            hud.StartAimTimer();
            if (player.GetCurrentWeapon())
                CancelReload(player);
            if (!player.HasPendingAction())
                player.StartMelee();
        }
        return;
    }
    if (!player.HasMeleeTarget())
        return;
    hud.StartAimTimer();
    const bool fireAsMelee = hud.m_ctlFire && hud.m_ctlFire->m_active && hud.m_ctlFire->GetFrame() == 1;
    const bool shaken = IsShaken();
    if (hud.TestInputFlag(kFlagMelee, true) || (fireAsMelee && hud.TestInputFlag(kFlagFire, true)) || shaken) {
        CancelReload(player);
        player.StartMelee();
    }
}

} // namespace

void Hud::ProcessInput(std::int32_t dt)
{
    Character* player = m_player;
    // 1. The fire button: a shot only while the fire control shows its
    // shooting frame; otherwise flag 0 stays for the melee check.
    m_inputFlagsPending = false;
    m_touchFlagPrevious = m_touchFlag;
    m_touchFlag = m_ctlFire && m_ctlFire->m_active && m_ctlFire->GetFrame() == 0 && TestInputFlag(kFlagFire, true);
    if (!player)
        return;
    // 2. The trigger is held only while the dispatch below pulls it again.
    player->ReleaseTrigger();
    // 3, 4, 5.
    if (TestInputFlag(kFlagScore, true)) {
        PlayDefaultSound(0);
        ToggleScore();
    }
    if (!IsMultiplayerMatch() && TestInputFlag(kFlagCloseHint, true)) {
        if (m_menuHud)
            CloseHints();
    }
    if (TestInputFlag(kFlagCrouch, true) && player->crouchAllowed) {
        if (player->IsCrouched())
            player->StandUp();
        else
            player->Crouch(false);
        StartAimTimer();
    }

    // 6. Iron sight; when taken, the dispatch waits for the next frame.
    const std::int32_t pending = player->GetPendingAction();
    if ((TestInputFlag(kFlagIronSight, true) || m_inputFlag26Latch) && pending != Character::kActionReload) {
        const Weapon* weapon = player->GetCurrentWeapon();
        if (pending == Character::kActionWeaponSwitch && weapon &&
            weapon->GetWeaponDescriptor().weaponClass == kWeaponClassNoSightDuringSwitch) {
            m_inputFlag26Latch = true;
        } else if (player->sprinting || player->m_sprintInputs[1] || player->sprintRecovery > 0 ||
                   (!player->IsWeaponBusy() && player->m_sprintInputs[0])) {
            m_inputFlag26Latch = true;
        } else if (m_hintTimer > 0) {
            m_inputFlag26Latch = true;
        } else {
            switch (pending) {
            case 2: case 5: case 6: case 7: case 8: case 12: case 13:
            case 15: case 16: case 17: case 18: case 19:
                break;
            default:
                if (weapon && !IsPlayerInCutscene())
                    ToggleIronSight(dt);
            }
        }
    } else {
        Dispatch(*this, *player);
    }

    // 8. After the dispatch.
    if (TestInputFlag(kFlagVisor, true)) {
        m_visorState = 2;
        m_visorTimer = 0;
        if (m_ctlEnhancedVisor) {
            m_ctlEnhancedVisor->Release();
            m_ctlEnhancedVisor->SetAlpha(128);
        }
    }
}
