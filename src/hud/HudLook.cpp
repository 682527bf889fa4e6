#include "hud/Hud.h"

#include <algorithm>
#include <cmath>

#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/HUDControl.h"
#include "hud/HudBindings.h"
#include "hud/HudInputSupport.h"
#include "hud/ThumbstickBase.h"
#include "level/CustomSceneManager.h"
#include "objects/Geometry.h"
#include "settings/GameSettings.h"
#include "settings/RecordedRunSettings.h"
#include "shell/Application.h"
#include "shell/GyroscopeAndroid.h"
#include "weapons/Turret.h"
#include "weapons/Weapon.h"
#include "world/World.h"

// Movement by the move stick, the aim timers, the pitch recentring and the
// camera look that applies the frame's look change to the view.

namespace {

constexpr float kHudLookPi = 3.14159265358979f;
constexpr float kHudLookDegToRad = 0.017453292f;
constexpr std::int32_t kAimTimerMs = 3000;
constexpr std::int32_t kAimStepMs = 200;
constexpr std::int32_t kSoundStartMoving = 8607;
// Movement slows to this factor while the weapon is busy (aiming).
constexpr float kBusyMoveFactor = 0.75f;
// The weapon's sight slot, whose attachment makes its scope.
constexpr std::int32_t kScopeSlot = 4;
// The pitch the view rests at (degrees), lower while aiming, and the
// recentring rates (degrees per second).
constexpr float kRestPitch = -6.0f;
constexpr float kRestPitchBusy = -7.5f;
constexpr float kRecentreRate = 430.0f;
constexpr float kRecentreRateForced = 2250.0f;
// Gyroscope aiming: the smoothed changes to look units, the sticks' share
// while the gyroscope aims, and the scale of a moving device's whole input.
constexpr float kGyroScale = 70.5f;
constexpr float kGyroStickWeight = 0.0625f;
constexpr float kGyroLookScale = 14.1f;
// One look window's answer to a return: closer than this snaps home.
constexpr float kWindowSnap = 0.05f;
// The parkour button looks this far ahead for a cell it can climb or vault.
constexpr float kParkourReach = 200.0f;
// The cell kind that is a climb only from a lower cell.
constexpr std::int32_t kNavKindClimb = 2;

bool IsPressed(const HUDControl* control) { return control && control->m_active && control->m_pressed; }

// Brings an angle into [-pi, pi) by whole turns.
float HudLookWrapAngle(float a)
{
    while (a >= kHudLookPi)
        a -= 2.0f * kHudLookPi;
    while (a < -kHudLookPi)
        a += 2.0f * kHudLookPi;
    return a;
}

// One scripted look window on an angle: range r around base c (c already
// holding the attached object's angle). Moves `angle` by `delta` (the stick's
// request with its sign) inside the window, or pulls it back into it; while
// returning glides it home over `returnTime` ms. Widens [lo, hi] when asked.
void ApplyWindow(float& angle, float delta, float range, float centre, bool& returning, std::int32_t& returnTime,
                 std::int32_t dt, bool cameraStickPressed, float* lowLimit, float* highLimit)
{
    if (range < 0.0f) {
        returning = false;
        angle += delta;
        return;
    }
    float c = centre;
    while (c > angle && c - angle >= kHudLookPi)
        c -= 2.0f * kHudLookPi;
    while (c < angle && c - angle < -kHudLookPi)
        c += 2.0f * kHudLookPi;
    const float hi = HudLookWrapAngle(c + range);
    const float lo = c - range;
    if (lowLimit && lo < *lowLimit)
        *lowLimit = lo;
    if (highLimit && hi > *highLimit)
        *highLimit = hi;
    float d = Application::GetAngleDelta(angle, c);
    if (!returning) {
        if (std::fabs(d) > range + 0.01f) {
            if (d > range)
                angle = d - range < kWindowSnap ? lo : 0.8f * angle + 0.2f * lo;
            else
                angle = d + range > -kWindowSnap ? hi : 0.8f * angle + 0.2f * hi;
            return;
        }
        angle += delta;
        const float d2 = Application::GetAngleDelta(angle, c);
        if (d2 < -range)
            angle = hi;
        else if (d2 > range)
            angle = lo;
        return;
    }
    d = HudLookWrapAngle(d);
    if (cameraStickPressed && std::fabs(d) <= range)
        returning = false;
    const float k = returnTime >= 1 ? static_cast<float>(dt) / static_cast<float>(returnTime) : 1.0f;
    if (std::fabs(d) < kWindowSnap) {
        angle = c;
        returning = false;
        returnTime = 500;
    } else {
        angle = k * c + (1.0f - k) * angle;
    }
}

} // namespace

