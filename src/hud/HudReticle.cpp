/*
 * Runs one frame of reticle work as a single pass over the screen targets, which are collected
 * afresh at its start. The pass fills two separate results: the best lock candidate, measured from
 * the reticle, and the aim target, measured from the targeter. With assistance the candidate
 * becomes the lock, the view is pulled toward it and the reticle looks are switched; without it
 * the lock is dropped unless a melee target holds it. The state number is raised by maximum
 * through these steps and shown last, so the pull has to run before the targeter's clip is set.
 */
#include "hud/Hud.h"

#include <algorithm>
#include <cmath>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/HUDControl.h"
#include "hud/HudInputSupport.h"
#include "level/CustomSceneManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "menus/MenuDisplayName.h"
#include "menus/MenuBase.h"
#include "weapons/Weapon.h"

// The reticle's frame: which on-screen target the reticle locks, what it is
// aimed at (the reticle turns red over an enemy in range), whether the
// targeter shows, and with target assistance how far the view turns toward
// the lock.

namespace {

// The order of the first four matters: states merge with std::max, so an out-of-range target (1)
// and an aimed one (3) in the same frame give 3. kStateNoTarget stays outside that merge and is
// chosen only when the result is still 0.
enum ReticleState : std::int32_t
{
    kStateNone = 0,
    kStateOutOfRange = 1,
    kStateLocked = 2,
    kStateAimed = 3,
    kStateNoTarget = 4,
};

constexpr std::int32_t kActionSwitchWeapon = 1;
constexpr std::int32_t kActionMelee = 2;
constexpr std::int32_t kActionGrenadeAim = 13;
constexpr std::int32_t kActionThrow = 15;
// A weapon of this descriptor type never shows the targeter.
constexpr std::int32_t kClassNoTargetter = 7;
// Screen targets are outlined in white on the debug overlay.
constexpr std::uint32_t kDebugWhite = 0xFFFFFFFFu;
// A look change (squared) at or above this means the player turns the view.
constexpr float kDragThreshold = 0.1f;
// Compared with the squared length of the move input, so the cut lies at a length of about 0.32.
constexpr float kMovingThreshold = 0.1f;
// The pull's turn limits, in units of 0.01 milliradian per millisecond.
constexpr float kPullForced = 200.0f;
constexpr float kPullAction = 100.0f;
constexpr float kPullMoving = 50.0f;
constexpr float kPullStill = 10.0f;
// The eye-to-aim angles the view is turned to, against the model's own
// heading and the arms' resting pitch.
constexpr float kHeadingOffset = 1.6037964f;
constexpr float kPitchOffset = 0.127f;

bool IsTypedCharacter(GameObject* object) { return object && object->IsCharacterOrVehicle(); }

bool IsHumanoidTyped(GameObject* object)
{
    Character* character = IsTypedCharacter(object) ? object->AsCharacter() : nullptr;
    return character && character->IsHumanoid();
}

void Activate(HUDControl* control)
{
    if (control && !control->m_active)
        control->Activate();
}

void HudReticleRelease(HUDControl* control)
{
    if (control && control->m_active)
        control->Release();
}

// The best lock candidate of the frame.
struct Candidate
{
    bool found = false;
    // A copy whose first aim point is the chosen one; its extra field tells which of the target's
    // points that was.
    Hud::ScreenTarget record;
    // Distance on screen from the reticle to the chosen aim point, with the point scaled down to
    // design units on larger screens.
    float d2 = 0.0f;
    float d3 = 0.0f;
};

} // namespace

// The melee target is held by the reticle while the melee runs; it is the
// player's target too.
void Hud::SetForcedTarget(GameObject* target)
{
    m_forcedTarget = target;
    if (m_player)
        m_player->target = target ? target->AsCharacter() : nullptr;
}

void Hud::SetReticleTargetterState(std::int32_t state)
{
    if (m_ctlReticleTargetter && m_ctlReticleTargetter->GetClipState() != state)
        m_ctlReticleTargetter->SetClipState(state, 0);
}

