#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "level/HGrid.h"
#include "level/HierarchicalGridNode_Grid.h"
#include "resources/BufferStream.h"
#include "support/LevelKitRoomMap.h"

namespace {

using Node = HierarchicalGridNode<unsigned char, static_cast<unsigned char>(255)>;
using Quad = HierarchicalGridNode_Quad<unsigned char, static_cast<unsigned char>(255)>;
using Grid = HGrid<unsigned char, static_cast<unsigned char>(255)>;
using Cells = std::vector<std::uint8_t>;

std::unique_ptr<Node> Build(const Cells& cells, int width, int height)
{
    return BuildGridNode<unsigned char, static_cast<unsigned char>(255)>(cells.data(), width, width, height);
}

// A width x height array with the given number of empty values first (row
// order), the rest used.
Cells WithEmpty(int width, int height, int empty)
{
    Cells cells(static_cast<std::size_t>(width * height), 7);
    for (int i = 0; i < empty; ++i)
        cells[static_cast<std::size_t>(i)] = 255;
    return cells;
}

std::vector<std::uint8_t> Written(const Node& node)
{
    return gametest::WrittenBytes([&node](DataStream& out) { node.Write(out); });
}

// The tree read back for a width x height array from the bytes, null when refused.
std::unique_ptr<Grid> ReadBack(const std::vector<std::uint8_t>& bytes, int width, int height,
                               unsigned char limit = 255, const char** error = nullptr)
{
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()),
                        const_cast<std::uint8_t*>(bytes.data()));
    DataStream in(&buffer, 0);
    return Grid::Read(in, width, height, limit, error);
}

void ExpectSameCells(const Node& node, const Cells& cells, int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(node.Get(x, y), cells[static_cast<std::size_t>(y * width + x)]) << x << "," << y;
}

TEST(HierarchicalGridTest, BuildChoosesNoNodeLeafOrSplit)
{
    // Nothing for no rows or only empty values.
    EXPECT_EQ(Build(WithEmpty(4, 1, 0), 4, 0), nullptr);
    EXPECT_EQ(Build(WithEmpty(10, 10, 100), 10, 10), nullptr);

    // 71 empty values stay one leaf holding every value, the empty ones too.
    const Cells leafCells = WithEmpty(10, 10, 71);
    const std::unique_ptr<Node> leaf = Build(leafCells, 10, 10);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetType(), Node::k_leaf);
    ExpectSameCells(*leaf, leafCells, 10, 10);

    // 72 split at (width / 2, height / 2); the all-empty top half has no nodes.
    const Cells splitCells = WithEmpty(10, 15, 72);
    const std::unique_ptr<Node> split = Build(splitCells, 10, 15);
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(split->GetType(), Node::k_innerNode);
    const auto& quad = static_cast<const Quad&>(*split);
    EXPECT_EQ(quad.m_splitX, 5);
    EXPECT_EQ(quad.m_splitY, 7);
    EXPECT_EQ(quad.m_children[0], nullptr);
    EXPECT_EQ(quad.m_children[1], nullptr);
    ExpectSameCells(*split, splitCells, 10, 15);
}

TEST(HierarchicalGridTest, OneCellWideColumnSplitsAtZero)
{
    Cells cells(200, 255);
    cells[10] = 1;
    cells[150] = 2;
    const std::unique_ptr<Node> node = Build(cells, 1, 200);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetType(), Node::k_innerNode);
    const auto& quad = static_cast<const Quad&>(*node);
    EXPECT_EQ(quad.m_splitX, 0);
    EXPECT_EQ(quad.m_children[0], nullptr);
    EXPECT_EQ(quad.m_children[2], nullptr);
    EXPECT_NE(quad.m_children[1], nullptr);
    EXPECT_NE(quad.m_children[3], nullptr);
    ExpectSameCells(*node, cells, 1, 200);
}

TEST(HierarchicalGridTest, RootAlwaysSplitsAndLookupsStayInside)
{
    const Grid empty(Cells(64, 255).data(), 8, 8);
    EXPECT_EQ(empty.GetType(), Node::k_innerNode);
    for (const auto& child : empty.m_children)
        EXPECT_EQ(child, nullptr);

    // x = split x reads the right-hand quadrant.
    Cells cells(8 * 4, 3);
    for (int y = 0; y < 4; ++y)
        cells[static_cast<std::size_t>(y * 8 + 4)] = 9;
    const Grid grid(cells.data(), 8, 4);
    EXPECT_EQ(grid.m_splitX, 4);
    EXPECT_EQ(grid.Get(4, 1), 9);
    EXPECT_EQ(grid.Get(3, 1), 3);
    // Outside the array every lookup is empty.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {8, 0}, {0, 4}, {1000, 1000}})
        EXPECT_EQ(grid.Get(x, y), 255) << x << "," << y;
}

