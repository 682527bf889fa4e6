#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/PathFindingQuadTreeNode.h"

// The search graph of a path finder: the quad tree over its nodes, every node
// in mesh order, and the counters of its searches.
template <typename NodeT>
class PathFindingNav
{
public:
    virtual ~PathFindingNav() = default;

protected:
    std::unique_ptr<PathFindingQuadTreeNode<NodeT>> m_root;
    std::vector<NodeT> m_nodes;
    std::int32_t m_searchExpansions = 0;
    std::int32_t m_totalExpansions = 0;
    std::int32_t m_searchCount = 0;
};
