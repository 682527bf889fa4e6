#pragma once

#include <cstdint>

#include "ai/PathFindingNav.h"
#include "zanith/core/vector3d.h"

class NavMesh;
class NavMeshPathFindingNode;
class World;

// The world's path finder: the quad tree over the nodes of the world's first
// navigation mesh and the point-location queries that characters and
// objects make every frame.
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
    // Moves the point out of the walls within the radius (not built yet:
    // answers false and leaves the point).
    bool PushOutOfWalls(vector3df& p, float radius, NavMeshPathFindingNode* node, std::int32_t allowMask);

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
    World* m_world = nullptr;
    NavMesh* m_mesh = nullptr;
    vector3df m_target;
};
