#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace contentkit {

// A world record, its fields by position (of the kinds the record's reader
// gives them). A word field not given (fixed-point ones included) holds its
// position times 10, a value a test recognises; lists not given are empty.
struct WorldSpec
{
    std::map<std::int32_t, std::int32_t> words;
    std::string vipName;
    // Positions 20, 53, 86, 87, 92, 99.
    std::map<std::int32_t, std::vector<std::int32_t>> wordLists;
    // Positions 88, 89: (count, metatype) pairs.
    std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> metatypePools;
    // Positions 90, 91: one gmap list per checkpoint.
    std::map<std::int32_t, std::vector<std::vector<std::int32_t>>> checkpointGmaps;
    // Positions 93, 94: option flag, count, flags, model.
    struct Pool
    {
        bool option;
        std::int32_t count;
        std::int32_t flags;
        std::int32_t model;
    };
    std::map<std::int32_t, std::vector<Pool>> graphicalPools;
    std::vector<std::string> names;
};

Bytes BuildWorldRecord(const WorldSpec& world);

// The multiplayer pool list: the (count, metatype) entries whose kinds every
// multiplayer world pools besides its record's.
Bytes BuildPoolList(const std::vector<std::pair<std::int32_t, std::int32_t>>& entries);

} // namespace contentkit
