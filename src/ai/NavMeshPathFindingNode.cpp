/*
 * Builds and answers for one triangle of the path-finding graph: its corners, links, edges, flags
 * and debug lines, all held as numbers that the owning mesh resolves. Links share one array,
 * direct ones first and secondary ones, which lead across disabled triangles, from m_directCount
 * up to m_totalCount. Direct links therefore have to be added before BuildSecondaryLinks extends
 * the array, and the flags have to be set by then, since they decide which neighbours are crossed.
 * The search then walks the array and prices its steps from edges and entry points.
 */
#include "ai/NavMeshPathFindingNode.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ai/NavDebugLines.h"
#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "level/CustomSceneManager.h"
#include "resources/AKLogger.h"

using zanith::core::vector3df;

// Shared by all nodes as the source of the search target. While it is null, GetHeuristic and
// ChooseEntryPoint measure towards a default-constructed point.
NavMeshPathFinding* NavMeshPathFindingNode::m_pathFinding = nullptr;

namespace {

// Squared units, so two midpoints count as coincident when less than about 0.71 apart. Offsets of
// 0.6 and 0.3 give 0.45 and match.
constexpr float kCoincidentDistanceSQ = 0.5f;
constexpr float kDebugRaise = 40.0f;

// The level scene's debug-line list.
class SceneDebugLines : public NavDebugLines
{
public:
    void AddLine(const vector3df& from, const vector3df& to, std::uint32_t colour) override
    {
        // With no current scene the line is dropped, so drawing needs no check by the caller.
        if (CustomSceneManager::s_instance)
            CustomSceneManager::s_instance->AddDebugLine(from, to, colour);
    }
};

} // namespace

NavMeshPathFindingNode::NavMeshPathFindingNode(const NavMesh* mesh, std::int16_t number)
    : m_number(number), m_mesh(mesh)
{
    // The link array has no initialiser in the class, and -1 keeps an unused slot from naming node
    // 0.
    std::fill(std::begin(m_linkNodes), std::end(m_linkNodes), std::int16_t{-1});
}

NavMeshPathFindingNode::~NavMeshPathFindingNode() = default;

// Appends at m_directCount, so a call after secondary links exist would overwrite the first of
// them. GetNeighbour does not see the new link until SetDirectNeighbourCount or
// BuildSecondaryLinks brings m_totalCount up to date.
bool NavMeshPathFindingNode::AddNeighbour(std::int16_t node, float cost)
{
    if (m_directCount >= k_maxLinks)
        return false;
    m_linkNodes[m_directCount] = node;
    m_linkCosts[m_directCount] = cost;
    ++m_directCount;
    return true;
}

bool NavMeshPathFindingNode::HasNeighbour(const NavMeshPathFindingNode* node) const
{
    for (std::int32_t i = 0; i < m_directCount; ++i)
        if (m_mesh->GetNode(m_linkNodes[i]) == node)
            return true;
    return false;
}

float NavMeshPathFindingNode::GetNeighbourCost(std::int32_t i) const
{
    return i >= 0 && i < m_totalCount ? m_linkCosts[i] : 0.0f;
}

std::int32_t NavMeshPathFindingNode::GetNeighbourIndex(std::int32_t i) const
{
    // Out of range gives 0, which is also a place in the node table, so callers must keep i below
    // GetNeighbourCount themselves.
    return i >= 0 && i < m_totalCount ? m_linkNodes[i] : 0;
}

void NavMeshPathFindingNode::SetDirectNeighbourCount(std::uint8_t n)
{
    // The total has to be taken before the direct count shrinks. With five links added and n = 3,
    // links 0 to 2 stay direct and 3 and 4 become secondary; n = 9 leaves all five direct.
    m_totalCount = m_directCount;
    m_directCount = n < m_totalCount ? n : m_totalCount;
}

void NavMeshPathFindingNode::SetFlag(std::int32_t mask, bool on)
{
    m_flags = static_cast<std::uint8_t>(on ? (m_flags | mask) : (m_flags & ~mask));
}

void NavMeshPathFindingNode::SetFlagBits(std::int32_t mask, std::int32_t values)
{
    // Only bits under the mask change: flags 0x35 with mask 0x0F and values 0x02 become 0x32.
    const std::int32_t m = mask & 0xFF;
    m_flags = static_cast<std::uint8_t>((values & m) | (m_flags & ~m));
}

void NavMeshPathFindingNode::ChangeOccupancy(bool increment)
{
    if (increment)
        ++m_occupancy;
    else if (m_occupancy > 0)
        --m_occupancy;
}

void NavMeshPathFindingNode::SetVertices(std::int16_t a, std::int16_t b, std::int16_t c)
{
    m_corners[0] = a;
    m_corners[1] = b;
    m_corners[2] = c;
    // The centre is a stored copy while GetCorner reads the mesh each time, so moved vertices need
    // another call here to keep positions and link costs in step.
    m_centre = (m_mesh->GetVertex(a) + m_mesh->GetVertex(b) + m_mesh->GetVertex(c)) / 3.0f;
}

