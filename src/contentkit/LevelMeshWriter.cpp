/*
 * Builds flat floor quads and writes mesh parts to the level's collision mesh format.
 */
#include "contentkit/LevelMeshWriter.h"

namespace contentkit {

MeshPartSpec FloorPart(float x0, float x1, float z0, float z1, float y, std::int16_t u0, std::int16_t u1,
                       std::int16_t v0, std::int16_t v1)
{
    MeshPartSpec part;
    // The corners run around the quad, so both triangles turn the same way and share the diagonal
    // from 0 to 2.
    part.vertices = {{x0, y, z0, u0, v0}, {x1, y, z0, u1, v0}, {x1, y, z1, u1, v1}, {x0, y, z1, u0, v1}};
    part.indices = {0, 1, 2, 0, 2, 3};
    return part;
}

Bytes BuildLevelMesh(const std::vector<MeshPartSpec>& parts)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(parts.size()));
    for (const MeshPartSpec& part : parts) {
        out.Word(static_cast<std::int32_t>(part.vertices.size()));
        for (const MeshPartSpec::Vertex& v : part.vertices) {
            out.Real(v.x).Real(v.y).Real(v.z);
            // The casts keep the bits of negative coordinates: -1 is written as 65535.
            out.Half(static_cast<std::uint16_t>(v.u)).Half(static_cast<std::uint16_t>(v.v));
        }
        // This counts indices, not triangles, so a floor quad writes 6. Indices are written
        // unshifted and start from 0 in each part.
        out.Word(static_cast<std::int32_t>(part.indices.size()));
        for (const std::uint16_t index : part.indices)
            out.Half(index);
    }
    return out.Get();
}

} // namespace contentkit
