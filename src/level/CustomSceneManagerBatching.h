#pragma once

#include <cstdint>
#include <map>
#include <vector>

class SceneObject;

// The world's table of placed scene objects as the room batching reads it:
// arrays of entries in key order, each naming its scene object and whether
// it joins the room batch (non-zero flag).
struct BatchObjectEntry
{
    SceneObject* object = nullptr;
    std::uint8_t batch = 0;
};
using BatchObjectTable = std::map<std::int32_t, std::vector<BatchObjectEntry>>;
