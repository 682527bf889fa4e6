// The traversal walks over the navigation mesh: the trace that chooses how a
// character crosses a special edge (jump, climb, drop, edge, vault) and turns
// it to the edge, its probe ahead of a move, the wall hit where a move leaves
// the walkable mesh, and the footprint flood that blocks the nodes under an
// obstacle. None of them moves the object.

#include <algorithm>
#include <cmath>

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/Geometry.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

constexpr float kGameObjectTraversalPi = 3.1415927f;
constexpr float kProbeLength = 175.0f;
// The four reaches are squared distances, 75, 65, 100 and 117 units, so that they compare with a
// squared contact distance without a root.
constexpr float kReach = 5625.0f;
constexpr float kProbeReach = 4225.0f;
constexpr float kDropReach = 10000.0f;
constexpr float kClimbReach = 13689.0f;
constexpr float kStep = 50.0f;
constexpr float kTallNeighbour = 125.0f;
// In degrees off a right angle: an approach that meets the edge at 50 to 130 degrees counts as
// square.
constexpr float kSquareTolerance = 40.0f;
constexpr float kLastMoveToVelocity = 33.333332f;
constexpr float kJumpLift = 500.0f;

// Edge kinds (a node's flag byte) and the stances chosen for them.
constexpr std::uint8_t kKindJump = 0x01;
constexpr std::uint8_t kKindClimb = 0x02;
constexpr std::uint8_t kKindDrop = 0x04;
constexpr std::uint8_t kKindEdge = 0x08;
constexpr std::uint32_t kStanceJump = 0x01;
constexpr std::uint32_t kStanceClimb = 0x02;
constexpr std::uint32_t kStanceDrop = 0x04;
constexpr std::uint32_t kStanceEdge = 0x08;
// The two vault stances have no edge kind of their own. A climb edge turns into one of them in
// ChooseClimb, by the floor heights beyond it.
constexpr std::uint32_t kStanceVault = 0x20;
constexpr std::uint32_t kStanceVaultHigh = 0x40;

bool GameObjectTraversalInVisited(NavMeshPathFindingNode* const* visited, std::int32_t count,
                                  const NavMeshPathFindingNode* node)
{
    return std::find(visited, visited + count, node) != visited + count;
}

// These stances act facing the edge, so they take the yaw to it as the traversal yaw and can be
// withdrawn when the approach is poor. Jump and drop are left out and keep the object's own
// rotation.
bool IsTurningStance(std::uint32_t stance)
{
    return stance == kStanceClimb || stance == kStanceEdge || stance == kStanceVault || stance == kStanceVaultHigh;
}

// The trace of one move (MoveAlongNavMesh) or probe (ProbeAhead) from the
// object's node along the ground-plane segment.
class TraversalTrace
{
public:
    TraversalTrace(GameObject& object, const float* segment, float lengthSquared, bool probe)
        : m_object(object), m_character(object.AsCharacter()), m_lengthSquared(lengthSquared), m_probe(probe)
    {
        std::copy(segment, segment + 4, m_segment);
    }

    // Follows the segment from triangle to triangle by recursion through Cross and GoOn. The first
    // side crossed that does not lead back to a visited node decides the result, and the remaining
    // sides are not tried. A segment that ends inside the node gives false, as does a trace that
    // has used up the visited array.
    bool Walk(NavMeshPathFindingNode* node, std::int32_t count)
    {
        if (!node || count >= GameObject::kMaxVisitedNodes)
            return false;
        m_visited[count] = node;
        for (std::int32_t i = 0; i < 3; ++i) {
            const NavMeshPathFindingNode::Side e = node->GetSide(i);
            NavMeshPathFindingNode* across = e.across;
            // The segment also crosses the side it came in by. Without this check the trace would
            // step back through it and bounce between two nodes. A side with no neighbour is still
            // tested, since it is the rim of the mesh.
            if (across && GameObjectTraversalInVisited(m_visited, count + 1, across))
                continue;
            const float edge[4] = {e.a.X, e.a.Z, e.b.X, e.b.Z};
            float contact[2];
            if (!Geometry::IntersectSegments2D(m_segment, edge, contact))
                continue;
            return Cross(node, across, edge, contact, count);
        }
        return false;
    }

private:
    bool IsPathCharacter() const
    {
        return m_character && !m_object.IsPlayer() && m_character->m_hasPathController;
    }

