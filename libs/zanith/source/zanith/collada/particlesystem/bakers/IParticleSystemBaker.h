#pragma once

#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace scene {
class CMeshBuffer;
}
namespace video {
class CMaterial;
class CPrimitiveStream;
class CVertexStreams;
class IBuffer;
} // namespace video

namespace collada {
namespace ps {

class CParticleSystem;

// Turns the live particles of one system into vertices. The base keeps the
// texture-atlas transform of the system's material and the process-wide shared
// index buffers: one per index kind, holding the kind's pattern for the largest
// particle count registered in it, so that no system rebuilds indices per
// frame. The registries and buffers belong to the thread that resets and draws
// the particle systems.
class IParticleSystemBaker
{
public:
    enum E_INDEX_KIND : std::uint32_t
    {
        // Billboards with a centre vertex: 5 vertices, a fan of 4 triangles.
        EIK_CENTER_VERTEX = 0,
        // Billboards as plain quads: 4 vertices, 2 triangles.
        EIK_QUADS = 1,
        // Strips: 2 vertices per particle, one triangle strip.
        EIK_STRIPS = 2,
        EIK_COUNT = 3
    };

    // The most particles a kind's 16-bit index values reach without wrapping.
    static std::uint32_t getMaxIndexedParticles(std::uint32_t kind);
    // Vertices and indices of one particle in a kind's pattern.
    static std::uint32_t getPatternVertexCount(std::uint32_t kind);
    static std::uint32_t getPatternIndexCount(std::uint32_t kind);

    IParticleSystemBaker() = default;
    virtual ~IParticleSystemBaker();
    IParticleSystemBaker(const IParticleSystemBaker&) = delete;
    IParticleSystemBaker& operator=(const IParticleSystemBaker&) = delete;

    // Once per system reset (unbatched systems only): the index data and
    // primitive type the system is drawn with.
    virtual void createIndexBuffer(CParticleSystem* system, scene::CMeshBuffer* geometry,
                                   video::CPrimitiveStream& primitives) = 0;
    // New streams with one record per attribute of the mask, laid out as one
    // interleaved vertex, without a buffer: the streams get buffers later, from
    // the driver or from a batch.
    virtual void createVertexStreams(CParticleSystem* system, scene::CMeshBuffer* geometry, std::uint32_t attributeMask,
                                     boost::intrusive_ptr<video::CVertexStreams>& out);
    // Writes the live particles from firstVertex on into the streams' buffers.
    virtual void bake(CParticleSystem* system, scene::CMeshBuffer* geometry, video::CVertexStreams* streams,
                      const boost::intrusive_ptr<video::CMaterial>& material, std::uint32_t firstVertex) = 0;
    // -1: as many as the particle geometry has vertices (or indices).
    virtual std::int32_t getVertexCountPerParticle() const = 0;
    virtual std::int32_t getIndexCountPerParticle() const = 0;
    // What the last bake wrote, and the indices that draw it.
    virtual std::uint32_t getVertexCount() const = 0;
    virtual std::uint32_t getIndexCount() const = 0;
    // The strip a newborn joins; 0 where the baker draws no strips.
    virtual std::uint16_t getFreeStripIndex() = 0;

    // u and v through the atlas transform, when the material's texture has one.
    void applyTextureTransform(core::vector2df& uv) const
    {
        if (!m_HasTextureTransform)
            return;
        uv.X = m_TextureOffset.X + m_TextureScale.X * uv.X;
        uv.Y = m_TextureOffset.Y + m_TextureScale.Y * uv.Y;
    }
    // Reads the transform of the first texture of the system's material; set
    // only for a texture that lies inside a backing texture.
    void updateTextureTransform(CParticleSystem* system);

    // Records the system's capacity in the kind's registry (one entry per
    // system) and makes sure the kind's shared buffer exists and is large
    // enough; the caller refills it. Refused, with a log line, for a capacity
    // above the kind's index reach or without a driver or buffer.
    static bool registerSystem(std::uint32_t kind, CParticleSystem* system);
    // Removes the system's entry (nothing without one). The last holder
    // besides the registry lets the buffer go; otherwise the buffer shrinks to
    // the largest remaining count and is refilled.
    static void unregisterSystem(std::uint32_t kind, CParticleSystem* system);
    // Maps the kind's whole shared buffer and writes its pattern for the
    // largest registered count; false when it cannot be mapped.
    static bool fillStaticIndexBuffer(std::uint32_t kind);
    // Writes the kind's pattern (values modulo 65,536) for particles 0 to count - 1.
    static void writeIndexPattern(std::uint32_t kind, std::uint16_t* out, std::uint32_t count);

    static const boost::intrusive_ptr<video::IBuffer>& getStaticIndexBuffer(std::uint32_t kind);
    // The largest count registered in the kind; 0 when none.
    static std::uint32_t getLargestRegisteredCount(std::uint32_t kind);
    static std::uint32_t getRegisteredCount(std::uint32_t kind, const CParticleSystem* system);

    bool m_HasTextureTransform = false;
    core::vector3df m_TextureOffset{0.f, 0.f, 0.f};
    core::vector3df m_TextureScale{1.f, 1.f, 1.f};
};

} // namespace ps
} // namespace collada
} // namespace zanith
