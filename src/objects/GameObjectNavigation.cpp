// Movement over the navigation mesh: the orientation axes, moves with wall
// stops and slides, root motion turned into moves, and the ray test against
// the object's box.

#include <algorithm>
#include <cmath>

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "objects/CoverZone.h"
#include "objects/GameObject.h"
#include "objects/Geometry.h"
#include "records/CoverZone.h"
#include "characters/FPArms.h"
#include "level/SceneObject.h"
#include "weapons/TriggerZone.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

constexpr float kGameObjectNavigationRadiansPerDegree = 0.017453292f;
// Approach radius squared and wall offset, near cover and elsewhere.
constexpr float kCloseRadiusSquared = 0.4f;
constexpr float kCloseOffset = 0.2f;
// This is kOffset squared, so away from cover an object keeps the same 25 units from a corner as
// from a wall.
constexpr float kRadiusSquared = 625.0f;
constexpr float kOffset = 25.0f;
// In segment lengths. It makes a segment stand in for its whole line in the intersection and
// nearest point tests.
constexpr float kExtension = 100.0f;
constexpr std::int32_t kMaxSlideDepth = 5;
// A slide is shortened before it is tried as a new move, which keeps it from using its full length
// along the wall.
constexpr float kSlideFactor = 0.9f;
constexpr float kTraversalSpeed = 0.41666666f;
constexpr float kPathScale = 0.0038066234f;
constexpr float kCoverDrift = 0.2f;
// How far above its feet a walking player finds the floor of a slope or a
// step it walks onto.
constexpr float kWalkStepHeight = 50.0f;

// Node flag bits the wall rules test.
constexpr std::uint8_t kNodeLedge = 0x01;
constexpr std::uint8_t kNodeEdge = 0x08;
constexpr std::uint8_t kNodeOpen = 0x10;
// Three bits, 0x40, 0x20 and 0x02; a single one of them is enough to bring a node under the rule.
constexpr std::uint8_t kNodeRestricted = 0x62;

float Cross(const float* edge, float x, float z)
{
    // The sign tells on which side of the edge the point lies, and 0 means on its line. For an
    // edge from (0, 0) to (10, 0), the point (5, 3) gives 30 and (5, -3) gives -30.
    return (edge[2] - edge[0]) * (z - edge[1]) - (edge[3] - edge[1]) * (x - edge[0]);
}

float GameObjectNavigationDistanceSquared(const float* a, const float* b)
{
    const float dx = a[0] - b[0];
    const float dz = a[1] - b[1];
    return dx * dx + dz * dz;
}

// The squared distance from point to the nearest point of segment.
float DistanceToSegmentSquared(const float* segment, const float* point)
{
    float closest[2];
    Geometry::ClosestPointOnSegment2D(closest, segment, point);
    return GameObjectNavigationDistanceSquared(closest, point);
}

// The segment lengthened by factor of its own length beyond both ends.
void Extend(const float* segment, float factor, float* out)
{
    // With factor 100 the segment (0, 0) to (1, 0) becomes (-100, 0) to (101, 0). A segment of no
    // length stays a point.
    const float dx = (segment[2] - segment[0]) * factor;
    const float dz = (segment[3] - segment[1]) * factor;
    out[0] = segment[0] - dx;
    out[1] = segment[1] - dz;
    out[2] = segment[2] + dx;
    out[3] = segment[3] + dz;
}

bool GameObjectNavigationInVisited(NavMeshPathFindingNode* const* visited, std::int32_t count,
                                   const NavMeshPathFindingNode* node)
{
    // Entries from count onwards are not initialised or belong to another branch of the walk, so
    // the search stops at count.
    return std::find(visited, visited + count, node) != visited + count;
}

bool GameObjectNavigationIsZero(const vector3df& v) { return v.X == 0.0f && v.Y == 0.0f && v.Z == 0.0f; }

} // namespace

zanith::core::quaternion GameObject::GetOrientation(const vector3df& rotation)
{
    // Rotations do not commute, so the order yaw, roll, pitch is part of the result and has to
    // stay the same for all four axes below.
    return zanith::core::quaternion(0.0f, -rotation.Y, 0.0f) * zanith::core::quaternion(0.0f, 0.0f, -rotation.Z) *
           zanith::core::quaternion(-rotation.X, 0.0f, 0.0f);
}

