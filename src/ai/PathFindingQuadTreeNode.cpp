#include "ai/PathFindingQuadTreeNode.h"

#include <algorithm>
#include <type_traits>

#include "ai/NavMeshPathFindingNode.h"

using zanith::core::vector3df;

namespace {

constexpr float kProbeHeight = 50.0f;
const vector3df kDown(0.0f, -1.0f, 0.0f);

} // namespace

template <typename NodeT>
PathFindingQuadTreeNode<NodeT>::PathFindingQuadTreeNode(std::int32_t depth, float minX, float minZ, float maxX,
                                                        float maxZ)
    : m_minX(minX), m_minZ(minZ), m_maxX(maxX), m_maxZ(maxZ), m_depth(depth)
{
}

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
}

template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::KeepShapes()
{
    m_shapes.clear();
    m_shapes.reserve(m_items.size());
    for (NodeT item : m_items)
        m_shapes.push_back(item ? Shape{item->GetCorner(0), item->GetCorner(1), item->GetCorner(2), item->GetRayNormal()}
                                : Shape{});
}

template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::Split()
{
    const std::size_t n = m_items.size();
    if (n <= static_cast<std::size_t>(k_capacity) || m_depth >= k_maxDepth) {
        KeepShapes();
        return;
    }
    std::stable_sort(m_items.begin(), m_items.end(), SortX);
    const float medX = m_items[n / 2]->GetPosition().X;
    const float minX0 = m_items[0]->GetPosition().X;
    std::stable_sort(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(n / 2), SortZ);
    const float zLow = m_items[n / 4 - 1]->GetPosition().Z;
    const float minZLow = m_items[0]->GetPosition().Z;
    std::stable_sort(m_items.begin() + static_cast<std::ptrdiff_t>(n / 2), m_items.end(), SortZ);
    const float zHigh = m_items[3 * n / 4 - 1]->GetPosition().Z;
    const float minZHigh = m_items[n / 2]->GetPosition().Z;

    std::int32_t target[4] = {0, 0, 0, 0};
    std::vector<std::int32_t> child(n);
    for (std::size_t i = 0; i < n; ++i) {
        const vector3df c = m_items[i]->GetPosition();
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
    m_children[0] = PathFindingQuadTreeNode(d, m_minX, m_minZ, medX, zHigh);
    m_children[1] = PathFindingQuadTreeNode(d, medX, m_minZ, m_maxX, zHigh);
    m_children[2] = PathFindingQuadTreeNode(d, m_minX, zLow, medX, m_maxZ);
    m_children[3] = PathFindingQuadTreeNode(d, medX, zLow, m_maxX, m_maxZ);
    for (std::size_t i = 0; i < n; ++i)
        m_children[child[i]].Add(m_items[i]);
    std::vector<NodeT>().swap(m_items);
    for (std::int32_t i = 0; i < 4; ++i)
        m_children[i].Split();
}

template <typename NodeT>
void PathFindingQuadTreeNode<NodeT>::FindNodeBelow(const vector3df& p, NodeT& best, float& bestDistance,
                                                   std::int32_t mask, std::int32_t value) const
{
    if (m_children) {
        for (std::int32_t i = 0; i < 4; ++i)
            if (m_children[i].Contains(p))
                m_children[i].FindNodeBelow(p, best, bestDistance, mask, value);
        return;
    }
    const vector3df start(p.X, p.Y + kProbeHeight, p.Z);
    // A leaf that was filled after its split has no shapes yet: its items
    // answer for themselves.
    const bool kept = m_shapes.size() == m_items.size();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        NodeT item = m_items[i];
        // Flags change at run time; with no mask every item passes.
        if (!item || (mask != 0 && (item->GetFlags() & mask) != (mask & value)))
            continue;
        vector3df hit;
        const Shape* shape = kept ? &m_shapes[i] : nullptr;
        const bool met = shape ? std::remove_pointer_t<NodeT>::IntersectRay(shape->a, shape->b, shape->c, shape->normal,
                                                                            start, kDown, hit)
                               : item->IntersectRay(start, kDown, hit);
        if (!met)
            continue;
        const float d = hit.Y - start.Y;
        const bool take = !best || (bestDistance > 0.0f ? (d <= 0.0f || d < bestDistance)
                                                        : (d <= 0.0f && d > bestDistance));
        if (take) {
            best = item;
            bestDistance = d;
        }
    }
}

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
        if (!item || item == current || !item->IntersectRay(p, kDown, hit))
            continue;
        flag = current && current->GetPosition().Y < item->GetPosition().Y ? 0 : 1;
    }
}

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
        if (!item || !item->IntersectRay(p, kDown, hit))
            continue;
        const float y = item->GetPosition().Y;
        if (!best || (mode == 0 && y < best->GetPosition().Y) || (mode == 1 && y > best->GetPosition().Y)) {
            best = item;
            out = hit;
        }
    }
}

template class PathFindingQuadTreeNode<NavMeshPathFindingNode*>;
