// The first-person arms' per-frame update: crouch and slide offsets,
// visibility, the view placement with sway and bob, the camera effects, look
// tracking, footsteps, and the placement of the owner behind the arms.
#include <algorithm>
#include <cmath>

#include "automat/SA_State.h"
#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/HUDControl.h"
#include "hud/HUDEngine.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "weapons/Weapon.h"
#include "world/World.h"

using zanith::core::quaternion;

namespace {

// Runs the arms' frame: moves the crouch and slide offsets, decides what is shown, places the arms
// against their owner, then applies the camera effects and the footsteps. Placement works both
// ways: FollowOwner puts the arms at the owner's eye, while PlaceOwner puts the owner behind arms
// that are attached, moved by a script or led by a cut-scene. Both use the view pitch and yaw, so
// these have to be current first. The angles left by PlaceView are turned into the root's rotation
// in PrepareRender, and the angles of the previous frame drive the lag of the view.
constexpr float kFPArmsViewPi = 3.14159265f;
constexpr float kFPArmsViewTwoPi = 6.2831853f;
constexpr float kFPArmsViewRadiansToDegrees = 57.29578f;
constexpr std::int32_t kOffsetFloor = -50;
constexpr std::int32_t kPendingEnterTurret = 23;
constexpr std::int32_t kClassNoLag = 7;
constexpr std::int32_t kFPArmsViewPerkSilentSteps = 36;
constexpr std::int32_t kStateFirstPersonMove = 14;
constexpr float kMoveJumpDistanceSq = 2.25e6f;
constexpr std::int32_t kFPArmsViewDefaultMoveMs = 500;

// One correction of a full turn into (-pi, pi].
float FPArmsViewWrap(float a)
{
    if (a > kFPArmsViewPi)
        return a - kFPArmsViewTwoPi;
    if (a <= -kFPArmsViewPi)
        return a + kFPArmsViewTwoPi;
    return a;
}

zanith::core::vector2df ControlCentre(const HUDControl* control)
{
    const HUDControl::Rect r = control->GetRect();
    return {(r.UpperLeftCorner.X + r.LowerRightCorner.X) * 0.5f, (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) * 0.5f};
}

} // namespace

// The eye swings with the pitch: level it is -23.9, and at the default pitch of about -6 degrees
// it is near -30.2. FollowOwner and PlaceOwner share this value, so the two placements agree on
// the distance.
float FPArms::EyeForward() const
{
    return 61.8f * std::sin(viewPitch) - 23.9f * std::cos(viewPitch);
}

void FPArms::Update(std::int32_t dt)
{
    // 1, 2, 3. The camera starts from its loaded rotation every frame so
    // that the effects never accumulate.
    RestoreCameraRotation();
    GameObject::Update(dt);
    // Cleared before the early return and set again by PlaceView, so without an owner, camera or
    // spine, or in a cut-scene, PrepareRender keeps the plain model transform.
    viewRotationSet = false;
    ownerFrameFlag = false;
    Character* owner = GetCharacter();
    // A model without its camera or spine cannot carry the view.
    if (!owner || !camera || !spineNode)
        return;
    const bool cut = IsCutsceneControlled();

    UpdateOffsets(dt);
    UpdateVisibility(cut);
    if (!cut)
        PlaceView(dt);
    else
        PlaceOwner();

    // 8.
    slowMotionCooldown = std::max(0, slowMotionCooldown - dt);

    // 9. The camera effects in their order.
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    CustomSceneManager::CameraPtr destination = scene ? scene->GetDestinationCamera() : nullptr;
    quaternion q = destination ? destination->getRotation() : cameraBaseRotation;
    // The dip multiplies on the left and the other two on the right, so q ends as dip, start
    // rotation, shake, sway. Shake and sway cannot trade places without changing the result. The
    // dip also turns the spine, and so has to follow PlaceView, which sets the spine's rotation.
    UpdateCameraShake(dt, q);
    UpdateLandingDip(dt, q);
    UpdateRecoilSway(dt, q);
    if (destination)
        destination->setRotation(q);

    // 10. Look tracking follows the signed turn without jumps at +-pi.
    if (lookTracking) {
        // Adds the wrapped difference between the new total and the old one. With a start yaw of
        // 3.0 and a turn across pi to -3.0, the raw difference of 6.0 becomes -0.283, the true
        // turn with its sign reversed.
        lookPitchTotal += FPArmsViewWrap((lookStartPitch - viewPitch) - lookPitchTotal);
        lookYawTotal += FPArmsViewWrap((lookStartYaw - m_rotation.Y) - lookYawTotal);
    }

    // 11.
    if (slowMotionTimer >= 1) {
        slowMotionTimer -= dt;
        if (slowMotionTimer <= 0)
            StopKillSlowMotion();
    } else if (sprintFovTimer > 0) {
        UpdateSprintFov(dt);
    }

    // 12.
    previousPitch = viewPitch;
    previousYaw = m_rotation.Y;

    UpdateFootsteps(dt);
}

