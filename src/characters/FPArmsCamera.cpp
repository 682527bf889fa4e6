// The first-person arms' camera effects: shakes, the recoil sway, the
// landing dip, the sprint field of view and the kill slow motion.
#include <algorithm>
#include <cmath>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "random/GameRandom.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "weapons/Weapon.h"
#include "world/World.h"

using zanith::core::quaternion;

namespace {

// Starts, advances and ends the effects laid over the first-person view. Start and stop methods
// leave timers, amplitudes and speeds in the arms' fields, and the update methods count the timers
// down by dt. The shake, the dip and the sway each multiply a turn into the quaternion that the
// caller hands from one to the next. The sprint effect writes the camera's field of view instead,
// and the kill slow motion changes the world's time scale. Aim and scope requests kept by the HUD
// hold back some of the starts.
constexpr float kFPArmsCameraPi = 3.14159265f;
constexpr float kFPArmsCameraDegreesToRadians = 0.017453292f;

// The wobble flag selects one of two independent channels: a wobble is computed from timer B and
// ignores the animation id, while the other kinds play an additive animation on timer A. The
// factor multiplies the caller's strength.
struct ShakeKind
{
    bool wobble;
    std::int32_t duration;
    std::int32_t animation; // resource id, 431 to 435
    float factor;
};

// Kinds 0 to 13; any other kind plays resource 431 for no time at no strength.
constexpr ShakeKind kShakeKinds[] = {
    {true, 150, 0, 50.0f},     {false, 300, 432, 1.0f},  {false, 600, 433, 1.5f},  {false, 600, 432, 1.0f},
    {false, 600, 432, 0.85f},  {false, 600, 432, 0.7f},  {false, 500, 435, 0.8f},  {false, 1000, 435, 0.8f},
    {false, 1000, 435, 0.5f},  {false, 400, 435, 0.5f},  {true, 300, 0, 2.0f},     {false, 3000, 434, 1.0f},
    {false, 300, 432, 0.8f},   {false, 300, 432, 0.8f},
};
constexpr ShakeKind kUnknownShake = {false, 0, 431, 0.0f};
constexpr std::int32_t kShakeKindCount = static_cast<std::int32_t>(sizeof(kShakeKinds) / sizeof(kShakeKinds[0]));

quaternion AboutX(float angle)
{
    quaternion q;
    q.fromAngleAxis(angle, zanith::core::vector3df(1.0f, 0.0f, 0.0f));
    return q;
}

// The quaternion of the Euler angles of v turned by rotation r.
quaternion TurnedEuler(const quaternion& r, const zanith::core::vector3df& v)
{
    return quaternion(r * v);
}

} // namespace

bool FPArms::IsAiming() const
{
    Character* owner = GetCharacter();
    return owner && owner->IsAimingDownSights();
}

// The aim button's requests, as the level's HUD keeps them.
bool FPArms::AimRequested()
{
    const Hud* hud = Gameplay::CurrentHud();
    return hud && hud->IsAimRequested();
}

bool FPArms::ScopeRequested()
{
    const Hud* hud = Gameplay::CurrentHud();
    return hud && hud->IsScopeRequested();
}

bool FPArms::IsLevelOver() const
{
    return m_world && (m_world->m_endOfMatchFlags[0] || m_world->m_endOfMatchFlags[1]);
}

// ---- Camera shake.

