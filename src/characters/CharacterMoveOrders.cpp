// A computer-controlled character's move orders: the target taken from the
// linked object, the path to it through the AI controller, the arrival
// tests, and the small steering body that the controller drives.

#include "characters/Character.h"
#include "characters/HorizontalDistance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ai/AIController.h"
#include "automat/StateAutomat.h"
#include "objects/CoverZone.h"
#include "records/Character.h"

namespace {

using vector3df = zanith::core::vector3df;

constexpr std::int32_t kFieldFollowDistance = 34;

// A finished order in a state of this type asks for a restart instead.
constexpr std::int32_t kStateTypeRestartOnArrival = 19;
constexpr std::int32_t kTargetIsObject = 3;
constexpr std::int32_t kCharacterMoveOrdersApproachNone = 1;
constexpr std::int32_t kApproachKeepWhileTargeting = 3;
// moveStatus: no path found; a path started or nothing to do; an object
// target tested by the pass-by test.
constexpr std::int32_t kMoveStatusNoPath = 1;
constexpr std::int32_t kMoveStatusStarted = 2;
constexpr std::int32_t kMoveStatusPassBy = 4;

constexpr float kCoverArrivalRadius = 20.0f;
constexpr float kArrivalRadius = 40.0f;
constexpr float kSeatedLateralTolerance = 2.0f;
constexpr float kFollowPassDistance = 50.0f;
constexpr float kPassDistance = 15.0f;
// Below this squared step the character did not move this frame.
constexpr float kMovedSq = 0.01f;
// The band below the corner distance and the corner's geometry.
constexpr float kCornerBand = 30.0f;
// This scales the plain corner distance, but the product is compared with a squared length: a
// distance of 100 gives 27500, so a leg of about 166 units after the corner.
constexpr float kCornerSegmentFactor = 275.0f;
// A cosine, so 0.5 or less means the path bends at least 60 degrees away from where the character
// faces.
constexpr float kCornerTurnCos = 0.5f;
constexpr float kSteeringStep = 0.1f;

} // namespace

std::int32_t Character::RequestPathTo(const vector3df& point)
{
    if (!aiController)
        return kPathNotFound;
    return aiController->ComputePath(point) ? kPathFound : kPathNotFound;
}

// Only the last two branches ask the controller for a path. The "nothing to do" branches leave
// movePathStarted as it was, and UpdateMoveOrder reads that flag later.
bool Character::StartMoveOrder()
{
    moveSourceObject = GetLinkedObject();
    if (moveOrderState == 1 || m_position == moveTarget) {
        moveStatus = kMoveStatusStarted;
    } else if (!IsHumanoid() && m_metatype != kMetatypeGroundDrone && m_metatype != kMetatypeTall) {
        moveStatus = kMoveStatusStarted;
    } else if (IsPlayer()) {
        moveStatus = kMoveStatusStarted;
        // A player gets no computed path, yet the flag is set so that UpdateMoveOrder goes on to
        // its distance tests instead of finishing the order at once.
        movePathStarted = 1;
    } else if (RequestPathTo(moveTarget) != kPathFound) {
        // With the flag cleared, UpdateMoveOrder reports an order still under way as finished, so
        // nobody waits for a target without a path.
        movePathStarted = 0;
        moveStatus = kMoveStatusNoPath;
    } else {
        moveStatus = kMoveStatusStarted;
        movePathStarted = 1;
        aiController->FollowPath(moveTarget, 1.0f);
        aiController->Update(0);
    }
    return IsMoveOrderUnderWay();
}

// Compares the target before and after the link is read, and restarts the order only if it
// changed, the path index is negative or the re-path timer is below 1. The coordinates are
// compared exactly, so even a slight move of the target causes a new path.
bool Character::RefreshMoveOrder()
{
    GameObject* keptObject = moveTargetKind == kTargetIsObject ? moveTargetObject : nullptr;
    const vector3df keptTarget = moveTarget;
    UpdateMoveTargetFromLink();
    if (!aiController)
        return true;
    GameObject* object = moveTargetKind == kTargetIsObject ? moveTargetObject : nullptr;
    if (aiController->GetCurrentIndex() < 0 || aiController->GetRePathTimer() < 1 || object != keptObject ||
        moveTarget.X != keptTarget.X || moveTarget.Y != keptTarget.Y || moveTarget.Z != keptTarget.Z)
        return StartMoveOrder();
    return true;
}

// Borrows the link for one refresh, because the target is read from the linked object. The old
// link is put back whatever the refresh did to it, while the new move target stays.
bool Character::MoveToObject(GameObject* object)
{
    if (!object)
        return false;
    GameObject* linked = m_linkedObject;
    m_linkedObject = object;
    const bool result = RefreshMoveOrder();
    m_linkedObject = linked;
    return result;
}

