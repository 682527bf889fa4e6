// The vehicle's frame: the character's update, the timed weapon, the body
// springs, the terrain tilt, wreck smoke, the sounds and the swing of the
// written transform about the front axle.

#include "characters/Vehicle.h"

#include <algorithm>
#include <cmath>

#include "ai/NavMeshPathFindingNode.h"
#include "level/SceneObject.h"
#include "random/GameRandom.h"
#include "shell/Application.h"
#include "sound/SoundManager.h"
#include "tymp_engine.h"
#include "world/World.h"
#include "zanith/scene/ISceneNode.h"

namespace {

// The floor probe between the front wheels starts this far above the
// navigation node's floor.
constexpr float kProbeRise = 200.0f;
// Where wreck smoke may rise: a random point of the vehicle's box (units).
constexpr std::int32_t kSmokeSpread[3] = {25, 150, 500};
constexpr float kUnitsToMetres = 0.01f;

// A spring target from a rate: at most 1 and at least -1, and -1 for a
// result that is no number (no time passed).
float SpringTarget(float value)
{
    // Comparisons with a NaN are false, so it would pass through min and max unchanged and has to
    // be caught first. An infinite rate needs no test, as the clamp turns it into 1 or -1.
    if (std::isnan(value))
        return -1.0f;
    return std::min(std::max(value, -1.0f), 1.0f);
}

} // namespace

// The springs and the tilt work on the position, yaw and speed that the character's update leaves
// behind. The health check comes before UpdateSounds, so a vehicle that has just lost its health
// cannot start its engine sound again in the same frame.
void Vehicle::Update(std::int32_t dt)
{
    Character::Update(dt);
    m_rotation.Y = Application::GetAngleDelta(0.0f, m_rotation.Y);

    UpdateTimedWeapon(dt);

    // A new linked object ends the reverse.
    if (GameObject* linked = GetLinkedObject(); linked && linked != reverseFromObject)
        reversing = 0;

    if (bodyNode)
        UpdateBodySprings(dt);
    UpdateTerrainTilt();
    UpdateWreckSmoke(dt);

    if (health <= 0.0f && engineSoundEnabled)
        StopEngineSound();
    UpdateSounds(dt);
}

void Vehicle::UpdateTimedWeapon(std::int32_t dt)
{
    // The interval is -1 until something sets it, so the weapon is off by default.
    if (fireInterval <= 0)
        return;
    fireTimer += dt;
    // The time has to exceed the interval, and the excess is dropped. With an interval of 100 and
    // frames of 20 ms the shot falls on the sixth frame, at 120 ms.
    if (fireTimer <= fireInterval)
        return;
    fireTimer = 0;
    ChooseTarget(0);
    // Without a target the vehicle is aware of, the weapon falls silent and no shot is fired. The
    // timer is already back at 0, so this check too runs once per interval.
    if (!target || !IsAwareOf(target)) {
        StopWeaponSound();
        EndSpecialActions();
        return;
    }
    StartWeaponSwitch(currentWeaponIndex);
    FireWeapon(-1, false);
}

