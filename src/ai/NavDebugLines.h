#pragma once

#include <cstdint>

#include "zanith/core/vector3d.h"

// Where the navigation debug drawing queues its lines: the level scene's
// debug-line list in the game, a recorder in the tests.
class NavDebugLines
{
public:
    virtual ~NavDebugLines() = default;
    virtual void AddLine(const zanith::core::vector3df& from, const zanith::core::vector3df& to,
                         std::uint32_t colour) = 0;
};
