/*
 * Finds the mesh node under a point by casting a ray straight down at the triangles in the leaves
 * of a quad tree. Nodes go in through Add, Split then hands them down to children around median
 * positions, and Pack may flatten the leaves into a grid. FindNodeBelow uses that grid when it
 * exists and otherwise walks the tree, while GetFloorLayer and FindFloor walk the tree in either
 * case. Add and Split drop the grid of the node they are called on, so Pack has to come after
 * them.
 */
#include "ai/PathFindingQuadTreeNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "ai/NavMeshPathFindingNode.h"

using zanith::core::vector3df;

namespace {

// The ray of FindNodeBelow starts this far above the point, so a floor a little over it still
// counts: for a point at Y 10 the ray starts at 60 and can meet a floor at 12.
constexpr float kProbeHeight = 50.0f;
const vector3df kPathFindingQuadTreeNodeDown(0.0f, -1.0f, 0.0f);

} // namespace

template <typename NodeT>
PathFindingQuadTreeNode<NodeT>::PathFindingQuadTreeNode(std::int32_t depth, float minX, float minZ, float maxX,
                                                        float maxZ)
    : m_minX(minX), m_minZ(minZ), m_maxX(maxX), m_maxZ(maxZ), m_depth(depth)
{
}

// Strict comparison, as std::stable_sort requires. Nodes with equal X keep their earlier order, so
// the same input gives the same tree.
template <typename NodeT>
bool PathFindingQuadTreeNode<NodeT>::SortX(NodeT a, NodeT b)
{
    return a->GetPosition().X < b->GetPosition().X;
}

template <typename NodeT>
bool PathFindingQuadTreeNode<NodeT>::SortZ(NodeT a, NodeT b)
{
    return a->GetPosition().Z < b->GetPosition().Z;
}

// Widens the box to hold all three corners, so a point on the triangle passes this node's box test
// even where the triangle reaches over a split line. The node must not be null.
template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::Add(NodeT node)
{
    for (std::int32_t i = 0; i < 3; ++i) {
        const vector3df c = node->GetCorner(i);
        m_minX = std::min(m_minX, c.X);
        m_minZ = std::min(m_minZ, c.Z);
        m_maxX = std::max(m_maxX, c.X);
        m_maxZ = std::max(m_maxZ, c.Z);
    }
    m_items.push_back(node);
    ClearIndex();
}

// Copies corners and normals in the order of m_items, so one index serves both lists. A null item
// gets an empty shape to keep them aligned. Equal sizes are what later marks the shapes as usable.
template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::KeepShapes()
{
    m_shapes.clear();
    m_shapes.reserve(m_items.size());
    for (NodeT item : m_items)
        m_shapes.push_back(item ? Shape{item->GetCorner(0), item->GetCorner(1), item->GetCorner(2), item->GetRayNormal()}
                                : Shape{});
}

// Splits at the median X, then cuts each half at its own Z. With 8 items of distinct positions,
// the cuts are items 4 (X), 1 and 5 (Z), and children 0 to 3 receive 1, 1, 3 and 3 items.
template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::Split()
{
    ClearIndex();
    const std::size_t n = m_items.size();
    if (n <= static_cast<std::size_t>(k_capacity) || m_depth >= k_maxDepth) {
        KeepShapes();
        return;
    }
    std::stable_sort(m_items.begin(), m_items.end(), SortX);
    // Both X values must be read before the halves are sorted by Z, which moves other items to
    // these places.
    const float medX = m_items[n / 2]->GetPosition().X;
    const float minX0 = m_items[0]->GetPosition().X;
    std::stable_sort(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(n / 2), SortZ);
    // The index n / 4 - 1 exists only from four items up, so k_capacity must not go below 3.
    const float zLow = m_items[n / 4 - 1]->GetPosition().Z;
    const float minZLow = m_items[0]->GetPosition().Z;
    std::stable_sort(m_items.begin() + static_cast<std::ptrdiff_t>(n / 2), m_items.end(), SortZ);
    const float zHigh = m_items[3 * n / 4 - 1]->GetPosition().Z;
    const float minZHigh = m_items[n / 2]->GetPosition().Z;

    std::int32_t target[4] = {0, 0, 0, 0};
    std::vector<std::int32_t> child(n);
    for (std::size_t i = 0; i < n; ++i) {
        const vector3df c = m_items[i]->GetPosition();
        // When the median equals the least X, a strict test would leave the low side empty, so
        // equal values go low: X of 5, 5, 5, 9 gives three low and one high. The Z tests below do
        // the same.
        const bool lowX = medX == minX0 ? c.X <= medX : c.X < medX;
        if (lowX)
            child[i] = (zLow == minZLow ? c.Z <= zLow : c.Z < zLow) ? 0 : 2;
        else
            child[i] = (zHigh == minZHigh ? c.Z <= zHigh : c.Z < zHigh) ? 1 : 3;
        ++target[child[i]];
    }
    // Items that the rule cannot separate stay in this leaf: splitting them
    // again would never end.
    for (std::int32_t count : target)
        if (count == static_cast<std::int32_t>(n)) {
            KeepShapes();
            return;
        }

    m_children = std::make_unique<PathFindingQuadTreeNode[]>(4);
    const std::int32_t d = m_depth + 1;
    // These boxes are only a start: Add widens them by the corners of their items. Siblings can
    // therefore overlap, and a search has to look into more than one child.
    m_children[0] = PathFindingQuadTreeNode(d, m_minX, m_minZ, medX, zHigh);
    m_children[1] = PathFindingQuadTreeNode(d, medX, m_minZ, m_maxX, zHigh);
    m_children[2] = PathFindingQuadTreeNode(d, m_minX, zLow, medX, m_maxZ);
    m_children[3] = PathFindingQuadTreeNode(d, medX, zLow, m_maxX, m_maxZ);
    for (std::size_t i = 0; i < n; ++i)
        m_children[child[i]].Add(m_items[i]);
    // Swapping with an empty vector gives the memory back, which clear() would not do. From here
    // on the items live in the children.
    std::vector<NodeT>().swap(m_items);
    for (std::int32_t i = 0; i < 4; ++i)
        m_children[i].Split();
}