void Hud::UpdateReticleTargeting(std::int32_t dt)
{
    if (!m_ctlReticle)
        return;
    Character* player = m_player;
    const Vector2 k = GetDesignToScreen();
    const Vector2 reticleAt = m_ctlReticle->GetAbsolutePosition();
    const Vector2 r(m_hudScaleX != 0.0f ? reticleAt.X / m_hudScaleX : reticleAt.X,
                    m_hudScaleY != 0.0f ? reticleAt.Y / m_hudScaleY : reticleAt.Y);

    CollectScreenTargets();
    Weapon* weapon = player ? player->GetCurrentWeapon() : nullptr;
    const GameSettings* settings = GameSettings::GetInstance();
    // A lock-on launcher takes the assisted path even when the setting is off, because its lock is
    // built there.
    const bool assist = ((settings && settings->IsAimAssistEnabled()) && IsTargetAssistAllowed()) ||
                        IsLockOnLauncher(weapon);
    m_aimTarget = nullptr;
    Candidate best;
    std::int32_t state = kStateNone;

    // The melee target is held on screen, or at the screen's edge on its side.
    if (m_forcedTarget && (!player || !player->IsPendingAction(kActionMelee)))
        ClearForcedTarget();
    if (m_forcedTarget) {
        ScreenTarget forced;
        if (!ProjectScreenTarget(m_forcedTarget, &forced)) {
            // Projection can fail after it has filled part of the record, so the record starts
            // afresh here. A bearing of 90 then puts the aim point at the right edge and 270 puts
            // it at x = 0, both at half height.
            forced = ScreenTarget();
            forced.object = m_forcedTarget;
            forced.aimPointCount = 1;
            forced.left = forced.top = forced.right = forced.bottom = 0.0f;
            const Vector2 viewport = GetViewportSize();
            const bool right = GetDirectionAngle(m_forcedTarget->GetPosition()) < 180.0f;
            forced.aimX0 = right ? viewport.X * HUDControl::DisplayFactor().X : 0.0f;
            forced.aimY0 = viewport.Y * 0.5f;
        }
        SetLockTarget(forced);
    }

    const bool busy = player && player->IsWeaponBusy();
    if (!busy) {
        m_aimHeldFlag = false;
        m_aimHeldObject = nullptr;
    } else if (m_aimHeldObject && GetTargetHealth(m_aimHeldObject) <= 0.0f) {
        // Only the object is cleared when the held target dies. The flag stays set, so the loop
        // below skips the other targets as lock candidates until the weapon is no longer busy.
        m_aimHeldObject = nullptr;
    }
    // CanLockTarget adds launcher targets to this list during the loop, so last frame's entries
    // must go first.
    if (m_menuDisplayName)
        m_menuDisplayName->ClearLockOnTargets();
    GameObject* preferred = m_aimHeldFlag ? m_aimHeldObject : m_lockTarget;
    bool preferredSeen = false;
    const Application* application = Application::s_instance;
    CustomSceneManager* debugScene = application && application->m_debugOverlay ? CustomSceneManager::s_instance : nullptr;

    for (std::int32_t n = 0; n < m_screenTargetCount; ++n) {
        // Without assistance one aim target is enough; with it the whole list is scanned, since a
        // later record may be the better lock.
        if (!assist && m_aimTarget)
            break;
        ScreenTarget& s = m_screenTargets[n];
        if (!CanLockTarget(s) || (!assist && m_aimTarget))
            continue;
        const ScreenRect rect(s.left, s.top, s.right, s.bottom);
        if (debugScene)
            debugScene->AddDebugRect2D(s.left, s.top, s.right, s.bottom, kDebugWhite);
        const std::int32_t knowledge = player ? player->GetAwarenessOf(s.object) : 0;

        if (assist && !m_forcedTarget && !m_inputFlagsPending && s.aimSize > 0 && IsInAimZone(rect, r, 0, s.aimSize)) {
            const bool skip = s.object != preferred &&
                              (m_aimHeldFlag || (preferredSeen && best.found && best.record.object == preferred));
            for (std::int32_t i = 0; !skip && i < std::min(s.aimPointCount, 2); ++i) {
                if (s.object == preferred)
                    preferredSeen = true;
                // At awareness 1 a humanoid can be locked only at its second point; at other
                // levels the first is used, plus the second while m_aimFlags[2] is set. A humanoid
                // at level 1 with a single point gives no candidate.
                if (i == 0 && IsHumanoidTyped(s.object) && knowledge == 1)
                    continue;
                if (i == 1 && knowledge != 1 && !m_aimFlags[2])
                    continue;
                Vector2 p(i == 0 ? s.aimX0 : s.aimX1, i == 0 ? s.aimY0 : s.aimY1);
                // A screen twice as wide as the design gives k.X = 2, so x = 800 becomes 400. A
                // screen smaller than the design is left unscaled.
                if (k.X > 1.0f)
                    p.X /= k.X;
                if (k.Y > 1.0f)
                    p.Y /= k.Y;
                const float d2 = (p - r).getLength();
                const float d3 = player ? s.object->GetPosition().getDistanceFrom(player->GetPosition()) : 0.0f;
                ScreenTarget chosen = s;
                chosen.aimX0 = i == 0 ? s.aimX0 : s.aimX1;
                chosen.aimY0 = i == 0 ? s.aimY0 : s.aimY1;
                chosen.extra = i;
                // A point of the preferred object, or of the object already chosen, replaces the
                // best without a distance test; other objects must lie nearer to the reticle.
                if (!best.found || s.object == preferred || s.object == best.record.object ||
                    (best.d2 > 0.0f && d2 < best.d2)) {
                    if (IsInLockRange(s.object))
                        best = Candidate{true, chosen, d2, d3};
                } else if (d3 < best.d3 && IsTypedCharacter(s.object)) {
                    // A nearer character standing in front of the best target
                    // takes its place.
                    Character::ScreenRect hit;
                    Character* character = s.object->AsCharacter();
                    const Vector2 bestPoint(best.record.aimX0, best.record.aimY0);
                    if (character && character->GetHitRect(hit) && hit.valid && bestPoint.X >= hit.minX &&
                        bestPoint.X <= hit.maxX && bestPoint.Y >= hit.minY && bestPoint.Y <= hit.maxY)
                        best = Candidate{true, chosen, d2, d3};
                }
            }
        }

        if (!m_aimTarget && m_ctlReticleTargetter) {
            const Vector2 at = m_ctlReticleTargetter->GetAbsolutePosition();
            const Vector2 t(at.X * k.X, at.Y * k.Y);
            // Mode 3 limits the zone to an ellipse in the upper half of the box, for humanoids
            // below awareness 2. While a weapon action runs, IsInAimZone uses its padded zone for
            // both modes.
            const std::int32_t mode = IsHumanoidTyped(s.object) && knowledge < 2 ? 3 : 2;
            if (IsInAimZone(rect, t, mode, s.aimSize)) {
                Character* character = s.object->AsCharacter();
                if (hudinput::IsMultiplayerMatch() && weapon && weapon->SpotsEnemies() && IsHumanoidTyped(s.object) &&
                    character && character->GetSpottedValue() < 1.0f)
                    player->ReportSpotted(s.object);
                if (IsInWeaponRange(s.object, 0)) {
                    state = std::max<std::int32_t>(state, kStateAimed);
                    m_aimFlags[1] = true;
                    m_aimTarget = s.object;
                } else {
                    // An out-of-range target does not become the aim target, so the search goes on
                    // for one that the weapon can reach.
                    state = std::max<std::int32_t>(state, kStateOutOfRange);
                }
            }
        }
    }
    if (!m_aimTarget)
        m_aimFlags[1] = m_aimFlags[2] = false;

    if (m_ctlReticleTargetter) {
        const bool weaponShows = weapon && !busy && weapon->m_descriptor.weaponClass != kClassNoTargetter &&
                                 !weapon->HidesTargetter();
        const bool forcedShow = m_reticleMode != -1 ||
                                (player && (player->targetterShown || player->IsPendingAction(kActionGrenadeAim) ||
                                            player->IsPendingAction(kActionThrow)));
        // The forced cases override the weapon's reasons to hide the targeter, but not
        // customizing, a missing player or the player's own wish to hide it.
        const bool shown = !m_customizeMode && player && !player->HidesTargetter() && (weaponShows || forcedShow);
        m_ctlReticleTargetter->SetVisible(shown);
    }

    if (!assist) {
        MaintainLock(false);
        HudReticleRelease(m_ctlReticleTarget);
        if (m_ctlReticleTargetter)
            m_ctlReticleTargetter->ReturnHome();
    } else {
        if (busy && best.found && !m_aimHeldFlag) {
            m_aimHeldFlag = true;
            m_aimHeldObject = best.record.object;
        }
        // While a weapon switch is pending the frame ends here: the view is not pulled and the
        // targeter keeps its last state.
        if (player && player->IsPendingAction(kActionSwitchWeapon))
            return;
        // The loop takes no candidates during a melee, so that case goes to MaintainLock, which
        // keeps the melee target while it is alive and known.
        if (best.found)
            SetLockTarget(best.record);
        else
            MaintainLock(true);
        PullTowardsLock(dt, state);
        UpdateReticleLooks();
    }

    const std::int32_t shownState =
        m_reticleMode == -1 ? (state == kStateNone && m_aimFlags[0] ? kStateNoTarget : state) : m_reticleMode;
    SetReticleTargetterState(shownState);
    if (m_flashAlpha == 255.0f)
        ResetReticleTargetter();
}

