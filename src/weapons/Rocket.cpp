/*
 * Flies a projectile frame by frame until it strikes something or has gone too far. Launch sets
 * the shooter, the velocity and the start of the path; without a shooter, or after a hit, Update
 * stops after the base update. Otherwise it moves the rocket, lets Steer turn it towards a linked
 * target and casts a ray over the step. Steer changes only the rotation, which becomes velocity in
 * the next Update. Reset has to come before a pooled rocket's next Launch, because Launch clears
 * neither the hit nor the distance flown.
 */
#include "weapons/Rocket.h"

#include <algorithm>
#include <cmath>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "objects/GameObjectManager.h"
#include "records/Rocket.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "physics/RayCast.h"
#include "world/World.h"
#include "zanith/scene/ICameraSceneNode.h"

namespace {

// The record's nine words, in file order.
enum RecordField : std::int32_t {
    // RecordValue uses these enumerators as indices into the record's values, so reordering them
    // would read the wrong words.
    kInheritShooterMotion = 0,
    kWobblePeriodA,
    kWobblePeriodB,
    // Compared with m_distanceFlown, so it is a distance in world units and not a time.
    kHomingDelay,
    kWobbleAmplitudeA,
    kWobbleAmplitudeB,
    kRocketTurnRate,
    kSpeed,
    kCorkscrew
};

constexpr float kRocketPi = 3.14159265358979f;
constexpr float kRocketTwoPi = 2.0f * kRocketPi;
// Pi / 180 / 1000, which turns degrees per second into radians per millisecond: a rate of 90 over
// 20 ms gives about 0.0314 radians, or 1.8 degrees.
constexpr float kRadiansPerDegreeMs = 0.000017453292f;
// The wobble amplitudes are in tenths of a unit.
constexpr float kAmplitudeUnit = 0.1f;
// Shooters with this flag alert their enemies with their rockets.
constexpr std::uint32_t kFlagNoticeable = 0x1000;

// One side of the corkscrew: amplitude (tenths of a unit) times the wave of
// the period (ms) at time t (s). A period of 0 gives no wave on that side.
float Wobble(std::int32_t amplitude, std::int32_t periodMs, float t)
{
    if (periodMs == 0)
        return 0.0f;
    // Amplitude 50 with a period of 400 ms at t = 0.1 s is a quarter wave, sin(pi / 2) = 1, so the
    // offset is 5 units.
    return static_cast<float>(amplitude) * kAmplitudeUnit *
           std::sin(kRocketTwoPi * t * 1000.0f / static_cast<float>(periodMs));
}

// From current towards wanted by at most step (both signed shortest angles).
float StepTowards(float current, float delta, float step)
{
    // Only the sign of delta is used and the full step is made, so the caller must see to it that
    // step is no larger than the remaining angle.
    return current + (delta < 0.0f ? -step : step);
}

} // namespace

Rocket::Rocket(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world)
{
}

GameObject* Rocket::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new Rocket(type, record, owner, world);
}

void Rocket::RegisterKind() { GameObjectManager::RegisterKind(kTypeRocket, &Rocket::Create); }

const Structs::Rocket* Rocket::GetRocketRecord() const { return dynamic_cast<const Structs::Rocket*>(m_record); }

std::int32_t Rocket::RecordValue(std::int32_t index) const
{
    const Structs::Rocket* record = GetRocketRecord();
    // A missing or foreign record reads as 0 everywhere, which means no speed, no corkscrew and no
    // steering.
    return record && index >= 0 && index < Structs::Rocket::kValueCount ? record->values[index] : 0;
}

std::int32_t Rocket::GetGuidance() const { return RecordValue(kRocketTurnRate); }

bool Rocket::IsMultiplayer() const { return Gameplay::IsMultiplayerGame(m_world); }

void Rocket::Launch(GameObject* shooter, const vector3df& direction)
{
    m_owner = nullptr;
    // A direction that is not a number leaves the rocket still rather than
    // carrying the fault into its position.
    vector3df along = direction;
    const float lengthSQ = along.getLengthSQ();
    // This also catches a vector so long that its squared length overflows to infinity. A zero
    // vector passes both tests and stays zero.
    if (!std::isfinite(lengthSQ))
        along = vector3df();
    else if (lengthSQ > 0.0f)
        along.normalize();
    m_flightVelocity = along * static_cast<float>(RecordValue(kSpeed));
    if (shooter && RecordValue(kInheritShooterMotion) != 0) {
        // The shooter's last move in units per second; a frame of at least 1 ms.
        const float frameMs = static_cast<float>(std::max(m_world ? m_world->m_frameTime : 0, 1));
        // A move of 0.5 units in a 25 ms frame adds 20 units per second.
        m_flightVelocity += shooter->GetLastMove() * (1000.0f / frameMs);
    }
    m_shooter = shooter;
    // The path starts where the rocket stands now, so its position must be set before Launch is
    // called.
    m_pathPosition = m_position;
    m_pathTime = 0.0f;
    // Every flight ramps its steering up anew, a pooled rocket's too.
    m_timeSinceLaunch = 0;
}