    // Decides what one crossed side means. The kinds are those of the node beyond the side, not of
    // the node being left, and the result says whether the side stops the object.
    bool Cross(NavMeshPathFindingNode* node, NavMeshPathFindingNode* across, const float* edge, const float* contact,
               std::int32_t count)
    {
        const float dx = contact[0] - m_segment[0];
        const float dz = contact[1] - m_segment[1];
        const float distance = dx * dx + dz * dz;
        const std::uint8_t kinds = across ? across->GetFlags() : 0;
        const bool higher = across && across->GetPosition().Y > node->GetPosition().Y;
        const bool player = m_object.IsPlayer();

        float reach = m_probe ? kProbeReach : kReach;
        // At the end of its path a character reacts only to sides within the move's own length,
        // with no margin. The drop and climb reaches below still replace this for their kinds.
        if (IsPathCharacter() && m_character->IsPathAtEnd())
            reach = 0.0f;
        // With a probe for a move of 10 units, 4225 + 100 gives 4325, so a side counts up to about
        // 65.8 units away.
        reach += m_lengthSquared;
        if (!player && (kinds & kKindDrop))
            reach = m_lengthSquared + kDropReach;
        else if (!player && (kinds & kKindClimb) && higher)
            reach = m_lengthSquared + kClimbReach;

        // An edge kind counts at whatever distance the segment meets it. The reach matters mainly
        // for probes, whose segment runs well past the move; a contact on a move's own segment is
        // no farther away than the move is long.
        bool hit = (kinds & kKindEdge) || distance <= reach;
        // A character on a path must also have this side between itself and its current waypoint.
        // That keeps it from jumping or climbing at an edge it merely brushes past; with no
        // waypoint left nothing counts as hit.
        if (hit && IsPathCharacter()) {
            float toWaypoint[4] = {m_object.m_position.X, m_object.m_position.Z, 0.0f, 0.0f};
            float unused[2];
            if (m_character->HasWaypointsLeft()) {
                const auto index = static_cast<std::size_t>(m_character->m_waypointIndex);
                const vector3df& waypoint = m_character->m_waypoints[index];
                toWaypoint[2] = waypoint.X;
                toWaypoint[3] = waypoint.Z;
            }
            hit = m_character->HasWaypointsLeft() && Geometry::IntersectSegments2D(toWaypoint, edge, unused);
        }
        // The kinds are gathered from each side crossed, hit or not. Update clears them every
        // frame.
        m_object.m_frameFlags |= kinds;
        // The rim of the mesh ends the trace in any case, an occupied node only within reach.
        // Beyond reach the trace goes on, which can still gather kinds and set a stance.
        if (!across || (hit && across->IsOccupied()))
            return hit;
        const std::uint32_t stance = m_object.m_stance;
        if (m_object.IsCharacterOrVehicle() && (stance == 0 || stance == kStanceEdge))
            return Choose(across, edge, contact, kinds, higher, hit, distance, reach, count);
        if (stance == 0)
            return GoOn(across, hit, count);
        // A character already in another stance, such as a jump, chooses no new action. A jump
        // edge ends its trace: a higher far side stops it if within reach, a lower or level one
        // lets it pass.
        if (kinds & kKindJump)
            return higher ? hit : false;
        return GoOn(across, hit, count);
    }

    // The far side's answer counts only if this side was hit too, so a true result means that
    // every side along the trace was within reach.
    bool GoOn(NavMeshPathFindingNode* across, bool hit, std::int32_t count)
    {
        return Walk(across, count + 1) ? hit : false;
    }

