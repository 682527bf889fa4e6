/*
 * Walks its owner along a path and turns it toward a desired yaw. ComputePath fills the way
 * points, and FollowPath must come after it to start the walk at point 1. From then on Update
 * moves m_index on as points are reached, drives the owner with the result of Steer and lets Turn
 * rotate the body. m_index ties the steps together: at -1 or past the end the current point is
 * k_invalidPosition, which ends the walk through Stop.
 */
#include "ai/AIController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/NavMeshPathFinding.h"
#include "characters/Character.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

constexpr float kAIControllerPi = 3.1415927f;
constexpr float kAIControllerTwoPi = 6.2831855f;
constexpr float kAIControllerHalfPi = 1.5707964f;
// Beyond this many radians a yaw is reduced by whole turns before wrapping.
constexpr float kWholeTurnsFrom = 64.0f * kAIControllerTwoPi;
// Smooth turning: how fast the turn speed approaches its target (per ms), and
// the factor that gives full speed from a tenth of pi of difference.
constexpr float kTurnEase = 4.5f;
constexpr float kTurnSlowFactor = 3.1830988f;
constexpr float kAIControllerTurnRate = 16.0f;
constexpr float kNoTurnBelow = 0.005f;
// Steering slows down from 1000 units to the target, to a fifth at 200.
constexpr float kSlowDistanceMin = 200.0f;
constexpr float kSlowDistanceMax = 1000.0f;
// Avoidance: the pushes of a still or same-way character and of a head-on or
// crossing one, the cosine limits, and how the last push fades.
constexpr float kSidePush = 0.1875f;
constexpr float kStrongPush = 0.75f;
constexpr float kSameWay = 0.707f;
constexpr float kStillSquared = 0.001f;
constexpr float kFadeSquared = 0.01f;
constexpr float kFadePerMs = 0.002f;
constexpr float kBlockedProbeScale = 0.25f;

float AIControllerClamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

bool AIControllerIsZero(const vector3df& v) { return v.X == 0.0f && v.Y == 0.0f && v.Z == 0.0f; }

vector3df AIControllerNormalised(vector3df v)
{
    if (!AIControllerIsZero(v))
        v.normalize();
    return v;
}

} // namespace

// IsInvalid compares with ==, which works because a float holds 999999 exactly.
const vector3df AIController::k_invalidPosition(999999.0f, 999999.0f, 999999.0f);

AIController::AIController(Character* owner) : m_owner(owner) {}

void AIController::SetOwner(Character* owner)
{
    // Must come before the switch, since Stop writes the halt position and zero speed into
    // m_owner.
    if (m_owner)
        Stop(true);
    m_owner = owner;
    m_steering = vector3df();
    m_cost = 0.0f;
    m_maxSpeed = 0.0f;
    m_targetTurnSpeed = 0.0f;
    m_index = -1;
    m_stopWhenSlow = m_moving = m_advanced = false;
    m_faceWayPoints = m_smoothTurning = m_steeringEnabled = true;
}

bool AIController::ComputePath(const vector3df& target)
{
    m_cost = 0.0f;
    // The old path's storage goes too: a controller serves many owners.
    std::vector<NavMeshPathFindingNode*>().swap(m_pathNodes);
    std::vector<vector3df>().swap(m_wayPoints);
    // Nothing is current until FollowPath sets the index. If the owner is still moving when Update
    // runs in between, Update stops it.
    m_index = -1;
    m_rePathTimer = k_rePathTime;
    World* world = m_owner ? m_owner->m_world : nullptr;
    NavMeshPathFinding* finder = world ? world->m_pathFinding : nullptr;
    if (!finder)
        return false;
    const float factor = (m_owner->characterFlags & k_secondaryLinkFlags) ? 1000.0f : 1.0f;
    vector3df start = m_owner->m_position;
    start.Y += k_searchLift;
    return finder->FindPath(m_owner->m_navNode, start, target, m_pathNodes, m_wayPoints, m_cost, factor, true, 0, 0);
}

void AIController::FollowPath(const vector3df& target, float maxSpeed)
{
    if (!m_wayPoints.empty()) {
        // Point 0 is where the search started. A path of a single point has no point 1, so the
        // next Update finds no way point and ends the walk.
        m_index = 1;
        const vector3df first = GetPathPoint(1);
        StartSegment(first, maxSpeed);
        if (m_faceWayPoints)
            FaceTowards(first, 1.0f, true);
        return;
    }
    AKLogger::LogGeneral("AIController %s compute path to (%f, %f, %f) not found",
                         m_owner && m_owner->GetName() ? m_owner->GetName() : "", static_cast<double>(target.X),
                         static_cast<double>(target.Y), static_cast<double>(target.Z));
}

