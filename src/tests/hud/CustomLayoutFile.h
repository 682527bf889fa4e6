#pragma once

// Custom HUD layout files as the HUD writes them: the version, the layout's
// resource id, then x, y and scale of each customisable control, all 32-bit
// in the machine's order.

#include <cstdint>
#include <cstring>
#include <vector>

#include "hud/Hud.h"

namespace gametest {

inline void PutLayoutWord(std::vector<std::uint8_t>& out, const void* value)
{
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    out.insert(out.end(), bytes, bytes + 4);
}

// A file with every one of the customisable controls, the k-th at
// (x + k * step, y), all with one scale.
inline std::vector<std::uint8_t> CustomLayoutFile(std::int32_t version, float x, float y, float scale,
                                                  float step = 0.0f, std::int32_t resource = 101)
{
    std::vector<std::uint8_t> bytes;
    PutLayoutWord(bytes, &version);
    PutLayoutWord(bytes, &resource);
    for (std::int32_t k = 0; k < Hud::kCustomControlCount; ++k) {
        const float values[3] = {x + step * static_cast<float>(k), y, scale};
        for (const float& value : values)
            PutLayoutWord(bytes, &value);
    }
    return bytes;
}

} // namespace gametest
