#pragma once

#include "zanith/collada/particlesystem/CParticleSystemBatcher.h"
#include "zanith/collada/particlesystem/SParticleBatch.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

namespace zanith {
namespace video {
class CMaterial;
class CVertexStreams;
class IVideoDriver;
} // namespace video
namespace collada {
namespace ps {

class CParticleSystemRenderDataModel;

// Draws many small billboard systems with few calls: batched systems append
// their quads to one shared vertex buffer per batch kind during the scene's
// pre-render pass, and consecutive systems with compatible materials form one
// segment, drawn with one call when the system that closes it renders. Only
// plain billboard quads are batched; other systems are refused at
// registration and drawn on their own.
//
// A frame's appended vertices are always drawn: when the last system that
// appended has rendered, a segment still open is closed and every segment
// left is drawn, and a batch still holding vertices of an unfinished frame is
// cleared before the next frame appends. Process-wide and unguarded: every
// call runs on the thread that draws.
class CParticleSystemBatchingManager
{
public:
    static constexpr std::uint32_t KindCount = 4;
    static constexpr std::uint32_t NoKind = 0xFFFFFFFFu;
    // The quads one batch's 16-bit indices reach.
    static constexpr std::uint32_t MaxBatchParticles = 16384;

    // Created on first use, never destroyed.
    static CParticleSystemBatchingManager& getInstance();

    CParticleSystemBatchingManager();
    ~CParticleSystemBatchingManager();
    CParticleSystemBatchingManager(const CParticleSystemBatchingManager&) = delete;
    CParticleSystemBatchingManager& operator=(const CParticleSystemBatchingManager&) = delete;

    // Counts the system's capacity in its baker kind's batch (replacing its
    // earlier count) and sizes the shared buffers; on success writes the kind.
    // Refused: kinds other than plain billboards, a layout other than the
    // batch's, a capacity of 0, a batch total above MaxBatchParticles, or
    // buffers that cannot be had.
    bool registerParticleSystem(CParticleSystem* system, std::uint32_t& kind);
    // Takes the system's count out (nothing when it is not registered); the
    // last system of a batch takes the batch and its buffers with it.
    void unregisterParticleSystem(const CParticleSystemRenderDataModel* system);

    // Before a system appends: clears what an unfinished frame left.
    void beginAppend();
    // The kind's shared streams; their vertex count is the append cursor.
    boost::intrusive_ptr<video::CVertexStreams> getVertexStreams(std::uint32_t kind) const;
    void setLastFirstVertex(std::uint32_t kind, std::uint32_t first);
    // Records the system just appended: it joins the open segment, or closes
    // it (the kind to draw first is written to pendingFlushKind) and opens its
    // own; close ends its segment with it.
    void addToBatch(std::uint32_t kind, const boost::intrusive_ptr<video::CMaterial>& material, bool close,
                    std::uint32_t& pendingFlushKind);
    // Draws the kind's next closed segment; after the last one the batch is
    // cleared for the next frame.
    void drawNextSegment(std::uint32_t kind);
    // A system that appended this frame has rendered: after the last one, the
    // frame's remaining vertices are drawn and the batches cleared.
    void onSystemRendered();

    const SParticleBatch* getBatch(std::uint32_t kind) const { return kind < KindCount ? m_Batches[kind].get() : nullptr; }
    CParticleSystemBatcher* getBatcher(std::uint32_t kind) const
    {
        return kind < KindCount ? m_Batchers[kind].get() : nullptr;
    }
    video::IVideoDriver* getDriver() const { return m_Driver; }
    std::uint32_t getOpenKind() const { return m_OpenKind; }

private:
    void drawSegment(std::uint32_t kind);
    void closeSegment(std::uint32_t kind, std::uint32_t last, const boost::intrusive_ptr<video::CMaterial>& material);
    void clearBatch(std::uint32_t kind);
    void finishFrame();
    // Batches without systems go with their buffers; with none left, the
    // driver is let go too.
    void dropUnusedBatches();
    // Whether b's draws may join a's: the same pass state and render-state key.
    static bool areCompatible(video::CMaterial* a, video::CMaterial* b);

    std::unique_ptr<SParticleBatch> m_Batches[KindCount];
    std::unique_ptr<CParticleSystemBatcher> m_Batchers[KindCount];
    video::IVideoDriver* m_Driver = nullptr;
    std::uint32_t m_OpenKind = NoKind;
    boost::intrusive_ptr<video::CMaterial> m_OpenMaterial;
    std::uint32_t m_AppendedSystems = 0;
    std::uint32_t m_RenderedSystems = 0;
};

} // namespace ps
} // namespace collada
} // namespace zanith