    // The traversal action for a character in stance 0 or 8 at a crossed edge.
    bool Choose(NavMeshPathFindingNode* across, const float* edge, const float* contact, std::uint8_t kinds,
                bool higher, bool hit, float distance, float reach, std::int32_t count)
    {
        std::uint32_t& stance = m_object.m_stance;
        Character* character = m_character;
        // While climbing, the stance stays and only the climb height may change. With a climb
        // distance of 60, an edge kind within reach lifts any height above 80 and below 2000 to
        // 2000; without such an edge the height must first exceed 310.
        if (stance == kStanceEdge && character && character->m_climbing) {
            const float c = character->m_climbDistance;
            float& h = character->m_climbHeight;
            if (!((kinds & kKindEdge) && distance <= reach) && h <= c + 250.0f)
                return GoOn(across, hit, count);
            if (c + 20.0f < h && h < 2000.0f)
                h = 2000.0f;
            return GoOn(across, hit, count);
        }
        if (!hit)
            return GoOn(across, hit, count);

        bool wall = false;
        // The order of the tests matters for a node with several kinds: jump wins over climb,
        // climb over drop, drop over edge. A higher node behind a jump edge is a wall and sets no
        // stance.
        if (kinds & kKindJump) {
            if (higher)
                wall = true;
            else
                stance = kStanceJump;
        } else if (kinds & kKindClimb) {
            // Seen from above, a climb edge is a way down, so it is taken as a jump.
            if (!higher) {
                stance = kStanceJump;
            } else {
                if (m_probe && character && (character->m_climbing || !character->m_vaultPermitted)) {
                    stance = 0;
                    return hit;
                }
                // Set as a first choice, which ChooseClimb may change to a vault. When it finds no
                // floor beyond, the stance is taken back and the edge stops the object like a
                // wall.
                stance = kStanceClimb;
                if (!ChooseClimb(across, edge, contact)) {
                    stance = 0;
                    return hit;
                }
            }
        } else if (kinds & kKindDrop) {
            const bool multiplayer = m_object.GetWorld() && m_object.GetWorld()->IsMultiplayer();
            if (!multiplayer && character && character->pendingAction == 0)
                stance = kStanceDrop;
        } else if (kinds & kKindEdge) {
            stance = kStanceEdge;
            // The distance is squared here, while the climb test at the top of this method works
            // in plain units, hence the root.
            if (character)
                character->m_climbDistance = std::sqrt(distance);
        }
        // No action was chosen: a wall stops the trace, anything else, such as a refused drop, is
        // walked through.
        if (stance == 0)
            return wall ? hit : GoOn(across, hit, count);

        // Turn to the edge.
        const float start[2] = {m_segment[0], m_segment[1]};
        float nearest[2];
        Geometry::ClosestPointOnSegment2D(nearest, edge, start);
        // A yaw of 0 faces +Z: a point straight ahead on +Z gives pi/2 - pi/2 = 0, one on +X gives
        // -pi/2.
        const float yaw = std::atan2(nearest[1] - m_object.m_position.Z, nearest[0] - m_object.m_position.X) -
            kGameObjectTraversalPi / 2;
        const bool humanPlayer = m_object.IsHumanPlayerHere();
        const bool networkedHuman = humanPlayer && m_object.GetNetworkState();
        if (!m_object.IsPlayer() && !networkedHuman && stance != kStanceDrop)
            m_object.m_rotation.Y = yaw;
        // Must follow the turn above, so that a jumping character that was just turned records the
        // new rotation and not the old one.
        if (character)
            character->m_traversalYaw = IsTurningStance(stance) ? yaw : m_object.m_rotation.Y;

        const bool square = std::fabs(90.0 - Geometry::AngleBetweenSegments2D(m_segment, edge)) <= kSquareTolerance;
        if (m_object.IsPlayer()) {
            if (stance == kStanceJump) {
                vector3df velocity(0.0f, 0.0f, m_probe ? 250.0f : 100.0f);
                // The yaw is in radians and the rotation takes degrees. The push starts along +Z,
                // which is yaw 0, so after the rotation it points at the edge; the last move is
                // then added on top.
                velocity.rotateXZBy(yaw * 180.0 / 3.14159265358979323846);
                const vector3df& last = m_object.GetLastMove();
                velocity.X += last.X * kLastMoveToVelocity;
                velocity.Z += last.Z * kLastMoveToVelocity;
                velocity.Y = kJumpLift;
                character->StartJump(velocity);
            } else if (IsTurningStance(stance)) {
                const GameSettings* settings = GameSettings::GetInstance();
                // With aim assist off, a player's turning stance stands only in a square sprint,
                // with no climb, weapon switch or pending action 4 in the way. This comes before
                // the hint, so a withdrawn stance shows none.
                if (settings && !settings->IsAimAssistEnabled() &&
                    !(character->IsSprinting(false) && !character->m_climbing && !character->IsSwitchingWeapon() &&
                      character->pendingAction != 4 && square))
                    stance = 0;
                Hud* hud = Gameplay::CurrentHud();
                if (hud && (stance == kStanceClimb || stance == kStanceVault || stance == kStanceVaultHigh))
                    hud->ShowTraversalHint(kGameObjectTraversalPi / 2, 500, yaw, false);
            }
            return hit;
        }
        if (!networkedHuman) {
            // A real move keeps its stance at any angle. A probe keeps a turning stance only on a
            // square approach; otherwise it drops the stance and looks further along the segment.
            if (!m_probe || stance == kStanceJump || stance == kStanceDrop || square)
                return hit;
            stance = 0;
            return wall ? hit : GoOn(across, hit, count);
        }
        // A networked human is not turned to the edge, so it must already face it within 45
        // degrees. Even with the stance kept the trace goes on, and the result comes from the
        // sides further on.
        if (IsTurningStance(stance) &&
            Application::GetAngleDelta(m_object.m_rotation.Y, yaw) >= kGameObjectTraversalPi / 4)
            stance = 0;
        return wall ? hit : GoOn(across, hit, count);
    }

