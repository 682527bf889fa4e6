// The vehicle kind: construction, loading, reset, script actions, the
// driving model (steering and speed) and its move orders.

#include "characters/Vehicle.h"

#include <algorithm>
#include <cmath>

#include "automat/SA_State.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "objects/DirectionalBlendState.h"
#include "objects/GameObjectManager.h"
#include "records/StructsGameObjectState.h"
#include "shell/Application.h"
#include "sound/SoundManager.h"
#include "tymp_engine.h"
#include "world/World.h"

namespace {

constexpr float kVehiclePi = 3.14159265358979f;
constexpr float kVehicleDegreesToRadians = kVehiclePi / 180.0f;
// The steering at which the turning brake starts: a fifth of the maximum.
constexpr float kTurningShare = 0.2f;
// The climb toward the target's height needs some horizontal way to go.
constexpr float kClimbMinimumDistance = 0.01f;
constexpr std::uint32_t kDebugLineGreen = 0xFF00FF00u;

float VehicleHorizontalDistance(const zanith::core::vector3df& a, const zanith::core::vector3df& b)
{
    const float dx = a.X - b.X;
    const float dz = a.Z - b.Z;
    return std::sqrt(dx * dx + dz * dz);
}

// The yaw that faces from a point toward another (atan2 of the offset less a
// quarter turn: yaw 0 looks along +z).
float YawToward(const zanith::core::vector3df& from, const zanith::core::vector3df& to)
{
    // A target along +z gives 0 and one along +x gives minus a quarter turn. The result is not
    // brought into a half turn either way, so compare it through Application::GetAngleDelta, as
    // the code below does.
    return std::atan2(to.Z - from.Z, to.X - from.X) - kVehiclePi / 2.0f;
}

} // namespace

Vehicle::Vehicle(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : Character(type, record, owner, world)
{
}

Vehicle::~Vehicle() = default;

GameObject* Vehicle::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new Vehicle(type, record, owner, world);
}

void Vehicle::RegisterKind()
{
    GameObjectManager::RegisterKind(kTypeVehicle, &Vehicle::Create);
}

const Structs::Vehicle* Vehicle::GetVehicleRecord() const
{
    // The cast gives null for a null record or one of another kind, which Word answers with its
    // defaults.
    return dynamic_cast<const Structs::Vehicle*>(m_record);
}

std::int32_t Vehicle::Word(std::int32_t index) const
{
    const Structs::Vehicle* record = GetVehicleRecord();
    // The two sound ids default to -1, which Load takes as no sound; 0 would be loaded as an id.
    // Every other word defaults to 0.
    if (!record || index < 0 || index >= Structs::Vehicle::kValueCount)
        return index == kEngineSoundId || index == kEngineLoadSoundId ? -1 : 0;
    return record->values[index];
}

// ---- Lifecycle.

void Vehicle::Load(DataStream* stream)
{
    Character::Load(stream);
    pitchSpring.Configure(Word(kPitchMaxDegrees), Word(kPitchStiffness), Word(kPitchDampingMoving),
                          Word(kPitchDampingStopped));
    rollSpring.Configure(Word(kRollMaxDegrees), Word(kRollStiffness), Word(kRollDampingMoving),
                         Word(kRollDampingStopped));
    // The swing has a single damping word, so it fills both the moving and the stopped place.
    swingSpring.Configure(Word(kSwingMaxDegrees), Word(kSwingStiffness), Word(kSwingDamping), Word(kSwingDamping));
    SoundManager* sounds = SoundManager::s_instance;
    // Pairs each engine sound word with the emitter that plays it. A word of -1 leaves its emitter
    // alone, and without a sound manager the emitters are still reset.
    for (const auto& [index, emitter] : {std::pair{kEngineSoundId, &engineSound}, {kEngineLoadSoundId, &engineLoadSound}}) {
        if (Word(index) == -1)
            continue;
        if (sounds)
            sounds->LoadSound(Word(index), true);
        *emitter = tymp::EmitterHandle();
    }
    if (sounds)
        sounds->LoadSound(kSoundSkid, true);
    skidSound = tymp::EmitterHandle();
}

