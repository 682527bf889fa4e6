/*
 * Splits a grid into quadrants recursively, so that large empty areas cost no nodes. BuildGridNode
 * chooses between no node, a leaf and an inner node, and for an inner node BuildGridChildren calls
 * it again on each quadrant. The reading constructor rebuilds a tree from a stream and reports
 * trouble only through the shared reader. Get and Write walk down the children.
 */
#include "level/HierarchicalGridNode_Quad.h"

#include <cstddef>

#include "level/HierarchicalGridNode_Grid.h"

namespace {

// The largest side a leaf's signed 16-bit size holds.
constexpr int kMaxLeafSide = 32767;
// A rectangle with at least this many empty values is split further.
constexpr std::int64_t kSplitEmptyCount = 72;

} // namespace

template <typename T, T Empty>
HierarchicalGridNode_Quad<T, Empty>::HierarchicalGridNode_Quad(Reader& in, int width, int height, int depth)
{
    // Sizes alone would not end the recursion: with a split at (0, 0), child 3 is as large as its
    // parent.
    if (depth > in.maxDepth) {
        in.Fail("the grid's inner nodes nest deeper than its size allows");
        return;
    }
    if (!in.Take(4))
        return;
    m_splitX = in.stream.ReadS16();
    m_splitY = in.stream.ReadS16();
    // A split on the edge is allowed, since halving a side of 1 puts it at 0; the quadrants on
    // that side then have no cells.
    if (m_splitX < 0 || m_splitY < 0 || m_splitX > width || m_splitY > height) {
        in.Fail("an inner node's split lies outside its rectangle");
        return;
    }
    // Listed in child order, where the right half adds 1 and the lower half adds 2. A 5 x 3
    // rectangle split at (2, 1) gives 2 x 1, 3 x 1, 2 x 2 and 3 x 2.
    const int sizes[4][2] = {{m_splitX, m_splitY},
                             {width - m_splitX, m_splitY},
                             {m_splitX, height - m_splitY},
                             {width - m_splitX, height - m_splitY}};
    for (int i = 0; i < 4; ++i) {
        if (!in.Take(1))
            return;
        const int kind = in.stream.ReadS8();
        if (kind == Node::k_noNode)
            continue;
        if (kind != Node::k_leaf && kind != Node::k_innerNode) {
            in.Fail("a grid node has an unknown kind");
            return;
        }
        const int w = sizes[i][0], h = sizes[i][1];
        if (w <= 0 || h <= 0) {
            in.Fail("a grid node stands in a quadrant of no cells");
            return;
        }
        if (kind == Node::k_leaf)
            m_children[i] = std::make_unique<HierarchicalGridNode_Grid<T, Empty>>(in, w, h);
        else
            m_children[i] = std::make_unique<HierarchicalGridNode_Quad>(in, w, h, depth + 1);
        // A refused child may have stopped in the middle of its record, so the stream position no
        // longer marks the next sibling.
        if (in.error)
            return;
    }
}

template <typename T, T Empty> T HierarchicalGridNode_Quad<T, Empty>::Get(int x, int y) const
{
    // The child gets coordinates local to its quadrant: with a split at 10, x = 14 goes right as
    // 4. Coordinates outside the rectangle still pick a child, and the leaf's own range test turns
    // them into empty.
    const int right = x >= m_splitX ? 1 : 0;
    const int bottom = y >= m_splitY ? 1 : 0;
    const Node* child = m_children[right + 2 * bottom].get();
    if (!child)
        return Empty;
    return child->Get(x - right * m_splitX, y - bottom * m_splitY);
}

// Goes depth first: a child's whole subtree is written before its next sibling, the order in which
// the reading constructor descends.
template <typename T, T Empty> void HierarchicalGridNode_Quad<T, Empty>::Write(DataStream& stream) const
{
    stream.WriteU16(static_cast<std::uint16_t>(m_splitX));
    stream.WriteU16(static_cast<std::uint16_t>(m_splitY));
    for (const std::unique_ptr<Node>& child : m_children) {
        if (!child) {
            stream.WriteBool(Node::k_noNode);
            continue;
        }
        stream.WriteBool(child->GetType());
        child->Write(stream);
    }
}

template <typename T, T Empty>
void BuildGridChildren(HierarchicalGridNode_Quad<T, Empty>& node, const T* cells, int stride, int width, int height)
{
    const int sx = width / 2, sy = height / 2;
    node.m_splitX = static_cast<std::int16_t>(sx);
    node.m_splitY = static_cast<std::int16_t>(sy);
    // Widened before multiplying, so that the offset of the lower half is not computed in int.
    const std::ptrdiff_t down = static_cast<std::ptrdiff_t>(sy) * stride;
    node.m_children[0] = BuildGridNode<T, Empty>(cells, stride, sx, sy);
    node.m_children[1] = BuildGridNode<T, Empty>(cells + sx, stride, width - sx, sy);
    node.m_children[2] = BuildGridNode<T, Empty>(cells + down, stride, sx, height - sy);
    node.m_children[3] = BuildGridNode<T, Empty>(cells + down + sx, stride, width - sx, height - sy);
}

template <typename T, T Empty>
std::unique_ptr<HierarchicalGridNode<T, Empty>> BuildGridNode(const T* cells, int stride, int width, int height)
{
    if (height < 1 || width < 1)
        return nullptr;
    std::int64_t empty = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (cells[static_cast<std::ptrdiff_t>(y) * stride + x] == Empty)
                ++empty;
    if (empty == static_cast<std::int64_t>(width) * height)
        return nullptr;
    // A rectangle with 72 empty values that is not all empty has at least 73 cells, so one side is
    // longer than 1 and halving always shrinks it. A 9 x 9 block with 72 empty values is split at
    // (4, 4); with 71 it becomes a leaf.
    if (empty >= kSplitEmptyCount || width > kMaxLeafSide || height > kMaxLeafSide) {
        auto node = std::make_unique<HierarchicalGridNode_Quad<T, Empty>>();
        BuildGridChildren(*node, cells, stride, width, height);
        return node;
    }
    return std::make_unique<HierarchicalGridNode_Grid<T, Empty>>(cells, stride, width, height);
}

using RoomCell = unsigned char;
constexpr RoomCell kEmptyRoomCell = 255;
// The template bodies are in this source file, so other files can only link to the instantiations
// made here.
template class HierarchicalGridNode_Quad<RoomCell, kEmptyRoomCell>;
template std::unique_ptr<HierarchicalGridNode<RoomCell, kEmptyRoomCell>>
BuildGridNode<RoomCell, kEmptyRoomCell>(const RoomCell*, int, int, int);
template void BuildGridChildren<RoomCell, kEmptyRoomCell>(HierarchicalGridNode_Quad<RoomCell, kEmptyRoomCell>&,
                                                          const RoomCell*, int, int, int);