void Hud::StartAimTimer() { m_aimTimer = kAimTimerMs; }

void Hud::StartAimTimer(std::int32_t) { StartAimTimer(); }

void Hud::StartAimStep() { m_aimStepTimer = kAimStepMs; }

bool Hud::IsMoveStickPressed() const { return IsPressed(m_ctlMoveStick); }

// The camera stick's touch as a count: 1 while a finger holds it, else 0.
std::int32_t Hud::GetCameraStickValue() const { return IsPressed(m_ctlCameraStick) ? 1 : 0; }

Hud::Vector2 Hud::GetMoveInput() const
{
    if (!m_ctlMoveStick || !m_ctlMoveStick->m_active)
        return Vector2(0.0f, 0.0f);
    return ThumbstickBase::GetOutput(m_ctlMoveStick);
}

void Hud::SetMoveStickEnabled(bool on) { m_moveStickEnabled = on; }

void Hud::UpdateMovement(std::int32_t)
{
    Character* player = m_player;
    if (!player || player->movementLock)
        return;
    HUDControl* stick = GetCurrentScheme() == 1 ? m_ctlMoveStickContainer : m_ctlMoveStick;
    Vector2 input = stick && stick->m_active ? ThumbstickBase::GetOutput(stick) : Vector2(0.0f, 0.0f);
    if (player->IsWeaponBusy())
        input *= kBusyMoveFactor;

    Vector3 move = m_moveStickEnabled ? Vector3(input.X, 0.0f, -input.Y) : m_moveVector;
    if (move.getLength() > 1.0f)
        move.normalize();
    if (m_invertLookX)
        move.X = -move.X;
    if (m_invertLookY)
        move.Z = -move.Z;

    // Sprint: the sprint button held (or the character's own sprint
    // request) runs straight at the sprint speed.
    const bool canSprint = !m_weaponActionPending && !m_scopeActionPending && !player->IsTriggerHeld();
    const bool sprintPressed = IsPressed(m_ctlSprint);
    if (player->sprintRequested || player->sprintHeld || (sprintPressed && canSprint)) {
        if (move.X * move.X < 0.0001f && move.Z * move.Z < 0.0001f)
            move = Vector3(0.0f, 0.0f, 1.0f);
        const bool backward = move.Z < -0.05f;
        move.normalize();
        m_moving = true;
        if (!m_sprintLatched) {
            const bool sprint = sprintPressed && canSprint && !backward;
            if (sprint != (player->sprinting != 0))
                player->SetSprinting(sprint);
        }
    }

    const float previousSpeed = m_moveSpeed;
    const float speed = std::min(move.getLength(), 1.0f);
    m_moveSpeed = speed;
    if (speed > 0.0f)
        m_moveVector = move;
    moveInput = speed;
    if (previousSpeed == 0.0f && speed != 0.0f)
        hudinput::PlayDefaultSound(kSoundStartMoving);
    // A heavy weapon slows the player by its weight.
    const Weapon* weapon = player->GetCurrentWeapon();
    const float carry =
        weapon ? std::clamp(1.0f - static_cast<float>(weapon->GetWeightPercent()) / 100.0f, 0.0f, 1.0f) : 1.0f;
    player->SetMoveInput(speed > 0.0f ? move * carry : Vector3());
}

void Hud::ToggleIronSight(std::int32_t arg)
{
    Character* player = m_player;
    Weapon* weapon = player ? player->GetCurrentWeapon() : nullptr;
    if (!weapon)
        return;
    StartAimTimer();
    // A sight in the weapon's sight slot is its scope.
    const bool scope = weapon->GetAttachment(kScopeSlot) != nullptr;
    if (!player->IsWeaponBusy()) {
        m_weaponActionTimer = 750;
        (scope ? m_scopeActionPending : m_weaponActionPending) = true;
        player->ToggleIronSight(arg);
    } else {
        if (!scope) {
            m_weaponActionTimer = 0;
            m_weaponActionPending = true;
        } else {
            m_scopeActionPending = true;
        }
        player->ResetWeaponAnimation(weapon->GetAimTime(), true);
    }
    m_inputFlag26Latch = false;
}