void Hud::PullTowardsLock(std::int32_t dt, std::int32_t& state)
{
    Character* player = m_player;
    Weapon* weapon = player ? player->GetCurrentWeapon() : nullptr;
    const float dragged = m_aimState.previousLookDeltaX * m_aimState.previousLookDeltaX +
                          m_aimState.previousLookDeltaY * m_aimState.previousLookDeltaY;
    const bool hidden = weapon && weapon->HidesTargetter();
    if (!player || !HasLockTarget() || dragged >= kDragThreshold || hidden) {
        HudReticleRelease(m_ctlReticleTarget);
        Activate(m_ctlReticleReturn);
        return;
    }
    bool pull = true;
    if (IsInWeaponRange(m_lockTarget, 0)) {
        state = std::max<std::int32_t>(state, kStateLocked);
    } else {
        state = std::max<std::int32_t>(state, kStateOutOfRange);
        // Beyond weapon range the view is still pulled, except while the weapon is busy.
        pull = !player->IsWeaponBusy();
    }
    if (!pull)
        return;
    StartAimTimer();
    Activate(m_ctlReticleTarget);
    HudReticleRelease(m_ctlReticleReturn);

    const Vector3 eye = player->GetEyePosition();
    Character* target = m_lockTarget->AsCharacter();
    Vector3 aim = m_lockTarget->GetPosition();
    if (target)
        aim = target->IsHumanoid() && m_lockExtra == 1 ? target->GetEyePosition() : target->GetAimPosition();

    // The melee target's rate wins over a running weapon action, and movement decides only when
    // neither applies.
    float rate = kPullAction;
    if (m_lockTarget == m_forcedTarget)
        rate = kPullForced;
    else if (m_weaponActionTimer < 1)
        rate = GetMoveInput().getLengthSQ() < kMovingThreshold ? kPullStill : kPullMoving;
    // At 16 ms and a rate of 100 this is 0.016 radians, the most that either angle may change in
    // this frame.
    const float s = static_cast<float>(dt) * rate * 0.00001f;

    Vector3 rotation = player->GetRotation();
    const float heading = std::atan2(aim.Z - eye.Z, aim.X - eye.X) - kHeadingOffset;
    rotation.Y += std::clamp(Application::GetAngleDelta(rotation.Y, heading), -s, s);
    player->SetRotation(rotation);

    const float horizontal = std::sqrt((aim.X - eye.X) * (aim.X - eye.X) + (aim.Z - eye.Z) * (aim.Z - eye.Z));
    const float pitch = std::atan2(aim.Y - eye.Y, horizontal) - kPitchOffset;
    // With a limit of 0.016, a remaining difference of 0.005 is applied whole, so the pitch lands
    // on its goal without overshooting.
    if (FPArms* arms = player->fpArms)
        arms->viewPitch += std::clamp(pitch - arms->viewPitch, -s, s);
}

