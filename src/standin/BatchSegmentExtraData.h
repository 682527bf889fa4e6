#pragma once

#include <cstdint>

// Stand-in for the game's part of every batch-mesh segment until the batch
// node is built: the owner object's unique id and the render id the batch
// node writes after the compile (all bits set for a negative owner id).
struct BatchSegmentExtraData
{
    std::int32_t ownerId = 0;
    std::uint32_t renderId = 0;
};