GameObject::vector3df GameObject::GetForwardAxis() { return GetOrientation(m_rotation) * vector3df(0, 0, 1); }
GameObject::vector3df GameObject::GetSideAxis() { return GetOrientation(m_rotation) * vector3df(1, 0, 0); }
GameObject::vector3df GameObject::GetOppositeSideAxis() { return GetOrientation(m_rotation) * vector3df(-1, 0, 0); }
GameObject::vector3df GameObject::GetUpAxis() { return GetOrientation(m_rotation) * vector3df(0, 1, 0); }

// Returns true when the move was made in full or there was nothing to move, and false when it was
// refused or cut short. A false result can still have moved the object, because the mesh walk may
// have slid it along a wall.
bool GameObject::MoveBy(const vector3df& delta)
{
    if (GameObjectNavigationIsZero(delta))
        return true;
    Character* character = AsCharacter();
    // The mesh binds humanoid characters outside first person view and objects of kMetatypeTall
    // among characters and vehicles. Everything else moves without a wall test.
    const bool free = !IsCharacterOrVehicle() || (character && character->m_firstPersonView) ||
                      (!(character && character->IsHumanoid()) && m_metatype != kMetatypeTall);
    if (free) {
        m_position += delta;
        return true;
    }
    if (m_mount) {
        auto* zone = m_mount->m_type == kTypeTriggerZone ? dynamic_cast<TriggerZone*>(m_mount) : nullptr;
        // Riders move freely, except on a trigger zone, where the target must lie inside it. A
        // step out of the zone is refused while the zone's animation runs; after that it is tried
        // on the mesh like a walk.
        if (m_mount->m_type != kTypeTriggerZone || (zone && zone->IsPointInside(m_position + delta))) {
            m_position += delta;
            return true;
        }
        if (m_mount->m_sceneObject && !m_mount->m_sceneObject->IsAnimationEnded())
            return false;
    }
    if (!m_navNode)
        return false;
    const bool multiplayerHuman = m_world && m_world->IsMultiplayer() && IsLivingHumanPlayer();
    if (!multiplayerHuman)
        ProbeAhead(delta);
    // With either of these stance bits the move is taken as it is, without a look at the walls.
    if (multiplayerHuman && (m_stance & 0x60)) {
        m_position += delta;
        return true;
    }
    std::int32_t depth = 0;
    // MoveOnNavMesh reports a stop, so its answer is inverted here.
    return !MoveOnNavMesh(delta, depth);
}

// Returns true when the move was stopped. depth counts the calls of one move, so a corner between
// walls gives at most five attempts, the last of which can end with just the vertical part.
bool GameObject::MoveOnNavMesh(const vector3df& delta, std::int32_t& depth)
{
    ++depth;
    const float segment[4] = {m_position.X, m_position.Z, m_position.X + delta.X, m_position.Z + delta.Z};
    NavMeshPathFindingNode* visited[kMaxVisitedNodes];
    float best = -1.0f;
    vector3df slide;
    if (!TraceOnNavMesh(m_navNode, visited, 0, segment, best, slide)) {
        const NavMeshPathFinding* search = m_world ? m_world->m_pathFinding : nullptr;
        // Finding no wall does not prove that the end lies on the mesh. A move from the mesh to a
        // place off it is refused, but an object already off the mesh, or a world without path
        // finding, lets the move through so that nothing gets stuck.
        const bool endOnMesh = search && search->FindNodeNear(m_navNode, m_position + delta);
        if (endOnMesh || !(search && search->FindNodeNear(m_navNode, m_position))) {
            m_position += delta;
            return false;
        }
        m_position.Y += delta.Y;
        return true;
    }
    // slide is the whole displacement from the current position, covering the way to the stop and
    // the rest along the wall. It is walked as a new move because it may meet another wall. Its
    // result is ignored, since the original move was stopped either way. The vertical part is
    // applied once, by the last call.
    if (depth < kMaxSlideDepth)
        MoveOnNavMesh({slide.X * kSlideFactor, delta.Y, slide.Z * kSlideFactor}, depth);
    else
        m_position.Y += delta.Y;
    return true;
}

