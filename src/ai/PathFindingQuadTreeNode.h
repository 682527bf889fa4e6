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

    // Grows the box over the node's corners and appends it (and drops the
    // index of Pack).
    void Add(NodeT node);
    void Split();
    // Indexes the leaves below this cell for FindNodeBelow, once it is
    // split. A leaf's box lies inside its parent's, so the search reaches
    // exactly the leaves whose own boxes hold the point, in the tree's order:
    // the index keeps the leaves in that order (with their items and shapes
    // in one array) and a grid over this cell's box listing, for each grid
    // cell, the leaves whose boxes reach into it. The search then tests the
    // boxes of one grid cell's leaves instead of walking down the cells: the
    // same leaves, items and tests in the same order, so the same answers.
    // A tree the grid would not make cheaper keeps its walk.
    void Pack();
    bool IsPacked() const { return !m_gridStarts.empty(); }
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
    // A leaf of the index: its box and the range of its items.
    struct PackedLeaf
    {
        float minX, minZ, maxX, maxZ;
        std::int32_t first;
        std::int32_t count;
    };
    struct PackedItem
    {
        Shape shape;
        NodeT item;
    };

    bool Contains(const vector3df& p) const
    {
        return p.X >= m_minX && p.X <= m_maxX && p.Z >= m_minZ && p.Z <= m_maxZ;
    }

    void KeepShapes();
    void CollectLeaves(std::vector<PackedLeaf>& leaves, std::vector<PackedItem>& items) const;
    void ClearIndex();
    // The grid column or row of a coordinate: never decreasing as the
    // coordinate grows, so a box's first and last cells bound every point of
    // it; outside the grid (and not a number) the nearest edge cell.
    static std::int32_t GridStep(float v, float origin, float scale, std::int32_t count)
    {
        const float f = (v - origin) * scale;
        if (!(f >= 0.0f))
            return 0;
        return f >= static_cast<float>(count) ? count - 1 : static_cast<std::int32_t>(f);
    }
    void FindNodeBelowPacked(const vector3df& p, NodeT& best, float& bestDistance, std::int32_t mask,
                             std::int32_t value) const;
    // One item's probe: taken when the line meets it nearer than the best so
    // far by the search's rule.
    static void Probe(const vector3df& start, NodeT item, const Shape* shape, NodeT& best, float& bestDistance,
                      std::int32_t mask, std::int32_t value);

    std::int32_t m_depth;
    std::unique_ptr<PathFindingQuadTreeNode[]> m_children;
    std::vector<NodeT> m_items;
    std::vector<Shape> m_shapes;
    // The index of Pack: the items in the tree's order, and the grid
    // (columns x rows over this cell's box; the leaves of cell k, box and
    // item range each, are m_gridLeaves[m_gridStarts[k]] up to
    // m_gridStarts[k + 1]: a copy of the leaf in every cell it reaches, so
    // that a probe reads its cell's boxes side by side and no table of
    // leaves between).
    std::vector<PackedItem> m_packedItems;
    std::vector<std::int32_t> m_gridStarts;
    std::vector<PackedLeaf> m_gridLeaves;
    float m_gridScaleX = 0.0f;
    float m_gridScaleZ = 0.0f;
    std::int32_t m_gridColumns = 0;
    std::int32_t m_gridRows = 0;
};

class NavMeshPathFindingNode;
extern template class PathFindingQuadTreeNode<NavMeshPathFindingNode*>;
