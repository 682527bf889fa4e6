#pragma once

#include <cstdint>

#include "zanith/core/aabbox3d.h"

// Stand-in for the level scene's boxed node, the base of rooms and portals:
// its box and whether it is a bypass portal (set by tests).
class BoxedNode
{
public:
    virtual ~BoxedNode() = default;

    // 1 for a bypass portal, 0 for an ordinary portal and a room.
    std::int32_t IsBypass() const { return m_bypass ? 1 : 0; }

    zanith::core::aabbox3df m_box{0, 0, 0, 0, 0, 0};
    bool m_bypass = false;
};