// Walks from triangle to triangle along the move and keeps the nearest stop in best, as a squared
// distance from the object, with the matching slide. A negative best means no stop yet, and slide
// has meaning only when best is not negative.
bool GameObject::TraceOnNavMesh(NavMeshPathFindingNode* node, NavMeshPathFindingNode** visited, std::int32_t count,
                                const float* segment, float& best, vector3df& slide)
{
    // A longer walk stops descending; the stops found so far stand.
    if (!node || count >= kMaxVisitedNodes)
        return best >= 0.0f;
    Character* character = AsCharacter();
    bool close = false;
    // A character that is not the player and has come to the end of its path at a cover zone uses
    // the small radius and offset, so it can get much nearer to the wall.
    if (character && !IsPlayer() && character->m_currentCoverZone && character->m_hasPathController &&
        character->IsPathAtEnd())
        close = character->m_currentCoverZone->GetRecord().kind == 3 ||
                (character->m_order == 1 && character->m_orderMark == 0);
    const float radiusSquared = close ? kCloseRadiusSquared : kRadiusSquared;
    const float offset = close ? kCloseOffset : kOffset;
    const float start[2] = {segment[0], segment[1]};
    const float end[2] = {segment[2], segment[3]};
    const float position[2] = {m_position.X, m_position.Z};
    const vector3df centre = node->GetPosition();
    const std::uint32_t stance = m_stance;

    // visited holds the path from the first triangle to this one. Branches from sibling sides
    // reuse the later slots.
    visited[count] = node;
    for (std::int32_t i = 0; i < 3; ++i) {
        const NavMeshPathFindingNode::Side e = node->GetSide(i);
        NavMeshPathFindingNode* across = e.across;
        const float edge[4] = {e.a.X, e.a.Z, e.b.X, e.b.Z};
        const float a[2] = {edge[0], edge[1]};
        const float b[2] = {edge[2], edge[3]};
        const float alpha = static_cast<float>(Geometry::AngleBetweenSegments2D(edge, segment));
        // Sides leading back to a triangle on the path are skipped, or the walk would go to and
        // fro between neighbours.
        if (across && GameObjectNavigationInVisited(visited, count + 1, across))
            continue;
        const float sidePosition = Cross(edge, position[0], position[1]);
        const float sideCentre = Cross(edge, centre.X, centre.Z);
        // If the object and the triangle's centre lie on opposite sides of the edge, the move
        // would enter through it and not leave, so it cannot stop there. An object exactly on the
        // edge is still tested.
        if ((sidePosition > 0.0f && sideCentre < 0.0f) || (sidePosition < 0.0f && sideCentre > 0.0f))
            continue;

        // The contact point: the crossing, or for a segment ending near the
        // edge the crossing of both lines.
        float contact[2];
        // Without a true crossing the edge counts only if the move ends closer to it than it began
        // and edge and move come within the radius of each other. This stops an object before it
        // touches the wall.
        if (!Geometry::IntersectSegments2D(segment, edge, contact)) {
            const float d0 = DistanceToSegmentSquared(edge, start);
            const float d1 = DistanceToSegmentSquared(edge, end);
            const bool near = DistanceToSegmentSquared(segment, a) < radiusSquared ||
                              DistanceToSegmentSquared(segment, b) < radiusSquared || d0 < radiusSquared ||
                              d1 < radiusSquared;
            float longEdge[4];
            float longSegment[4];
            Extend(edge, kExtension, longEdge);
            Extend(segment, kExtension, longSegment);
            if (!(d1 < d0 && near) || !Geometry::IntersectSegments2D(longEdge, longSegment, contact))
                continue;
        }

        // Pass or block.
        const std::uint8_t kinds = across ? across->GetFlags() : 0;
        bool pass;
        if (!across || across->IsOccupied()) {
            // A side with no neighbour is the border of the mesh, and an occupied neighbour is
            // treated like one.
            pass = false;
        } else if (!IsCharacterOrVehicle() || (stance != 0 && stance != 8 && !(character && character->m_traversal))) {
            // Objects that are neither characters nor vehicles, and stances other than 0 and 8
            // without m_traversal, are not held by the node flags.
            pass = true;
        } else {
            const bool unrestricted = (character && character->IsSprinting(true)) || !IsPlayer();
            const bool higher = across->GetPosition().Y > centre.Y;
            // The tests run in this order, so a node with several bits follows the first rule that
            // fits. Ledge and open nodes can be entered level or downwards. Restricted ones also
            // need stance 8 and a sprinting character or one that is not the player. Edge nodes
            // hold back a player who is not sprinting.
            if (kinds & (kNodeLedge | kNodeOpen))
                pass = !higher;
            else if (kinds & kNodeRestricted)
                pass = unrestricted && stance == 8 && !higher;
            else
                pass = !((kinds & kNodeEdge) && !unrestricted);
        }
        if (pass) {
            // The walk ends at a ledge: walls beyond it are not searched, so they cannot stop the
            // step over it.
            if (!(kinds & kNodeLedge))
                TraceOnNavMesh(across, visited, count + 1, segment, best, slide);
            continue;
        }
        // These blocked sides are ignored: they neither stop the move nor let the walk continue
        // through them. The angle test takes sides within 10 degrees of square to the move, so 95
        // is ignored and 105 is not.
        if (((kinds & kNodeEdge) && (stance & 0x08)) || ((stance & 0x81) && std::fabs(90.0f - alpha) <= 10.0f) ||
            ((stance & 0x60) && (node->GetFlags() & kNodeLedge)))
            continue;

        // The stop point: offset from the wall along the move (a move along
        // the wall never stops), or at a corner r from it (none when the
        // corner lies farther than r from the move's line).
        float direction[2] = {end[0] - start[0], end[1] - start[1]};
        Geometry::Normalize2D(direction);
        const float sine = std::sin(static_cast<float>(Geometry::AngleBetweenSegments2D(segment, edge)) *
                                    kGameObjectNavigationRadiansPerDegree);
        // Written as a negated greater-than so that a sine that is not a number is skipped too,
        // before it is divided by.
        if (!(std::fabs(sine) > 1e-6f))
            continue;
        // Dividing by the sine turns distance from the wall into distance along the move. At 30
        // degrees the sine is 0.5, so the stop lies 50 back from the contact to be 25 off the
        // wall.
        float stop[2] = {contact[0] - direction[0] * (offset / sine), contact[1] - direction[1] * (offset / sine)};
        float longEdge[4];
        Extend(edge, kExtension, longEdge);
        float nearest[2];
        Geometry::ClosestPointOnSegment2D(nearest, longEdge, stop);
        // Compares along x, or along z when both ends share the same x. Outside the ends the wall
        // itself is not in the way, and its nearer corner is used instead.
        const bool between = a[0] != b[0] ? nearest[0] >= std::min(a[0], b[0]) && nearest[0] <= std::max(a[0], b[0])
                                          : nearest[1] >= std::min(a[1], b[1]) && nearest[1] <= std::max(a[1], b[1]);
        float normal[2];
        if (between) {
            normal[0] = nearest[0] - stop[0];
            normal[1] = nearest[1] - stop[1];
        } else {
            const float* corner =
                DistanceToSegmentSquared(segment, b) <= DistanceToSegmentSquared(segment, a) ? b : a;
            float longSegment[4];
            Extend(segment, kExtension, longSegment);
            const float away = Geometry::DistanceToSegment2D(longSegment, corner);
            const float reach = radiusSquared - away * away;
            if (reach < 0.0f)
                continue;
            float foot[2];
            Geometry::ClosestPointOnSegment2D(foot, longSegment, corner);
            stop[0] = foot[0] - direction[0] * std::sqrt(reach);
            stop[1] = foot[1] - direction[1] * std::sqrt(reach);
            normal[0] = corner[0] - stop[0];
            normal[1] = corner[1] - stop[1];
        }
        Geometry::Normalize2D(normal);
        const float delta[2] = {stop[0] - position[0], stop[1] - position[1]};
        const float distance = delta[0] * delta[0] + delta[1] * delta[1];
        // The nearest stop wins, across this triangle and those reached by recursion, because best
        // is shared by reference.
        if (best < 0.0f || distance < best) {
            best = distance;
            const float rest[2] = {end[0] - stop[0], end[1] - stop[1]};
            // The part of the remaining move that points into the wall is removed. A move from (0,
            // 0) to (40, 40) against a wall at z = 50 stops at (25, 25); the rest (15, 15) loses
            // its z part, and the slide is (40, 25).
            const float along = rest[0] * normal[0] + rest[1] * normal[1];
            slide = {delta[0] + rest[0] - along * normal[0], 0.0f, delta[1] + rest[1] - along * normal[1]};
        }
    }
    return best >= 0.0f;
}