void Character::MoveToCoverPosition(const vector3df& position, GameObject* goal)
{
    if (coverMoveLockTimer > 0 && moveTargetKind == kTargetIsObject && GetLinkedObject() == moveTargetObject)
        return;
    coverMoveLockTimer = -1;
    moveTarget = position;
    moveTargetObject = goal;
    moveTargetKind = kTargetIsObject;
    // Must be cleared before StartMoveOrder, which treats state 1 as nothing to do and would
    // request no path.
    moveOrderState = 0;
    StartMoveOrder();
}

// The linked object comes first, then the object already targeted; with neither, a plain point
// target is left untouched. While the cover lock runs for the same object, the position chosen by
// MoveToCoverPosition is kept instead of the object's own.
void Character::UpdateMoveTargetFromLink()
{
    GameObject* object = GetLinkedObject();
    if (!object && moveTargetKind == kTargetIsObject)
        object = moveTargetObject;
    if (!object)
        return;
    if (coverMoveLockTimer > 0 && moveTargetKind == kTargetIsObject && object == moveTargetObject)
        return;
    coverMoveLockTimer = -1;
    if (coverZone && coverZone != object)
        ReleaseCoverZone();
    const std::int32_t approach = object->m_recordValue31;
    // The linked object's value doubles as the AI mode to enter. 1 changes nothing, and 3 is
    // skipped while the character has a target.
    if (approach != kCharacterMoveOrdersApproachNone && !(approach == kApproachKeepWhileTargeting && target))
        SetAiMode(approach);
    if (object->m_type != kTypeCoverZone) {
        moveTarget = object->m_position;
        moveTargetKind = kTargetIsObject;
        moveTargetObject = object;
    } else if (!coverZone) {
        CancelMoveOrder();
        SetLinkedObject(nullptr);
    } else {
        // The zone gives a place for this particular occupant, so the walk does not head for the
        // zone's own position.
        moveTarget = coverZone->GetOccupantPosition(this);
        moveTargetKind = kTargetIsObject;
        moveTargetObject = coverZone;
    }
}

bool Character::SetMoveTargetPosition(const vector3df& point, float speed)
{
    moveTarget = point;
    moveOrderSpeed = speed;
    SetLinkedObject(nullptr);
    return IsMoveOrderUnderWay();
}

// Returns true once the order counts as finished. The flag checks come before the distance tests,
// and check only decides whether a state of the restart type may hold back the first arrival.
bool Character::UpdateMoveOrder(bool check)
{
    if (moveRestartPending && moveTarget == moveRestartTarget) {
        movingAnimation = 1;
        moveOrderDone = 1;
        return true;
    }
    if (check && m_automaton && m_automaton->GetCurrentStateType() == kStateTypeRestartOnArrival) {
        // The inner call passes false so it runs the plain tests without re-entering this branch.
        // The first arrival stores the target and returns false; the next call with the same
        // target returns true at the top.
        if (!UpdateMoveOrder(false))
            return false;
        moveRestartPending = 1;
        moveRestartTarget = moveTarget;
        return false;
    }
    if (moveOrderState == 1)
        return false;
    if (IsMoveOrderUnderWay() && !movePathStarted)
        return true;

    GameObject* object = moveTargetKind == kTargetIsObject ? moveTargetObject : nullptr;
    const float radius = object && object->m_type == kTypeCoverZone ? kCoverArrivalRadius : kArrivalRadius;
    if (seatedOnMount && coverZone && object == coverZone) {
        // Seated at a mount only the offset along the zone's line counts.
        float lateral[3] = {1.0f, 0.0f, 0.0f};
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        RotateAboutVerticalAxis(lateral, coverZone->m_rotation.Y * 57.29577951308232, origin);
        // Projects the offset onto the zone's line. At yaw 0 the line is the X axis, so a target
        // 1.5 away in X and 10 in Z gives 1.5, within the tolerance of 2.
        const float along = (moveTarget.X - m_position.X) * lateral[0] + (moveTarget.Z - m_position.Z) * lateral[2];
        if (std::fabs(along) < kSeatedLateralTolerance)
            return true;
    } else if (characters::HorizontalDistanceSq(m_position, moveTarget) < radius * radius) {
        return true;
    }

    GameObject* linked = GetLinkedObject();
    if (linked && linked->IsCharacterOrVehicle()) {
        if (IsEnemyOf(linked)) {
            const std::int32_t reach = Field(Structs::Character::kUnarmedRange) - 1;
            return IsWithinHorizontalDistance(moveTarget, static_cast<float>(reach));
        }
        if (moveStatus == kMoveStatusPassBy)
            return HasPassedNear(moveTarget, kFollowPassDistance);
        return IsWithinHorizontalDistance(moveTarget, static_cast<float>(Field(kFieldFollowDistance)));
    }
    // The radius test above sees only the current position. This one covers the whole step, so a
    // character going from 60 units before the target to 60 beyond it in one frame still arrives.
    return HasPassedNear(moveTarget, kPassDistance);
}

