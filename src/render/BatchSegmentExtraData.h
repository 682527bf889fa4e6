#pragma once

#include <cstdint>

// The game's part of every segment of the room batch: the corners of the
// segment's box, for the visibility walk, and the key that groups sort by.
struct BatchSegmentExtraData
{
    // Corner k takes x from the box maximum when bit 2 of k is set, y when
    // bit 0 is set and z when bit 1 is set; corner 0 is the minimum, 7 the
    // maximum.
    float corners[8][3] = {};
    // Low word: unique id of the source node's user data; high word: the
    // 1-based position of the source mesh buffer in that node.
    std::uint32_t keyLow = 0;
    std::uint32_t keyHigh = 0;

    std::uint64_t Key() const { return (std::uint64_t(keyHigh) << 32) | keyLow; }
    void SetKey(std::uint64_t key)
    {
        keyLow = static_cast<std::uint32_t>(key);
        keyHigh = static_cast<std::uint32_t>(key >> 32);
    }
};