    // The far side of a climb edge: false when there is no floor 150 units
    // beyond it; else the stance becomes a climb or a vault.
    bool ChooseClimb(const NavMeshPathFindingNode* across, const float* edge, const float* contact)
    {
        const NavMeshPathFinding* search = m_object.GetWorld() ? m_object.GetWorld()->m_pathFinding : nullptr;
        if (!search || !m_object.m_navNode)
            return false;
        vector3df out(edge[2] - edge[0], 0.0f, edge[3] - edge[1]);
        out.rotateXZBy(90.0);
        const float extentX = m_segment[2] - m_segment[0];
        const float extentZ = m_segment[3] - m_segment[1];
        // The perpendicular may point back at the object. Its larger component is compared with
        // the move on the same axis, since the smaller one may be near zero: for an edge along X,
        // (0, 200) against a move of -50 in Z is flipped to (0, -200).
        if (std::fabs(out.X) >= std::fabs(out.Z) ? out.X * extentX < 0.0f : out.Z * extentZ < 0.0f)
            out.invert();
        const vector3df from(contact[0], across->GetPosition().Y, contact[1]);
        const auto nodeAt = [&](float length) {
            // A copy, because setLength changes the vector in place and the direction is needed
            // for all three lengths.
            vector3df step = out;
            step.setLength(length);
            return search->FindNodeNear(nullptr, from + step);
        };
        const NavMeshPathFindingNode* at150 = nodeAt(150.0f);
        const NavMeshPathFindingNode* at275 = nodeAt(275.0f);
        const NavMeshPathFindingNode* at75 = nodeAt(75.0f);
        if (!at150)
            return false;
        const float own = m_object.m_navNode->GetPosition().Y;
        std::uint32_t& stance = m_object.m_stance;
        // With the own floor at 0: floors of 100 at both 150 and 275 make a climb. Floors of 0 at
        // all three lengths make a vault. Floors of 100 at 75 and 150 but 0 at 275 make a high
        // vault, unless the node at 275 has a neighbour more than 125 above it, which makes it a
        // climb.
        if ((!at275 || at275->GetPosition().Y >= own + kStep) && at150->GetPosition().Y >= own + kStep)
            stance = kStanceClimb;
        else if (!at275 || (at75 && at75->GetPosition().Y < own + kStep))
            stance = kStanceVault;
        else if (at275->HasNeighbourAbove(at275->GetPosition().Y + kTallNeighbour, 0))
            stance = kStanceClimb;
        else
            stance = kStanceVaultHigh;
        return true;
    }

    GameObject& m_object;
    Character* m_character;
    float m_segment[4] = {};
    float m_lengthSquared;
    bool m_probe;
    NavMeshPathFindingNode* m_visited[GameObject::kMaxVisitedNodes] = {};
};

// Whether the point lies between the lines of a and b (opposite sides
// pointing the same way); on a line counts as between.
bool Between(const float* a, const float* b, const float* point)
{
    const auto side = [point](const float* s) {
        // The sign tells the side of the line. For a from (0,0) to (10,0) and b from (0,10) to
        // (10,10), the point (5,5) gives 50 and -50, a negative product, so it is between; (5,15)
        // gives 150 and 50, so it is not.
        return (s[2] - s[0]) * (point[1] - s[1]) - (s[3] - s[1]) * (point[0] - s[0]);
    };
    return side(a) * side(b) <= 0.0f;
}

// Walks like the trace above, but without reach or stance: the rim, an occupied node or a node
// with any kind flag is a wall. The point is a wall position only when the result is true, as
// sides passed on the way write to it too.
bool FindWallHit(NavMeshPathFindingNode* node, NavMeshPathFindingNode** visited, std::int32_t count,
                 const float* segment, float* point)
{
    if (count >= GameObject::kMaxVisitedNodes)
        return false;
    visited[count] = node;
    for (std::int32_t i = 0; i < 3; ++i) {
        const NavMeshPathFindingNode::Side e = node->GetSide(i);
        if (e.across && GameObjectTraversalInVisited(visited, count + 1, e.across))
            continue;
        const float edge[4] = {e.a.X, e.a.Z, e.b.X, e.b.Z};
        if (!Geometry::IntersectSegments2D(segment, edge, point))
            continue;
        if (e.across && !e.across->IsOccupied() && e.across->GetFlags() == 0)
            return FindWallHit(e.across, visited, count + 1, segment, point);
        return true;
    }
    return false;
}

} // namespace