void Hud::RecentrePitch(std::int32_t elapsedMs, bool force)
{
    Character* player = m_player;
    const float rest = (player && player->IsWeaponBusy() ? kRestPitchBusy : kRestPitch) * kHudLookDegToRad;
    float rate = kRecentreRateForced;
    if (!force) {
        if (m_aimTimer != 0 || m_aimFlags[3])
            return;
        rate = kRecentreRate;
    }
    const float p = m_aimState.pitch;
    float d = rate * static_cast<float>(elapsedMs) * 0.000017453292f;
    if (p == rest)
        d = 0.0f;
    else if (rest < p)
        d = -d;
    if (std::fabs(d) > std::fabs(rest - p))
        d = rest - p;
    // The look below turns the pitch by look speed x (-lookDeltaY).
    m_aimState.lookDeltaY -= d;
}

void Hud::SetLookSensitivity(float value)
{
    for (HUDControl* control : {m_ctlCameraStick, m_ctlSprint, m_ctlCameraStick2, m_ctlCameraStick3})
        if (control)
            ThumbstickBase::SetSensitivity(control, value, value);
}

float Hud::MouseLookRadiansPerPixel(std::uint32_t sensitivity)
{
    const float fromMiddle = (static_cast<float>(std::min(sensitivity, 100u)) - 50.0f) / 50.0f;
    return kMouseLookRadiansPerPixel * std::exp2(fromMiddle);
}

void Hud::AddMouseLook(float pixelsX, float pixelsY)
{
    // A recorded run's look is its mouse's pixels at the angle it was
    // recorded with.
    const float perPixel = RecordedRunSettings::Plays()
                               ? kRecordedRunRadiansPerPixel
                               : MouseLookRadiansPerPixel(RecordedRunSettings::LookSensitivity());
    AddLookRadians(pixelsX * perPixel, pixelsY * perPixel);
}

void Hud::AddStickLook(float x, float y, std::int32_t ms)
{
    // The sensitivity's scale of the mouse, over its angle at the middle.
    const float scale =
        MouseLookRadiansPerPixel(RecordedRunSettings::LookSensitivity()) / kMouseLookRadiansPerPixel;
    const float radians = kStickLookRadiansPerSecond * scale * static_cast<float>(std::max(ms, 0)) / 1000.0f;
    AddLookRadians(x * radians, y * radians);
}

void Hud::AddLookRadians(float x, float y)
{
    // The look step turns the view by look speed x the frame's look delta.
    if (!(m_lookSpeed > 0.0f) || (x == 0.0f && y == 0.0f))
        return;
    const float vertical = RecordedRunSettings::InvertY() ? -y : y;
    m_aimState.lookDeltaX += x / m_lookSpeed;
    m_aimState.lookDeltaY += vertical / m_lookSpeed;
    // The view is being aimed: the pitch does not recentre meanwhile.
    StartAimTimer();
    StartAimStep();
}

void Hud::UpdateParkourButton()
{
    Character* player = m_player;
    std::int32_t kind = 0;
    // Looked for only while the player is free to vault: no action of its
    // own under way and the weapon at rest.
    if (player && !player->HasPendingAction() && !player->IsWeaponBusy()) {
        const Vector3 from = player->GetPosition();
        const float heading = player->GetRotation().Y;
        const Vector3 to(from.X - std::sin(heading) * kParkourReach, from.Y,
                         from.Z + std::cos(heading) * kParkourReach);
        kind = FindNavKindAhead(player->m_navNode, nullptr, from, to);
    }
    const bool offered = kind == 2 || kind == 8 || kind == 32 || kind == 64;
    if (!m_ctlParkour || offered == (m_ctlParkour->m_active != 0))
        return;
    if (offered)
        ShowHudControl(m_ctlParkour, true);
    else
        HideHudControl(m_ctlParkour, false);
}

