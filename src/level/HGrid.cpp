/*
 * Makes the root of a grid tree from an array or from a stream. Read derives the nesting limit,
 * lets the constructors fill the tree recursively, and hands the tree out only when the reader
 * recorded no error.
 */
#include "level/HGrid.h"

#include <algorithm>
#include <cstdint>

template <typename T, T Empty> HGrid<T, Empty>::HGrid(const T* cells, int width, int height)
{
    BuildGridChildren<T, Empty>(*this, cells, width, width, height);
}

template <typename T, T Empty>
HGrid<T, Empty>::HGrid(Reader& in, int width, int height) : HierarchicalGridNode_Quad<T, Empty>(in, width, height, 1)
{
}

template <typename T, T Empty>
std::unique_ptr<HGrid<T, Empty>> HGrid<T, Empty>::Read(DataStream& stream, int width, int height, T valueLimit,
                                                       const char** error)
{
    // Sides of at least 1 are below 2^31, so the halvings stay below 32.
    const auto side = static_cast<std::uint32_t>(std::max(std::max(width, height), 1));
    int halvings = 0;
    // Finds the smallest power of two that covers the longer side: 100 cells give 7 halvings (128)
    // and so a nesting limit of 15.
    while (side > (std::uint32_t(1) << halvings))
        ++halvings;
    Reader in(stream, valueLimit, 2 * halvings + 1);
    if (width < 1 || height < 1)
        in.Fail("the grid covers no cells");
    std::unique_ptr<HGrid> grid;
    if (!in.error)
        grid = std::make_unique<HGrid>(in, width, height);
    // The constructors cannot return a failure, so the verdict is in the reader; a partly read
    // tree is freed on return.
    if (in.error) {
        if (error)
            *error = in.error;
        return nullptr;
    }
    return grid;
}

template class HGrid<unsigned char, static_cast<unsigned char>(255)>;