void Vehicle::UpdateBodySprings(std::int32_t dt)
{
    // A hit knocks the body away from the attacker.
    if (HasPendingReaction() && lastAttacker) {
        // The offset from the attacker is turned by the negative body yaw into the body's own
        // axes, where z feeds the pitch and x the roll. Dividing by the length leaves only the
        // direction, so the record's words alone set the strength. With body yaw 0, dx = 0 and dz
        // = 300, the pitch impulse is minus its word and the roll gets nothing.
        const float dx = m_position.X - lastAttacker->m_position.X;
        const float dz = m_position.Z - lastAttacker->m_position.Z;
        const float c = std::cos(-bodyYaw);
        const float s = std::sin(-bodyYaw);
        const float x = dx * c - dz * s;
        const float z = dx * s + dz * c;
        const float length = std::sqrt(x * x + z * z);
        // An attacker at the same place gives no direction, so there is no knock, but the reaction
        // is still cleared below.
        if (length > 0.0f) {
            pitchSpring.AddImpulse(-z / length * static_cast<float>(Word(kKnockPitchImpulse)));
            rollSpring.AddImpulse(x / length * static_cast<float>(Word(kKnockRollImpulse)));
        }
        // Clearing the reaction keeps one hit from knocking the body again in the next frame.
        ClearReaction();
    }

    const float t = static_cast<float>(dt) * 0.001f;
    // Rates are per second. A dt of 0 makes them NaN or infinite, which SpringTarget turns into a
    // value within the bounds.
    const float yawRate = (bodyYaw - previousBodyYaw) / t;
    previousBodyYaw = bodyYaw;
    // The cosine keeps the share of the speed change that lies along the body. When the heading
    // and the body yaw are half a turn apart it is -1 and the pitch target changes sign.
    const float acceleration = (speed - previousSpeed) / t * std::cos(m_rotation.Y - bodyYaw);
    previousSpeed = speed;

    // Targets saturate early: a speed gain of 0.1 in 50 ms is a rate of 2 and is held at 1.
    pitchSpring.target = SpringTarget(acceleration);
    rollSpring.target = SpringTarget(yawRate);
    // Squaring the yaw rate drops the direction of the turn, so the sign of this target follows
    // the speed.
    swingSpring.target = SpringTarget(yawRate * yawRate * speed);
    // A reverse counts as stopped and so uses the stopped dampings, even while the speed is not 0.
    const bool stopped = reversing || speed == 0.0f;
    pitchSpring.Step(dt, stopped);
    rollSpring.Step(dt, stopped);
    swingSpring.Step(dt, stopped);

    // Only roll and pitch go to the body node. The swing angle is left for PrepareRender, which
    // turns the whole model with it.
    zanith::core::quaternion rotation = zanith::core::quaternion(0.0f, 0.0f, -rollSpring.Angle()) *
                                        zanith::core::quaternion(-pitchSpring.Angle(), 0.0f, 0.0f);
    rotation.normalize();
    bodyNode->setRotation(rotation);
}

// Compares the floor under the front wheels with the floor under the vehicle's position and tilts
// the vehicle by the slope between them. Each early return leaves the tilt as it was.
void Vehicle::UpdateTerrainTilt()
{
    if (!(m_flags & kFlagKeepOnGround) || !m_navNode || !frontWheelNodeA || !frontWheelNodeB)
        return;
    // The wheels' midpoint from the model's root (whose absolute place is
    // already the vehicle's), then moved to the vehicle's position.
    const vector3df rootPlace =
        m_sceneObject && m_sceneObject->GetRootNode() ? m_sceneObject->GetRootNode()->getAbsolutePosition() : vector3df();
    const vector3df middle =
        (frontWheelNodeA->getAbsolutePosition() + frontWheelNodeB->getAbsolutePosition()) * 0.5f - rootPlace +
        m_position;
    const vector3df from(middle.X, m_navNode->GetPosition().Y + kProbeRise, middle.Z);
    floorProbe = ProbeFloor(from, m_navNode);
    if (floorProbe.distance <= 0.0f)
        return;
    vector3df below;
    // The floor below the vehicle comes from a ray straight down on the navigation node. If the
    // ray misses or gives no finite height, the node's own height stands in.
    const float floor = m_navNode->IntersectRay(m_position, vector3df(0.0f, -1.0f, 0.0f), below) &&
                                std::isfinite(below.Y)
                            ? below.Y
                            : m_navNode->GetPosition().Y;
    const float dx = floorProbe.hitPoint[0] - m_position.X;
    const float dz = floorProbe.hitPoint[2] - m_position.Z;
    // The run is a length and not negative, so the pitch stays within a quarter turn either way. A
    // floor 50 higher at 200 ahead gives atan2(50, 200), about 0.245 radians or 14 degrees.
    const float pitch = std::atan2(floorProbe.hitPoint[1] - floor, std::sqrt(dx * dx + dz * dz));
    // The pitch is shared between the two axes by the yaw: at yaw 0 all of it is on X, at a
    // quarter turn all of it is on Z.
    m_rotation.X = std::cos(m_rotation.Y) * pitch;
    m_rotation.Z = std::sin(m_rotation.Y) * pitch;
}

