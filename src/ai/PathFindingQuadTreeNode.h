#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zanith/core/vector3d.h"

// A cell of the quad tree over the path-finding nodes, in the XZ plane: its
// box, four children (0 low x low z, 1 high x low z, 2 low x high z, 3 high
// x high z) or the items of a leaf. A cell with more than 4 items splits.
template <typename NodeT>
class PathFindingQuadTreeNode
{
public:
    using vector3df = zanith::core::vector3df;

    // An item's corners and unit normal as its ray test uses them: kept
    // beside the items of a final leaf, so that the probes of FindNodeBelow
    // test them without going through the item and its mesh.
    struct Shape
    {
        vector3df a, b, c, normal;
    };

    static constexpr std::int32_t k_capacity = 4;
    // Splitting stops here, and where a split would separate nothing.
    static constexpr std::int32_t k_maxDepth = 24;

    PathFindingQuadTreeNode(std::int32_t depth, float minX, float minZ, float maxX, float maxZ);

    // Grows the box over the node's corners and appends it.
    void Add(NodeT node);
    void Split();
    // The highest triangle at or below p.y + 50 whose flags match, else the
    // lowest one above it.
    void FindNodeBelow(const vector3df& p, NodeT& best, float& bestDistance, std::int32_t mask,
                       std::int32_t value) const;
    // flag := 0 when current lies lower than a node met by the vertical line
    // through the point, 1 otherwise (untouched when none is met).
    void GetFloorLayer(const vector3df& p, NodeT current, std::int32_t& flag) const;
    // The node met by the vertical line that lies lowest (mode 0) or highest
    // (mode 1); out is the hit on it.
    void FindFloor(const vector3df& p, NodeT& best, std::int32_t mode, vector3df& out) const;

    static bool SortX(NodeT a, NodeT b);
    static bool SortZ(NodeT a, NodeT b);

    std::int32_t GetDepth() const { return m_depth; }
    bool HasChildren() const { return m_children != nullptr; }
    const PathFindingQuadTreeNode* GetChild(std::int32_t i) const { return m_children ? &m_children[i] : nullptr; }
    std::int32_t GetItemCount() const { return static_cast<std::int32_t>(m_items.size()); }
    NodeT GetItem(std::int32_t i) const { return m_items[static_cast<std::size_t>(i)]; }
    float m_minX;
    float m_minZ;
    float m_maxX;
    float m_maxZ;

    // Children are built in one array, so a default cell exists briefly.
    PathFindingQuadTreeNode() : PathFindingQuadTreeNode(0, 0, 0, 0, 0) {}

private:
    bool Contains(const vector3df& p) const
    {
        return p.X >= m_minX && p.X <= m_maxX && p.Z >= m_minZ && p.Z <= m_maxZ;
    }

    void KeepShapes();

    std::int32_t m_depth;
    std::unique_ptr<PathFindingQuadTreeNode[]> m_children;
    std::vector<NodeT> m_items;
    std::vector<Shape> m_shapes;
};

class NavMeshPathFindingNode;
extern template class PathFindingQuadTreeNode<NavMeshPathFindingNode*>;
