#pragma once

#include "zanith/collada/particlesystem/CParticleSystemBatcher.h"

namespace zanith {
namespace video {
class IBuffer;
}
namespace collada {
namespace ps {

// The batcher of billboard quads: one static 16-bit index buffer of two
// triangles per particle, written only when the batch grows.
class CParticleSystemBillboardBatcher : public CParticleSystemBatcher
{
public:
    explicit CParticleSystemBillboardBatcher(video::IVideoDriver* driver);
    ~CParticleSystemBillboardBatcher() override;

    void setCounts(bool add, std::uint32_t vertices, std::uint32_t indices) override;
    void setVertexRange(std::uint32_t first, std::uint32_t last) override;
    bool createPrimitives(CParticleSystem* system, std::uint32_t particles) override;
    bool resizeIndexBuffer(CParticleSystem* system, std::uint32_t particles) override;
    // Writes the quads of particles 0 to particles - 1.
    void fillIndexBuffer(std::uint32_t particles);

    const boost::intrusive_ptr<video::IBuffer>& getIndexBuffer() const { return m_IndexBuffer; }

private:
    boost::intrusive_ptr<video::IBuffer> m_IndexBuffer;
};

} // namespace ps
} // namespace collada
} // namespace zanith
