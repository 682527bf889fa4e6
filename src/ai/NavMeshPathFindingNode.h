#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ai/NavMesh.h"
#include "ai/NavMeshEdge.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/PathFindingNode.h"
#include "zanith/core/vector3d.h"

class NavDebugLines;

// One triangle of a navigation mesh as a node of the path-finding graph: its
// corners and edges (numbers into its mesh's tables), its links, its flag
// byte and occupancy, and the entry point the search writes.
//
// Every number resolves through the mesh that owns the node, so two meshes in
// one world never read each other's tables. What the path search asks of a
// node at every step is inline, below the class.
//
// A node starts a cache line: what the search reads and writes of every node
// it reaches (the scratch fields, number, flags, occupancy and entry point)
// lies in that first line, and what it reads of the nodes it expands (the
// edges, counts and links' node numbers) in the second, so that reaching a
// node costs one line from memory and expanding it one more; the links'
// costs lie apart in the third.
class alignas(64) NavMeshPathFindingNode : public PathFindingNode<NavMeshPathFindingNode*>
{
public:
    using vector3df = zanith::core::vector3df;

    // Debug colours (alpha, red, green, blue from the top byte down).
    static constexpr std::uint32_t k_colourMarked = 0x00FF00FFu;
    static constexpr std::uint32_t k_colourWithNeighbours = 0x00FFFF00u;
    static constexpr std::uint32_t k_colourPlain = 0x80FF8080u;
    static constexpr std::uint32_t k_colourOccupied = 0x00FF0000u;

    // number: the node's place in its mesh's node table.
    NavMeshPathFindingNode(const NavMesh* mesh, std::int16_t number);
    ~NavMeshPathFindingNode() override;

    bool AddNeighbour(std::int16_t node, float cost);
    bool HasNeighbour(const NavMeshPathFindingNode* node) const;
    bool HasSecondaryNeighbour(const NavMeshPathFindingNode* node) const;
    NavMeshPathFindingNode* GetNeighbour(std::int32_t i) const;
    float GetNeighbourCost(std::int32_t i) const;
    std::int32_t GetNeighbourIndex(std::int32_t i) const;
    std::int32_t GetDirectNeighbourCount() const { return m_directCount; }
    std::int32_t GetNeighbourCount() const { return m_totalCount; }
    // Total := the links added so far; direct := n, kept within the total.
    void SetDirectNeighbourCount(std::uint8_t n);
    void BuildSecondaryLinks(std::int32_t passThrough);
    void AddSecondaryLinksThrough(NavMeshPathFindingNode* through, std::int32_t passThrough, std::int32_t depth);
    float GetStepCost(std::int32_t link, float secondaryFactor, std::int32_t mask);
    // GetStepCost for a link whose node n (not null) the caller has already
    // resolved: the same cost and the same entry point written.
    float GetStepCostTo(std::int32_t link, NavMeshPathFindingNode* n, float secondaryFactor);
    float GetHeuristic() const;

    std::int8_t GetFlags() const { return static_cast<std::int8_t>(m_flags); }
    bool HasFlag(std::int32_t mask) const { return (m_flags & mask) != 0; }
    void SetFlag(std::int32_t mask, bool on);
    void SetFlagBits(std::int32_t mask, std::int32_t values);
    void SetFlagByte(std::uint8_t byte) { m_flags = byte; }
    bool IsDisabled() const { return (m_flags & 15) != 0; }
    bool IsOccupied() const { return m_occupancy > 0; }
    // One blocker more or one less; the count never goes below 0.
    void ChangeOccupancy(bool increment);
    std::int32_t GetOccupancy() const { return m_occupancy; }
    const vector3df& GetPosition() const { return m_centre; }