std::int32_t Hud::FindNavKindAhead(const NavMeshPathFindingNode* cell, const NavMeshPathFindingNode* previous,
                                   const Vector3& from, const Vector3& to)
{
    const float segment[4] = {from.X, from.Z, to.X, to.Z};
    // Each cell once: a ring of cells that the segment crosses would
    // otherwise lead the walk round it for ever.
    const NavMeshPathFindingNode* visited[kNavSearchCells] = {};
    std::int32_t visitedCount = 0;
    while (cell && visitedCount < kNavSearchCells) {
        visited[visitedCount++] = cell;
        // The cell's kind is its flag byte.
        const std::int32_t kind = static_cast<std::uint8_t>(cell->GetFlags());
        // A climb counts only up from the cell the walk came from.
        if (kind != 0 && !(previous && kind == kNavKindClimb && cell->GetPosition().Y <= previous->GetPosition().Y))
            return kind;
        const NavMeshPathFindingNode* next = nullptr;
        for (std::int32_t k = 0; k < 3 && !next; ++k) {
            const NavMeshPathFindingNode::Side side = cell->GetSide(k);
            if (!side.across || side.across == previous)
                continue;
            const float edge[4] = {side.a.X, side.a.Z, side.b.X, side.b.Z};
            float at[2];
            if (!Geometry::IntersectSegments2D(segment, edge, at) || (at[0] == segment[0] && at[1] == segment[1]))
                continue;
            if (std::find(visited, visited + visitedCount, side.across) == visited + visitedCount)
                next = side.across;
        }
        previous = cell;
        cell = next;
    }
    return 0;
}

void Hud::UpdateLook(std::int32_t elapsedMs, bool inCutscene)
{
    Character* player = m_player;
    if (!player)
        return;
    // The weapon's look penalty slows the turn, aimed or from the hip.
    Weapon* weapon = player->GetCurrentWeapon();
    const float penalty =
        weapon ? static_cast<float>(weapon->GetLookPenaltyPercent(player->IsWeaponBusy())) / 100.0f : 0.0f;
    const float s = m_lookSpeed * (1.0f - penalty);
    const float oldPitch = m_aimState.pitch;
    const float oldYaw = m_aimState.bodyRotation.Y;
    float p = oldPitch;
    float y = oldYaw;
    // A script that holds the view (view lock not negative) keeps it where
    // it is.
    const bool viewFree = player->viewLock < 0;

    if (player->mountedOnTurret) {
        // On a turret the view is the turret's: the look and the game's own
        // turn aim the turret, within its limits, at the frame's rate.
        const float k = static_cast<float>(elapsedMs) * 0.03f;
        const Character::RecoilStep recoil = player->RecoverRecoil(elapsedMs);
        if (auto* turret = dynamic_cast<Turret*>(player->mountedTurret))
            turret->AddAimInput((-(recoil.pitch + player->pendingViewPitch) - s * m_aimState.lookDeltaY) * k,
                                (recoil.yaw + player->pendingViewYaw + s * m_aimState.lookDeltaX) * k);
        player->pendingViewPitch = player->pendingViewYaw = 0.0f;
    } else if (viewFree) {
        float lowLimit = -80.0f * kHudLookDegToRad, highLimit = 70.0f * kHudLookDegToRad;
        if (inCutscene) {
            lowLimit = highLimit = 0.0f;
        } else if (player->crouchLimit && player->IsCrouched()) {
            lowLimit = -90.0f * kHudLookDegToRad;
            highLimit = 80.0f * kHudLookDegToRad;
        }
        const bool stickPressed = IsPressed(m_ctlCameraStick);
        ApplyWindow(p, -s * m_aimState.lookDeltaY, m_scriptLook.pitchRange, m_scriptLook.pitchBase,
                    m_scriptLook.pitchReturning, m_scriptLook.pitchReturnTime, elapsedMs, stickPressed, &lowLimit,
                    &highLimit);
        ApplyWindow(y, s * m_aimState.lookDeltaX, m_scriptLook.yawRange, m_scriptLook.yawBase,
                    m_scriptLook.yawReturning, m_scriptLook.yawReturnTime, elapsedMs, stickPressed, nullptr, nullptr);
        // The view comes back from the shots' kick as the recoil wears off,
        // and takes the game's own turn, asked since the last frame.
        const Character::RecoilStep recoil = player->RecoverRecoil(elapsedMs);
        p -= recoil.pitch + player->pendingViewPitch;
        y += recoil.yaw + player->pendingViewYaw;
        player->pendingViewPitch = player->pendingViewYaw = 0.0f;

        p = std::clamp(p, lowLimit, highLimit);
        while (y > kHudLookPi)
            y -= 2.0f * kHudLookPi;
        while (y < -kHudLookPi)
            y += 2.0f * kHudLookPi;
        m_aimState.pitch = p;
        m_aimState.bodyRotation.Y = y;
    }

    const GameSettings* settings = GameSettings::GetInstance();
    if (settings && settings->IsAimAssistEnabled())
        return;
    if (!inCutscene && viewFree) {
        player->SetRotation(m_aimState.bodyRotation);
        if (player->fpArms)
            player->fpArms->viewPitch = p;
    }
    // The held weapon sways against the frame's turn.
    if (weapon) {
        float yawChange = oldYaw - y;
        if (yawChange > kHudLookPi)
            yawChange -= 2.0f * kHudLookPi;
        else if (yawChange < -kHudLookPi)
            yawChange += 2.0f * kHudLookPi;
        weapon->ApplyTurnSway(yawChange, oldPitch - p);
    }
}