void FPArms::UpdateOffsets(std::int32_t dt)
{
    const Character* owner = GetCharacter();
    // The offsets run from 0 down to -50 in whole units. With a dt of 16 a crouch moves 4 units,
    // reaching the floor in 13 updates, and a slide moves 1.
    if (owner->sliding) {
        slideOffset = std::max(kOffsetFloor, slideOffset - dt / 10);
    } else if (owner->IsCrouched() && !owner->IsSprinting(true)) {
        if (slideOffset == 0) {
            crouchOffset = std::max(kOffsetFloor, crouchOffset - dt / 4);
        } else {
            // The slide hands its offset over to the crouch.
            slideOffset = 0;
            crouchOffset = kOffsetFloor;
        }
    } else if (crouchOffset != 0) {
        crouchOffset = std::min(0, crouchOffset + dt / 4);
    } else if (slideOffset > 0) {
        slideOffset = 0;
    }
}

void FPArms::UpdateVisibility(bool cut)
{
    const Character* owner = GetCharacter();
    // The arms stay visible while the owner is still entering the turret. This return leaves
    // handsShown alone, so the hands' own state survives the time out of view.
    if ((owner->mountedOnTurret && owner->pendingAction != kPendingEnterTurret) || !IsFirstPersonViewActive()) {
        SetVisible(false);
        return;
    }
    auto visibleProp = [](const GameObject* prop) { return prop && (prop->m_flags & kFlagVisible); };
    // Bare hands are hidden unless something gives them a use: a weapon, a cut-scene, posture 4 or
    // a visible prop. The nodes are switched when the answer changes, and hiding takes the second
    // hands and the weapon along.
    const bool wanted = owner->availableWeaponCount > 0 || cut || owner->m_posture == 4 ||
                        visibleProp(owner->leftHandProp) || visibleProp(owner->rightHandProp);
    if (!handsShown && wanted) {
        handsShown = true;
        if (handsNode)
            handsNode->setVisible(true);
    } else if (handsShown && !wanted) {
        handsShown = false;
        if (handsNode)
            handsNode->setVisible(false);
        if (hands2Node)
            hands2Node->setVisible(false);
        if (Weapon* weapon = GetCurrentWeapon())
            weapon->SetVisible(false);
    }
    if (wanted) {
        SetVisible(true);
        if (hands2Node)
            hands2Node->setVisible(IsGunHoldOnScreen() || owner->inCutscene || AimRequested());
    }
    if (bodyNode)
        bodyNode->setVisible(m_stance != 0 || owner->inCutscene || owner->sliding);
}

