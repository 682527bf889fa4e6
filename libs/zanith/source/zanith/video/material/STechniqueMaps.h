#pragma once

#include "zanith/core/SSharedString.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace video {

// Compiled technique maps: sorted map and group names (a map's or group's
// index is its position there) and, per renderer-name pattern, which rules
// apply to which (map, group) pairs. An empty index list stands for all.
struct STechniqueMaps
{
    struct SRule
    {
        // None for all techniques.
        core::SSharedString From;
        core::SSharedString To;
    };
    struct SGroupEntry
    {
        std::vector<std::uint16_t> Groups;
        std::vector<SRule> Rules;
    };
    struct SMapEntry
    {
        std::vector<std::uint16_t> Maps;
        std::vector<SGroupEntry> Groups;
    };
    struct SRendererBlock
    {
        core::SSharedString Pattern;
        std::vector<SMapEntry> Maps;
    };

    std::vector<core::SSharedString> MapNames;
    std::vector<core::SSharedString> GroupNames;
    std::vector<SRendererBlock> Renderers;
};

} // namespace video
} // namespace zanith
