#pragma once

#include <cstdint>

// The graph side of a path-finding node: its table of 16 links (cost and node
// number; the first `direct` are direct links, the rest up to `total`
// secondary ones) and the scratch fields of the last search.
template <typename NodeT>
class PathFindingNode
{
public:
    static constexpr std::int32_t k_maxLinks = 16;

    struct Link
    {
        float cost = 0.0f;
        std::int16_t node = -1;
    };

    virtual ~PathFindingNode() = default;

    NodeT m_parent = nullptr;
    float m_f = -1.0f;
    float m_g = -1.0f;
    // Where a search keeps this node: its place in the open set's heap (-1
    // when not there) and whether it is in the closed set, both meant only
    // for the search whose stamp the node carries (so that a second path
    // finder over the same mesh never reads the first one's sets).
    std::uint32_t m_searchStamp = 0;
    std::int32_t m_openIndex = -1;
    bool m_isClosed = false;

protected:
    Link m_links[k_maxLinks];
    std::uint8_t m_directCount = 0;
    std::uint8_t m_totalCount = 0;
};