void FPArms::PlaceView(std::int32_t dt)
{
    Character* owner = GetCharacter();
    const bool aiming = IsAiming();
    Weapon* weapon = GetCurrentWeapon();

    // 7.1, 7.2.
    if (m_attachNode) {
        m_rotation.Y = owner->GetRotation().Y;
        PlaceOwner();
    } else {
        FollowOwner();
    }
    m_rotation.X = viewPitch;
    m_rotation.Z = 0.0f;
    if (m_attachNode) {
        const zanith::core::CMatrix4& m = m_attachNode->getAbsoluteTransformation();
        // The third axis of the node's matrix gives its yaw and pitch, and subtracting them leaves
        // the view relative to the node. The pitch then moves to z with its sign turned: a view
        // pitch of 0.2 on a node pitched 0.05 gives x = 0 and z = -0.15.
        const float parentYaw = std::atan2(-m[10], -m[8]);
        const float parentPitch = std::atan2(-m[9], std::sqrt(m[10] * m[10] + m[8] * m[8]));
        m_rotation.X -= parentPitch;
        m_rotation.Y -= parentYaw;
        const float pitch = m_rotation.X;
        m_rotation.X = m_rotation.Z;
        m_rotation.Z = -pitch;
    }
    viewRotationSet = true;

    // 7.4. The reticle's lag behind its targetter sways the view.
    float yawSway = 0.0f;
    float pitchSway = 0.0f;
    if (!aiming) {
        Hud* hud = Gameplay::CurrentHud();
        HUDEngine* engine = hud ? hud->GetEngine() : nullptr;
        const HUDControl* reticle = engine ? engine->FindControl("Reticle") : nullptr;
        const HUDControl* targetter = engine ? engine->FindControl("ReticleTargetter") : nullptr;
        if (reticle && targetter) {
            // The distance between the two centres becomes a small angle: 100 across gives a yaw
            // sway of 0.03 radians.
            const zanith::core::vector2df offset = ControlCentre(targetter) - ControlCentre(reticle);
            yawSway = offset.X * 0.0003f;
            pitchSway = offset.Y * -0.0003f;
        }
    }
    // No weapon record field holds an aim-sway percent: full sway.
    const float k = 1.0f;
    yawSway *= k;
    pitchSway *= k;

    // 7.5, 7.6. Entering the scope freezes the lag the view had.
    float dYaw = m_rotation.Y - previousYaw;
    float dPitch = viewPitch - previousPitch;
    if (scopeState == 0 && ScopeRequested() && aiming)
        scopeState = 1;
    // State 1 means scoped, state 2 that the scope was let go while still aiming, and 0 neither.
    if (scopeState == 1) {
        if (aiming && !ScopeRequested()) {
            scopeState = 2;
            const bool sightCamera = weapon && weapon->GetAimCamera();
            // Chosen so that the lag does not jump: with an unchanged turn, subtracting this value
            // leaves the lag times -3.33, and the factor -0.3 below turns that back into the lag
            // already held.
            scopeLagPitch = sightCamera ? dPitch + swayLagPitch * 3.3333333f : 0.0f;
            scopeLagYaw = sightCamera ? dYaw + swayLagYaw * 3.3333333f : 0.0f;
        }
    } else if (scopeState == 2) {
        if (!aiming) {
            scopeState = 0;
        } else {
            dPitch -= scopeLagPitch;
            dYaw -= scopeLagYaw;
        }
    }
    // The yaw can jump by a full turn between two frames; without the wrap the view would swing
    // wildly for one frame.
    dYaw = FPArmsViewWrap(dYaw);

    // 7.8. The view lags behind the turn.
    const float f = std::min(static_cast<float>(dt) * 0.015f * k, 1.0f);
    swayLagPitch += (dPitch * -0.3f - swayLagPitch) * f;
    swayLagYaw += (dYaw * -0.3f - swayLagYaw) * f;
    if (!(weapon && weapon->m_descriptor.weaponClass == kClassNoLag && aiming)) {
        yawSway += swayLagYaw;
        pitchSway += swayLagPitch;
    }

    // 7.9. Crouch, then bob.
    vector3df o(static_cast<float>(crouchOffset) * -0.02f, static_cast<float>(crouchOffset) * -0.06f, 0.0f);
    if (!ScopeRequested()) {
        if (aiming)
            o.X = o.Y = 0.0f;
        if (owner->movementTime < 1 || aiming) {
            // After a stop the bob shrinks by about 5 percent per update at a dt of 16. Once it is
            // shorter than 0.1 it is set to zero, since shrinking alone would never get there.
            if (!aiming && owner->movementTime < 1 && bobOffset.getLengthSQ() > 0.01f) {
                bobFollow = vector3df();
                bobStep = vector3df();
                bobOffset *= std::max(0.0f, 1.0f - static_cast<float>(dt) * 0.003f);
            } else {
                bobOffset = vector3df();
            }
        } else {
            // The owner's position is the target the bob follows.
            const float step = static_cast<float>(dt) * 0.008f;
            const vector3df diff = owner->GetPosition() - bobFollow;
            const vector3df clamped(std::clamp(diff.X, -step, step), std::clamp(diff.Y, -step, step),
                                    std::clamp(diff.Z, -step, step));
            const float length = 3.0f * clamped.getLength();
            float h;
            // The fallback gives the headings for movement purely along x: a quarter turn for
            // negative x, three quarters otherwise.
            if (diff.Z != 0.0f)
                h = std::atan2(-diff.X, diff.Z);
            else
                h = diff.X < 0.0f ? kFPArmsViewPi * 0.5f : kFPArmsViewPi * 1.5f;
            bobStep = vector3df(0.0f, -std::sin(h) * length, std::cos(h) * length);
            bobOffset.Y += bobStep.Y;
            bobOffset.Z += bobStep.Z;
            // The steps add up from frame to frame, so the sum is held within 3 units on each
            // axis.
            bobOffset.X = std::clamp(bobOffset.X, -3.0f, 3.0f);
            bobOffset.Y = std::clamp(bobOffset.Y, -3.0f, 3.0f);
            bobOffset.Z = std::clamp(bobOffset.Z, -3.0f, 3.0f);
            bobFollow += clamped;
        }
        o.X += bobOffset.X;
        o.Y += bobOffset.Y;
        o.Z = bobOffset.Z;
    } else {
        // The model's blend-in countdown (remaining r of d ms); none running
        // reads as finished.
        const SceneObject* model = m_sceneObject;
        const float r = model ? static_cast<float>(std::max(model->m_transitionTime, 0)) : 0.0f;
        const float d = model ? static_cast<float>(std::max(model->m_transitionDuration, 0)) : 0.0f;
        const Hud* hud = Gameplay::CurrentHud();
        const bool previous = hud && hud->WasScopeRequested();
        if (d <= 0.0f) {
            if ((!previous && !aiming) || (previous && aiming))
                o = vector3df();
        } else {
            // With the scope requested, the crouch shift follows the model's blend. While aiming
            // it fades out: with 50 of 200 left, a quarter remains. When not aiming it grows back
            // in as the blend finishes.
            const float scale = aiming ? r / d : 1.0f - r / d;
            o.X *= scale;
            o.Y *= scale;
        }
        o.Z = 0.0f;
    }

    // 7.10.
    spineNode->setPosition(spineBasePosition + o);
    spineNode->setRotation(quaternion(spineNode->getRotation() * vector3df(-yawSway, -pitchSway, 0.0f)));
}