bool FPArms::StartCameraShake(std::int32_t kind, float strength)
{
    // No shake starts while the owner is aiming and the aim is still requested. The aiming cases
    // further down therefore apply when the owner still aims but the request has already gone.
    if (AimRequested() && IsAiming())
        return false;
    const bool known = kind >= 0 && kind < kShakeKindCount;
    const ShakeKind& shake = known ? kShakeKinds[kind] : kUnknownShake;
    // The record's damping is a percentage: with 30, a strength of 1 becomes 0.7, and the factor
    // 50 of kind 0 then gives an intensity of 35.
    if (kind == 0)
        strength *= static_cast<float>(100 - Word(kShakeDamping)) * 0.01f;
    // A running wobble is not restarted by kind 10, nor by kind 0 while shakeKind still reads 0;
    // restarting would jump the fade back to full strength.
    if (shakeTimerB > 0 && (kind == 10 || (kind == 0 && shakeKind == 0)))
        return false;
    float s = strength * shake.factor;
    std::int32_t duration = shake.duration;
    // An unknown kind leaves shakeKind as it was, so the field holds a table index or -1.
    if (known)
        shakeKind = kind;
    const bool aiming = IsAiming();
    if (aiming) {
        // No weapon record field holds an aim-shake percent: full strength.
        duration = static_cast<std::int32_t>(static_cast<float>(duration) * 1.5f);
    }
    if (!shake.wobble) {
        const Character* owner = GetCharacter();
        if (owner && owner->IsSwitchingWeapon())
            s *= aiming ? 1.5f : 2.0f;
        // Maps the resource id to a slot of shakeAnimations: 432 gives slot 1. The unknown shake
        // carries 431 so that its slot is 0 and stays inside the array.
        const std::int32_t index = shake.animation - kFirstShakeAnimation;
        shakeDurationA = shakeTimerA = duration;
        shakeChannelAnimation = shakeAnimations[index];
        shakeChannelWeights[0] = 1.0f;
        // The second weight carries the strength of the shake. The speed set below stretches the
        // animation over the duration: a length of 600 shown in 300 runs at speed 2.
        shakeChannelWeights[1] = s;
        // A shake of no time shows nothing: the channel keeps its speed.
        if (duration > 0 && m_sceneObject)
            shakeChannelSpeed = m_sceneObject->GetAnimationLength(shakeChannelAnimation) / static_cast<float>(duration);
        if (m_sceneObject)
            m_sceneObject->SetAdditiveAnimation(shakeChannelAnimation, 0, false);
    } else {
        shakeDurationB = shakeTimerB = duration;
        shakeStartTime = m_world ? m_world->m_time : 0;
        shakeIntensity = s;
    }
    // Clears the direction left by an earlier shake. StartDirectionalCameraShake sets the flag
    // after this call returns, and has to, because setting it before would be undone here.
    shakeDirectional = false;
    return true;
}

void FPArms::StartDirectionalCameraShake(std::int32_t kind, float strength, float direction)
{
    if (!StartCameraShake(kind, strength))
        return;
    shakeDirection = direction;
    shakeDirectional = true;
}

// Ends both channels at once. UpdateCameraShake also comes through here when timer A runs out, so
// a wobble still running on timer B ends together with the animation.
void FPArms::StopCameraShake()
{
    shakeTimerA = shakeTimerB = 0;
    shakeChannelAnimation = -1;
    shakeChannelWeights[0] = 1.0f;
    shakeChannelWeights[1] = 0.0f;
    shakeChannelSpeed = 1.0f;
    if (m_sceneObject)
        m_sceneObject->SetAdditiveAnimation(-1, 0, false);
}

void FPArms::UpdateCameraShake(std::int32_t dt, quaternion& q)
{
    if (shakeTimerA < 1) {
        shakeKind = -1;
    } else {
        shakeTimerA -= dt;
        if (shakeTimerA <= 0)
            StopCameraShake();
    }
    if (shakeTimerB <= 0)
        return;
    shakeTimerB -= dt;
    if (shakeTimerB <= 0 || shakeDurationB <= 0)
        return;
    // The remaining share of the wobble, falling from 1 to 0, scales the amplitude so that it
    // fades out linearly. The intensity counts tenths of a degree: 50 at full share is 5 degrees,
    // about 0.087 radians.
    const float r = static_cast<float>(shakeTimerB) / static_cast<float>(shakeDurationB);
    const float amp = shakeIntensity * 0.0017453292f * r;
    quaternion rotation;
    if (!shakeDirectional) {
        // The phase advances 0.1 radian per unit of time, so one swing takes about 63. A wobble of
        // 150 makes a little over two swings, turning about y and z together.
        const float e = static_cast<float>(shakeTimerB - shakeDurationB) * 0.1f;
        rotation.set(0.0f, std::sin(e) * amp, std::sin(e) * amp);
    } else {
        // Shapes a quick kick and a slow return. For r from 1 to 0.75, u falls from 1 to 0.5, and
        // from there to 0 it falls to 0. Both pieces give 0.5 at r = 0.75, where the sine peaks,
        // so the curve has no jump.
        const float u = r > 0.75f ? 2.0f * r - 1.0f : r * 0.6666667f;
        const float w = std::sin(u * kFPArmsCameraPi);
        // The quarter turn makes a direction of 0 degrees a pure turn about x and one of 90
        // degrees a pure turn about y.
        const float d = (shakeDirection + 90.0f) * kFPArmsCameraDegreesToRadians;
        rotation.set(-std::sin(d) * w * amp, std::cos(d) * w * amp, 0.0f);
        // Directions within 45 degrees of 90 or 270 also roll the view, and the sine of the
        // direction gives the two sides opposite rolls. The ranges expect a direction between 0
        // and 360.
        const bool side = (shakeDirection > 45.0f && shakeDirection < 135.0f) ||
                          (shakeDirection > 225.0f && shakeDirection < 315.0f);
        if (side) {
            quaternion roll;
            roll.fromAngleAxis(std::sin(u * kFPArmsCameraPi) * amp *
                                   std::sin(shakeDirection * kFPArmsCameraDegreesToRadians),
                               zanith::core::vector3df(0.0f, 0.0f, 1.0f));
            rotation = rotation * roll;
        }
    }
    shakeRotation = rotation;
    q = q * rotation;
}

