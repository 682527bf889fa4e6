#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/video/CPrimitiveStream.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>

namespace zanith {
namespace scene {
class CMeshBuffer;
}
namespace video {
class CDriverBinding;
class CMaterial;
class CVertexStreams;
class IVideoDriver;
} // namespace video

namespace collada {
namespace ps {

class CParticleSystemBatchingManager;
class IParticleSystemBaker;

// Everything a particle system needs to be drawn: the material, the particle
// geometry, the baker chosen by the baker kind, the vertex and primitive
// streams, process buffers lent by the driver for one frame or a persistent
// driver binding, the registration with the batching manager, and the box of
// the live particles. Each step it measures camera distances, fades particles
// near and far from the camera and sorts them; each drawn frame it has the
// baker write the vertices. Resets and the per-frame operations run on the
// thread that draws.
class CParticleSystemRenderDataModel : public virtual IParticleContext
{
public:
    static constexpr std::uint32_t NoBatch = 0xFFFFFFFFu;
    // The status of prepareStreams that lets the caller bake and draw.
    static constexpr std::uint32_t StreamsReady = 4;

    // Settings of the persistent driver binding: a buffer usage, the number
    // of host buffers, and whether the vertex data stays in memory besides
    // the driver's copy.
    struct SBufferSettings
    {
        std::uint32_t usage = 2;
        std::uint32_t count = 2;
        bool keepClientCopy = false;
    };

    CParticleSystemRenderDataModel();
    ~CParticleSystemRenderDataModel() override;

    void* getParameterAddress(std::uint32_t id) override;
    // Replaces the baker for the baker kind and, without a batch to draw in,
    // creates the index buffer and vertex streams. Needs the material: without
    // it the system draws nothing until a later reset finds one.
    void reset();
    // The last hook of a step, over all live particles.
    void updateParticles(SParticle* first, SParticle* last);

    // Sizes the persistent binding for the capacity, or drops it while the
    // system shares process buffers or has no storage. Driver objects are
    // made and freed on the drawing thread only: called on another (a step on
    // a worker starting the system, or another system's reclaiming its
    // storage), it leaves the change to the next prepareStreams.
    void updateDriverBinding();
    void releaseDriverBinding();

    // Per drawn frame. Unbatched: prepareStreams (go on only on StreamsReady),
    // bake, draw m_VertexStreams with m_PrimitiveStream, releaseProcessBuffers.
    // Batched: bake and addToBatch in the pre-render pass, then prepareStreams,
    // flushBatch and releaseProcessBuffers when the node renders.
    std::uint32_t prepareStreams();
    void bake();
    void releaseProcessBuffers();
    void addToBatch(bool close);
    void flushBatch();
    // Whether the system is drawn by the batching manager: asked for and
    // accepted by its registration. A refused system is drawn on its own.
    bool isDrawnBatched() const { return m_BatchKind != NoBatch; }

    std::uint32_t getVertexCountPerParticle() const;
    // The strip a newborn joins: the baker's answer, 0xFFFF without a baker.
    std::uint16_t getFreeStripIndex();

    boost::intrusive_ptr<scene::CMeshBuffer> m_ParticleGeometry;
    boost::intrusive_ptr<video::CMaterial> m_Material;
    std::unique_ptr<IParticleSystemBaker> m_Baker;
    boost::intrusive_ptr<video::CVertexStreams> m_VertexStreams;
    video::CPrimitiveStream m_PrimitiveStream;
    bool m_ShareProcessBuffer = true;
    bool m_Batched = false;
    std::uint32_t m_BatchKind = NoBatch;
    CParticleSystemBatchingManager* m_BatchingManager = nullptr;
    std::uint32_t m_PendingFlushKind = NoBatch;
    bool m_ClosesBatch = false;
    // Set by addToBatch, cleared by flushBatch: the batch counts the systems
    // of a frame that appended and have yet to render.
    bool m_AppendedToBatch = false;
    SBufferSettings m_BufferSettings;
    std::unique_ptr<video::CDriverBinding> m_DriverBinding;
    // Set off the drawing thread when the binding no longer fits the storage.
    std::atomic<bool> m_DriverBindingDue{false};
    std::uint32_t m_VertexAttributeMask = 0;
    core::aabbox3df m_BoundingBox;
    // The square root of the largest float, minus 1: far fades at it are off.
    const float m_MaxFadeDistance;
    float m_NearFadeStart = 0.f;
    float m_NearFadeEnd = 0.f;
    float m_FarFadeStart;
    float m_FarFadeEnd;
    // 0 none, 1 farthest from the camera first, 2 oldest first.
    std::uint32_t m_SortMode = 1;
    std::uint32_t m_StripLength = 10;
    bool m_StripFromParticles = false;
    bool m_SkipTransparent = true;
    video::IVideoDriver* m_Driver = nullptr;
};

} // namespace ps
} // namespace collada
} // namespace zanith
