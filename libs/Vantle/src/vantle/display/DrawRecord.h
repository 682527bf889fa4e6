#pragma once

#include "vantle/geometry/Rect.h"

#include <cstdint>

namespace vantle {

// One draw handed to the render handler: triangles or a line strip in pixels,
// drawn with the handler's current drawing state, or a character that draws
// itself when the batch it is queued in is replayed.
struct DrawRecord
{
    enum Kind : std::uint8_t
    {
        INDEXED_TRIANGLES = 0,
        TRIANGLE_STRIP = 1,
        LINE_STRIP = 2,
        CHARACTER = 3,
    };
    std::uint8_t kind = INDEXED_TRIANGLES;
    // Set: drawn at once, without the handler's bounds test or batching.
    std::uint8_t flags = 0;
    const float* vertices = nullptr; // x, y pairs
    const std::uint16_t* indices = nullptr;
    std::uint16_t vertexCount = 0;
    std::uint16_t indexCount = 0;
    // One byte per vertex, or null.
    const std::uint8_t* coverage = nullptr;
    // In the coordinates of the vertices.
    Rect bounds;
    std::uint32_t reserved = 0;
    // The character of a CHARACTER record.
    class Character* character = nullptr;

    // Two triangles over four corners (x, y pairs in the order (0, 0),
    // (w, 0), (0, h), (w, h)) with the given bounds: how bitmaps are drawn
    // on their own. The corners must outlive the record.
    static DrawRecord quad(const float* corners, const Rect& quadBounds)
    {
        static const std::uint16_t kQuadIndices[6] = {0, 1, 2, 1, 2, 3};
        DrawRecord record;
        record.kind = INDEXED_TRIANGLES;
        record.vertices = corners;
        record.vertexCount = 4;
        record.indices = kQuadIndices;
        record.indexCount = 6;
        record.bounds = quadBounds;
        return record;
    }
};

} // namespace vantle
