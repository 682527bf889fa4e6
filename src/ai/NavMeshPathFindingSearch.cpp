// NavMeshPathFinding: the A* search over the node graph and the funnel that
// turns its chain of triangles into way points.

#include <algorithm>
#include <cmath>

#include "ai/NavMesh.h"
#include "ai/NavMeshEdge.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "objects/Geometry.h"

using zanith::core::vector3df;

namespace {

bool IsFinite(const vector3df& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

// An edge as (lo.x, lo.z, hi.x, hi.z); zeros for none, which measures 90
// degrees against anything.
void PortalSegment(const NavMeshPathFindingNode* node, const NavMeshEdge* edge, float* out)
{
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (!edge)
        return;
    const vector3df lo = node->GetMesh()->GetVertex(edge->vertexLo);
    const vector3df hi = node->GetMesh()->GetVertex(edge->vertexHi);
    out[0] = lo.X;
    out[1] = lo.Z;
    out[2] = hi.X;
    out[3] = hi.Z;
}

float CrossXZ(const vector3df& u, const vector3df& v) { return u.X * v.Z - u.Z * v.X; }

// Search stamps of every path finder (the game thread's only).
std::uint32_t s_lastStamp = 0;

} // namespace

bool NavMeshPathFinding::FindPath(NavMeshPathFindingNode* start, const vector3df& startPosition,
                                  const vector3df& target, std::vector<NavMeshPathFindingNode*>& chain,
                                  std::vector<vector3df>& wayPoints, float& cost, float secondaryFactor,
                                  bool exactGoal, std::int32_t mask, std::int32_t value)
{
    if (!m_mesh)
        return false;
    cost = 0.0f;
    m_target = target;
    // A point that is not finite lies over no node; its costs would make
    // the open set's order meaningless.
    if (!IsFinite(startPosition) || !IsFinite(target)) {
        chain.clear();
        return false;
    }
    if (!start)
        start = FindNodeBelow(startPosition, mask, value);
    NavMeshPathFindingNode* goal = FindNodeBelow(target, mask, value);
    if (start)
        start->SetEntryPoint(startPosition);
    const bool ok = Search(start, goal, chain, cost, exactGoal, secondaryFactor, mask);
    if (ok)
        SmoothPath(startPosition, target, chain, 0, wayPoints);
    return ok;
}

bool NavMeshPathFinding::Search(NavMeshPathFindingNode* start, NavMeshPathFindingNode* goal,
                                std::vector<NavMeshPathFindingNode*>& chain, float& cost, bool exactGoal,
                                float secondaryFactor, std::int32_t /*mask*/)
{
    m_searchExpansions = 0;
    ++m_searchCount;
    ++m_frameSearchCount;
    chain.clear();
    if (!start || !goal)
        return false;
    if (start == goal) {
        chain.push_back(start);
        return true;
    }
    ResetSets();
    m_stamp = ++s_lastStamp;
    m_openSerial = 0;
    Touch(start);
    start->m_parent = nullptr;
    start->m_g = 0.0f;
    start->m_f = start->GetHeuristic();
    OpenPush(start, false);
    for (;;) {
        NavMeshPathFindingNode* current = OpenFront();
        if (!current)
            return false;
        if (current == goal) {
            cost = goal->m_g;
            BuildChain(goal, chain);
            return true;
        }
        // The node's edges and its neighbours' first lines are asked for
        // together, ahead of the links' tests and steps, so that their
        // misses overlap instead of following one another.
        const std::int32_t total = current->GetNeighbourCount();
        const std::int32_t direct = current->GetDirectNeighbourCount();
        for (std::int32_t k = 0; k < 3; ++k)
            if (const NavMeshEdge* edge = current->GetEdge(k))
                __builtin_prefetch(edge);
        NavMeshPathFindingNode* neighbours[NavMeshPathFindingNode::k_maxLinks];
        for (std::int32_t i = 0; i < total; ++i) {
            neighbours[i] = current->GetNeighbour(i);
            if (neighbours[i])
                __builtin_prefetch(neighbours[i]);
        }
        // The front entry (this node's) stays until the first node the
        // expansion puts in the open set takes its place, or is removed
        // after the links when none does: one sift instead of two.
        bool frontToReplace = true;
        current->m_openIndex = -1;
        current->m_isClosed = true;
        m_closed.push_back(current);
        ++m_searchExpansions;
        ++m_totalExpansions;
        if (m_searchExpansions >= k_maxExpansions)
            return false;
        // A step is measured only for a neighbour that can take it (not
        // closed, or the goal): the parent is always closed and often another
        // neighbour is (two links in five on a grid), and the measure is the
        // search's dearest work. A step reads this node's entry point, which
        // no step of its own writes (this node is closed, so no link back to
        // it is taken), so the order the steps are measured in does not
        // change them.
        NavMeshPathFindingNode* parent = current->m_parent;
        // Reached across a disabled node: the parent shares no edge with it
        // (asked at the first secondary link, the only ones it matters to).
        std::int32_t reachedBySecondary = -1;
        for (std::int32_t i = 0; i < total; ++i) {
            NavMeshPathFindingNode* n = neighbours[i];
            if (!n || n->IsOccupied() || n->IsDisabled())
                continue;
            if (i >= direct) {
                if (n->GetPosition().Y > current->GetPosition().Y + k_maxClimb)
                    continue;
                if (reachedBySecondary < 0)
                    reachedBySecondary = parent && current->GetEdgeSlotTo(parent) < 0 ? 1 : 0;
                if (reachedBySecondary == 1) {
                    float ahead[4], back[4];
                    PortalSegment(current, ClosestEdge(current, n), ahead);
                    PortalSegment(current, ClosestEdge(current, parent), back);
                    if (Geometry::AngleBetweenSegments2D(ahead, back) > k_maxTurn)
                        continue;
                    if (const NavMeshPathFindingNode* grandparent = parent->m_parent) {
                        PortalSegment(current, ClosestEdge(current, grandparent), back);
                        if (Geometry::AngleBetweenSegments2D(ahead, back) > k_maxTurn)
                            continue;
                    }
                }
            }
            if (!exactGoal && n == goal) {
                goal->m_parent = current;
                cost = current->m_g + current->GetStepCostTo(i, n, secondaryFactor);
                BuildChain(goal, chain);
                return true;
            }
            if (IsClosed(n))
                continue;
            const float newG = current->m_g + current->GetStepCostTo(i, n, secondaryFactor);
            if (IsOpen(n) && !(newG < n->m_g))
                continue;
            // A node already in the open set leaves its earlier entry behind:
            // OpenFront passes over it.
            Touch(n);
            n->m_parent = current;
            n->m_g = newG;
            n->m_f = newG + n->GetHeuristic();
            OpenPush(n, frontToReplace);
            frontToReplace = false;
            // Most nodes the search expands were put in the open set just
            // before: their links are asked for now, while the search goes on.
            n->PrefetchLinks();
        }
        if (frontToReplace)
            OpenRemoveFront();
    }
}

void NavMeshPathFinding::ResetSets()
{
    // The heap may hold a node more than once (its left entries); resetting
    // it twice resets the same nodes.
    for (NavMeshPathFindingNode* node : m_closed)
        node->m_f = node->m_g = -1.0f;
    for (NavMeshPathFindingNode* node : m_open)
        node->m_f = node->m_g = -1.0f;
    m_closed.clear();
    m_open.clear();
    m_openKeys.clear();
}

void NavMeshPathFinding::Touch(NavMeshPathFindingNode* node) const
{
    if (node->m_searchStamp == m_stamp)
        return;
    node->m_searchStamp = m_stamp;
    node->m_openIndex = -1;
    node->m_isClosed = false;
}

bool NavMeshPathFinding::IsOpen(const NavMeshPathFindingNode* node) const
{
    return node->m_searchStamp == m_stamp && node->m_openIndex >= 0;
}

bool NavMeshPathFinding::IsClosed(const NavMeshPathFindingNode* node) const
{
    return node->m_searchStamp == m_stamp && node->m_isClosed;
}

void NavMeshPathFinding::BuildChain(NavMeshPathFindingNode* goal, std::vector<NavMeshPathFindingNode*>& chain) const
{
    // Every node before the goal is closed: the walk cannot be longer.
    const std::size_t most = m_closed.size() + 1;
    for (NavMeshPathFindingNode* node = goal; node && chain.size() < most; node = node->m_parent)
        chain.push_back(node);
    for (std::size_t a = 0, b = chain.size(); a + 1 < b; ++a, --b)
        std::swap(chain[a], chain[b - 1]);
}

void NavMeshPathFinding::OpenPush(NavMeshPathFindingNode* node, bool replaceFront)
{
    const std::int32_t serial = m_openSerial++;
    node->m_openIndex = serial;
    const OpenKey key = {OpenOrder(node->m_f, node->GetNumber()), serial};
    if (replaceFront) {
        m_open.front() = node;
        m_openKeys.front() = key;
        OpenSiftDown(0);
        return;
    }
    m_open.push_back(node);
    m_openKeys.push_back(key);
    OpenSiftUp(m_open.size() - 1);
}

NavMeshPathFindingNode* NavMeshPathFinding::OpenFront()
{
    while (!m_open.empty()) {
        NavMeshPathFindingNode* node = m_open.front();
        // The node's live entry, else one it left behind (it was put back
        // with a lower cost, or has been closed since).
        if (node->m_searchStamp == m_stamp && node->m_openIndex == m_openKeys.front().serial)
            return node;
        OpenRemoveFront();
    }
    return nullptr;
}

void NavMeshPathFinding::OpenRemoveFront()
{
    NavMeshPathFindingNode* last = m_open.back();
    const OpenKey lastKey = m_openKeys.back();
    m_open.pop_back();
    m_openKeys.pop_back();
    if (m_open.empty())
        return;
    m_open.front() = last;
    m_openKeys.front() = lastKey;
    OpenSiftDown(0);
}

void NavMeshPathFinding::OpenSiftUp(std::size_t at)
{
    NavMeshPathFindingNode* node = m_open[at];
    const OpenKey key = m_openKeys[at];
    while (at > 0) {
        const std::size_t up = (at - 1) / k_openArity;
        if (!OpenBefore(key, m_openKeys[up]))
            break;
        m_open[at] = m_open[up];
        m_openKeys[at] = m_openKeys[up];
        at = up;
    }
    m_open[at] = node;
    m_openKeys[at] = key;
}

void NavMeshPathFinding::OpenSiftDown(std::size_t at)
{
    NavMeshPathFindingNode* node = m_open[at];
    const OpenKey key = m_openKeys[at];
    const std::size_t size = m_open.size();
    for (;;) {
        const std::size_t first = k_openArity * at + 1;
        if (first >= size)
            break;
        std::size_t child = first;
        const std::size_t end = std::min(first + k_openArity, size);
        for (std::size_t other = first + 1; other < end; ++other)
            if (OpenBefore(m_openKeys[other], m_openKeys[child]))
                child = other;
        if (!OpenBefore(m_openKeys[child], key))
            break;
        m_open[at] = m_open[child];
        m_openKeys[at] = m_openKeys[child];
        at = child;
    }
    m_open[at] = node;
    m_openKeys[at] = key;
}

const NavMeshEdge* NavMeshPathFinding::ClosestEdge(const NavMeshPathFindingNode* a,
                                                   const NavMeshPathFindingNode* b) const
{
    const NavMeshEdge* best = nullptr;
    float bestDistance = 0.0f;
    for (std::int32_t k = 0; k < 3; ++k) {
        const NavMeshEdge* mine = a->GetEdge(k);
        if (!mine)
            continue;
        for (std::int32_t j = 0; j < 3; ++j) {
            const NavMeshEdge* theirs = b->GetEdge(j);
            if (!theirs)
                continue;
            const float dx = mine->midpoint.X - theirs->midpoint.X;
            const float dz = mine->midpoint.Z - theirs->midpoint.Z;
            const float d = dx * dx + dz * dz;
            if (!best || d < bestDistance) {
                best = mine;
                bestDistance = d;
            }
        }
    }
    return best;
}

std::int32_t NavMeshPathFinding::FunnelSide(const vector3df& a, const vector3df& b, const vector3df& c)
{
    if (CrossXZ(a, c) < 0.0f)
        return 1;
    if (CrossXZ(b, a) < 0.0f)
        return -1;
    return 0;
}

bool NavMeshPathFinding::SmoothPath(const vector3df& start, const vector3df& target,
                                    const std::vector<NavMeshPathFindingNode*>& chain, std::int32_t /*unused*/,
                                    std::vector<vector3df>& wayPoints)
{
    wayPoints.push_back(start);
    vector3df apex = start;
    // The funnel's two sides: their points, those points seen from the apex
    // (zero while the side is open) and the portal each came from.
    vector3df side1, side2, toSide1, toSide2;
    std::int32_t portal1 = 0, portal2 = 0;
    const auto corner = [&](vector3df point) {
        // FindNodeNear without a hint: the node below the point.
        if (NavMeshPathFindingNode* under = FindCornerNode(point))
            PushOutOfWalls(point, k_cornerRadius, under, 0);
        apex = point;
        wayPoints.push_back(point);
        side1 = side2 = toSide1 = toSide2 = vector3df();
    };
    const auto m = static_cast<std::int32_t>(chain.size());
    // The portal of every node of the chain but the ends, each measured
    // once: after a corner the funnel walks back to a side's portal and
    // passes the same ones again.
    m_portals.resize(chain.size());
    for (std::int32_t i = 1; i + 1 < m; ++i) {
        FunnelPortal& portal = m_portals[static_cast<std::size_t>(i)];
        const NavMeshPathFindingNode* here = chain[static_cast<std::size_t>(i)];
        const NavMeshPathFindingNode* next = chain[static_cast<std::size_t>(i) + 1];
        const std::int32_t slot = here->GetEdgeSlotTo(next);
        const NavMeshEdge* edge = slot >= 0 ? here->GetEdge(slot) : nullptr;
        if (!edge)
            edge = ClosestEdge(here, next);
        // A node without edges has no portal to pass.
        portal.passable = edge != nullptr;
        if (!edge)
            continue;
        vector3df lo = here->GetMesh()->GetVertex(edge->vertexLo);
        vector3df hi = here->GetMesh()->GetVertex(edge->vertexHi);
        vector3df d = hi - lo;
        d.normalize();
        lo += d * k_portalShrink;
        hi -= d * k_portalShrink;
        const vector3df& o = here->GetPosition();
        const float s = (hi.Z - o.Z) * (lo.X - o.X) - (hi.X - o.X) * (lo.Z - o.Z);
        portal.a = s >= 0.0f ? hi : lo;
        portal.b = s >= 0.0f ? lo : hi;
    }
    std::int32_t steps = 0;
    for (std::int32_t i = 1; i < m && steps < k_maxFunnelSteps; ++i, ++steps) {
        vector3df a = target, b = target;
        if (i != m - 1) {
            const FunnelPortal& portal = m_portals[static_cast<std::size_t>(i)];
            if (!portal.passable)
                continue;
            a = portal.a;
            b = portal.b;
        }
        if (a == side1) {
            portal1 = i;
        } else {
            switch (FunnelSide(a - apex, toSide2, toSide1)) {
            case 0:
                side1 = a;
                toSide1 = a - apex;
                portal1 = i;
                break;
            case -1:
                i = portal2;
                corner(side2);
                continue;
            default:
                break;
            }
        }
        if (b == side2) {
            portal2 = i;
        } else {
            switch (FunnelSide(b - apex, toSide2, toSide1)) {
            case 0:
                side2 = b;
                toSide2 = b - apex;
                portal2 = i;
                break;
            case 1:
                i = portal1;
                corner(side1);
                break;
            default:
                break;
            }
        }
    }
    wayPoints.push_back(target);
    return true;
}