void FPArms::UpdateFootsteps(std::int32_t dt)
{
    Character* owner = GetCharacter();
    if (!owner || !owner->IsPlayer())
        return;
    const float dist = owner->GetPosition().getDistanceFrom(lastStepPosition);
    const bool stepping = !owner->inCutscene && owner->GetFrameMove().getLength() > 0.1f && !owner->airborne;
    std::int32_t interval = Word(kStepInterval);
    const Character* main = m_world && m_world->m_mainCharacter ? m_world->m_mainCharacter->AsCharacter() : nullptr;
    if (main && (main->m_posture == 6 || main->m_posture == 7))
        interval *= 2;
    std::int32_t volume;
    // A step is due after enough distance or enough time since the last one. Running is tested
    // before sprinting, and the sprint values apply when the run test fails.
    if (stepping && owner->ShouldRun() &&
        (dist > static_cast<float>(Word(kRunStepDistance)) || timeSinceStep > interval)) {
        volume = Word(kRunStepVolume);
    } else if (stepping && owner->IsSprinting(true) &&
               (dist > static_cast<float>(Word(kSprintStepDistance)) || timeSinceStep > interval)) {
        volume = Word(kSprintStepVolume);
    } else {
        // Time also passes while the owner stands still, so after a long stop the first movement
        // sounds a step at once.
        timeSinceStep += dt;
        return;
    }
    // A silent step leaves the distance and time untouched, so it stays due and sounds as soon as
    // neither condition holds. Without a record the volume reads 0 and ends here.
    if (static_cast<float>(volume) * 0.01f <= 0.0f || owner->perks.HasPerk(kFPArmsViewPerkSilentSteps))
        return;
    PlayFootstep(volume);
    lastStepPosition = owner->GetPosition();
    timeSinceStep = 0;
}