void GameObject::ApplyRootMotion(std::int32_t dt)
{
    Character* character = AsCharacter();
    // Here such a model gets no root motion in stance 0; ApplyInputMove covers that stance for
    // players that walk by their input.
    if (IsHumanPlayerHere() && !IsFirstPersonModel(m_metatype) &&
        !(IsCharacterOrVehicle() && m_stance != 0))
        return;
    if (character && character->m_rootMotionHold)
        return;

    const bool player = character && IsPlayer();
    FPArms* arms = GetArms();
    Character* armsOwner = m_type == kTypeFPArms && m_owner ? m_owner->AsCharacter() : nullptr;
    const bool traversalStance = m_stance == 0x20 || m_stance == 0x40 || m_stance == 2;
    vector3df move;
    // Set when move is in the model's own axes and still has to be turned by yaw. The branches
    // that leave it false supply a move that is used as it stands.
    bool turn = false;
    float yaw = m_rotation.Y;
    if (player && m_stance == 8 && character->m_traversal) {
        const float distance = static_cast<float>(dt) * kTraversalSpeed;
        // Already in world axes along the view; a dt of 24 gives a distance of 10. The stored copy
        // keeps the same step in local axes, as forward distance.
        move = {-std::sin(character->m_viewYaw) * distance, 0.0f, std::cos(character->m_viewYaw) * distance};
        character->m_storedMove = {0.0f, 0.0f, distance};
    } else if (player && arms && traversalStance) {
        // In these stances the arms' animation drives the player's body. Without an arms model the
        // move stays zero.
        if (arms->m_sceneObject)
            move = arms->m_sceneObject->GetRootDisplacement() * arms->m_rootMotionScale;
        yaw = character->m_viewYaw;
        turn = true;
    } else if (player && !character->m_heightKeeping) {
        const bool refresh = m_stance == 0 && (character->IsSprintInputHeld() || character->m_traversal);
        move = character->TakeInputMove(dt, refresh);
    } else if (m_type == kTypeFPArms && !(armsOwner && armsOwner->m_firstPersonView)) {
        move = {};
    } else {
        vector3df root = m_sceneObject ? m_sceneObject->GetRootDisplacement() : vector3df();
        CoverZone* zone = character && character->m_inCover ? character->m_currentCoverZone : nullptr;
        if (zone) {
            const float dx = zone->m_position.X - m_position.X;
            const float dz = zone->m_position.Z - m_position.Z;
            // Farther than 0.2 from the cover zone, the character gets an extra 0.2 along its own
            // z axis, forward if the zone is in view and backward if not. Within that distance
            // nothing is added, which avoids swinging around the point.
            if (dx * dx + dz * dz > kCoverDrift * kCoverDrift)
                root.Z += IsInFieldOfView(zone, 1.5707964f) ? kCoverDrift : -kCoverDrift;
        }
        move = root * m_rootMotionScale * m_speedScale;
        const bool modelTurns = m_sceneObject && m_sceneObject->IncludesMotionRotation();
        if (character && character->IsHumanoid() && character->m_posture == Character::kPostureFollowingPath) {
            // On a path the model turns to the heading at once, and the animation's step is scaled
            // by the length of the path vector, so a vector of no length stops it.
            m_rotation.Y = character->m_pathHeading;
            move *= character->m_pathVector.getLength() * kPathScale;
            yaw = character->m_pathHeading;
        } else if (character && character->IsHumanoid()) {
            // The view yaw leads in these stances or when the arms are in one. Otherwise the body
            // yaw is used, unless the animation carries its own rotation, in which case the
            // model's present yaw stays.
            if ((arms && arms->m_stance != 0) || traversalStance || m_stance == 8)
                yaw = character->m_viewYaw;
            else if (!modelTurns)
                yaw = character->bodyYaw;
        } else if (armsOwner && armsOwner->m_stance != 0) {
            yaw = armsOwner->m_viewYaw;
        }
        turn = true;
    }
    if (turn) {
        const float c = std::cos(yaw);
        const float s = std::sin(yaw);
        // At a yaw of a quarter turn the forward step (0, 0, 1) becomes (-1, 0, 0), the same
        // direction convention as in the traversal branch.
        move = {c * move.X - s * move.Z, move.Y, s * move.X + c * move.Z};
    }

    // In a stance other than 0 even a zero move goes through MoveBy, which accepts it and so
    // clears m_moveBlocked. In stance 0 a zero move leaves the old value.
    if (!GameObjectNavigationIsZero(move) || m_stance != 0) {
        const bool moved = MoveBy(move);
        m_moveBlocked = moved ? 0 : 1;
        if (!moved && player && character->IsSprintInputHeld())
            character->ReactToRefusedMove();
        // Adds the distance really covered since the previous position, not the distance asked
        // for, so a move held up by a wall counts less.
        if (character && m_stance == 8)
            character->m_stanceDistance += (m_position - m_previousPosition).getLength();
        // A refused move ends the sprint in any stance; missing ground ahead does so outside
        // stance 8.
        if (player && character->m_traversal && (!moved || (m_stance != 8 && !character->HasGroundAhead(50.0f))))
            character->StopSprint(true);
    }
    // Added after the move, so this frame's step still used the heading from before the turn.
    if (m_sceneObject && m_sceneObject->IncludesMotionRotation())
        m_rotation.Y += m_sceneObject->GetRootRotation();
}