void Vehicle::UpdateWreckSmoke(std::int32_t dt)
{
    if (!wrecked)
        return;
    // The timer starts at 0, so the first smoke comes in the first wrecked frame. If no free
    // object is found the timer stays below 1 and the next frame tries again.
    if (smokeTimer < 1 && m_world) {
        if (GameObject* smoke = m_world->GetFreeObjectOfMetatype(kWreckSmokeMetatype)) {
            const float x = static_cast<float>(GameRandom::Next() % kSmokeSpread[0]);
            const float y = static_cast<float>(GameRandom::Next() % kSmokeSpread[1]);
            const float z = static_cast<float>(GameRandom::Next() % kSmokeSpread[2]);
            const float c = std::cos(m_rotation.Y);
            const float s = std::sin(m_rotation.Y);
            // The offset is drawn in the vehicle's own axes, so x and z are turned by the yaw
            // before they are added. The height is added as it is.
            smoke->SetPosition(m_position + vector3df(x * c - z * s, y, x * s + z * c));
            smoke->SetRotation(m_rotation);
            smoke->Reset();
            smokeTimer = kWreckSmokeInterval;
        }
    }
    smokeTimer -= dt;
}

// ---- Sounds.

bool Vehicle::IsPlaying(const tymp::EmitterHandle& emitter)
{
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    // True implies that the engine exists, which is why the stop methods use the engine without
    // testing it again.
    return engine && emitter.IsValid() && engine->IsPlaying(emitter);
}

void Vehicle::FollowVehicle(const tymp::EmitterHandle& emitter) const
{
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    if (engine && emitter.IsValid())
        engine->SetPosition(emitter, m_position.X * kUnitsToMetres, m_position.Y * kUnitsToMetres,
                            m_position.Z * kUnitsToMetres);
}

void Vehicle::PlayInto(std::int32_t soundId, tymp::EmitterHandle& emitter, float gain, float pitch,
                       std::int32_t fadeInMs, bool loop)
{
    SoundManager* sounds = SoundManager::s_instance;
    if (!sounds)
        return;
    const float at[3] = {m_position.X, m_position.Y, m_position.Z};
    sounds->PlaySoundEx(soundId, at, loop, gain, pitch, fadeInMs, false, &emitter, -1,
                        static_cast<float>(Word(kSoundDistance)), -1.0f, nullptr, -1, nullptr);
}

void Vehicle::StopEngineSound()
{
    // The flag is cleared even when nothing plays, because UpdateSounds would otherwise start the
    // engine sound again.
    engineSoundEnabled = 0;
    if (IsPlaying(engineSound))
        tymp::TympEngine::GetTympEngine()->Stop(engineSound, kEngineFadeOutSeconds);
}

void Vehicle::StopWeaponSound()
{
    if (IsPlaying(weaponSound))
        tymp::TympEngine::GetTympEngine()->Stop(weaponSound);
}