// An empty m_gridStarts is the sign that there is no grid, and it sends FindNodeBelow back to the
// tree walk.
template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::ClearIndex()
{
    m_packedItems.clear();
    m_gridStarts.clear();
    m_gridLeaves.clear();
    m_gridColumns = m_gridRows = 0;
}

template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::Pack()
{
    ClearIndex();
    // A leaf is searched without a box test: there is nothing to index.
    if (!m_children)
        return;
    std::vector<PackedLeaf> leaves;
    std::vector<PackedItem> items;
    // A node with children yields at least four leaves, so the division by leafCount below cannot
    // be by zero.
    CollectLeaves(leaves, items);
    const auto leafCount = static_cast<std::int32_t>(leaves.size());
    // About one grid cell a leaf, in the box's proportions.
    const float width = m_maxX - m_minX;
    const float depth = m_maxZ - m_minZ;
    std::int32_t columns = 1, rows = 1;
    if (std::isfinite(width) && std::isfinite(depth) && width > 0.0f && depth > 0.0f) {
        // For a box of 100 by 50 with 8 leaves, side is 25, which gives 4 columns and 2 rows. A
        // flat or infinite box stays at one cell.
        const double side = std::sqrt(static_cast<double>(width) * depth / leafCount);
        columns = static_cast<std::int32_t>(std::clamp(static_cast<double>(width) / side, 1.0, 4096.0));
        rows = static_cast<std::int32_t>(std::clamp(static_cast<double>(depth) / side, 1.0, 4096.0));
    }
    // Leaves as large as the mesh would be listed in every cell: the grid
    // coarsens until its lists hold at most a few entries a leaf.
    const std::int64_t budget = 8 * static_cast<std::int64_t>(leafCount) + 64;
    float scaleX = 0.0f, scaleZ = 0.0f;
    for (;;) {
        // Cells per unit of length. A single column or row takes 0, which avoids dividing by a
        // width or depth that may be zero.
        scaleX = columns > 1 ? static_cast<float>(columns) / width : 0.0f;
        scaleZ = rows > 1 ? static_cast<float>(rows) / depth : 0.0f;
        std::int64_t entries = 0;
        // A leaf is listed in each cell its box touches: one that spans 3 columns and 2 rows adds
        // 6 entries.
        for (const PackedLeaf& leaf : leaves)
            entries += static_cast<std::int64_t>(GridStep(leaf.maxX, m_minX, scaleX, columns) -
                                                 GridStep(leaf.minX, m_minX, scaleX, columns) + 1) *
                       (GridStep(leaf.maxZ, m_minZ, scaleZ, rows) - GridStep(leaf.minZ, m_minZ, scaleZ, rows) + 1);
        // Halving ends at one cell at the latest: 4 by 2 becomes 2 by 1, then 1 by 1.
        if (entries <= budget || (columns == 1 && rows == 1))
            break;
        columns = std::max(1, columns / 2);
        rows = std::max(1, rows / 2);
    }
    // Each cell's leaves in the tree's order: counted, then placed.
    const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    // Counts are stored one place further on, so that summing turns them into start offsets:
    // counts 2, 0, 3 become 0, 2, 2, 5, and cell 2 owns entries 2 to 4.
    std::vector<std::int32_t> starts(cells + 1, 0);
    const auto forEachCell = [&](const PackedLeaf& leaf, auto&& visit) {
        const std::int32_t x0 = GridStep(leaf.minX, m_minX, scaleX, columns);
        const std::int32_t x1 = GridStep(leaf.maxX, m_minX, scaleX, columns);
        const std::int32_t z0 = GridStep(leaf.minZ, m_minZ, scaleZ, rows);
        const std::int32_t z1 = GridStep(leaf.maxZ, m_minZ, scaleZ, rows);
        for (std::int32_t z = z0; z <= z1; ++z)
            for (std::int32_t x = x0; x <= x1; ++x)
                visit(static_cast<std::size_t>(z) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x));
    };
    for (const PackedLeaf& leaf : leaves)
        forEachCell(leaf, [&](std::size_t cell) { ++starts[cell + 1]; });
    std::int32_t longest = 0;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        // The count has to be read before the next line turns it into an offset.
        longest = std::max(longest, starts[cell + 1]);
        starts[cell + 1] += starts[cell];
    }
    // A cell that lists many leaves tests more boxes than the walk down the
    // tree would: such a tree keeps its walk.
    constexpr std::int32_t kLongestList = 64;
    // Nothing has been stored in the members yet, so leaving here keeps the index empty.
    if (longest > kLongestList)
        return;
    std::vector<PackedLeaf> listed(static_cast<std::size_t>(starts[cells]));
    // The next free place of each cell; a copy, because starts must keep the offsets for the
    // search.
    std::vector<std::int32_t> fill(starts.begin(), starts.end() - 1);
    for (const PackedLeaf& leaf : leaves)
        forEachCell(leaf, [&](std::size_t cell) { listed[static_cast<std::size_t>(fill[cell]++)] = leaf; });
    m_packedItems = std::move(items);
    m_gridStarts = std::move(starts);
    m_gridLeaves = std::move(listed);
    m_gridScaleX = scaleX;
    m_gridScaleZ = scaleZ;
    m_gridColumns = columns;
    m_gridRows = rows;
}