namespace {

// The gyroscope's smoothed changes in view terms: its first angle is the
// vertical part and its third the horizontal one, taken as they come (the
// application offers no other mapping or response curve).
void GyroscopeLook(const GyroscopeBase& gyro, float& v, float& h)
{
    v = gyro.GetDelta1() * kGyroScale;
    h = gyro.GetDelta3() * kGyroScale;
}

} // namespace

void Hud::UpdateAim(std::int32_t dt)
{
    Character* player = m_player;
    const GameSettings* settings = GameSettings::GetInstance();
    const bool invertY = RecordedRunSettings::InvertY();
    const float invert = invertY ? -1.0f : 1.0f;
    if (player && player->IsWeaponBusy())
        StartAimTimer();
    // The aim button's requests last until the view has blended through
    // the sight: the scope's until the field-of-view blend is over, the
    // plain one until the camera transition is.
    const CustomSceneManager* scene = player && player->GetWorld() ? player->GetWorld()->m_sceneManager : nullptr;
    m_scopeActionPrevious = m_scopeActionPending;
    if (m_scopeActionPending && (!scene || scene->GetTransitionBlend() >= 1.0f))
        m_scopeActionPending = false;
    if (m_bindings)
        m_bindings->Step(dt);
    if (m_weaponActionPending) {
        StartAimTimer();
        if (!scene || scene->GetTransitionProgress() >= 1.0f)
            m_weaponActionPending = false;
    } else {
        m_weaponActionTimer = std::max(0, m_weaponActionTimer - dt);
    }

    const Application* app = Application::s_instance;
    const GyroscopeBase* gyro = app ? app->m_gyroscope : nullptr;
    const bool gyroActive = gyro && app->m_gyroscopeAvailable && settings && settings->gyroscopicAiming;
    const float weight = gyroActive ? kGyroStickWeight : 1.0f;

    if (!m_ctlCameraStick && !m_ctlSprint)
        return;
    Vector2 look(0.0f, 0.0f);
    if (IsPressed(m_ctlSprint))
        look = ThumbstickBase::GetOutput(m_ctlSprint) * weight;
    if (m_ctlCameraStick)
        look += ThumbstickBase::GetOutput(m_ctlCameraStick) * weight;
    look.Y *= invert;
    if (app && app->m_lookTriple)
        look *= 3.0f;
    for (HUDControl* extra : {m_ctlCameraStick2, m_ctlCameraStick3}) {
        if (!extra)
            continue;
        Vector2 v = ThumbstickBase::GetOutput(extra);
        v.Y *= invert;
        look += v * weight;
    }
    if (app && app->m_lookBoost[0] && !app->m_lookBoost[1])
        look *= 1.2f;

    if (gyroActive) {
        float v = 0.0f, h = 0.0f;
        GyroscopeLook(*gyro, v, h);
        if (invertY)
            v = -v;
        if (v != 0.0f || h != 0.0f) {
            const float s = static_cast<float>(settings->gyroSensitivity) * 0.01f;
            if (app->m_gyroscopeAxisSwap) {
                look.Y -= v * s;
                look.X += h * s;
            } else {
                look.Y += v * s;
                look.X -= h * s;
            }
            look *= kGyroLookScale;
        }
    }

    m_lastLookX = look.X;
    m_lastLookY = look.Y;
    const bool anyPressed =
        IsPressed(m_ctlCameraStick) || IsPressed(m_ctlCameraStick2) || IsPressed(m_ctlCameraStick3);
    if (look.X * look.X + look.Y * look.Y <= 0.0f) {
        m_aimStepTimer = std::max(0, m_aimStepTimer - dt);
        if (anyPressed)
            StartAimTimer();
        else
            m_aimTimer = std::max(0, m_aimTimer - dt);
        return;
    }
    if (m_aimTarget)
        look *= 0.5f;
    m_aimState.lookDeltaX += look.X;
    m_aimState.lookDeltaY += look.Y;
    StartAimTimer();
    StartAimStep();
    m_aimFlags[2] = m_aimFlags[1] && look.Y < 0.0f && -look.Y > std::fabs(look.X);
}
