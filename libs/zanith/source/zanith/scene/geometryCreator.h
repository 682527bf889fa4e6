#pragma once

// Procedural meshes: cube, sphere, cylinder, cone, arrow, plane, frustum volume
// and a tiled plane with sine hills. Each answers a new plain mesh holding one
// mesh buffer (two for the arrow) with interleaved vertices and 16-bit
// indices in driver buffers, or null with a log line for a request that
// cannot be built (no driver, a count of 0, more vertices than 16-bit indices
// reach).
//
// mask is the vertex-attribute mask: the builders write "Position" (bit 0),
// "TexCoord0" (bit 1), "Normal" (bit 16) and "Color0" (bit 17) where the mask
// holds them; attributes a builder does not write are zero. usage is the
// buffer usage handed to the driver.

#include "zanith/core/dimension2d.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {
class CMaterial;
class CMaterialVertexAttributeMap;
class IVideoDriver;
} // namespace video

namespace scene {

class IMesh;

// One attribute's stream of a mapped vertex buffer: element k lies at data +
// k × stride. Releasing it (or destroying it) unmaps the buffer.
struct SMappedStream
{
    SMappedStream() = default;
    SMappedStream(const SMappedStream&) = delete;
    SMappedStream& operator=(const SMappedStream&) = delete;
    ~SMappedStream() { release(); }

    template <class T>
    T* at(std::uint32_t k) const
    {
        return reinterpret_cast<T*>(data + static_cast<std::size_t>(k) * stream->stride);
    }
    void release();

    const video::SVertexStream* stream = nullptr;
    std::uint8_t* data = nullptr;
};

// A mesh buffer of vertexCount zeroed vertices laid out for mask in one vertex
// buffer, with an index buffer of indexCount 16-bit indices (triangle list);
// null when the driver makes no buffer.
boost::intrusive_ptr<CMeshBuffer> buildIndexedMeshBuffer(std::uint32_t mask, video::IVideoDriver* driver,
                                                         std::uint32_t vertexCount, std::uint32_t indexCount,
                                                         std::uint32_t usage);
// Maps the position stream, and each other stream asked for (non-null) that
// the buffer holds; access 1 writes, 2 reads and writes. False when the
// position stream cannot be mapped.
bool mapVertexStreams(const CMeshBuffer& buffer, SMappedStream* position, SMappedStream* texCoord,
                      SMappedStream* normal, SMappedStream* color, std::uint32_t access);

// A cube of edge size centred on the origin: 24 vertices, 36 indices.
boost::intrusive_ptr<IMesh> buildCubeMesh(std::uint32_t mask, video::IVideoDriver* driver, float size,
                                          const video::SColor& color, std::uint32_t usage);
// A sphere of segmentsX around and ringsY from pole to pole (each at least 2,
// limited so that fewer than 32768 vertices result).
boost::intrusive_ptr<IMesh> buildSphereMesh(std::uint32_t mask, video::IVideoDriver* driver, float radius,
                                            std::uint32_t segmentsX, std::uint32_t ringsY, std::uint32_t usage,
                                            const core::vector3df& center, const video::SColor& color);
// A cylinder along +y from the origin, its top moved by oblique along x.
boost::intrusive_ptr<IMesh> buildCylinderMesh(std::uint32_t mask, video::IVideoDriver* driver, float radius,
                                              float length, std::uint32_t tessellation, const video::SColor& color,
                                              bool closeTop, float oblique, std::uint32_t usage);
// A cone along +y from the origin, its apex moved by oblique along x; no
// texture coordinates.
boost::intrusive_ptr<IMesh> buildConeMesh(std::uint32_t mask, video::IVideoDriver* driver, float radius,
                                          float length, std::uint32_t tessellation, const video::SColor& topColor,
                                          const video::SColor& bottomColor, float oblique, std::uint32_t usage);
// A cylinder shaft with a cone head on top reaching y = height.
boost::intrusive_ptr<IMesh> buildArrowMesh(std::uint32_t mask, video::IVideoDriver* driver,
                                           std::uint32_t cylinderTessellation, std::uint32_t coneTessellation,
                                           float height, float cylinderHeight, float cylinderWidth, float coneWidth,
                                           video::SColor color0, video::SColor color1, std::uint32_t usage);
// A square of side size in the xz plane facing +y.
boost::intrusive_ptr<IMesh> buildPlaneMesh(std::uint32_t mask, video::IVideoDriver* driver, float size,
                                           const video::SColor& color, std::uint32_t usage);
// The volume of a view frustum: the near rectangle at z = -near and the far one
// scaled by far / near at z = -far; positions and colour only.
boost::intrusive_ptr<IMesh> buildFrustumMesh(std::uint32_t mask, video::IVideoDriver* driver, float left,
                                             float right, float bottom, float top, float nearValue, float farValue,
                                             const video::SColor& color, std::uint32_t usage);
// tileCount tiles of tileSize centred on the origin in the xz plane, with
// sine hills of hillHeight; drawn with the given material and map.
boost::intrusive_ptr<IMesh> buildHillPlaneMesh(std::uint32_t mask, video::IVideoDriver* driver,
                                               const core::dimension2df& tileSize,
                                               const core::dimension2du& tileCount,
                                               const boost::intrusive_ptr<video::CMaterial>& material,
                                               const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map,
                                               float hillHeight, const core::dimension2df& hillCount,
                                               const core::dimension2df& textureRepeat);

} // namespace scene
} // namespace zanith