// Visits children in the same order as FindNodeBelow, so equal hits are settled alike with and
// without the grid.
template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::CollectLeaves(std::vector<PackedLeaf>& leaves,
                                                   std::vector<PackedItem>& items) const
{
    if (m_children) {
        for (std::int32_t i = 0; i < 4; ++i)
            m_children[i].CollectLeaves(leaves, items);
        return;
    }
    // Recorded before the items are appended, because the current size of items is the leaf's
    // first index.
    leaves.push_back({m_minX, m_minZ, m_maxX, m_maxZ, static_cast<std::int32_t>(items.size()),
                      static_cast<std::int32_t>(m_items.size())});
    const bool kept = m_shapes.size() == m_items.size();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        NodeT item = m_items[i];
        Shape shape{};
        if (kept)
            shape = m_shapes[i];
        else if (item)
            shape = Shape{item->GetCorner(0), item->GetCorner(1), item->GetCorner(2), item->GetRayNormal()};
        items.push_back({shape, item});
    }
}

// Keeps the highest hit at or below start: from Y 60, hits at 12 and 3 give d of -48 and -57, and
// -48 wins. A hit above start is kept only while there is none below, and equal distances keep the
// earlier item. bestDistance is not read until best is set. With mask 6 and value 2, an item needs
// bit 2 set and bit 4 clear.
template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::Probe(const vector3df& start, NodeT item, const Shape* shape, NodeT& best,
                                           float& bestDistance, std::int32_t mask, std::int32_t value)
{
    // Flags change at run time; with no mask every item passes.
    if (!item || (mask != 0 && (item->GetFlags() & mask) != (mask & value)))
        return;
    vector3df hit;
    const bool met = shape ? std::remove_pointer_t<NodeT>::IntersectRay(shape->a, shape->b, shape->c, shape->normal,
                                                                        start, kPathFindingQuadTreeNodeDown, hit)
                           : item->IntersectRay(start, kPathFindingQuadTreeNodeDown, hit);
    if (!met)
        return;
    const float d = hit.Y - start.Y;
    const bool take =
        !best || (bestDistance > 0.0f ? (d <= 0.0f || d < bestDistance) : (d <= 0.0f && d > bestDistance));
    if (take) {
        best = item;
        bestDistance = d;
    }
}

