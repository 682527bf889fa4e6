#pragma once

// Records the navigation debug drawing's lines in order, with their colours.

#include <cstdint>
#include <vector>

#include "ai/NavDebugLines.h"

namespace gametest {

class DebugLineRecorder : public NavDebugLines
{
public:
    struct Line
    {
        zanith::core::vector3df from;
        zanith::core::vector3df to;
        std::uint32_t colour;
    };
    void AddLine(const zanith::core::vector3df& from, const zanith::core::vector3df& to,
                 std::uint32_t colour) override
    {
        lines.push_back({from, to, colour});
    }
    std::vector<Line> lines;
};

} // namespace gametest