void Vehicle::FindBones()
{
    Character::FindBones();
    // Without pitch and roll limits bodyNode is not looked up here, and Reset rests the springs
    // only when bodyNode is set.
    if (Word(kPitchMaxDegrees) != 0 || Word(kRollMaxDegrees) != 0)
        bodyNode = FindSceneNode("DummyBody");
    frontWheelNodeA = FindSceneNode("Dummy_Wheel_FP");
    frontWheelNodeB = FindSceneNode("Dummy_Wheel_FD");
}

void Vehicle::Deactivate(std::int32_t mode)
{
    StopEngineSound();
    Character::Deactivate(mode);
}

void Vehicle::Reset()
{
    previousSpeed = 0.0f;
    engineSoundEnabled = 1;
    previousBodyYaw = bodyYaw;
    fireInterval = -1;
    fireTimer = 0;
    // Clearing wrecked and reversing hands the throttle back to the linked object test in
    // UpdateSteering.
    turning = wrecked = reversing = 0;
    smokeTimer = 0;
    floorProbe = RayCastResult();
    throttle = steerAngle = speed = measuredSpeed = 0.0f;
    if (bodyNode) {
        pitchSpring.Rest();
        rollSpring.Rest();
        swingSpring.Rest();
    }
    Character::Reset();
}

void Vehicle::ExecuteScriptAction(std::int32_t action, std::int32_t argument)
{
    // Actions handled here return at once; the others fall through to Character.
    switch (action) {
    case kActionEngineOn: engineSoundEnabled = 1; return;
    case kActionEngineOff: StopEngineSound(); return;
    case kActionWeaponSoundOff: StopWeaponSound(); return;
    case kActionTimedFire:
        fireInterval = kTimedFireInterval;
        fireTimer = 0;
        return;
    // With speedFactor 1, a speed word of 80 and argument 50, the speed becomes 0.4, half of the
    // 0.8 that GetSpeedLimit returns. An argument above 100 is not clamped here.
    case kActionSetSpeed:
        // The argument is a percentage of the speed limit.
        speed = speedFactor * 0.0001f * static_cast<float>(Word(kMaxSpeedPercent)) * static_cast<float>(argument);
        return;
    default: break;
    }
    Character::ExecuteScriptAction(action, argument);
}

void Vehicle::Wreck()
{
    // The speed is left as it is: UpdateSteering sees wrecked and applies the wrecked throttle
    // while the vehicle still rolls forward.
    engineSoundEnabled = 0;
    wrecked = 1;
    smokeTimer = 0;
}

// ---- Driving.

float Vehicle::GetSpeedLimit() const
{
    // The sign of speedFactor carries over, so driving backward gives a negative limit, which
    // UpdateSpeed uses as its lower bound.
    return speedFactor * 0.01f * static_cast<float>(Word(kMaxSpeedPercent));
}

float Vehicle::GetMaxSteer() const
{
    return static_cast<float>(Word(kMaxSteerDegrees)) * kVehicleDegreesToRadians;
}

void Vehicle::UpdateSteering(std::int32_t dt)
{
    if (!wrecked) {
        // In reverse the throttle is itself an acceleration, not a share from 0 to 1: a word of
        // 200 gives -2, which UpdateSpeed applies without a further rate.
        if (reversing)
            throttle = -0.01f * static_cast<float>(Word(kReverseAcceleration));
        else
            throttle = GetLinkedObject() ? 1.0f : 0.0f;
    } else if (speed > 0.0f) {
        throttle = kWreckedThrottle;
    }

    // Toward the move order's yaw, back to the centre at one rate and away
    // from it at another, never past the wanted angle.
    const float wanted = Application::GetAngleDelta(m_rotation.Y, moveOrderRotation.Y);
    // Turns degrees per second into radians for dt milliseconds: a rate of 90 over 100 ms moves
    // the steering by 9 degrees.
    const float perRate = kVehicleDegreesToRadians * static_cast<float>(dt) * 0.001f;
    if (wanted < steerAngle) {
        // The wanted angle lies below the current one, so a positive steerAngle is heading for the
        // centre and takes the return rate. The branch below mirrors this.
        const float rate = static_cast<float>(Word(steerAngle > 0.0f ? kSteerReturnRate : kSteerRate));
        steerAngle = std::max(steerAngle - rate * perRate, wanted);
    } else if (wanted > steerAngle) {
        const float rate = static_cast<float>(Word(steerAngle < 0.0f ? kSteerReturnRate : kSteerRate));
        steerAngle = std::min(steerAngle + rate * perRate, wanted);
    }

    const float m = GetMaxSteer();
    // The flag is set here because UpdateSpeed reads it in the same update. With a maximum of 30
    // degrees, turning starts beyond 6.
    turning = !reversing && Word(kTurningSpeedPercent) > 0 && speedFactor > 0.0f && m > 0.0f &&
              std::fabs(steerAngle) > kTurningShare * m;
    // The absolute value keeps the lower bound below the upper one even for a negative word.
    const float bound = std::fabs(m);
    steerAngle = std::min(std::max(steerAngle, -bound), bound);
}

