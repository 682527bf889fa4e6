#pragma once

#include <cstdint>

namespace vantle {

// The vertex everything the renderer draws is made of: texture coordinates,
// four colour bytes (red first, normalised by the shaders) and a position in
// movie pixels. 24 bytes; indices into vertices are 16-bit.
struct MovieVertex
{
    float u = 0.0f;
    float v = 0.0f;
    std::uint8_t color[4] = {255, 255, 255, 255};
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
static_assert(sizeof(MovieVertex) == 24, "the movie vertex format");

} // namespace vantle