void FPArms::PlayFootstep(std::int32_t volume)
{
    if (!m_world || m_world->m_footstepSoundsOff)
        return;
    // Every step sounds the world's footstep: no option chooses one by the
    // surface under the arms.
    if (SoundManager* sounds = SoundManager::s_instance)
        sounds->PlaySoundEx(m_world->m_defaultFootstepSound, nullptr, false, static_cast<float>(volume) * 0.01f,
                            1.0f, 0, false, nullptr, 0, 0.0f, 0.0f, nullptr, 0, nullptr);
}

// ---- Placement of the arms at the owner's eye and of the owner behind them.

void FPArms::FollowOwner()
{
    Character* owner = GetCharacter();
    if (!owner)
        return;
    m_position = owner->GetPosition();
    if (!owner->m_attachNode && (owner->m_flags & kFlagKeepOnGround)) {
        // The ground snap starts from the owner's navigation node, so it has to be copied first.
        // Just the height found by the snap is given back to the owner below.
        m_navNode = owner->m_navNode;
        SnapToGround(false);
    }
    if (!owner->inCutscene) {
        const float f = EyeForward();
        const float y = owner->GetRotation().Y;
        vector3df moved = owner->GetPosition();
        moved.Y = m_position.Y;
        owner->m_position = moved;
        // Shifts the arms from the body to the eye, turned by the yaw: at yaw 0 it is 5 units down
        // x and EyeForward along z. The owner has been written by now and is not shifted along.
        m_position.X = moved.X - 5.0f * std::cos(y) - f * std::sin(y);
        m_position.Z = moved.Z - 5.0f * std::sin(y) + f * std::cos(y);
    }
    // Comes after the owner's height is written, so a crouch lowers the arms and not the owner.
    m_position.Y += static_cast<float>(crouchOffset + slideOffset);
    m_rotation.Y = owner->GetRotation().Y;
}

void FPArms::PlaceOwner()
{
    Character* owner = GetCharacter();
    if (!owner)
        return;
    // The arms' position is moved for a moment to refresh their navigation node at the shifted
    // spot, and is put back at the end, so the call moves the owner and not the arms.
    const vector3df saved = m_position;
    const float f = EyeForward();
    const float y = m_rotation.Y;
    if (m_stance != 0) {
        m_position.X += -5.0f * std::cos(y) - f * std::sin(y);
        m_position.Z += -5.0f * std::sin(y) + f * std::cos(y);
        RefreshNavNode(false);
    }
    owner->PlaceBehindArms(vector3df(4.7f * std::cos(y) - f * std::sin(y), 0.0f, 4.7f * std::sin(y) + f * std::cos(y)));
    m_position = saved;
}