void Vehicle::UpdateSpeed(std::int32_t dt)
{
    const float limit = GetSpeedLimit();
    float a = 0.0f;
    float low = 0.0f;
    float high = limit;
    // With limit 0.8, speed 1.0, throttle 1 and a braking word of 100, 100 ms bring the speed to
    // 0.9. The bounds set here stop it from dropping below the limit in one long step.
    if (limit > 0.0f && speed > limit) {
        // Over the limit: brake down to it.
        a = throttle * -0.01f * static_cast<float>(Word(kBrakingRate));
        low = limit;
        high = speed;
    } else if (turning && GetMaxSteer() > 0.0f) {
        // Braking grows with the steering: half of the maximum angle brakes at half the rate. The
        // lower bound keeps the brake from going under the turning speed.
        a = -throttle * static_cast<float>(Word(kBrakingRate)) * 0.01f * std::fabs(steerAngle) / GetMaxSteer();
        low = speedFactor * 0.01f * static_cast<float>(Word(kTurningSpeedPercent));
    } else if (reversing) {
        // With low still 0, the final clamp stops the speed at exactly 0, the value
        // UpdateMoveOrder waits for.
        a = throttle;
    } else {
        a = throttle * 0.01f * static_cast<float>(Word(kAccelerationRate));
    }
    // The sign factor makes a positive throttle push toward the negative limit when speedFactor is
    // negative.
    float s = speed + a * static_cast<float>(dt) * 0.001f * (speedFactor >= 0.0f ? 1.0f : -1.0f);
    if (speedFactor < 0.0f) {
        // Driving backward: the speed is 0 or below, down to the limit.
        s = std::max(std::min(s, 0.0f), limit);
    } else {
        // The upper bound is applied last, so it wins if the turning speed lies above the limit.
        s = std::min(std::max(s, low), high);
    }
    speed = s;
    // The turn scales with the new speed, so a standing vehicle does not rotate: steering 0.1 at
    // speed 0.5 for 100 ms turns 0.02 radians. A negative speed turns it the other way.
    m_rotation.Y += steerAngle * 4.0f * static_cast<float>(dt) * 0.001f * speed;
}

bool Vehicle::UpdateMoveOrder(bool)
{
    // Once reversing has begun, the order stays open until the speed is exactly 0. The clamp in
    // UpdateSpeed produces that value, so the exact comparison works.
    if (reversing) {
        if (speed != 0.0f)
            return false;
        reversing = 0;
        return true;
    }
    const std::int32_t arrival = Word(kArrivalDistance);
    const std::int32_t reverseCheck = Word(kReverseCheckDistance);
    // A distance word below 1 switches this test off, as it does for the reverse check below.
    const bool arrived = arrival >= 1 && IsWithinHorizontalDistance(moveTarget, static_cast<float>(arrival));
    if (!arrived) {
        if (reverseCheck < 1 || !IsWithinHorizontalDistance(moveTarget, static_cast<float>(reverseCheck)))
            return false;
        // A vehicle driving backward travels opposite to its yaw, so half a turn is added before
        // asking whether the target lies within a quarter turn of the heading.
        const float heading = m_rotation.Y + (speedFactor < 0.0f ? kVehiclePi : 0.0f);
        if (std::fabs(Application::GetAngleDelta(heading, YawToward(m_position, moveTarget))) < kVehiclePi / 2.0f)
            return false; // the target is ahead
    }
    // Reached, or behind within reach: a vehicle that cannot reverse is done.
    if (-0.01f * static_cast<float>(Word(kReverseAcceleration)) >= 0.0f)
        return true;
    GameObject* linked = GetLinkedObject();
    // Earlier path entries finish at once, without slowing to a stop. With no valid path entry the
    // check is skipped and reversing starts.
    if (m_targets && m_targetCount > 0 && m_targetIndex >= 0 && m_targetIndex < m_targetCount) {
        // Along a path only its last entry, when it is the linked object,
        // is backed away from.
        if (m_targetIndex != m_targetCount - 1 || m_targets[m_targetIndex] != linked)
            return true;
    }
    reverseFromObject = linked;
    reversing = 1;
    // The order is not finished yet; later calls take the reversing branch at the top.
    return false;
}

