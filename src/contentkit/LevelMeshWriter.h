#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <vector>

namespace contentkit {

// The level collision mesh file ("_mesh") as the physics side's environment
// mesh reads it: the part count, then per part the vertex count, the
// vertices (x, y, z in physics metres, then the texture coordinates u and v
// in 1/256 as two 16-bit halves of a word), the index count and the 16-bit
// indices, three a triangle.
struct MeshPartSpec
{
    struct Vertex
    {
        float x, y, z;
        std::int16_t u, v;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

// A flat quad of two triangles over [x0, x1] x [z0, z1] at height y, with the
// given texture coordinates (1/256) at its four corners.
MeshPartSpec FloorPart(float x0, float x1, float z0, float z1, float y, std::int16_t u0 = 0, std::int16_t u1 = 256,
                       std::int16_t v0 = 0, std::int16_t v1 = 256);

Bytes BuildLevelMesh(const std::vector<MeshPartSpec>& parts);

} // namespace contentkit
