/*
 * Keeps the graph over one navigation mesh and answers which node lies at a point. BuildGraph must
 * run first: it drops everything held from the mesh before, then fills the quad tree, the node
 * list and the ray shapes from the same nodes. Queries with a hint try that node and its direct
 * neighbours and fall back on the tree, while corner lookups go through a memo of earlier tree
 * answers. The nodes belong to the mesh and are held here as plain pointers, so they are good only
 * as long as that mesh is.
 */
#include "ai/NavMeshPathFinding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFindingNode.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "world/World.h"

using zanith::core::vector3df;

namespace {

const vector3df kDown(0.0f, -1.0f, 0.0f);
// DumpGrid probes its cells from this one height, so the printed grid shows what the tree finds
// from there, not every floor of the level.
constexpr float kGridProbeY = -405.0f;

// The corner memo's hash of a point's bits: coordinates on a coarse grid
// have their low bits clear, so the mix ends with the high bits folded down.
std::size_t CornerHash(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    // Each coordinate has its own odd multiplier, so points that merely swap x and z do not fall
    // on the same hash as a rule. Unsigned overflow wraps and is harmless here.
    std::uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ z * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h;
}

} // namespace

std::size_t NavMeshPathFinding::CornerSlot(const std::vector<CornerNode>& table, std::uint32_t x, std::uint32_t y,
                                           std::uint32_t z)
{
    // The mask works only for a table whose size is a power of two, and an empty table must not be
    // passed. With 1024 slots the mask is 1023, and a probe at slot 1023 goes on at slot 0. The
    // loop ends because the table always keeps free slots.
    const std::size_t mask = table.size() - 1;
    std::size_t at = CornerHash(x, y, z) & mask;
    while (table[at].used && !(table[at].x == x && table[at].y == y && table[at].z == z))
        at = (at + 1) & mask;
    return at;
}

NavMeshPathFinding::NavMeshPathFinding() = default;

NavMeshPathFinding::~NavMeshPathFinding()
{
    // A path finder initialised later may have taken the static pointer over; it is cleared only
    // while it still names this one.
    if (NavMeshPathFindingNode::m_pathFinding == this)
        NavMeshPathFindingNode::m_pathFinding = nullptr;
}

void NavMeshPathFinding::Init(World* world)
{
    NavMeshPathFindingNode::m_pathFinding = this;
    m_world = world;
    m_searchExpansions = m_totalExpansions = m_searchCount = 0;
    BuildGraph(world);
}

// Starts a new count of searches per frame; the totals reset by Init run on.
void NavMeshPathFinding::Update(std::int32_t /*elapsedMs*/) { m_frameSearchCount = 0; }

void NavMeshPathFinding::BuildGraph(World* world)
{
    Application::PumpWhileLoading();
    if (!world || world->m_navMeshCount <= 0 || !world->m_navMeshes) {
        m_mesh = nullptr;
        return;
    }
    // Only the world's first mesh gets a graph.
    BuildGraph(world->m_navMeshes[0]);
}

