#include "hud/Hud.h"

#include <cmath>

#include "characters/Character.h"
#include "hud/ClickableObject.h"
#include "hud/HUDControl.h"
#include "hud/HudInputSupport.h"
#include "sound/SoundManager.h"
#include "hud/HUDEngine.h"
#include "level/CustomSceneManager.h"
#include "level/SceneRoom.h"
#include "settings/GameSettings.h"
#include "menus/MenuManager.h"
#include "weapons/WeaponRack.h"
#include "zanith/scene/ICameraSceneNode.h"

// The HUD's frame of touches into play: the control tree runs, the fire
// button chooses between shooting and melee, the action buttons show, the
// look and movement update, and the input flags become the player's requests.

namespace {

constexpr std::int32_t kHudControlsFlagFire = 0;
constexpr std::int32_t kHudControlsFlagIronSight = 26;
constexpr std::int32_t kHudControlsFlagPause = 30;
constexpr std::int32_t kHudControlsFlagSkipAnimation = 31;
// Quick-time gestures from this kind on are tilts and shakes of the device.
constexpr std::int32_t kFirstGestureQte = 9;
constexpr std::int32_t kFireFrameShoot = 0;
constexpr std::int32_t kFireFrameMelee = 1;
constexpr std::int32_t kPerkAutoMelee = 22;
// The enhanced visor: active for this long, then recharging.
constexpr std::int32_t kVisorActiveMs = 15000;
enum : std::int32_t { kVisorReady = 1, kHudControlsVisorActive = 2, kVisorRecharging = 3 };

bool HudControlsIsActive(const HUDControl* control) { return control && control->m_active; }

void ClearClickableTarget(HUDControl* control)
{
    if (auto* clickable = dynamic_cast<ClickableObject*>(control))
        clickable->SetTargetObject(nullptr);
}

// Objects the player can use carry this bit of their flags word.
constexpr std::uint32_t kFlagUsable = 0x80000;
// How near a usable object must be: in height, in distance, and the use
// range that the nearest candidate so far then narrows.
constexpr float kUseHeight = 150.0f;
constexpr float kUseDistance = 300.0f;
constexpr float kUseRange = 300.0f;
// The view cone's width per radian of the camera's field of view (2 / pi).
constexpr float kUseConePerFov = 0.6366197f;
// Objects of this metatype are offered only in plain sight.
constexpr std::int32_t kSightOnlyMetatype = 1658;

// The nearest object of the player's room that it can use now, or null.
GameObject* FindUsableObject(Hud& hud, Character& player)
{
    const SceneRoom* room = player.GetRoom();
    if (!room || player.itemMode)
        return nullptr;
    const GameSettings* settings = GameSettings::GetInstance();
    const bool coneTest = !(settings && settings->IsAimAssistEnabled());
    // The cone of the view: without a camera there is none to test.
    const CustomSceneManager* scene = CustomSceneManager::s_instance;
    const zanith::scene::ICameraSceneNode* camera = scene ? scene->GetDestinationCamera().get() : nullptr;
    const Hud::Vector3 forward = scene ? scene->GetCameraDirection() : Hud::Vector3();
    const float coneLimit = camera ? 1.0f - kUseConePerFov * camera->getFOV() : -2.0f;
    const bool playerFree = !player.IsWeaponBusy() && !hud.m_weaponActionPending && !hud.m_scopeActionPending &&
                            !player.HasPendingAction();
    const Hud::Vector3 at = player.GetPosition();
    float best = kUseRange;
    GameObject* choice = nullptr;
    for (GameObject* object = static_cast<GameObject*>(room->GetFirstObject()); object && object->m_room == room;
         object = object->m_next) {
        if (!(object->m_flags & kFlagUsable) || object == &player)
            continue;
        // A rack offers nothing whose first weapon the player already has.
        if (object->m_type == GameObject::kTypeWeaponRackAlt) {
            const auto* rack = dynamic_cast<const WeaponRack*>(object);
            if (rack && rack->GetSlotWeapon(0) != -1 && player.FindWeaponById(rack->GetSlotWeapon(0)))
                continue;
        }
        Hud::Vector3 to = object->GetPosition() - at;
        const float distance = to.getLength();
        if (std::fabs(to.Y) >= kUseHeight || distance >= kUseDistance || distance >= best)
            continue;
        if (coneTest && to.normalize().dotProduct(forward) <= coneLimit)
            continue;
        const bool usable = hud.IsObjectVisible(object, false) && playerFree;
        if (object->m_metatype == kSightOnlyMetatype && !usable)
            continue;
        best = distance;
        choice = object;
    }
    return choice;
}

// The clickable control points at the object (activated for it), or at
// nothing.
void PointClickableAt(HUDControl* control, GameObject* object)
{
    auto* clickable = dynamic_cast<ClickableObject*>(control);
    if (!clickable || clickable->m_targetObject == object)
        return;
    if (object) {
        clickable->Activate();
        clickable->SetTargetObject(object);
    } else {
        clickable->SetTargetObject(nullptr);
        clickable->m_targetObject = nullptr;
    }
}

} // namespace

