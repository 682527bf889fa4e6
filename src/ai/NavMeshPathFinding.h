#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/PathFindingNav.h"
#include "zanith/core/vector3d.h"

class NavMesh;
class NavMeshPathFindingNode;
class World;
struct NavMeshEdge;

// The world's path finder: the quad tree over the nodes of the world's first
// navigation mesh, the point-location queries that characters and objects
// make every frame, the A* search over the nodes with its funnel smoothing,
// and the push-out that keeps a circle clear of the mesh boundary.
class NavMeshPathFinding : public PathFindingNav<NavMeshPathFindingNode*>
{
public:
    using vector3df = zanith::core::vector3df;

    // Point location starts this far above the point.
    static constexpr float k_probeHeight = 50.0f;
    // IsNodeUnder: the height difference must stay below this.
    static constexpr float k_underLimit = 100.0f;
    // DumpGrid: the step and the most cells per side.
    static constexpr float k_gridStep = 100.0f;
    static constexpr std::int32_t k_maxGridCells = 4096;
    // Search: the expansion that reaches this count fails the search.
    static constexpr std::int32_t k_maxExpansions = 2000;
    // Secondary links: the most a link may climb and the most consecutive
    // ones may turn (degrees).
    static constexpr float k_maxClimb = 115.0f;
    static constexpr double k_maxTurn = 60.0;
    // Smoothing: the most funnel steps, the shrink of each portal end, and
    // the push-out radius of every corner.
    static constexpr std::int32_t k_maxFunnelSteps = 1000;
    static constexpr float k_portalShrink = 15.0f;
    static constexpr float k_cornerRadius = 75.0f;
    // Push-out: the most nodes one call visits and walls it records.
    static constexpr std::int32_t k_maxWallNodes = 48;

    // A wall end the circle touches: (x1, z1) to (x2, z2), the second end
    // the touched one.
    struct WallSegment
    {
        float x1, z1, x2, z2;
    };
    // The buffers of one push-out call.
    struct WallWalk
    {
        NavMeshPathFindingNode* visited[k_maxWallNodes];
        std::int32_t visitedCount = 0;
        WallSegment segments[k_maxWallNodes];
        float distances[k_maxWallNodes];
        std::int32_t segmentCount = 0;
    };

    NavMeshPathFinding();
    ~NavMeshPathFinding() override;

    void Init(World* world);
    virtual void Update(std::int32_t elapsedMs);
    virtual void BuildGraph(World* world);
    // The graph over one mesh (what BuildGraph does with the world's first).
    void BuildGraph(NavMesh* mesh);

    NavMeshPathFindingNode* FindNodeBelow(const vector3df& p, std::int32_t mask = 0, std::int32_t value = 0) const;
    NavMeshPathFindingNode* FindNodeAmongNeighbours(NavMeshPathFindingNode* hint, const vector3df& p) const;
    NavMeshPathFindingNode* FindNodeNear(NavMeshPathFindingNode* hint, const vector3df& p, bool keepHint = false,
                                         std::int32_t mask = 0, std::int32_t value = 0) const;
    bool IsNodeUnder(const NavMeshPathFindingNode* node, const vector3df& p) const;
    // The occupancy grid as text, one "[xxx]" or "[   ]" per 100 units.
    bool DumpGrid(const char* path) const;
    void DebugDrawNodes(bool onlyMarked) const;
    void ClearMarks();