// The segment begins at the owner's real position, not at the previous way point; Update's test
// for having passed the point measures from there.
void AIController::StartSegment(const vector3df& point, float maxSpeed)
{
    m_currentTarget = point;
    if (m_owner)
        m_segmentStart = m_owner->m_position;
    m_moving = true;
    m_maxSpeed = maxSpeed;
}

vector3df AIController::GetPathPoint(std::int32_t i) const
{
    return i >= 0 && i < GetWayPointCount() ? m_wayPoints[static_cast<std::size_t>(i)] : k_invalidPosition;
}

NavMeshPathFindingNode* AIController::GetPathNode(std::int32_t i) const
{
    return i >= 0 && i < static_cast<std::int32_t>(m_pathNodes.size()) ? m_pathNodes[static_cast<std::size_t>(i)]
                                                                         : nullptr;
}

float AIController::GetPathLength() const
{
    float length = 0.0f;
    for (std::size_t i = 1; i < m_wayPoints.size(); ++i)
        length += m_wayPoints[i].getDistanceFrom(m_wayPoints[i - 1]);
    return length;
}

void AIController::SetDesiredAngle(float yaw, float turnSpeed)
{
    m_targetTurnSpeed = turnSpeed;
    // The turn speed is taken all the same. An infinity has to stop here, because fmod would make
    // it a NaN that the loops cannot bring into range.
    if (!std::isfinite(yaw))
        return;
    // Adding or subtracting 2pi until the yaw lies within the limits; a yaw
    // many turns away is first brought within one turn (the remainder is
    // exact), so the loops stay short whatever the value.
    if (std::fabs(yaw) > kWholeTurnsFrom)
        yaw = static_cast<float>(std::fmod(static_cast<double>(yaw), static_cast<double>(kAIControllerTwoPi)));
    // For example 3.5 becomes 3.5 - 6.283, about -2.783, which is the same direction.
    while (yaw > kAIControllerPi)
        yaw -= kAIControllerTwoPi;
    while (yaw < -kAIControllerPi)
        yaw += kAIControllerTwoPi;
    m_desiredYaw = yaw;
}

void AIController::FaceTowards(const vector3df& point, float turnSpeed, bool aim)
{
    if (!m_owner)
        return;
    const vector3df from = m_owner->IsHumanoid() ? m_owner->GetEyePosition() : m_owner->m_position;
    const float dx = point.X - from.X;
    const float dz = point.Z - from.Z;
    // Yaw 0 looks along +Z: a point straight ahead on Z gives pi/2 - pi/2 = 0, one on +X gives
    // -pi/2. SetDesiredAngle wraps results below -pi.
    SetDesiredAngle(aim ? std::atan2(dz, dx) - kAIControllerHalfPi : 0.0f, turnSpeed);
}

// Both ways zero the steering velocity and end the move. Without halt the flag stays up, and
// Update calls back with true once the speed is under k_stoppedSpeed. The path and m_index are
// left alone.
void AIController::Stop(bool halt)
{
    if (halt) {
        if (m_owner) {
            m_owner->haltPosition = m_owner->m_position;
            m_owner->aiMoveSpeed = 0.0f;
        }
        m_stopWhenSlow = false;
    } else {
        m_stopWhenSlow = true;
    }
    if (m_owner)
        m_owner->SetSteeringVelocity(vector3df(), m_maxSpeed);
    m_moving = false;
}