void Rocket::Update(std::int32_t dt)
{
    GameObject::Update(dt);
    if (!m_shooter || m_hit)
        return;
    // Kept from before the move, because the hit test needs the point where this step began.
    const vector3df start = m_position;
    const float homingDelay = static_cast<float>(RecordValue(kHomingDelay));
    const float speed = static_cast<float>(RecordValue(kSpeed));

    GameObject* target = m_linkedObject;
    if (target && m_distanceFlown > homingDelay) {
        // The heading left by the last Steer becomes the velocity. This replaces the whole vector,
        // so motion inherited from the shooter ends once homing begins.
        m_flightVelocity = GetForwardAxis() * speed;
        // The limit is 75 units squared. Clearing the local target as well skips Steer below, and
        // the rocket flies on along its last heading.
        if (!IsMultiplayer() && m_position.getDistanceFromSQ(target->m_position) <= kDropTargetDistanceSQ) {
            SetLinkedObject(nullptr);
            target = nullptr;
        }
    }

    const vector3df step = m_flightVelocity * (static_cast<float>(dt) * 0.001f);
    if (RecordValue(kCorkscrew) != 0) {
        m_pathTime += static_cast<float>(dt) * 0.001f;
        // The straight path is summed on its own and the wobble is added to a copy of it; adding
        // the offsets to m_position each frame would pile them up.
        m_pathPosition += step;
        const float a = Wobble(RecordValue(kWobbleAmplitudeA), RecordValue(kWobblePeriodA), m_pathTime);
        const float b = Wobble(RecordValue(kWobbleAmplitudeB), RecordValue(kWobblePeriodB), m_pathTime);
        m_position = m_pathPosition + GetSideAxis() * a + GetUpAxis() * b;
    } else {
        m_position += step;
    }
    // Counts the straight step only, so a corkscrew's sideways motion does not use up range or
    // homing delay.
    m_distanceFlown += step.getLength();

    // Tested again after the distance has grown: in the update that crosses the delay the rocket
    // already turns, but its velocity follows one update later.
    if (target && m_distanceFlown > homingDelay)
        Steer(target, RecordValue(kCorkscrew) != 0 ? m_pathPosition : m_position, dt);

    // Checked before the ray, so the step that passes the limit cannot hit anything.
    if (m_distanceFlown > kMaxDistance) {
        Deactivate(0);
        return;
    }
    if (IsArmed())
        TestHit(start, step);
    m_runtimeFlags |= kRuntimeToBeDrawn;
}

GameObject::vector3df Rocket::GetAimPoint(GameObject* target, const vector3df& origin) const
{
    if (target->m_type != kTypeFPArms)
        return target->m_position;
    const auto* arms = dynamic_cast<const FPArms*>(target);
    zanith::scene::ICameraSceneNode* camera = arms ? arms->GetCamera() : nullptr;
    if (!camera)
        return target->m_position;
    // The frustum's axis runs from the centre of its near face to that of its
    // far face: along the far plane's outward normal.
    vector3df axis = camera->getViewFrustum().planes[zanith::scene::SViewFrustum::VF_FAR_PLANE].Normal;
    if (axis.getLengthSQ() <= 0.0f)
        return target->m_position;
    axis.normalize();
    // Measured from the rocket and not from the camera, so Steer's difference is just the view
    // axis times 250: the rocket turns parallel to the view instead of towards a point on its
    // line.
    return origin + axis * kGuidedAimDistance;
}

void Rocket::Steer(GameObject* target, const vector3df& origin, std::int32_t dt)
{
    // A negative rate in the record steers nowhere.
    float maxTurn = static_cast<float>(std::max(RecordValue(kRocketTurnRate), 0)) * kRadiansPerDegreeMs *
                    static_cast<float>(std::max(dt, 0));
    if (m_timeSinceLaunch < kSteeringRampMs) {
        m_timeSinceLaunch = std::min(m_timeSinceLaunch + dt, kSteeringRampMs);
        // 0.002 is 1 / 500, the inverse of the ramp: after 100 ms of steering the rocket turns at
        // 0.2 of its rate, and at 500 ms at the full rate.
        maxTurn *= static_cast<float>(m_timeSinceLaunch) * 0.002f;
    }
    const vector3df d = GetAimPoint(target, origin) - origin;
    // The quarter turn makes yaw 0 face +Z: a target straight along +Z gives atan2 = pi / 2 and so
    // a yaw of 0.
    const float wantedYaw = std::atan2(d.Z, d.X) - kRocketPi * 0.5f;
    const float pitch = std::atan2(d.Y, std::sqrt(d.X * d.X + d.Z * d.Z));
    // The pitch is shared between two tilts by the current yaw: at yaw 0 it goes wholly to X, at a
    // quarter turn wholly to Z.
    const float wantedX = std::cos(m_rotation.Y) * pitch;
    const float wantedZ = std::sin(m_rotation.Y) * pitch;

    const float dYaw = Application::GetAngleDelta(m_rotation.Y, wantedYaw);
    const float dX = Application::GetAngleDelta(m_rotation.X, wantedX);
    const float dZ = Application::GetAngleDelta(m_rotation.Z, wantedZ);
    // 1 means the axis can arrive in this step. With a maxTurn of 0 the ratio of a remaining angle
    // is infinite, and dividing by it below gives a step of 0.
    auto ratio = [maxTurn](float delta) { return std::fabs(delta) > maxTurn ? std::fabs(delta) / maxTurn : 1.0f; };
    // The slowest axis sets the pace of the two tilts.
    const float k = std::max({ratio(dYaw), ratio(dX), ratio(dZ)});

    m_rotation.Y = std::fabs(dYaw) <= maxTurn ? wantedYaw : StepTowards(m_rotation.Y, dYaw, maxTurn);
    m_rotation.X = k == 1.0f ? wantedX : StepTowards(m_rotation.X, dX, std::fabs(dX) / k);
    m_rotation.Z = std::fabs(dZ) <= maxTurn ? wantedZ : StepTowards(m_rotation.Z, dZ, std::fabs(dZ) / k);
    m_previousRotation = m_rotation;
}