void Hud::UpdateControls(std::int32_t dt, bool inCutscene)
{
    m_aimState.frameTime = dt;
    m_aimState.frameFactor = static_cast<float>(dt) * 0.03f;
    if (TestInputFlag(kHudControlsFlagPause, true)) {
        Pause(true, true, true);
        return;
    }
    if (m_ctlReticle)
        m_ctlReticle->Release();

    if (inCutscene) {
        const bool skipShown = HudControlsIsActive(m_ctlSkipCutscene);
        if (TestInputFlag(kSkipCutsceneFlag, true) && skipShown)
            hudinput::FadeOutSkippedSounds();
        if (TestInputFlag(kHudControlsFlagSkipAnimation, true) && skipShown && m_menuManager)
            m_menuManager->PushState(m_menuManager->FindState("menu_SkipAnim", -2), -2, true);
        // A press during a cutscene is lost, not delayed.
        ClearInputFlags();
    }

    if (m_qteKind < kFirstGestureQte || m_customizeMode) {
        if (m_hudEngine)
            m_hudEngine->Update(dt);
    } else {
        UpdateGyroQte();
    }

    if (inCutscene) {
        UpdateAim(dt);
        UpdateLook(dt, true);
        UpdateHealthEffects(dt);
        ProcessInput(dt);
        m_aimState.lookDeltaX = m_aimState.lookDeltaY = 0.0f;
        m_aimState.previousLookDeltaX = m_aimState.previousLookDeltaY = 0.0f;
        return;
    }

    Character* player = m_player;
    if (player) {
        m_aimState.bodyRotation = player->GetRotation();
        player->FindMeleeTarget(hudinput::IsMultiplayerMatch(), false);
        m_meleeTarget = player->meleeTarget;
    } else {
        m_meleeTarget = nullptr;
    }

    // The fire button in its melee look while a target is in reach; the
    // automatic-melee perk strikes at once instead of waiting for a press.
    const bool throwback = HudControlsIsActive(m_ctlGrenadeThrowback);
    const bool hasWeapon = player && player->GetCurrentWeapon();
    const bool autoMelee = player && player->perks.HasPerk(kPerkAutoMelee);
    if (m_meleeTarget && !throwback) {
        if (!HudControlsIsActive(m_ctlFire)) {
            if (autoMelee) {
                player->StartMelee();
            } else if (m_ctlFire) {
                m_ctlFire->Activate();
                m_ctlFire->SetVisible(true);
                m_ctlFire->SetFrame(kFireFrameMelee);
            }
        } else if (m_ctlFire->GetFrame() == kFireFrameShoot && !m_touchFlag) {
            if (autoMelee)
                player->StartMelee();
            m_ctlFire->SetFrame(kFireFrameMelee);
        }
        ClearClickableTarget(m_ctlClickableObject);
    } else if (m_ctlFire) {
        if ((m_ctlFire->m_active || !hasWeapon) && m_ctlFire->GetFrame() == kFireFrameMelee) {
            // The target left: a press made on the melee look is dropped.
            if (hasWeapon) {
                m_ctlFire->SetFrame(kFireFrameShoot);
            } else {
                m_ctlFire->Release();
                m_ctlFire->SetVisible(false);
            }
            TestInputFlag(kHudControlsFlagFire, true);
        }
    }

    // At most one action button appears per frame.
    bool busy = throwback || HudControlsIsActive(m_ctlExitTurret);
    for (std::int32_t i = 0; i < 2; ++i) {
        HUDControl* action = GetActionControl(i);
        if (!action || m_actionButtons[i] < 0)
            continue;
        if (m_meleeTarget || busy) {
            if (action->m_active)
                action->RequestDisappear(false);
        } else if (!action->m_active) {
            ShowHudControl(action, true);
            busy = true;
        }
    }
    if (busy && m_ctlClickableObject) {
        m_ctlClickableObject->Release();
        ClearClickableTarget(m_ctlClickableObject);
    }
    if (player && !m_meleeTarget && !busy)
        PointClickableAt(m_ctlClickableObject, FindUsableObject(*this, *player));

    if (player && player->postureLock) {
        // A script holds the posture: the view only recentres, and an
        // iron-sight request is dropped rather than kept.
        m_aimTimer = 0;
        RecentrePitch(dt, false);
        UpdateLook(dt, false);
        TestInputFlag(kHudControlsFlagIronSight, true);
    } else {
        RefreshThrowbackGrenades();
        UpdateParkourButton();
        UpdateAim(dt);
        RecentrePitch(dt, false);
        UpdateMovement(dt);
        ProcessInput(dt);
        UpdateLook(dt, false);
    }

    if (!hudinput::IsMultiplayerMatch() && m_visorState != 0) {
        m_visorTimer += dt;
        if (m_visorState == kHudControlsVisorActive && m_visorTimer > kVisorActiveMs) {
            m_visorState = kVisorRecharging;
            m_visorTimer = 0;
        } else if (m_visorState == kVisorRecharging && m_visorTimer > 0) {
            m_visorState = kVisorReady;
            m_visorTimer = 0;
            if (m_ctlEnhancedVisor) {
                m_ctlEnhancedVisor->Activate();
                m_ctlEnhancedVisor->SetAlpha(255);
            }
        }
    }

    RefreshDamageDirection(dt);
    RefreshThreats(dt);
    m_aimState.previousLookDeltaX = m_aimState.lookDeltaX;
    m_aimState.previousLookDeltaY = m_aimState.lookDeltaY;
    m_aimState.lookDeltaX = m_aimState.lookDeltaY = 0.0f;
}
