/*
 * Stores a block of cells as a plain array, the leaf of the grid tree. One constructor cuts the
 * block out of a larger array and the other reads it from a stream, while Get looks cells up by
 * coordinates local to the block.
 */
#include "level/HierarchicalGridNode_Grid.h"

#include <cstddef>

// Neither side may exceed 32767, the most the 16-bit members hold; BuildGridNode splits longer
// rectangles before they get here.
template <typename T, T Empty>
HierarchicalGridNode_Grid<T, Empty>::HierarchicalGridNode_Grid(const T* cells, int stride, int width, int height)
    : m_width(static_cast<std::int16_t>(width)), m_height(static_cast<std::int16_t>(height))
{
    m_cells.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Closes the gaps between the source rows: with stride 10 and width 4, cell (1, 2) moves from
    // index 21 to index 9.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m_cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                cells[static_cast<std::ptrdiff_t>(y) * stride + x];
}

template <typename T, T Empty>
HierarchicalGridNode_Grid<T, Empty>::HierarchicalGridNode_Grid(Reader& in, int width, int height)
{
    if (!in.Take(4))
        return;
    const std::int16_t storedWidth = in.stream.ReadS16();
    const std::int16_t storedHeight = in.stream.ReadS16();
    if (storedWidth != width || storedHeight != height) {
        in.Fail("a leaf's size differs from the quadrant it covers");
        return;
    }
    // Both sides equal signed 16-bit values by now, so the product stays below 2^31 and the casts
    // to 32 bits lose nothing.
    const std::int64_t count = static_cast<std::int64_t>(width) * height;
    // Checked before the resize, so that a size beyond the rest of the stream never leads to an
    // allocation.
    if (!in.Take(count))
        return;
    m_cells.resize(static_cast<std::size_t>(count));
    if (in.stream.Read(m_cells.data(), static_cast<std::int32_t>(count)) != count) {
        in.Fail("a leaf's cells end early");
        m_cells.clear();
        return;
    }
    for (T value : m_cells)
        if (value != Empty && !(value < in.limit)) {
            in.Fail("a cell names a room column the map does not have");
            m_cells.clear();
            return;
        }
    // Set last: each refusal above leaves the size at 0 x 0, for which Get answers empty without
    // touching the cells.
    m_width = storedWidth;
    m_height = storedHeight;
}

template <typename T, T Empty> T HierarchicalGridNode_Grid<T, Empty>::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Empty;
    return m_cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

template <typename T, T Empty> void HierarchicalGridNode_Grid<T, Empty>::Write(DataStream& stream) const
{
    stream.WriteU16(static_cast<std::uint16_t>(m_width));
    stream.WriteU16(static_cast<std::uint16_t>(m_height));
    stream.Write(m_cells.data(), static_cast<std::int32_t>(m_cells.size()));
}

template class HierarchicalGridNode_Grid<unsigned char, static_cast<unsigned char>(255)>;