bool Character::IsWithinHorizontalDistance(const vector3df& point, float distance) const
{
    return characters::HorizontalDistanceSq(m_position, point) <= distance * distance;
}

bool Character::HasPassedNear(const vector3df& point, float distance) const
{
    const vector3df step = m_position - m_previousPosition;
    const float stepSq = step.getLengthSQ();
    if (!(stepSq > kMovedSq))
        return IsWithinHorizontalDistance(point, distance);
    // Finds the nearest point of the step as a fraction: moving from (0, 0) to (100, 0) past (30,
    // 10) gives 0.3, a point 10 units away. Clamping keeps targets beyond either end from counting
    // early.
    float t = (point - m_previousPosition).dotProduct(step) / stepSq;
    t = std::clamp(t, 0.0f, 1.0f);
    return characters::HorizontalDistanceSq(m_previousPosition + step * t, point) <= distance * distance;
}

bool Character::IsApproachingPathCorner(float distance)
{
    if (!aiController)
        return false;
    const vector3df corner = aiController->GetCurrentPathPoint();
    if (AIController::IsInvalid(corner))
        return false;
    vector3df next = aiController->GetPathPoint(aiController->GetCurrentIndex() + 1);
    // At the path's end a walk along the target list turns toward its next
    // entry.
    if (AIController::IsInvalid(next) && moveTargetKind == kTargetIsObject && moveTargetObject &&
        GetTargetAt(m_targetIndex) == moveTargetObject)
        if (GameObject* entry = PeekNextTarget())
            next = entry->m_position;
    // The earlier exits leave the previous flag standing; from here on it is set again only for a
    // sharp corner that is also the move target.
    cornerTurnFlag = 0;
    if (AIController::IsInvalid(next))
        return false;

    const float d = m_position.getDistanceFromSQ(corner);
    const float low = (distance - kCornerBand) * (distance - kCornerBand);
    const float high = distance * distance;
    // For a distance of 100 the squared bounds are 4900 and 10000, so the corner must lie 70 to
    // 100 units away.
    if (!(low <= d && d <= high))
        return false;
    const vector3df turn(next.X - corner.X, 0.0f, next.Z - corner.Z);
    const vector3df front = GetForwardVector();
    const float lengths = std::sqrt(turn.getLengthSQ() * (front.X * front.X + front.Z * front.Z));
    const bool sharp = lengths > 0.0f && (turn.X * front.X + turn.Z * front.Z) / lengths <= kCornerTurnCos;
    if (m_position.getDistanceFromSQ(next) >= high * 0.25f &&
        corner.getDistanceFromSQ(next) >= distance * kCornerSegmentFactor && sharp) {
        cornerTurnPoint = corner;
        cornerTurnFlag = corner == moveTarget ? 1 : 0;
    }
    // True means only that the corner is within the band, whether or not the turn is sharp.
    return true;
}

// Splits a velocity into heading, capped speed and a horizontal side vector, and returns the
// uncapped length. (30, 0, 40) with a maximum of 25 gives heading (0.6, 0, 0.8), velocity (15, 0,
// 20) and returns 50.
float Character::SetSteeringVelocity(const vector3df& velocity, float maxSpeed)
{
    const float length = velocity.getLength();
    // A zero length cannot be divided by, so the heading falls back to +X with its matching side.
    if (length == 0.0f) {
        steeringSpeed = 0.0f;
        steeringHeading = vector3df(1.0f, 0.0f, 0.0f);
        steeringSide = vector3df(-0.0f, 0.0f, 1.0f);
        steeringVelocity = vector3df(0.0f, 0.0f, 0.0f);
        return length;
    }
    steeringHeading = vector3df(velocity.X / length, velocity.Y / length, velocity.Z / length);
    steeringSpeed = std::max(0.0f, std::min(length, maxSpeed));
    steeringVelocity = steeringHeading * steeringSpeed;
    steeringSide = vector3df(-steeringHeading.Z, 0.0f, steeringHeading.X);
    return length;
}

void Character::ApplySteeringForce(const vector3df& force, std::int32_t dt, float maxSpeed)
{
    steeringAcceleration = vector3df(force.X / steeringMass, force.Y / steeringMass, force.Z / steeringMass);
    // Adds to the velocity of the previous call: force 10 on mass 2 with dt 3 gains 5 * 0.1 * 3 =
    // 1.5 before the cap. steeringMass must not be zero.
    SetSteeringVelocity(steeringVelocity + steeringAcceleration * kSteeringStep * static_cast<float>(dt), maxSpeed);
}
