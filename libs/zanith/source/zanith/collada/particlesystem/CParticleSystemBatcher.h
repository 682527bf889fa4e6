#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

namespace zanith {
namespace video {
class CPrimitiveStream;
class CVertexStreams;
class IVideoDriver;
} // namespace video
namespace collada {
namespace ps {

class CParticleSystem;

// The shared vertices of one batch kind: streams over one interleaved vertex
// buffer, rewritten every frame, whose vertex count is the frame's append
// cursor, and the primitive stream that draws one segment of them. The kind
// supplies the index data.
class CParticleSystemBatcher
{
public:
    explicit CParticleSystemBatcher(video::IVideoDriver* driver);
    virtual ~CParticleSystemBatcher();
    CParticleSystemBatcher(const CParticleSystemBatcher&) = delete;
    CParticleSystemBatcher& operator=(const CParticleSystemBatcher&) = delete;

    // Streams for the system's vertex attributes and a vertex buffer for the
    // particles.
    bool initialize(CParticleSystem* system, std::uint32_t particles);
    // A new vertex buffer for particles of the system's layout, laid under
    // every stream of its attributes; false for a size of 0 or no buffer. The
    // old contents are not kept.
    bool allocateVertexBuffer(CParticleSystem* system, std::uint32_t particles);

    const boost::intrusive_ptr<video::CVertexStreams>& getVertexStreams() const { return m_Streams; }
    video::CPrimitiveStream* getPrimitiveStream() const { return m_Primitives.get(); }
    void resetVertexCount();

    // Index and vertex counts from 0 (added to the current ones with add).
    virtual void setCounts(bool add, std::uint32_t vertices, std::uint32_t indices) = 0;
    // The primitives of vertices first to last, both included.
    virtual void setVertexRange(std::uint32_t first, std::uint32_t last) = 0;
    virtual bool createPrimitives(CParticleSystem* system, std::uint32_t particles) = 0;
    // Resizes the index data for particles; true when its size changed.
    virtual bool resizeIndexBuffer(CParticleSystem* system, std::uint32_t particles) = 0;

protected:
    boost::intrusive_ptr<video::CVertexStreams> m_Streams;
    std::unique_ptr<video::CPrimitiveStream> m_Primitives;
    video::IVideoDriver* m_Driver;
};

} // namespace ps
} // namespace collada
} // namespace zanith