void NavMeshPathFinding::BuildGraph(NavMesh* mesh)
{
    m_mesh = mesh;
    m_root.reset();
    m_nodes.clear();
    m_shapes.clear();
    // The sets may hold nodes of a mesh that is gone.
    m_open.clear();
    m_openKeys.clear();
    m_closed.clear();
    m_cornerNodes.clear();
    m_cornerNodeCount = 0;
    if (!mesh)
        return;
    // The box starts at the origin and only grows, so it always contains (0, 0). Node positions
    // with x from 200 to 900 give a box from -1 to 901, the extra unit keeping the outermost
    // positions off its border.
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
    for (std::int32_t i = 0; i < mesh->GetNodeCount(); ++i) {
        const vector3df& c = mesh->GetNode(i)->GetPosition();
        minX = std::min(minX, c.X);
        minZ = std::min(minZ, c.Z);
        maxX = std::max(maxX, c.X);
        maxZ = std::max(maxZ, c.Z);
    }
    m_root = std::make_unique<PathFindingQuadTreeNode<NavMeshPathFindingNode*>>(0, minX - 1.0f, minZ - 1.0f,
                                                                               maxX + 1.0f, maxZ + 1.0f);
    m_nodes.reserve(static_cast<std::size_t>(mesh->GetNodeCount()));
    m_shapes.reserve(static_cast<std::size_t>(mesh->GetNodeCount()));
    for (std::int32_t i = 0; i < mesh->GetNodeCount(); ++i) {
        NavMeshPathFindingNode* node = mesh->GetNode(i);
        m_root->Add(node);
        m_nodes.push_back(node);
        // Pushed in node order, so that a node's number in the mesh is also its index here;
        // IsNodeUnder relies on it.
        m_shapes.push_back({node->GetCorner(0), node->GetCorner(1), node->GetCorner(2), node->GetRayNormal()});
    }
    // Splitting waits until every node is in the root, and packing until the split has settled the
    // tree's shape.
    m_root->Split();
    m_root->Pack();
    AKLogger::LogGeneral("NavMeshPathFinding Graph: Number of nodes = %d", static_cast<int>(m_nodes.size()));
}

NavMeshPathFindingNode* NavMeshPathFinding::FindNodeBelow(const vector3df& p, std::int32_t mask,
                                                          std::int32_t value) const
{
    if (!m_root)
        return nullptr;
    NavMeshPathFindingNode* best = nullptr;
    float bestDistance = 0.0f;
    m_root->FindNodeBelow(p, best, bestDistance, mask, value);
    return best;
}

NavMeshPathFindingNode* NavMeshPathFinding::FindCornerNode(const vector3df& p)
{
    // The key is the bits of the floats, not their values: 0 and -0 are separate entries, and even
    // a NaN finds its own entry again.
    std::uint32_t key[3];
    std::memcpy(&key[0], &p.X, sizeof key[0]);
    std::memcpy(&key[1], &p.Y, sizeof key[1]);
    std::memcpy(&key[2], &p.Z, sizeof key[2]);
    if (m_cornerNodes.empty()) {
        if (!m_root)
            return nullptr;
        m_cornerNodes.resize(1024);
    }
    const std::size_t at = CornerSlot(m_cornerNodes, key[0], key[1], key[2]);
    // A remembered null counts as an answer too, so a corner over no node is not searched for
    // twice.
    if (m_cornerNodes[at].used)
        return m_cornerNodes[at].node;
    NavMeshPathFindingNode* node = FindNodeBelow(p, 0, 0);
    // A full memo still serves the points it holds; only new ones go unrecorded.
    if (m_cornerNodeCount >= k_maxCornerNodes)
        return node;
    m_cornerNodes[at] = {key[0], key[1], key[2], true, node};
    ++m_cornerNodeCount;
    // Half full: the table doubles and every point is placed again.
    if (2 * m_cornerNodeCount > m_cornerNodes.size()) {
        std::vector<CornerNode> old(2 * m_cornerNodes.size());
        old.swap(m_cornerNodes);
        for (const CornerNode& entry : old)
            if (entry.used)
                m_cornerNodes[CornerSlot(m_cornerNodes, entry.x, entry.y, entry.z)] = entry;
    }
    return node;
}

bool NavMeshPathFinding::IsNodeUnder(const NavMeshPathFindingNode* node, const vector3df& p) const
{
    if (!node)
        return false;
    vector3df hit;
    // A node of the graph's mesh is tested through its kept shape (the same
    // test); any other through its own corners.
    const std::int32_t number = m_mesh ? m_mesh->GetNodeNumber(node) : -1;
    // The number is -1 for a null mesh or a node of another mesh, which sends the test to the
    // node's own corners.
    const bool met = number >= 0 && static_cast<std::size_t>(number) < m_shapes.size()
                         ? NavMeshPathFindingNode::IntersectRay(m_shapes[number].a, m_shapes[number].b,
                                                                m_shapes[number].c, m_shapes[number].normal, p, kDown,
                                                                hit)
                         : node->IntersectRay(p, kDown, hit);
    // The limit is strict and counts in both directions: a hit 99 units from the point is
    // accepted, one exactly 100 away is not.
    return met && std::fabs(p.Y - hit.Y) < k_underLimit;
}