TEST(HierarchicalGridTest, RandomArraysLookUpAndRoundTrip)
{
    std::mt19937 random(5);
    // The widest map a room file may give: its quadrants are too wide for one
    // leaf even when they hold no empty value.
    const std::vector<std::pair<int, int>> sizes = {{1, 1},   {1, 90},  {90, 1},    {17, 23},
                                                    {64, 64}, {300, 7}, {65535, 1}};
    for (const auto& [width, height] : sizes)
        for (int emptyPercent : {0, 50, 95}) {
            Cells cells(static_cast<std::size_t>(width * height));
            for (std::uint8_t& c : cells)
                c = static_cast<int>(random() % 100) < emptyPercent ? 255 : static_cast<std::uint8_t>(random() % 6);
            SCOPED_TRACE(testing::Message() << width << "x" << height << " " << emptyPercent << "% empty");
            const Grid grid(cells.data(), width, height);
            ExpectSameCells(grid, cells, width, height);
            const char* error = nullptr;
            const std::unique_ptr<Grid> back = ReadBack(Written(grid), width, height, 255, &error);
            ASSERT_NE(back, nullptr) << error;
            ExpectSameCells(*back, cells, width, height);
        }
}

// Little-endian pieces of a grid stream.
struct GridBytes
{
    GridBytes& S16(int v)
    {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    GridBytes& Kind(int k)
    {
        bytes.push_back(static_cast<std::uint8_t>(k));
        return *this;
    }
    GridBytes& Leaf(int w, int h, std::uint8_t value = 0)
    {
        Kind(1).S16(w).S16(h);
        bytes.insert(bytes.end(), static_cast<std::size_t>(w * h), value);
        return *this;
    }
    std::vector<std::uint8_t> bytes;
};

TEST(HierarchicalGridTest, HostileStreamsAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        unsigned char limit;
        int side = 4;
    };
    // Every case covers a 4 x 4 array split at (2, 2).
    const auto root = [] { return GridBytes().S16(2).S16(2); };
    GridBytes deep;
    // Inner nodes that never shrink their rectangle: split at its far corner,
    // child 0 again the whole rectangle.
    for (int i = 0; i < 100000; ++i)
        deep.S16(4).S16(4).Kind(2);
    std::vector<Case> cases = {
        {"unknown kind", root().Kind(3).bytes, 255},
        {"negative leaf size", root().Kind(1).S16(-2).S16(2).bytes, 255},
        {"leaf larger than its quadrant", root().Leaf(3, 2).Kind(0).Kind(0).Kind(0).bytes, 255},
        {"leaf smaller than its quadrant", root().Leaf(1, 2).Kind(0).Kind(0).Kind(0).bytes, 255},
        {"huge leaf", root().Kind(1).S16(32767).S16(32767).bytes, 255},
        // The size fits its quadrant of a 32768-cell square, but not the bytes left.
        {"leaf beyond the bytes", GridBytes().S16(1).S16(1).Kind(0).Kind(0).Kind(0).Kind(1).S16(32767).S16(32767).bytes,
         255, 32768},
        {"split outside", GridBytes().S16(5).S16(2).Kind(0).Kind(0).Kind(0).Kind(0).bytes, 255},
        {"negative split", GridBytes().S16(-1).S16(2).Kind(0).Kind(0).Kind(0).Kind(0).bytes, 255},
        {"node in an empty quadrant", GridBytes().S16(4).S16(2).Kind(0).Leaf(1, 1).bytes, 255},
        {"value beyond the limit", root().Leaf(2, 2, 4).Kind(0).Kind(0).Kind(0).bytes, 4},
        {"endless nesting", deep.bytes, 255},
    };
    // Every cut of a valid stream.
    const std::vector<std::uint8_t> whole = root().Leaf(2, 2, 1).Kind(0).Kind(0).Leaf(2, 2, 2).bytes;
    ASSERT_NE(ReadBack(whole, 4, 4), nullptr);
    for (std::size_t n = 0; n < whole.size(); ++n)
        cases.push_back({"cut", std::vector<std::uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(n)), 255});

    for (const Case& c : cases) {
        const char* error = nullptr;
        EXPECT_EQ(ReadBack(c.bytes, c.side, c.side, c.limit, &error), nullptr) << c.what << " " << c.bytes.size();
        EXPECT_NE(error, nullptr) << c.what;
    }
}

} // namespace