void Hud::UpdateReticleLooks()
{
    if (m_ctlReticleTargetter)
        m_ctlReticleTargetter->m_linksSuspended = false;
    // At most one of the three looks is active. Pending input hides them all, then melee goes
    // before a weapon action, and the base look is the fallback.
    HUDControl* shown = m_ctlReticleBase;
    if (m_inputFlagsPending) {
        if (m_ctlReticleTargetter)
            m_ctlReticleTargetter->m_linksSuspended = true;
        shown = nullptr;
    } else if (m_forcedTarget) {
        shown = m_ctlReticleMelee;
    } else if (m_weaponActionTimer > 0) {
        shown = m_ctlReticleIronSight;
    }
    for (HUDControl* look : {m_ctlReticleMelee, m_ctlReticleIronSight, m_ctlReticleBase})
        look == shown ? Activate(look) : HudReticleRelease(look);

    if (m_inputFlagsPending || !(m_aimStepTimer == 0 || m_weaponActionTimer > 0 || m_forcedTarget))
        return;
    Vector2 o = HUDControl::GetStickContainerOutput(m_ctlReticle);
    if (m_player && m_player->IsWeaponBusy()) {
        const CustomSceneManager* scene = CustomSceneManager::s_instance;
        const zanith::scene::ICameraSceneNode* camera = scene ? scene->getActiveCamera() : nullptr;
        const float fov = camera ? camera->getFOV() : 0.0f;
        // The floor limits how far a narrow view slows the stick: a field of view of 0.5 gives a
        // factor of 2.5, while 0.2 gives 1.0, raised to 1.5 once the blend reaches 1. Without a
        // camera the floor alone applies.
        const float floor = scene && scene->GetTransitionBlend() >= 1.0f ? 1.5f : 1.0f;
        o *= std::max(5.0f * fov, floor);
    }
    m_aimState.lookDeltaX += o.X;
    m_aimState.lookDeltaY += o.Y;
}
