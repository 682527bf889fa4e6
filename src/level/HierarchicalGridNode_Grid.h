#pragma once

#include <cstdint>
#include <vector>

#include "level/HierarchicalGridNode.h"

// A leaf of a hierarchical grid: width x height values, row-major (the value
// of (x, y) at y x width + x).
template <typename T, T Empty>
class HierarchicalGridNode_Grid : public HierarchicalGridNode<T, Empty>
{
public:
    using Reader = typename HierarchicalGridNode<T, Empty>::Reader;

    // Copies the rectangle of width x height values whose first row starts at
    // cells, rows stride values apart.
    HierarchicalGridNode_Grid(const T* cells, int stride, int width, int height);
    // Reads a leaf record that must cover exactly width x height cells; a
    // leaf of another size, one whose bytes are not all there, or a value
    // neither empty nor below the reader's limit refuses the tree (the reader
    // says why) and leaves the leaf empty.
    HierarchicalGridNode_Grid(Reader& in, int width, int height);

    int GetType() const override { return HierarchicalGridNode<T, Empty>::k_leaf; }
    T Get(int x, int y) const override;
    void Write(DataStream& stream) const override;

    std::int16_t m_width = 0;
    std::int16_t m_height = 0;
    std::vector<T> m_cells;
};