NavMeshPathFindingNode* NavMeshPathFinding::FindNodeAmongNeighbours(NavMeshPathFindingNode* hint,
                                                                    const vector3df& p) const
{
    if (!hint)
        return nullptr;
    if (IsNodeUnder(hint, p))
        return hint;
    // The first neighbour that passes wins, in link order, even if a later one lies closer in
    // height.
    for (std::int32_t i = 0; i < hint->GetDirectNeighbourCount(); ++i) {
        NavMeshPathFindingNode* n = hint->GetNeighbour(i);
        if (n && IsNodeUnder(n, p))
            return n;
    }
    return nullptr;
}

NavMeshPathFindingNode* NavMeshPathFinding::FindNodeNear(NavMeshPathFindingNode* hint, const vector3df& p,
                                                         bool keepHint, std::int32_t mask, std::int32_t value) const
{
    if (NavMeshPathFindingNode* near = FindNodeAmongNeighbours(hint, p))
        return near;
    // The mask and value filter only this tree query; a hint or neighbour under the point is
    // returned without regard to them.
    if (NavMeshPathFindingNode* below = FindNodeBelow(p, mask, value))
        return below;
    // With keepHint the caller gets its old node back although the point is not over it, and null
    // only if the hint was null.
    return keepHint ? hint : nullptr;
}

bool NavMeshPathFinding::DumpGrid(const char* path) const
{
    if (!m_root)
        return false;
    std::FILE* file = std::fopen(path, "w");
    if (!file)
        return false;
    const auto& box = *m_root;
    // A box from hostile coordinates would never end: the grid is capped.
    bool ok = true;
    std::int32_t rows = 0;
    // At very large coordinates adding 100 to a float can leave it unchanged, so the cell
    // counters, not the box, end the loops then. A side 250 long gives three cells, at 0, 100 and
    // 200 from its minimum.
    for (float z = box.m_minZ; z < box.m_maxZ && rows < k_maxGridCells && ok; z += k_gridStep, ++rows) {
        std::int32_t columns = 0;
        for (float x = box.m_minX; x < box.m_maxX && columns < k_maxGridCells && ok; x += k_gridStep, ++columns)
            ok = std::fputs(FindNodeBelow(vector3df(x, kGridProbeY, z)) ? "[xxx]" : "[   ]", file) >= 0;
        ok = ok && std::fputs("\n", file) >= 0;
    }
    // The close comes first in the expression so that it runs even after a failed write; it also
    // flushes the buffer, so a late write error shows up only here.
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        AKLogger::LogGeneral("ERROR: navigation grid %s could not be written\n", path);
    return ok;
}

void NavMeshPathFinding::DebugDrawNodes(bool onlyMarked) const
{
    for (const NavMeshPathFindingNode* node : m_nodes)
        node->DebugDraw(false, onlyMarked);
}

void NavMeshPathFinding::ClearMarks()
{
    for (NavMeshPathFindingNode* node : m_nodes)
        node->SetMark(false);
}

void NavMeshPathFinding::GetFloorLayer(const vector3df& p, NavMeshPathFindingNode* current, std::int32_t& flag) const
{
    // Without a tree the flag keeps the caller's value.
    if (m_root)
        m_root->GetFloorLayer(p, current, flag);
}

NavMeshPathFindingNode* NavMeshPathFinding::FindFloor(const vector3df& p, std::int32_t mode, vector3df& out) const
{
    NavMeshPathFindingNode* best = nullptr;
    // Without a tree the result is null and the out vector is left as it was.
    if (m_root)
        m_root->FindFloor(p, best, mode, out);
    return best;
}