bool Rocket::IsArmed() const
{
    // Relies on Update having returned already for a null shooter. The world's main character and
    // shooters that are neither character nor vehicle are armed from the first step.
    const bool soldier = m_shooter->IsCharacterOrVehicle() && !(m_world && m_shooter == m_world->m_mainCharacter);
    return !soldier || m_distanceFlown > kSafeDistance;
}

void Rocket::TestHit(const vector3df& from, const vector3df& step)
{
    if (!m_world)
        return;
    const float start[3] = {from.X, from.Y, from.Z};
    const float along[3] = {step.X, step.Y, step.Z};
    const RayCastResult hit = m_world->CastRay(start, along, nullptr, kRayMode, nullptr);
    // Written as a negation so that a distance that is not a number counts as no hit, like zero
    // and below.
    if (!(hit.distance > 0.0f))
        return;
    GameObject* struck = hit.kind == RayCastResult::kKindObject ? static_cast<GameObject*>(hit.object) : nullptr;
    // A ray that meets the shooter is ignored and the flight goes on.
    if (struck && struck == m_shooter)
        return;
    m_hit = true;
    // Null when the ray struck something other than an object, so m_hit and not this pointer tells
    // whether there was a hit.
    m_hitObject = struck;
    // Pulls the rocket back from the end of its step to the point of impact, where m_hit then
    // holds it.
    m_position = vector3df(hit.hitPoint[0], hit.hitPoint[1], hit.hitPoint[2]);
}

void Rocket::Reset()
{
    m_hit = false;
    m_hitObject = nullptr;
    m_shooter = nullptr;
    // Starts the homing delay, the safe distance and the range afresh for the next flight.
    m_distanceFlown = 0.0f;
    GameObject::Reset();
    // The model takes the new placement at once.
    PrepareRender();
    // Takes back the emitters that Deactivate handed to the scene manager, before the pooled
    // rocket flies again.
    if (m_sceneObject && m_world)
        m_sceneObject->UnregisterEmitters(m_world->m_sceneManager);
}

void Rocket::Deactivate(std::int32_t mode)
{
    // The trail's emitters go on under the scene manager while they fade.
    if (!IsInactive() && m_sceneObject && m_world)
        m_sceneObject->RegisterEmitters(m_world->m_sceneManager);
    GameObject::Deactivate(mode);
}

std::int32_t Rocket::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    if (id == kConditionHit)
        return m_hit ? 1 : 0;
    return GameObject::GetConditionValue(state, id);
}

void Rocket::ExecuteScriptAction(std::int32_t action, std::int32_t argument)
{
    if (action == kActionAlertEnemies)
        AlertEnemies();
    else
        GameObject::ExecuteScriptAction(action, argument);
}

void Rocket::AlertEnemies()
{
    if (IsMultiplayer() || !m_world || !m_shooter || !m_shooter->IsCharacterOrVehicle())
        return;
    // The cast relies on the IsCharacterOrVehicle test above; the same pairing guards the cast in
    // the loop.
    auto* shooter = static_cast<Character*>(m_shooter);
    if (!shooter->IsHumanoid() || !(shooter->m_flags & kFlagNoticeable))
        return;
    std::int32_t count = 0;
    GameObject** enemies = m_world->GetEnemiesOf(shooter, &count);
    for (std::int32_t i = 0; enemies && i < count; ++i) {
        GameObject* enemy = enemies[i];
        if (!enemy || enemy->IsInactive() || !enemy->IsCharacterOrVehicle())
            continue;
        auto* character = static_cast<Character*>(enemy);
        // The dead hear nothing, and players are left out because they are not to react by
        // themselves.
        if (character->health <= 0.0f || character->IsPlayer())
            continue;
        // The noise is placed at the shooter, but the distance passed is the squared one from the
        // rocket to the listener.
        character->HearNoise(shooter->m_position, m_position.getDistanceFromSQ(character->m_position), kNoiseRocket);
    }
}