// True means that an edge or wall stops the move. The caller must also look at the stance, since
// the trace can set one, turn the object or start a jump; UpdateNetworkCorrection does so right
// after the call.
bool GameObject::MoveAlongNavMesh(const vector3df& v)
{
    if (!m_navNode)
        return false;
    const float segment[4] = {m_position.X, m_position.Z, m_position.X + v.X, m_position.Z + v.Z};
    return TraversalTrace(*this, segment, v.X * v.X + v.Z * v.Z, false).Walk(m_navNode, 0);
}

bool GameObject::ProbeAhead(const vector3df& delta)
{
    if (!m_navNode)
        return false;
    const Character* character = AsCharacter();
    if (character && (character->characterFlags & Character::kCharacterNoProbe))
        return false;
    if (character && IsPlayer() && character->m_pendingPath)
        return false;
    float direction[2] = {delta.X, delta.Z};
    Geometry::Normalize2D(direction);
    // The probe looks a fixed 175 units ahead however short the move is. The move's own length
    // only widens the reach.
    const float segment[4] = {m_position.X, m_position.Z, m_position.X + direction[0] * kProbeLength,
                              m_position.Z + direction[1] * kProbeLength};
    return TraversalTrace(*this, segment, delta.X * delta.X + delta.Z * delta.Z, true).Walk(m_navNode, 0);
}

bool GameObject::FindNavMeshWallHit(const vector3df& delta, float* point)
{
    // Without a node the object's own position is reported as the wall, so the point has a value
    // even then.
    point[0] = m_position.X;
    point[1] = m_position.Z;
    if (!m_navNode)
        return true;
    const float segment[4] = {m_position.X, m_position.Z, m_position.X + delta.X, m_position.Z + delta.Z};
    NavMeshPathFindingNode* visited[kMaxVisitedNodes];
    return FindWallHit(m_navNode, visited, 0, segment, point);
}

// The sides e0 and e1 must be opposite and point the same way, and so must e2 and e3, or Between
// gives the wrong answer. The count is shared by the whole flood, not a depth as in the trace.
void GameObject::MarkNavigationNodes(NavMeshPathFindingNode* node, NavMeshPathFindingNode** visited,
                                     std::int32_t& count, const float* e0, const float* e1, const float* e2,
                                     const float* e3, float base)
{
    // A removal takes back exactly the blockers the add put down, so an
    // obstacle that moved or changed its box meanwhile leaves nothing behind.
    if (!m_moveFlag) {
        for (NavMeshPathFindingNode* marked : m_markedNavNodes)
            marked->ChangeOccupancy(false);
        m_markedNavNodes.clear();
        return;
    }
    // The count can run past the limit, because it is raised before it is tested, so the search is
    // capped at the array's size.
    if (!node || GameObjectTraversalInVisited(visited, std::min(count, kMaxMarkedNodes), node))
        return;
    if (++count > kMaxMarkedNodes)
        return;
    visited[count - 1] = node;
    // A node too far above or below the base does not spread the flood, though the neighbour that
    // led to it has already blocked it.
    if (std::fabs(node->GetPosition().Y - base) > kMarkHeightRange)
        return;
    for (std::int32_t i = 0; i < 3; ++i) {
        const NavMeshPathFindingNode::Side e = node->GetSide(i);
        if (!e.across)
            continue;
        const float edge[4] = {e.a.X, e.a.Z, e.b.X, e.b.Z};
        const float a[2] = {edge[0], edge[1]};
        const float b[2] = {edge[2], edge[3]};
        float unused[2];
        // The first two tests find a side with an end inside the footprint. A side with both ends
        // outside that crosses e3 must also leave through another edge, so e3 needs no test.
        const bool touches = (Between(e0, e1, a) && Between(e2, e3, a)) || (Between(e0, e1, b) && Between(e2, e3, b)) ||
                             Geometry::IntersectSegments2D(edge, e0, unused) ||
                             Geometry::IntersectSegments2D(edge, e1, unused) ||
                             Geometry::IntersectSegments2D(edge, e2, unused);
        if (!touches)
            continue;
        // Done before the recursion's visited check, so a node reached from two neighbours is
        // blocked twice and listed twice. The removal walks the same list and takes back both.
        e.across->ChangeOccupancy(true);
        m_markedNavNodes.push_back(e.across);
        MarkNavigationNodes(e.across, visited, count, e0, e1, e2, e3, base);
    }
}