void AIController::Update(std::int32_t dt)
{
    if (!m_owner)
        return;
    m_rePathTimer -= dt;
    vector3df w = GetCurrentPathPoint();
    if (!IsInvalid(w) || m_moving) {
        // Moving without a way point (the path was dropped under the walk):
        // there is nothing to steer toward, so the walk ends here.
        if (IsInvalid(w)) {
            Stop(false);
        } else {
            m_currentTarget = w;
            const vector3df& p = m_owner->m_position;
            float dx = p.X - w.X;
            float dz = p.Z - w.Z;
            float d2 = dx * dx + dz * dz;
            while (!IsInvalid(w)) {
                // Passed means beyond the plane through the way point, square to the segment: with
                // start 0, point 100 and owner at 105 on one axis, -100 * 5 is below zero. Just
                // after StartSegment the start is the owner's own position, so only nearness can
                // skip a further point in the same frame.
                const bool passed = (m_segmentStart - m_currentTarget).dotProduct(p - m_currentTarget) <= 0.0f;
                if (!(d2 <= k_reachedSquared || passed))
                    break;
                m_moving = false;
                ++m_index;
                w = GetCurrentPathPoint();
                if (IsInvalid(w)) {
                    Stop(false);
                    break;
                }
                StartSegment(w, m_maxSpeed);
                if (m_faceWayPoints)
                    FaceTowards(w, 1.0f, true);
                m_advanced = true;
                dx = p.X - w.X;
                dz = p.Z - w.Z;
                d2 = dx * dx + dz * dz;
            }
            if (m_moving && m_steeringEnabled) {
                m_steering = Steer(dt);
                m_owner->ApplySteeringForce(m_steering, dt, m_maxSpeed);
            }
        }
    }
    if (m_stopWhenSlow && m_owner->GetSpeed() < k_stoppedSpeed) {
        Stop(true);
    } else {
        const vector3df& v = m_owner->GetVelocity();
        // The animation gets the travel direction relative to the body: moving straight ahead
        // gives (0, 0, 1), whatever the yaw.
        const float delta =
            Application::GetAngleDelta(m_owner->m_rotation.Y, std::atan2(v.Z, v.X) - kAIControllerHalfPi);
        m_owner->SetAiMoveAnimation(vector3df(std::sin(delta), 0.0f, std::cos(delta)), v, m_owner->GetSpeed());
    }
    Turn(dt);
}

void AIController::Turn(std::int32_t dt)
{
    m_turnStep = 0.0f;
    const float yaw = m_owner->m_rotation.Y;
    if (yaw == m_desiredYaw)
        return;
    const float difference = Application::GetAngleDelta(yaw, m_desiredYaw);
    const float ms = static_cast<float>(dt) * 0.001f;
    if (m_smoothTurning) {
        // At 16 ms the speed closes 0.072 of the gap to its target; from about 223 ms on it closes
        // the whole gap.
        m_turnSpeed += AIControllerClamp01(ms * kTurnEase) * (m_targetTurnSpeed - m_turnSpeed);
        // Slows the end of the turn: a difference of 0.157 halves the speed, and this is applied
        // anew on each update.
        m_turnSpeed *= AIControllerClamp01(std::fabs(difference) * kTurnSlowFactor);
    } else {
        m_turnSpeed = m_targetTurnSpeed;
    }
    if (std::fabs(difference) < kNoTurnBelow)
        return;
    // Speed 1 is 16 radians per second, so 16 ms give 0.256. The cap at the remaining difference
    // prevents swinging past the desired yaw.
    const float step = std::min(ms * kAIControllerTurnRate * m_turnSpeed, std::fabs(difference));
    m_turnStep = step;
    const vector3df rotation = m_owner->m_rotation;
    m_owner->SetRotation(vector3df(rotation.X, yaw + (difference < 0.0f ? -step : step), rotation.Z));
}

std::int32_t AIController::GetTimeToClosestApproach(Character* other) const
{
    if (!m_owner || !other)
        return 0;
    const vector3df r = other->GetVelocity() - m_owner->GetVelocity();
    const float r2 = r.getLengthSQ();
    // With equal velocities the distance does not change, so now is as near as they get.
    if (r2 == 0.0f)
        return 0;
    // If the other is 1000 units ahead and the gap closes at 500 per second, -1000 * -500 / 250000
    // gives 2 seconds, so 2000 ms.
    const float t = (m_owner->m_position - other->m_position).dotProduct(r) / r2 * 1000.0f;
    // A tiny relative velocity gives a quotient beyond what an int holds.
    if (std::isnan(t))
        return 0;
    constexpr float kMax = 2147483520.0f; // the largest float below 2^31
    return static_cast<std::int32_t>(std::max(-kMax, std::min(kMax, t)));
}

float AIController::GetPredictedDistance(Character* other, std::int32_t t, vector3df* ownerAt,
                                         vector3df* otherAt) const
{
    if (!m_owner || !other)
        return 0.0f;
    const float seconds = static_cast<float>(t) * 0.001f;
    const vector3df a = m_owner->m_position + m_owner->GetVelocity() * seconds;
    const vector3df b = other->m_position + other->GetVelocity() * seconds;
    if (ownerAt)
        *ownerAt = a;
    if (otherAt)
        *otherAt = b;
    return a.getDistanceFrom(b);
}