void GameObject::ApplyInputMove(std::int32_t dt)
{
    Character* character = AsCharacter();
    // The local player walks by its input, in a campaign as in a match; a
    // match's other human players walk by it too.
    if (!character || m_stance != 0 || character->m_rootMotionHold || character->health <= 0.0f ||
        !(IsPlayer() || IsLivingHumanPlayer()))
        return;
    const vector3df& velocity = character->moveVelocity;
    // Without input the function ends here, so m_moveBlocked and the height keep their values.
    if (GameObjectNavigationIsZero(velocity))
        return;
    m_moveBlocked = MoveBy(velocity * character->GetMoveDistance(dt)) ? 0 : 1;
    // Up and down the mesh's slopes and steps: a player that the ground snap
    // does not hold stands on the floor under it, found from a step above.
    const NavMeshPathFinding* search = m_world ? m_world->m_pathFinding : nullptr;
    if ((m_flags & kFlagKeepOnGround) || !search)
        return;
    // Probing from 50 above the feet finds a floor that has risen by 30, while a floor more than
    // 50 higher lies above the probe.
    const vector3df probe = m_position + vector3df(0.0f, kWalkStepHeight, 0.0f);
    vector3df floor;
    NavMeshPathFindingNode* node = search->FindNodeBelow(probe);
    if (node && node->IntersectRay(probe, vector3df(0.0f, -1.0f, 0.0f), floor) && std::isfinite(floor.Y)) {
        // Node and height change together, so the next walk on the mesh starts from the triangle
        // the player stands on. If no floor is found, both stay.
        m_navNode = node;
        m_position.Y = floor.Y;
    }
}