    // A route from the start to the target: the chain of nodes of the search
    // and, when one is found, the smoothed way points appended (start,
    // corners, target). Without a start node the start is located below the
    // start position. False without a mesh (nothing written), when either
    // end lies over no node or is not a finite point, or when the search
    // fails (cost 0, empty chain, way points untouched).
    bool FindPath(NavMeshPathFindingNode* start, const vector3df& startPosition, const vector3df& target,
                  std::vector<NavMeshPathFindingNode*>& chain, std::vector<vector3df>& wayPoints, float& cost,
                  float secondaryFactor, bool exactGoal, std::int32_t mask, std::int32_t value);
    // A* from start to goal over the links, ties broken by node number. With
    // exactGoal false the search ends as soon as the goal is seen.
    bool Search(NavMeshPathFindingNode* start, NavMeshPathFindingNode* goal,
                std::vector<NavMeshPathFindingNode*>& chain, float& cost, bool exactGoal, float secondaryFactor,
                std::int32_t mask);
    // Pulls a string through the portals of the chain: appends the start,
    // each corner pushed out of the walls, and the target. The fourth
    // argument has no effect.
    bool SmoothPath(const vector3df& start, const vector3df& target,
                    const std::vector<NavMeshPathFindingNode*>& chain, std::int32_t unused,
                    std::vector<vector3df>& wayPoints);
    // The edge of a whose midpoint lies nearest (in x and z) to one of b's
    // edge midpoints; null when either has no edge.
    const NavMeshEdge* ClosestEdge(const NavMeshPathFindingNode* a, const NavMeshPathFindingNode* b) const;
    // Vectors from the funnel apex, crossed in x and z: 1 when a lies past
    // side c (a x c < 0), else -1 when it lies past side b (b x a < 0), else
    // 0 (inside the funnel).
    static std::int32_t FunnelSide(const vector3df& a, const vector3df& b, const vector3df& c);

    // Moves the point in x and z so that the circle of the radius around it
    // clears the mesh boundary near the node (located below the point when
    // null). allowMask: flag bits of neighbours that are not walls. False
    // when no node is under the point (or the point is not finite) or no
    // wall was in reach; the point is then unchanged.
    bool PushOutOfWalls(vector3df& p, float radius, NavMeshPathFindingNode* node, std::int32_t allowMask);
    // Walks from the node over the passable neighbours that the circle
    // reaches: pushes away from walls it touches inside an edge and records
    // the wall ends it touches. True when the push grew.
    bool CollectWalls(const vector3df& p, NavMeshPathFindingNode* node, WallWalk& walk, vector3df& push,
                      float radius, std::int32_t allowMask) const;

    std::int32_t GetSearchExpansions() const { return m_searchExpansions; }
    std::int32_t GetTotalExpansions() const { return m_totalExpansions; }
    std::int32_t GetSearchCount() const { return m_searchCount; }
    // Searches since the last Update (the cover search stops above 50).
    std::int32_t GetFrameSearchCount() const { return m_frameSearchCount; }

    // The quad-tree queries of the characters, from the root (see
    // PathFindingQuadTreeNode).
    void GetFloorLayer(const vector3df& p, NavMeshPathFindingNode* current, std::int32_t& flag) const;
    NavMeshPathFindingNode* FindFloor(const vector3df& p, std::int32_t mode, vector3df& out) const;

    const vector3df& GetTarget() const { return m_target; }
    void SetTarget(const vector3df& target) { m_target = target; }
    NavMesh* GetMesh() const { return m_mesh; }
    World* GetWorld() const { return m_world; }
    const PathFindingQuadTreeNode<NavMeshPathFindingNode*>* GetRoot() const { return m_root.get(); }
    std::int32_t GetNodeListSize() const { return static_cast<std::int32_t>(m_nodes.size()); }

private:
    using Shape = PathFindingQuadTreeNode<NavMeshPathFindingNode*>::Shape;