// ---- Recoil sway.

void FPArms::StartRecoilSway(float a, float b, float c, float d, std::int32_t period, std::int32_t fade)
{
    // The four inputs become unsigned speed bounds in degrees per unit of time: 200 becomes 0.02.
    // The sign of a swing is drawn later, in UpdateRecoilSway.
    swayMin1 = std::fabs(a) * 0.0001f;
    swayMax1 = std::fabs(b) * 0.0001f;
    swayMin2 = std::fabs(c) * 0.0001f;
    swayMax2 = std::fabs(d) * 0.0001f;
    // Zero acceleration is the mark that asks UpdateRecoilSway to draw a new swing, so a fresh
    // start drops the swing in progress.
    swayAngle1 = swaySpeed1 = swayAccel1 = 0.0f;
    swayAngle2 = swaySpeed2 = swayAccel2 = 0.0f;
    swayFadeDuration = fade;
    swayFiring = true;
    swayHalfPeriod = static_cast<float>(period) * 0.5f;
}

void FPArms::StopRecoilSway()
{
    if (!swayFiring)
        return;
    swayFiring = false;
    swayFadeTimer = swayFadeDuration;
}

void FPArms::UpdateRecoilSway(std::int32_t dt, quaternion& q)
{
    if (!swayFiring) {
        if (swayFadeTimer == 0)
            return;
        // After the stop the bounds shrink by the ratio of the new to the old timer. The ratios
        // multiply out to a linear fade: 100 to 90 to 80 gives 0.9 times 0.889, or 0.8 of the
        // start. The swing under way keeps its speed; the smaller bounds take effect at the next
        // draw.
        const std::int32_t rem = swayFadeTimer - dt;
        float g = 0.0f;
        if (rem < 1) {
            swayFadeTimer = swayFadeDuration = 0;
        } else {
            g = static_cast<float>(rem) / static_cast<float>(swayFadeTimer);
            swayFadeTimer = rem;
        }
        swayMin1 *= g;
        swayMax1 *= g;
        swayMin2 *= g;
        swayMax2 *= g;
        swayHalfPeriod *= g;
        if (rem < 1)
            return;
    }
    // A new swing; a half period of no time swings nowhere (it would divide
    // by zero).
    if (swayAccel1 == 0.0f) {
        swaySpeed1 = swaySpeed2 = 0.0f;
        // Gives h between -1 and 0.98, shared by both axes. Its sign picks the side and its size
        // the place between the bounds: with bounds 0.01 and 0.03, h = -0.5 gives a speed of
        // -0.02.
        const float h = static_cast<float>(GameRandom::Next() % 100 - 50) * 0.02f;
        if (swayHalfPeriod > 0.0f) {
            if (swayMin1 != 0.0f && swayMax1 != 0.0f) {
                const float v = (h < 0.0f ? -swayMin1 : swayMin1) + h * (swayMax1 - swayMin1);
                swaySpeed1 = v;
                // The deceleration brings the speed to zero after half a period and the angle back
                // to about zero after a full one. A speed of 0.02 with a half period of 100 peaks
                // near 1 degree.
                swayAccel1 = -v / swayHalfPeriod;
            }
            if (swayMin2 != 0.0f && swayMax2 != 0.0f) {
                const float v = (h < 0.0f ? -swayMin2 : swayMin2) + h * (swayMax2 - swayMin2);
                swaySpeed2 = v;
                swayAccel2 = -v / swayHalfPeriod;
            }
        }
        // Splits the second angle between the x and z turns; the first angle is the turn about y.
        swayDirection = static_cast<float>(GameRandom::Next() % 360) * kFPArmsCameraDegreesToRadians;
    }
    const float t = static_cast<float>(dt);
    swayAngle1 += t * swaySpeed1;
    swaySpeed1 += t * swayAccel1;
    swayAngle2 += t * swaySpeed2;
    swaySpeed2 += t * swayAccel2;
    // Speed, acceleration and angle share a sign once the swing has returned and crossed zero.
    // Clearing the acceleration then makes the next update draw a new swing, for the second axis
    // too, whatever that axis is doing.
    const bool allPositive = swaySpeed1 > 0.0f && swayAccel1 > 0.0f && swayAngle1 > 0.0f;
    const bool allNegative = swaySpeed1 < 0.0f && swayAccel1 < 0.0f && swayAngle1 < 0.0f;
    if (allPositive || allNegative)
        swayAccel1 = swayAccel2 = 0.0f;
    q = q *
        quaternion(std::sin(swayDirection) * swayAngle2 * kFPArmsCameraDegreesToRadians,
                   swayAngle1 * kFPArmsCameraDegreesToRadians,
                   std::cos(swayDirection) * swayAngle2 * kFPArmsCameraDegreesToRadians);
}