vector3df AIController::Steer(std::int32_t dt)
{
    if (!m_owner)
        return vector3df();
    const vector3df o = m_currentTarget - m_owner->m_position;
    const float dist = o.getLength();
    // The distance is clamped to 200..1000 and divided by 1000: 600 gives 0.6 and 50 gives 0.2, so
    // the factor never reaches zero.
    const float factor = std::max(kSlowDistanceMin, std::min(kSlowDistanceMax, dist)) / kSlowDistanceMax;
    const vector3df s = AIControllerNormalised(vector3df(o.X, 0.0f, o.Z)) * factor;
    if (m_owner->IsHumanoid() || (m_owner->characterFlags & Character::kCharacterOwnSteering)) {
        m_avoidance = ComputeAvoidance(s, k_avoidanceLookAheadMs, dt);
        if (!AIControllerIsZero(m_avoidance)) {
            float hit[3] = {};
            // A push that would lead into a wall of the mesh is cut to a quarter.
            // m_previousAvoidance still holds the full push, which is what fades later.
            if (m_owner->FindNavMeshWallHit(AIControllerNormalised(m_avoidance) * k_wallProbeLength, hit))
                m_avoidance *= kBlockedProbeScale;
        }
    }
    return vector3df(s.X + m_avoidance.X, 0.0f, s.Z + m_avoidance.Z);
}

vector3df AIController::ComputeAvoidance(const vector3df& move, std::int32_t lookAheadMs, std::int32_t dt)
{
    vector3df out;
    if (!m_owner)
        return out;
    const vector3df side = AIControllerNormalised(m_owner->GetSideAxis()) * move.getLength();
    const vector3df ownDirection = AIControllerNormalised(m_owner->aiMoveDirection);
    std::int32_t closest = lookAheadMs;
    const float r = m_owner->m_radius;
    std::int32_t count = 0;
    GameObject** characters = m_owner->m_world ? m_owner->m_world->GetCharacters(&count) : nullptr;
    for (std::int32_t i = 0; characters && i < count; ++i) {
        Character* c = characters[i] ? characters[i]->AsCharacter() : nullptr;
        if (!c || c == m_owner || c->IsPlayer() || c->IsInactive() || c->health <= 0.0f)
            continue;
        const std::int32_t t = GetTimeToClosestApproach(c);
        // closest tightens as encounters are accepted: after one at 800 ms, another at 1200 is
        // passed over and one at 300 adds its push. Encounters in the past are ignored.
        if (t < 0 || t >= closest)
            continue;
        vector3df predicted;
        if (GetPredictedDistance(c, t, nullptr, &predicted) >= 2.0f * r)
            continue;
        closest = t;
        const vector3df u = AIControllerNormalised(c->aiMoveDirection);
        const float along = u.dotProduct(ownDirection);
        float p = 0.0f;
        float push = kStrongPush;
        // A character standing still or going the same way is judged by where it is now, a head-on
        // one by where it will be at the meeting.
        if (u.getLengthSQ() < kStillSquared || along > kSameWay) {
            p = (c->m_position - m_owner->m_position).dotProduct(side);
            push = kSidePush;
        } else if (along < -kSameWay) {
            p = (predicted - m_owner->m_position).dotProduct(side);
        } else if (c->GetSpeed() <= m_owner->GetSpeed()) {
            // A crossing one is judged by its heading: the push goes against its motion, so that
            // the owner passes behind it.
            p = c->GetVelocity().dotProduct(side);
        } else {
            // A faster crossing character makes way itself.
            continue;
        }
        // Pushes away from the side that p points to. With p at 0 the push still takes the
        // positive side, so a character straight ahead is not left without an answer.
        out += side * ((p > 0.0f ? -1.0f : 1.0f) * push);
    }
    // Without a fresh push the last one shrinks, by a factor of 0.968 at 16 ms, and is dropped
    // once it is no longer than 0.1. This keeps the steering from jumping when an encounter ends.
    if (AIControllerIsZero(out) && m_previousAvoidance.getLengthSQ() > kFadeSquared)
        out = m_previousAvoidance * (1.0f - kFadePerMs * static_cast<float>(dt));
    m_previousAvoidance = out;
    return out;
}