    void SetVertices(std::int16_t a, std::int16_t b, std::int16_t c);
    std::int16_t GetVertexIndex(std::int32_t corner) const { return m_corners[corner]; }
    vector3df GetCorner(std::int32_t corner) const;
    std::int16_t GetEdgeIndex(std::int32_t slot) const { return m_edges[slot]; }
    // The edge of a slot, null when its number is outside the mesh's table.
    const NavMeshEdge* GetEdge(std::int32_t slot) const;
    // Puts the edge number into the first slot that is still negative; false
    // when all three are taken.
    bool AddEdge(std::int16_t edge);
    void SetEdgeSlot(std::int32_t slot, std::int16_t edge) { m_edges[slot] = edge; }
    const vector3df& GetEntryPoint() const { return m_entryPoint; }
    void SetEntryPoint(const vector3df& point) { m_entryPoint = point; }
    std::int32_t GetEdgeSlotTo(const NavMeshPathFindingNode* node) const;
    // GetEdgeSlotTo for the node this node's mesh lists under the number (a
    // node of a link): the first slot whose edge has that number on either
    // side, -1 when none.
    std::int32_t GetEdgeSlotToNumber(std::int32_t number) const;
    std::int32_t GetCoincidentEdgeSlot(const NavMeshPathFindingNode* node) const;
    void ChooseEntryPoint(vector3df& out, const NavMeshPathFindingNode* from, const NavMeshEdge& edge) const;
    bool IsAbove(float y) const { return m_centre.Y > y; }
    bool HasNeighbourAbove(float y, std::int32_t depth) const;
    bool IntersectRay(const vector3df& origin, const vector3df& direction, vector3df& hit) const;
    // The unit normal IntersectRay tests against, (b - a) x (c - a) normalised.
    vector3df GetRayNormal() const;
    // IntersectRay over kept corners and their unit normal, for callers that
    // probe many points: the same arithmetic, so the same answers. Inline:
    // the point searches make it for every triangle they test.
    static bool IntersectRay(const vector3df& a, const vector3df& b, const vector3df& c, const vector3df& normal,
                             const vector3df& origin, const vector3df& direction, vector3df& hit)
    {
        const float along = normal.dotProduct(direction);
        if (std::fabs(along) <= 1e-6f)
            return false;
        const float t = normal.dotProduct(a - origin) / along;
        hit = origin + direction * t;
        return (b - a).crossProduct(hit - a).dotProduct(normal) >= 0.0f &&
               (c - b).crossProduct(hit - b).dotProduct(normal) >= 0.0f &&
               (a - c).crossProduct(hit - c).dotProduct(normal) >= 0.0f;
    }
    // Queues the triangle's lines in the level scene's debug-line list.
    void DebugDraw(bool withNeighbours, bool onlyMarked) const;
    void DebugDraw(bool withNeighbours, bool onlyMarked, NavDebugLines& lines) const;

    // Side k of the triangle (corner k to corner k + 1) as the mesh walks see
    // it: its two ends and the node on its other side, null for a wall. The
    // node across is the one of the edge with the same two vertex numbers,
    // else of the edge whose midpoint matches the side's in x and z.
    struct Side
    {
        vector3df a;
        vector3df b;
        NavMeshPathFindingNode* across = nullptr;
    };
    Side GetSide(std::int32_t k) const;

    bool IsMarked() const { return m_mark != 0; }
    void SetMark(bool on) { m_mark = on ? 1 : 0; }
    const NavMesh* GetMesh() const { return m_mesh; }
    // The fixed order of the search's ties (the node address would vary with
    // the allocator from run to run).
    std::int16_t GetNumber() const { return m_number; }

    // Asks for the line the search reads when it expands the node (its
    // edges, counts and links' node numbers; the first line, with the mesh,
    // the search has just written), ahead of the expansion.
    void PrefetchLinks() const { __builtin_prefetch(m_edges); }

    // The bits of a non-negative float shifted right by one plus 0x1FC00000:
    // the cheap square root of the search costs.
    static float ApproximateSqrt(float value);

    static NavMeshPathFinding* m_pathFinding;

private:
    // The step cost of a link without a usable edge.
    static constexpr float k_noCost = 1e8f;

    vector3df Normal() const;
    // The entry point and the cost factor of a link's step, false when it
    // has no edge to enter by.
    bool ChooseStep(std::int32_t link, const NavMeshPathFindingNode* n, float secondaryFactor, vector3df& point,
                    float& factor) const;
    // Whether a link from this node's secondary ones has the node number.
    bool HasSecondaryNumber(std::int32_t number) const;

    // The first cache line (after the scratch fields): read for every node
    // the search reaches.
    std::int16_t m_number;
    std::uint8_t m_flags = 0;
    std::uint8_t m_mark = 0;
    std::int32_t m_occupancy = 0;
    vector3df m_entryPoint;
    const NavMesh* m_mesh;
    // The second line: what the search reads of a node it expands (edges,
    // counts, centre and the links' node numbers).
    std::int16_t m_edges[3] = {-1, -1, -1};
    std::int16_t m_corners[3] = {-1, -1, -1};
    std::uint8_t m_directCount = 0;
    std::uint8_t m_totalCount = 0;
    vector3df m_centre;
    std::int16_t m_linkNodes[k_maxLinks];
    // The third line: the links' costs, which the search does not read.
    float m_linkCosts[k_maxLinks] = {};
};

static_assert(sizeof(NavMeshPathFindingNode) == 192, "a node spans three cache lines");

inline float NavMeshPathFindingNode::ApproximateSqrt(float value)
{
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits >> 1) + 0x1FC00000;
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

inline bool NavMeshPathFindingNode::HasSecondaryNeighbour(const NavMeshPathFindingNode* node) const
{
    for (std::int32_t i = m_directCount; i < m_totalCount; ++i)
        if (m_mesh->GetNode(m_linkNodes[i]) == node)
            return true;
    return false;
}

inline bool NavMeshPathFindingNode::HasSecondaryNumber(std::int32_t number) const
{
    // The mesh lists each node under one number: a link resolves to the node
    // of that number exactly when it holds the number.
    for (std::int32_t i = m_directCount; i < m_totalCount; ++i)
        if (m_linkNodes[i] == number)
            return true;
    return false;
}

