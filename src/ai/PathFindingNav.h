#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/PathFindingQuadTreeNode.h"

// The search graph of a path finder: the quad tree over its nodes, every node
// in mesh order, the open and closed sets of its search and its counters.
template <typename NodeT>
class PathFindingNav
{
public:
    virtual ~PathFindingNav() = default;

protected:
    std::unique_ptr<PathFindingQuadTreeNode<NodeT>> m_root;
    std::vector<NodeT> m_nodes;
    // The closed set in the order its nodes were closed; the open set as a
    // heap whose first node is the least by (F, node number).
    std::vector<NodeT> m_closed;
    std::vector<NodeT> m_open;
    std::int32_t m_searchExpansions = 0;
    std::int32_t m_totalExpansions = 0;
    std::int32_t m_searchCount = 0;
    // Searches since the last frame update: the cover search's budget.
    std::int32_t m_frameSearchCount = 0;
};
