#pragma once

#include <cstdint>

// The graph side of a path-finding node: the scratch fields of the last
// search. The node keeps its table of 16 links (the first `direct` are direct
// links, the rest up to `total` secondary ones) after its own hot fields: the
// search reads these scratch fields and the node's flags, occupancy and entry
// point for every node it reaches, and only the links of the nodes it
// expands.
template <typename NodeT>
class PathFindingNode
{
public:
    static constexpr std::int32_t k_maxLinks = 16;

    virtual ~PathFindingNode() = default;

    NodeT m_parent = nullptr;
    float m_f = -1.0f;
    float m_g = -1.0f;
    // Where a search keeps this node, both meant only for the search whose
    // stamp the node carries (so that a second path finder over the same
    // mesh never reads the first one's sets): the serial of its live entry
    // in the open set's heap (-1 when it is not in the open set) and whether
    // it is in the closed set.
    std::uint32_t m_searchStamp = 0;
    std::int32_t m_openIndex = -1;
    bool m_isClosed = false;
};