vector3df NavMeshPathFindingNode::GetCorner(std::int32_t corner) const { return m_mesh->GetVertex(m_corners[corner]); }

NavMeshPathFindingNode::Side NavMeshPathFindingNode::GetSide(std::int32_t k) const
{
    Side side;
    const std::int16_t from = m_corners[k];
    const std::int16_t to = m_corners[(k + 1) % 3];
    side.a = m_mesh->GetVertex(from);
    side.b = m_mesh->GetVertex(to);
    const vector3df middle = (side.a + side.b) * 0.5f;
    const NavMeshEdge* match = nullptr;
    // Vertex numbers are compared in both orders, because an edge's low and high ends need not
    // follow the triangle's winding.
    for (std::int32_t slot = 0; slot < 3 && !match; ++slot) {
        const NavMeshEdge* edge = GetEdge(slot);
        if (edge && ((edge->vertexLo == from && edge->vertexHi == to) || (edge->vertexLo == to && edge->vertexHi == from)))
            match = edge;
    }
    // Fallback for an edge that lies in the same place but names other vertices. Height is not
    // compared.
    for (std::int32_t slot = 0; slot < 3 && !match; ++slot) {
        const NavMeshEdge* edge = GetEdge(slot);
        if (edge && std::fabs(edge->midpoint.X - middle.X) < 0.01f && std::fabs(edge->midpoint.Z - middle.Z) < 0.01f)
            match = edge;
    }
    if (match) {
        NavMeshPathFindingNode* a = m_mesh->GetNode(match->nodeA);
        NavMeshPathFindingNode* b = m_mesh->GetNode(match->nodeB);
        side.across = a == this ? b : a;
    }
    return side;
}

bool NavMeshPathFindingNode::AddEdge(std::int16_t edge)
{
    for (std::int16_t& slot : m_edges)
        if (slot < 0) {
            slot = edge;
            return true;
        }
    return false;
}

// Returns this node's slot, not the other's, and the first pair within range rather than the
// nearest. ChooseStep uses it for secondary links, whose two triangles need not share an edge. The
// node must not be null.
std::int32_t NavMeshPathFindingNode::GetCoincidentEdgeSlot(const NavMeshPathFindingNode* node) const
{
    for (std::int32_t k = 0; k < 3; ++k) {
        const NavMeshEdge* mine = GetEdge(k);
        if (!mine)
            continue;
        for (std::int32_t j = 0; j < 3; ++j) {
            const NavMeshEdge* theirs = node->GetEdge(j);
            if (!theirs)
                continue;
            const float dx = mine->midpoint.X - theirs->midpoint.X;
            const float dz = mine->midpoint.Z - theirs->midpoint.Z;
            if (dx * dx + dz * dz < kCoincidentDistanceSQ)
                return k;
        }
    }
    return -1;
}

// Left unnormalised, since its user compares only the components' sizes with each other.
vector3df NavMeshPathFindingNode::Normal() const
{
    const vector3df a = GetCorner(0);
    return (GetCorner(1) - a).crossProduct(GetCorner(2) - a);
}

void NavMeshPathFindingNode::BuildSecondaryLinks(std::int32_t passThrough)
{
    // Drops earlier secondary links, so the method can run again after flags change without piling
    // up duplicates.
    m_totalCount = m_directCount;
    if (IsDisabled())
        return;
    for (std::int32_t i = 0; i < m_directCount; ++i) {
        NavMeshPathFindingNode* b = m_mesh->GetNode(m_linkNodes[i]);
        if (b && b->IsDisabled())
            AddSecondaryLinksThrough(b, passThrough, 0);
    }
}