    void ResetSets();
    // The node's set fields made this search's own.
    void Touch(NavMeshPathFindingNode* node) const;
    bool IsOpen(const NavMeshPathFindingNode* node) const;
    bool IsClosed(const NavMeshPathFindingNode* node) const;
    void BuildChain(NavMeshPathFindingNode* goal, std::vector<NavMeshPathFindingNode*>& chain) const;
    // An entry's place in the open set's order: the node's F and number
    // when it was put there, as one unsigned word whose order is theirs (F
    // first), and the serial that names the node's live entry.
    struct OpenKey
    {
        std::uint64_t order;
        std::int32_t serial;
    };
    // The open set's heap: (F, node number) ascending, four children a
    // node (half as deep as a binary heap, and a node's children side by
    // side in the key array). A node whose cost falls is put in again and
    // its earlier entry left where it is, so that the heap never writes to
    // the nodes it moves: OpenFront drops the entries that are no longer a
    // node's live one when they reach the top. The live entries are the
    // open set, in its order.
    static constexpr std::size_t k_openArity = 4;
    static std::uint64_t OpenOrder(float f, std::int32_t number)
    {
        // A float's bits as an unsigned word in the float's order: negative
        // values reversed below the positive ones. F is a sum of a cost and
        // the heuristic, which is above 0, so it is never -0 (which would
        // fall below +0 here); a cost that is not a number gives no order
        // the search could keep.
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        bits ^= (bits >> 31) != 0 ? 0xFFFFFFFFu : 0x80000000u;
        return static_cast<std::uint64_t>(bits) << 32 | (static_cast<std::uint32_t>(number) ^ 0x80000000u);
    }
    static bool OpenBefore(const OpenKey& a, const OpenKey& b) { return a.order < b.order; }
    // replaceFront: the node takes the front entry's place (which the caller
    // has done with) instead of a new one.
    void OpenPush(NavMeshPathFindingNode* node, bool replaceFront);
    // The first node of the open set (null when it is empty), left there.
    NavMeshPathFindingNode* OpenFront();
    void OpenRemoveFront();
    void OpenSiftUp(std::size_t at);
    void OpenSiftDown(std::size_t at);
    bool IsPassableBehindWall(const NavMeshPathFindingNode* from, const NavMeshPathFindingNode* other,
                              std::int32_t allowMask) const;
    // FindNodeBelow(p) for a corner of the smoothing, remembered by the
    // point's exact bits. The answer depends only on the point and the tree,
    // which BuildGraph alone makes (and which clears the memo); a corner is a
    // portal end shrunk along its edge, so the same few points come back
    // from search to search.
    NavMeshPathFindingNode* FindCornerNode(const vector3df& p);

    World* m_world = nullptr;
    NavMesh* m_mesh = nullptr;
    // The ray shape of every node of the mesh, by node number, for the
    // point tests of the hinted searches.
    std::vector<Shape> m_shapes;
    vector3df m_target;
    // The current search's stamp, unique among all path finders.
    std::uint32_t m_stamp = 0;
    // The keys of the open set's nodes, entry for entry beside m_open: the
    // heap compares them in its own array instead of reading every node it
    // passes.
    std::vector<OpenKey> m_openKeys;
    // The serial of the current search's next open-set entry.
    std::int32_t m_openSerial = 0;
    // FindCornerNode's memo: open addressing over a power-of-two table,
    // kept at most half full, and no longer filled once it holds
    // k_maxCornerNodes points (a corner is then located each time).
    struct CornerNode
    {
        std::uint32_t x, y, z;
        bool used;
        NavMeshPathFindingNode* node;
    };
    static constexpr std::size_t k_maxCornerNodes = 8192;
    // The point's slot in the table: its entry, or the free one it would take.
    static std::size_t CornerSlot(const std::vector<CornerNode>& table, std::uint32_t x, std::uint32_t y,
                                  std::uint32_t z);
    std::vector<CornerNode> m_cornerNodes;
    std::size_t m_cornerNodeCount = 0;
    // SmoothPath's portals, by place in the chain (kept to spare an
    // allocation per path): the two shrunk ends, the first on the funnel's
    // first side, and whether the node has a portal at all.
    struct FunnelPortal
    {
        vector3df a;
        vector3df b;
        bool passable = false;
    };
    std::vector<FunnelPortal> m_portals;
};