void FPArms::StartMoveTo(GameObject* object, std::int32_t duration, bool turn)
{
    if (!object)
        return;
    // The limit is 1500 units, compared as a square. Within it the base class glides, and a
    // duration of zero or less becomes 500.
    if (object->GetPosition().getDistanceFromSQ(m_position) <= kMoveJumpDistanceSq) {
        GameObject::StartMoveTo(object, duration > 0 ? duration : kFPArmsViewDefaultMoveMs, turn);
        return;
    }
    // Too far for a glide: the arms jump there, the view takes the target's
    // pitch along its yaw, and the owner follows.
    const vector3df t = object->GetRotation();
    SetPosition(object->GetPosition());
    SetRotation(t);
    RefreshNavNode(false);
    UpdateRoom(0);
    // Takes the part of the target's tilt that lies along its yaw: at yaw 0 this is its x
    // rotation, at a quarter turn its negated z rotation. It has to precede PlaceOwner, which
    // reads viewPitch through EyeForward.
    viewPitch = std::cos(t.Y) * t.X - std::sin(t.Y) * t.Z;
    PlaceOwner();
    if (m_world && m_world->m_sceneManager)
        m_world->m_sceneManager->SetCurrentRoom(nullptr);
    m_moveRotates = turn ? 1 : 0;
}

void FPArms::UpdateInterpolatedMove(std::int32_t dt)
{
    // Read before the base call, so that the owner is still brought along in an update where the
    // base class ends the move.
    const bool moving = m_moveElapsed >= 0;
    GameObject::UpdateInterpolatedMove(dt);
    if (moving)
        PlaceOwner();
}

void FPArms::PrepareRender()
{
    GameObject::PrepareRender();
    zanith::scene::ISceneNode* root = m_sceneObject ? m_sceneObject->GetRootNode() : nullptr;
    if (!viewRotationSet || !root)
        return;
    quaternion roll;
    quaternion pitch;
    quaternion yaw;
    roll.fromAngleAxis(-m_rotation.Z, vector3df(0.0f, 0.0f, 1.0f));
    pitch.fromAngleAxis(-m_rotation.X, vector3df(1.0f, 0.0f, 0.0f));
    yaw.fromAngleAxis(-m_rotation.Y, vector3df(0.0f, 1.0f, 0.0f));
    // Replaces the rotation the base class left on the root, so it must come after the base call.
    root->setRotation(yaw * pitch * roll);
}

// ---- Walk blend and look tracking.

void FPArms::UpdateState(StateAutomat::State* state, std::int32_t dt)
{
    if (state && state->m_record && state->m_record->type == kStateFirstPersonMove) {
        // The arms lean against the look turn and into the sideways move.
        const Hud* hud = Gameplay::CurrentHud();
        const float s = hud ? std::clamp(-hud->previousLookX, -1.0f, 1.0f) : 0.0f;
        const float t = hud ? std::clamp(-hud->GetMoveInput().X, -1.0f, 1.0f) : 0.0f;
        // Moves the blend towards the sum of s and t, which lies between -2 and 2. At a dt of 16
        // it closes 6.4 percent of the gap: from 0 towards 1 the first update gives 0.064. Without
        // a HUD it returns towards 0.
        walkBlend -= ((walkBlend - s) - t) * static_cast<float>(dt) * 0.004f;
    }
    GameObject::UpdateState(state, dt);
}

// Switching off clears the totals just as switching on does, so a caller has to read them before
// it stops the tracking.
void FPArms::StartLookTracking(bool on)
{
    lookTracking = on;
    lookPitchTotal = lookYawTotal = 0.0f;
    lookStartPitch = viewPitch;
    lookStartYaw = m_rotation.Y;
}

std::int32_t FPArms::GetLookYawTotal() const
{
    // Whole degrees, cut towards zero: 0.783 radians gives 44. The total is positive when the yaw
    // has fallen since tracking began.
    return static_cast<std::int32_t>(lookYawTotal * kFPArmsViewRadiansToDegrees);
}

std::int32_t FPArms::GetLookPitchTotal() const
{
    return static_cast<std::int32_t>(lookPitchTotal * kFPArmsViewRadiansToDegrees);
}
