#pragma once

#include <memory>

#include "level/HierarchicalGridNode_Quad.h"

// The root of a hierarchical grid: always an inner node, covering the whole
// array.
template <typename T, T Empty>
class HGrid : public HierarchicalGridNode_Quad<T, Empty>
{
public:
    using Reader = typename HierarchicalGridNode<T, Empty>::Reader;

    // The tree of the full array of width x height values (row-major, stride
    // width), split once at (width / 2, height / 2) whatever it holds.
    HGrid(const T* cells, int width, int height);
    // Reads a root record for an array of width x height cells (see
    // HierarchicalGridNode_Quad); the reader says whether it was refused.
    HGrid(Reader& in, int width, int height);

    // The tree read from the stream for an array of width x height cells
    // (both at least 1) whose values are empty or below valueLimit; null,
    // with the reason in error, when the stream's tree is refused. Inner
    // nodes nest at most 2 ceil(log2(longer side)) + 1 deep: twice what
    // halving the rectangle needs, so a stream cannot recurse without end.
    static std::unique_ptr<HGrid> Read(DataStream& stream, int width, int height, T valueLimit, const char** error);
};