inline NavMeshPathFindingNode* NavMeshPathFindingNode::GetNeighbour(std::int32_t i) const
{
    return i >= 0 && i < m_totalCount ? m_mesh->GetNode(m_linkNodes[i]) : nullptr;
}

inline const NavMeshEdge* NavMeshPathFindingNode::GetEdge(std::int32_t slot) const
{
    return m_mesh->GetEdge(m_edges[slot]);
}

inline std::int32_t NavMeshPathFindingNode::GetEdgeSlotTo(const NavMeshPathFindingNode* node) const
{
    // A node that its mesh lists under its number is matched by that number:
    // the edges' node numbers are compared without looking each node up.
    if (node && m_mesh && node->m_mesh == m_mesh && m_mesh->GetNode(node->m_number) == node) {
        const std::int32_t number = node->m_number;
        for (std::int32_t k = 0; k < 3; ++k) {
            const NavMeshEdge* edge = GetEdge(k);
            if (edge && (edge->nodeA == number || edge->nodeB == number))
                return k;
        }
        return -1;
    }
    for (std::int32_t k = 0; k < 3; ++k) {
        const NavMeshEdge* edge = GetEdge(k);
        if (edge && (m_mesh->GetNode(edge->nodeA) == node || m_mesh->GetNode(edge->nodeB) == node))
            return k;
    }
    return -1;
}

inline std::int32_t NavMeshPathFindingNode::GetEdgeSlotToNumber(std::int32_t number) const
{
    for (std::int32_t k = 0; k < 3; ++k) {
        const NavMeshEdge* edge = GetEdge(k);
        if (edge && (edge->nodeA == number || edge->nodeB == number))
            return k;
    }
    return -1;
}

inline void NavMeshPathFindingNode::ChooseEntryPoint(vector3df& out, const NavMeshPathFindingNode* from,
                                                     const NavMeshEdge& edge) const
{
    const vector3df target = m_pathFinding ? m_pathFinding->GetTarget() : vector3df();
    // The three candidates and, last, the answer when none scores below
    // the bound.
    const vector3df candidates[4] = {m_mesh->GetVertex(edge.vertexLo), m_mesh->GetVertex(edge.vertexHi),
                                     edge.midpoint, vector3df()};
    // The first of the least scores wins. The pick is made without a branch:
    // which candidate wins varies from step to step, and a mispredicted
    // branch here cost more than the scores themselves.
    float best = 9999999.0f;
    std::int32_t pick = 3;
    for (std::int32_t k = 0; k < 3; ++k) {
        const float score = ApproximateSqrt(candidates[k].getDistanceFromSQ(target)) +
                            ApproximateSqrt(candidates[k].getDistanceFromSQ(from->m_entryPoint));
        const bool better = score < best;
        best = better ? score : best;
        pick = better ? k : pick;
    }
    out = candidates[pick];
}

inline float NavMeshPathFindingNode::GetStepCost(std::int32_t link, float secondaryFactor, std::int32_t /*mask*/)
{
    NavMeshPathFindingNode* n = GetNeighbour(link);
    if (!n)
        return k_noCost;
    return GetStepCostTo(link, n, secondaryFactor);
}

inline bool NavMeshPathFindingNode::ChooseStep(std::int32_t link, const NavMeshPathFindingNode* n,
                                               float secondaryFactor, vector3df& point, float& factor) const
{
    // n is the node the mesh lists under the link's number: matching that
    // number is matching n (HasSecondaryNeighbour, GetEdgeSlotTo) without
    // reading n or looking its number up again.
    const std::int32_t number = m_linkNodes[link];
    factor = HasSecondaryNumber(number) ? secondaryFactor : 1.0f;
    const std::int32_t slot = link >= m_directCount ? GetCoincidentEdgeSlot(n) : GetEdgeSlotToNumber(number);
    if (slot < 0)
        return false;
    const NavMeshEdge* edge = GetEdge(slot);
    if (!edge)
        return false;
    ChooseEntryPoint(point, this, *edge);
    return true;
}

inline float NavMeshPathFindingNode::GetStepCostTo(std::int32_t link, NavMeshPathFindingNode* n, float secondaryFactor)
{
    vector3df point;
    float factor;
    if (!ChooseStep(link, n, secondaryFactor, point, factor))
        return k_noCost;
    // Written first: a link back to this node costs the step to the point
    // it now holds.
    n->m_entryPoint = point;
    return factor * ApproximateSqrt(m_entryPoint.getDistanceFromSQ(point));
}

inline float NavMeshPathFindingNode::GetHeuristic() const
{
    const vector3df target = m_pathFinding ? m_pathFinding->GetTarget() : vector3df();
    const float dx = m_entryPoint.X - target.X;
    const float dz = m_entryPoint.Z - target.Z;
    return ApproximateSqrt(dx * dx + dz * dz);
}
