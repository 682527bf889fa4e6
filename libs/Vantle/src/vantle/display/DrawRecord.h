#pragma once

#include "vantle/geometry/Rect.h"

#include <cstdint>

namespace vantle {

// One draw handed to the render handler: triangles or a line strip in twips,
// drawn with the handler's current drawing state.
struct DrawRecord
{
    enum Kind : std::uint8_t
    {
        INDEXED_TRIANGLES = 0,
        TRIANGLE_STRIP = 1,
        LINE_STRIP = 2,
    };
    std::uint8_t kind = INDEXED_TRIANGLES;
    // Set: drawn without the handler's bounds test.
    std::uint8_t flags = 0;
    const float* vertices = nullptr; // x, y pairs
    const std::uint16_t* indices = nullptr;
    std::uint16_t vertexCount = 0;
    std::uint16_t indexCount = 0;
    // One byte per vertex, or null.
    const std::uint8_t* coverage = nullptr;
    Rect bounds;
    std::uint32_t reserved = 0;
};

} // namespace vantle