void Vehicle::UpdateState(StateAutomat::State* state, std::int32_t dt)
{
    // Saved before anything moves the vehicle, since the climb and the measured speed both compare
    // against it.
    const vector3df previous = m_position;
    const bool drivingState = state && state->m_record && state->m_record->type == kStateDriving;
    if (drivingState) {
        driving = 1;
        RefreshMoveOrder();
        // The order matters: UpdateSteering reads this yaw, and UpdateSpeed then reads the
        // throttle, steering angle and turning flag that UpdateSteering sets.
        moveOrderRotation.Y = YawToward(m_position, moveTarget);
        UpdateSteering(dt);
        UpdateSpeed(dt);
        // The swing spring's angle is taken off the steering to give the blend direction; driving
        // backward uses 0, straight ahead.
        const float angle = speedFactor < 0.0f ? 0.0f : steerAngle - swingSpring.Angle();
        auto* directional = dynamic_cast<DirectionalBlendState*>(state);
        if (SceneObject* model = m_sceneObject; directional && model) {
            // Angle 0 gives (0, 0, 1), in line with yaw 0 looking along +z.
            const float move[3] = {std::sin(angle), 0.0f, std::cos(angle)};
            float rate = 1.0f;
            float weightA = 1.0f;
            float weightB = 0.0f;
            const std::int32_t clip = directional->ChooseDirection(move, false, &rate, &weightA, &weightB);
            if (clip >= 0) {
                // The animation is set only when the clip changes, so a running clip is not set
                // anew in each update, while its weights are refreshed every time.
                if (clip != model->GetCurrentAnimation()) {
                    const Structs::GameObjectState* record = directional->GetRecord();
                    SetAnimation(clip, false, record ? record->blendTime : 0);
                    model->SetLoop(true);
                }
                model->SetBlendWeights(clip, weightA, weightB);
            }
        }
        m_animSpeed = speed;
        CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
        if (Application::s_debugDrawing && scene)
            scene->AddDebugLine(m_position, moveTarget, kDebugLineGreen);
    } else {
        driving = 0;
        // Speed and throttle keep their values until the state's animation has finished.
        if (state && IsStateAnimationFinished(state)) {
            speed = 0.0f;
            throttle = 0.0f;
        }
    }

    // Has to come before the code below, which measures how far the position has changed since the
    // start of the update.
    GameObject::UpdateState(state, dt);

    // Off the floor the vehicle climbs or descends toward the target's
    // height in step with its progress.
    if (!(m_flags & kFlagKeepOnGround) && drivingState) {
        // Measured from the old position: with 10 units to go, a target 5 higher and 2 units
        // covered, the vehicle rises by 2 / 10 * 5 = 1. The minimum distance avoids dividing by
        // nearly zero.
        const float remaining = VehicleHorizontalDistance(previous, moveTarget);
        if (remaining > kClimbMinimumDistance)
            m_position.Y += VehicleHorizontalDistance(previous, m_position) / remaining * (moveTarget.Y - previous.Y);
    }
    // No time passed: nothing was measured.
    measuredSpeed = dt > 0 ? (m_position - previous).getLength() / static_cast<float>(dt) : 0.0f;
}