template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::FindNodeBelow(const vector3df& p, NodeT& best, float& bestDistance,
                                                   std::int32_t mask, std::int32_t value) const
{
    if (!m_gridStarts.empty()) {
        FindNodeBelowPacked(p, best, bestDistance, mask, value);
        return;
    }
    if (m_children) {
        // No stop at the first match, since overlapping siblings may hold a better hit; best and
        // bestDistance carry over between them.
        for (std::int32_t i = 0; i < 4; ++i)
            if (m_children[i].Contains(p))
                m_children[i].FindNodeBelow(p, best, bestDistance, mask, value);
        return;
    }
    const vector3df start(p.X, p.Y + kProbeHeight, p.Z);
    // A leaf that was filled after its split has no shapes yet: its items
    // answer for themselves.
    const bool kept = m_shapes.size() == m_items.size();
    for (std::size_t i = 0; i < m_items.size(); ++i)
        Probe(start, m_items[i], kept ? &m_shapes[i] : nullptr, best, bestDistance, mask, value);
}

template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::FindNodeBelowPacked(const vector3df& p, NodeT& best, float& bestDistance,
                                                         std::int32_t mask, std::int32_t value) const
{
    const vector3df start(p.X, p.Y + kProbeHeight, p.Z);
    // Row times columns plus column, which must stay the numbering Pack used: column 3 of row 1 in
    // a grid 4 wide is cell 7.
    const std::size_t cell =
        static_cast<std::size_t>(GridStep(p.Z, m_minZ, m_gridScaleZ, m_gridRows)) *
            static_cast<std::size_t>(m_gridColumns) +
        static_cast<std::size_t>(GridStep(p.X, m_minX, m_gridScaleX, m_gridColumns));
    const PackedItem* items = m_packedItems.data();
    const PackedLeaf* listed = m_gridLeaves.data();
    for (std::int32_t k = m_gridStarts[cell], end = m_gridStarts[cell + 1]; k < end; ++k) {
        const PackedLeaf& leaf = listed[k];
        // A leaf may cover only part of a cell that lists it, so its own box still decides.
        if (!(p.X >= leaf.minX && p.X <= leaf.maxX && p.Z >= leaf.minZ && p.Z <= leaf.maxZ))
            continue;
        for (const PackedItem* item = items + leaf.first, *last = item + leaf.count; item != last; ++item)
            Probe(start, item->item, &item->shape, best, bestDistance, mask, value);
    }
}

// Casts from p itself, without the added height. A hit on a node above current sets flag to 0,
// another hit sets 1, and a later hit replaces an earlier one. With no hit, flag keeps the
// caller's value.
template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::GetFloorLayer(const vector3df& p, NodeT current, std::int32_t& flag) const
{
    if (m_children) {
        for (std::int32_t i = 0; i < 4; ++i)
            if (m_children[i].Contains(p))
                m_children[i].GetFloorLayer(p, current, flag);
        return;
    }
    for (NodeT item : m_items) {
        vector3df hit;
        if (!item || item == current || !item->IntersectRay(p, kPathFindingQuadTreeNodeDown, hit))
            continue;
        flag = current && current->GetPosition().Y < item->GetPosition().Y ? 0 : 1;
    }
}

// Compares the nodes' own positions, not the hit heights: of nodes at Y 0 and 8, mode 0 picks 0
// and mode 1 picks 8. In another mode the first hit stays. A best passed in takes part in the
// comparison, and out changes only together with best.
template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::FindFloor(const vector3df& p, NodeT& best, std::int32_t mode,
                                               vector3df& out) const
{
    if (m_children) {
        for (std::int32_t i = 0; i < 4; ++i)
            if (m_children[i].Contains(p))
                m_children[i].FindFloor(p, best, mode, out);
        return;
    }
    for (NodeT item : m_items) {
        vector3df hit;
        if (!item || !item->IntersectRay(p, kPathFindingQuadTreeNodeDown, hit))
            continue;
        const float y = item->GetPosition().Y;
        if (!best || (mode == 0 && y < best->GetPosition().Y) || (mode == 1 && y > best->GetPosition().Y)) {
            best = item;
            out = hit;
        }
    }
}

// The member bodies are visible only in this source file, so a further node type needs its own
// instantiation here to link.
template class PathFindingQuadTreeNode<NavMeshPathFindingNode*>;