// Links this node to each enabled neighbour of a disabled one and recurses through disabled
// neighbours, subject to the tests below.
void NavMeshPathFindingNode::AddSecondaryLinksThrough(NavMeshPathFindingNode* through, std::int32_t passThrough,
                                                      std::int32_t depth)
{
    for (std::int32_t j = 0; j < through->m_directCount; ++j) {
        const std::int16_t c = through->m_linkNodes[j];
        NavMeshPathFindingNode* node = m_mesh->GetNode(c);
        if (!node)
            continue;
        if (m_totalCount > 0) {
            if (node == this)
                continue;
            bool known = false;
            // Also skips disabled nodes that are direct links, as BuildSecondaryLinks starts a
            // walk from each of those itself.
            for (std::int32_t k = 0; k < m_totalCount && !known; ++k)
                known = m_linkNodes[k] == c;
            if (known)
                continue;
        }
        if (!node->IsDisabled()) {
            if (m_totalCount >= k_maxLinks) {
                AKLogger::LogGeneral("WARNING:: too many neighbors for a node.");
                continue;
            }
            // The cost is the flat distance between centres: 3 along X and 4 along Z give 5,
            // whatever the height difference.
            const float dx = m_centre.X - node->m_centre.X;
            const float dz = m_centre.Z - node->m_centre.Z;
            m_linkNodes[m_totalCount] = c;
            m_linkCosts[m_totalCount] = std::sqrt(dx * dx + dz * dz);
            ++m_totalCount;
            continue;
        }
        // Depth runs from 0 to 2, so a link crosses at most three disabled triangles in a row.
        // This bound also ends walks that circle back.
        if (depth > 1)
            continue;
        const vector3df nb = through->Normal();
        const vector3df nc = node->Normal();
        const auto steep = [](const vector3df& n) {
            // True when the normal leans more along X or Z than along Y, meaning a slope steeper
            // than about 45 degrees.
            return std::fabs(n.X) > std::fabs(n.Y) || std::fabs(n.Z) > std::fabs(n.Y);
        };
        if (steep(nb) && steep(nc)) {
            const bool bAlongX = std::fabs(nb.X) > std::fabs(nb.Z);
            const bool bAlongZ = std::fabs(nb.X) < std::fabs(nb.Z);
            const bool cAlongX = std::fabs(nc.X) > std::fabs(nc.Z);
            const bool cAlongZ = std::fabs(nc.X) < std::fabs(nc.Z);
            // Two steep triangles facing along different axes meet like walls at a corner, and the
            // walk does not go round it. Equal X and Z parts count as neither axis.
            if ((bAlongX && cAlongZ) || (bAlongZ && cAlongX))
                continue;
        }
        std::int16_t shared = -1;
        for (std::int32_t s = 0; s < 3 && shared < 0; ++s)
            for (std::int32_t t = 0; t < 3; ++t)
                if (through->m_edges[s] >= 0 && through->m_edges[s] == node->m_edges[t]) {
                    shared = through->m_edges[s];
                    break;
                }
        if (const NavMeshEdge* edge = m_mesh->GetEdge(shared)) {
            const vector3df lo = m_mesh->GetVertex(edge->vertexLo);
            const vector3df hi = m_mesh->GetVertex(edge->vertexHi);
            const float dx = std::fabs(hi.X - lo.X);
            const float dy = std::fabs(hi.Y - lo.Y);
            const float dz = std::fabs(hi.Z - lo.Z);
            // Stops at a shared edge that rises more than 1.5 times its extent in both X and Z.
            // With dx = 10 and dz = 0, a rise of 20 stops the walk and 12 does not.
            if (dx * 1.5f < dy && dy > dz * 1.5f)
                continue;
        }
        AddSecondaryLinksThrough(node, passThrough, depth + 1);
    }
}

bool NavMeshPathFindingNode::HasNeighbourAbove(float y, std::int32_t depth) const
{
    for (std::int32_t i = 0; i < m_totalCount; ++i) {
        const NavMeshPathFindingNode* n = m_mesh->GetNode(m_linkNodes[i]);
        if (!n)
            continue;
        // Depth 0 looks at the linked nodes alone, and each further level adds their links. Nodes
        // may be visited repeatedly, so the work multiplies with depth.
        if (n->IsAbove(y) || (depth >= 1 && n->HasNeighbourAbove(y, depth - 1)))
            return true;
    }
    return false;
}

vector3df NavMeshPathFindingNode::GetRayNormal() const
{
    const vector3df a = GetCorner(0);
    vector3df normal = (GetCorner(1) - a).crossProduct(GetCorner(2) - a);
    // Unit length matters here because IntersectRay compares its dot product with a fixed
    // threshold to reject parallel rays.
    normal.normalize();
    return normal;
}

// The ray is treated as a full line, so points behind the origin count too. A miss outside the
// triangle still overwrites hit; a parallel ray leaves it alone.
bool NavMeshPathFindingNode::IntersectRay(const vector3df& origin, const vector3df& direction, vector3df& hit) const
{
    return IntersectRay(GetCorner(0), GetCorner(1), GetCorner(2), GetRayNormal(), origin, direction, hit);
}

void NavMeshPathFindingNode::DebugDraw(bool withNeighbours, bool onlyMarked) const
{
    SceneDebugLines lines;
    DebugDraw(withNeighbours, onlyMarked, lines);
}

void NavMeshPathFindingNode::DebugDraw(bool withNeighbours, bool onlyMarked, NavDebugLines& lines) const
{
    // A mark outranks occupancy, which outranks the other two colours.
    std::uint32_t colour = k_colourMarked;
    if (!m_mark) {
        if (onlyMarked)
            return;
        colour = withNeighbours ? k_colourWithNeighbours : k_colourPlain;
        if (m_occupancy > 0)
            colour = k_colourOccupied;
    }
    const vector3df raise(0.0f, kDebugRaise, 0.0f);
    for (std::int32_t i = 0; i < 3; ++i)
        lines.AddLine(GetCorner(i) + raise, GetCorner((i + 1) % 3) + raise, colour);
    if (withNeighbours)
        for (std::int32_t i = 0; i < m_totalCount; ++i)
            if (const NavMeshPathFindingNode* n = m_mesh->GetNode(m_linkNodes[i]))
                n->DebugDraw(false, false, lines);
}