// ---- Landing dip.

void FPArms::StartLandingRecovery(bool playSound)
{
    // Takes the dip built up in the air as the amplitude of the recovery. It must run before the
    // first landing-dip update on the ground, because that update clears dipAngle when no recovery
    // is timed.
    dipAmplitude = dipAngle;
    dipTimer = 1000;
    if (playSound)
        PlaySound(kSoundLandingRecovery, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
}

void FPArms::ClearLandingDip()
{
    dipAngle = 0.0f;
    dipTimer = 0;
}

void FPArms::UpdateLandingDip(std::int32_t dt, quaternion& q)
{
    const Character* owner = GetCharacter();
    if (owner && owner->airborne) {
        if (spineNode)
            spineNode->setRotation(TurnedEuler(spineNode->getRotation(), {0.0f, -dipAngle, 0.0f}));
        // The view starts to turn once the dip passes 0.03, counted from there so that it does not
        // jump, while the spine follows the whole dip.
        if (dipAngle > 0.03f)
            q = AboutX(0.03f - dipAngle) * q;
        // Each call in the air adds one step while the dip is below 0.1, so from zero it ends near
        // 0.1015 after 29 calls.
        if (dipAngle < 0.1f)
            dipAngle += 0.0035f;
        return;
    }
    if (dipTimer < 1) {
        dipAngle = 0.0f;
        return;
    }
    float b;
    // The first 250 of the recovery swing from minus to plus the amplitude, passing zero at 875.
    // The remaining 750 swing back while dipAngle shrinks in proportion to the timer, so both
    // pieces meet at plus the amplitude and the motion dies out at zero.
    if (dipTimer >= 750) {
        b = -std::cos(static_cast<float>(1000 - dipTimer) * 0.012566372f) * dipAmplitude;
    } else {
        b = -std::cos(static_cast<float>(dipTimer) * 0.0013333333f * kFPArmsCameraPi) * dipAngle;
        dipAngle = static_cast<float>(dipTimer) * 0.0013333333f * dipAmplitude;
    }
    if (spineNode)
        spineNode->setRotation(TurnedEuler(spineNode->getRotation(), {0.0f, b, 0.0f}));
    q = AboutX(b) * q;
    dipTimer -= dt;
}

void FPArms::ResetViewEffects()
{
    StopCameraShake();
    StartLandingRecovery(false);
    // Cancels the recovery started just above, so the next update on the ground clears the dip.
    // The recoil sway is not cut off: it goes into its fade.
    dipTimer = 0;
    StopRecoilSway();
    swayAngle1 = 0.0f;
}

// ---- Sprint field of view.

void FPArms::UpdateSprintFov(std::int32_t dt)
{
    if (sprintFovTimer <= 0)
        return;
    sprintFovTimer = std::max(0, sprintFovTimer - dt);
    const float base = GetBaseFieldOfView();
    const float d = base - savedFov;
    float fov;
    // While active, the timer holds savedFov above 1000 and then moves to the base value: at 250
    // three quarters of the way are done. When ending, it counts from at most 100 back to
    // savedFov. The update that reaches zero still writes the exact end value.
    if (!sprintFovActive)
        fov = savedFov + static_cast<float>(sprintFovTimer) * 0.01f * d;
    else if (sprintFovTimer < 1000)
        fov = savedFov + d - static_cast<float>(sprintFovTimer) * 0.001f * d;
    else
        fov = savedFov;
    if (camera)
        camera->setFOV(fov);
}

void FPArms::BeginSprintFov()
{
    if (Gameplay::CurrentSynchronizer() || IsLevelOver() || ScopeRequested() || sprintFovActive)
        return;
    const std::int32_t t = sprintFovTimer;
    sprintFovActive = true;
    // A blend still running has the camera at a value in between, so savedFov is kept and not read
    // again from the camera.
    if (t > 0) {
        sprintFovTimer = t * 10;
    } else {
        savedFov = camera ? camera->getFOV() : GetFieldOfView();
        sprintFovTimer = 1000;
    }
    sprintFovTimer += 500;
}

void FPArms::EndSprintFov()
{
    if (!sprintFovActive || savedFov <= 0.0f)
        return;
    sprintFovActive = false;
    // At 1000 or more the view has not yet left savedFov and there is nothing to undo. A timer
    // that has run out, or is too small to survive the division by ten, gets the full 100 for the
    // way back.
    if (sprintFovTimer < 1000) {
        const std::int32_t t = static_cast<std::int32_t>(static_cast<float>(sprintFovTimer) * 0.1f);
        sprintFovTimer = t > 0 ? t : 100;
    } else {
        sprintFovTimer = 0;
    }
}

// ---- Kill slow motion.

void FPArms::OnKill(Character* victim, bool forced)
{
    if (!victim || Gameplay::CurrentSynchronizer() || IsLevelOver() || !victim->headBone || ScopeRequested() ||
        slowMotionTimer > 0)
        return;
    if (forced || victim->alwaysSlowMotionKill) {
        StartKillSlowMotion(victim);
        return;
    }
    killCount += 1;
    const std::int32_t now = m_world ? m_world->m_time : 0;
    // A gap of more than 5000 starts a new series with this kill as its first. A negative
    // lastKillTime means no kill has been counted yet.
    if (lastKillTime >= 0 && now - lastKillTime > 5000) {
        lastKillTime = now;
        killCount = 1;
        return;
    }
    lastKillTime = now;
    // Needs a second kill in the series and a victim at least 300 units away, compared as squares.
    if (killCount < 2 || victim->GetPosition().getDistanceFromSQ(m_position) < 90000.0f)
        return;
    // The chance grows from 0 % right after a reset to 100 % once the
    // cooldown has run out: a draw of 0 to 99 starts the slow motion when it
    // is below the chance, so a chance of 0 never does.
    std::int32_t chance = static_cast<std::int32_t>(100.0f - static_cast<float>(slowMotionCooldown) * 0.00125f);
    chance = std::clamp(chance, 0, 100);
    // The draw comes before the enabled check, so the random sequence advances equally with the
    // slow motion switched off.
    if (GameRandom::Next() % 100 >= chance)
        return;
    if (!killSlowMotionEnabled)
        return;
    if (Character* owner = GetCharacter()) {
        owner->StopSprint(false);
        owner->sprinting = 0;
        owner->sprintHeld = 0;
    }
    StartKillSlowMotion(victim);
}

void FPArms::StartKillSlowMotion(GameObject*)
{
    if (SoundManager* sounds = SoundManager::s_instance)
        sounds->PlaySoundEx(kSoundKillSlowMotion, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, 0, 0.0f, 0.0f,
                            nullptr, 0, nullptr);
    // FPArms::Update counts this down and calls StopKillSlowMotion at zero. While it runs, OnKill
    // returns early and the sprint field of view stands still.
    slowMotionTimer = 250;
    if (m_world)
        m_world->SetTargetTimeScale(0.2f);
}

void FPArms::StopKillSlowMotion()
{
    if (m_world)
        m_world->SetTargetTimeScale(1.0f);
    slowMotionTimer = 0;
}
