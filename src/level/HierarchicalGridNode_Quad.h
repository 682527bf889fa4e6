#pragma once

#include <cstdint>
#include <memory>

#include "level/HierarchicalGridNode.h"

// An inner node of a hierarchical grid: a split point and four quadrants,
// each a node or null (all empty). Child 0 covers x < split x and y < split
// y, child 1 x >= split x and y < split y, child 2 x < split x and y >= split
// y, child 3 the rest.
template <typename T, T Empty>
class HierarchicalGridNode_Quad : public HierarchicalGridNode<T, Empty>
{
public:
    using Node = HierarchicalGridNode<T, Empty>;
    using Reader = typename Node::Reader;

    // No children, split at (0, 0).
    HierarchicalGridNode_Quad() = default;
    // Reads an inner-node record and its subtree for a rectangle of width x
    // height cells, at the given nesting depth (the root is 1). Refuses the
    // tree (the reader says why, and the subtree read so far stays for the
    // caller to drop) on a split outside the rectangle, an unknown kind, a
    // child in a quadrant of no cells, nesting deeper than the reader allows,
    // or a leaf that is refused.
    HierarchicalGridNode_Quad(Reader& in, int width, int height, int depth);

    int GetType() const override { return Node::k_innerNode; }
    T Get(int x, int y) const override;
    void Write(DataStream& stream) const override;

    std::int16_t m_splitX = 0;
    std::int16_t m_splitY = 0;
    std::unique_ptr<Node> m_children[4];
};

// The subtree of the rectangle of width x height values whose first row
// starts at cells, rows stride values apart: null when it holds no rows or
// only empty values; an inner node split at (width / 2, height / 2) when it
// holds at least 72 empty values, or when a side is too long for a leaf's
// 16-bit size; else a leaf with a copy of the values.
template <typename T, T Empty>
std::unique_ptr<HierarchicalGridNode<T, Empty>> BuildGridNode(const T* cells, int stride, int width, int height);

// Fills an inner node's split and children from the rectangle as the
// builder's split step does (null children for quadrants of no cells).
template <typename T, T Empty>
void BuildGridChildren(HierarchicalGridNode_Quad<T, Empty>& node, const T* cells, int stride, int width, int height);