void Vehicle::UpdateSounds(std::int32_t dt)
{
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    // Speed times steering angle measures how hard the vehicle corners: it lowers the engine pitch
    // and sets off the skid.
    const float k = measuredSpeed * steerAngle;
    const float limit = GetSpeedLimit();

    if (Word(kEngineSoundId) != -1) {
        if (!engineSoundEnabled) {
            StopEngineSound();
        } else {
            engineSoundTimer += dt;
            // The timer wraps to 0 about every 100 ms, and a silent engine is started only in a
            // frame that finds it at 0. With frames of 33 ms it reads 33, 66, 99, then 0 on the
            // fourth.
            if (engineSoundTimer > 99)
                engineSoundTimer = 0;
            if (!IsPlaying(engineSound) && engineSoundTimer == 0) {
                enginePitch = 1.0f;
                PlayInto(Word(kEngineSoundId), engineSound, 1.0f, enginePitch, kEngineFadeInMs, true);
            }
            // A zero speed limit gives no number: the engine idles at 1.
            float wanted = measuredSpeed / limit + 1.0f - std::fabs(2.0f * k);
            if (!std::isfinite(wanted))
                wanted = 1.0f;
            wanted = std::min(wanted, 2.0f);
            const float step = static_cast<float>(dt) * 0.001f;
            // The pitch moves toward the wanted one by at most 1 a second, 0.02 in a frame of 20
            // ms, and does not overshoot it.
            enginePitch = enginePitch > wanted ? std::max(enginePitch - step, wanted)
                                               : std::min(enginePitch + step, wanted);
            if (engine && engineSound.IsValid() && Word(kEngineSoundFixedPitch) == 0)
                engine->SetPitch(engineSound, enginePitch);
            FollowVehicle(engineSound);
        }
    }

    if (Word(kEngineLoadSoundId) != -1) {
        // The load is full at half the speed limit: speed 3 of 12 gives 0.5.
        float load = 2.0f * measuredSpeed / limit;
        if (!std::isfinite(load))
            load = 0.0f;
        load = std::min(load, 1.0f);
        // Each call takes one part of the new load and fourteen of the old, whatever dt is. From 0
        // under full load it reads 0.067, then 0.129, so the second call is the first to pass the
        // 0.1 step below.
        engineLoadSmoothed = (load + 14.0f * engineLoadSmoothed) / 15.0f;
        if (std::fabs(engineLoadSmoothed - engineLoadLevel) > 0.1f) {
            engineLoadLevel = engineLoadSmoothed;
            // The smoothed load only creeps toward 1, and the last stretch could be too small to
            // pass the 0.1 step, so a level above 0.9 goes straight to full.
            if (engineLoadLevel > 0.9f)
                engineLoadLevel = engineLoadSmoothed = 1.0f;
            if (engine && engineLoadSound.IsValid())
                engine->SetGain(engineLoadSound, engineLoadLevel, kLoadGainFadeSeconds);
            if (!IsPlaying(engineLoadSound))
                PlayInto(Word(kEngineLoadSoundId), engineLoadSound, engineLoadLevel, 1.0f, kEngineFadeInMs, true);
        }
        FollowVehicle(engineLoadSound);
    }

    if (characterFlags & kCharacterSkidSound) {
        // The skid plays once without looping and starts again only after it has ended, if the
        // cornering is still above the threshold to either side.
        if (!IsPlaying(skidSound) && std::fabs(k) > kSkidThreshold)
            PlayInto(kSoundSkid, skidSound, 1.0f, 1.0f, -1, false);
        FollowVehicle(skidSound);
    }
}

// ---- Transform.

void Vehicle::PrepareRender()
{
    const float swing = swingSpring.Angle();
    if (!frontWheelNodeA || !frontWheelNodeB || swing == 0.0f || !std::isfinite(swing)) {
        Character::PrepareRender();
        return;
    }
    // The body turns about the front axle for the write only: the swing
    // stays out of the simulation.
    const vector3df position = m_position;
    const vector3df rotation = m_rotation;
    // These are the wheel nodes' places relative to their parents, not the absolute ones the
    // terrain tilt uses.
    const vector3df axle = (frontWheelNodeA->getPosition() + frontWheelNodeB->getPosition()) * 0.5f;
    const float c = std::cos(swing);
    const float s = std::sin(swing);
    // Turns the model's origin about the axle: the vector from the axle back to the origin is
    // rotated, then the axle is added again. No swing gives no offset. An axle 100 ahead on Z with
    // a quarter turn moves the origin by 100 on both X and Z.
    m_position.X += c * -axle.X - s * -axle.Z + axle.X;
    m_position.Z += c * -axle.Z + s * -axle.X + axle.Z;
    m_rotation.Y += swing;
    // The model is written with the body yaw: it swings too.
    bodyYaw += swing;
    // This call has to stand between the changes and their undoing, since it writes the swung
    // values.
    Character::PrepareRender();
    bodyYaw -= swing;
    m_position = position;
    m_rotation = rotation;
}