// Clips the ray against the box one axis at a time. direction is not a unit vector but the whole
// reach: t runs from 0 at the origin to 1 at origin plus direction, and a box beyond that is a
// miss.
void GameObject::IntersectBox(RayCastResult& hit, const vector3df& origin, const vector3df& direction)
{
    // Reset first, because the early returns below report a miss by leaving this default.
    hit = RayCastResult();
    zanith::core::aabbox3df box;
    GetBoundingBox(box, false);
    const float from[3] = {origin.X, origin.Y, origin.Z};
    const float along[3] = {direction.X, direction.Y, direction.Z};
    const float low[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
    const float high[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
    float entry = 0.0f;
    float exit = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to the slab would divide by zero. It misses if it starts outside the
        // slab; otherwise this axis sets no limit.
        if (along[axis] == 0.0f) {
            if (from[axis] < low[axis] || from[axis] > high[axis])
                return;
            continue;
        }
        float t0 = (low[axis] - from[axis]) / along[axis];
        float t1 = (high[axis] - from[axis]) / along[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        // A slab wholly before the start or beyond the end is a miss.
        if (t0 > 1.0f || t1 < 0.0f)
            return;
        // The box is hit where the ranges of the three axes overlap. A slab from 4 to 6 with reach
        // 10 gives 0.4 to 0.6; if another axis gives 0.7 to 0.9, entry passes exit and the ray
        // misses.
        entry = std::max(entry, std::clamp(t0, 0.0f, 1.0f));
        exit = std::min(exit, std::clamp(t1, 0.0f, 1.0f));
        if (entry > exit)
            return;
    }
    // The reported point is the object's position, not the place where the ray enters the box.
    const float at[3] = {m_position.X, m_position.Y, m_position.Z};
    std::copy(at, at + 3, hit.hitPoint);
    // All three corners are that same point, so the triangle has no area and no normal can be
    // taken from it.
    for (int k = 0; k < 9; ++k)
        hit.triangle[k] = at[k % 3];
    // Measured to the object's position as well, so it can be larger than the distance to the box
    // or than the ray's reach.
    hit.distance = (m_position - origin).getLength();
    hit.kind = RayCastResult::kKindObject;
    hit.object = this;
}
