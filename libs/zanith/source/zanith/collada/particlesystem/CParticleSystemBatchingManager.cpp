/*
 * Gathers the quads of many particle systems into shared vertex buffers and draws runs of
 * compatible material together. Systems register first, which sizes the buffers. In a frame each
 * one appends its vertices and calls addToBatch, which extends the open segment or closes it and
 * opens another. Segments are drawn on request, or at the latest when onSystemRendered has been
 * called as often as systems were appended. All of this state is unlocked and belongs to the
 * drawing thread.
 */
#include "zanith/collada/particlesystem/CParticleSystemBatchingManager.h"

#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/CParticleSystemBillboardBatcher.h"
#include "zanith/collada/particlesystem/drawParticleGeometry.h"
#include "zanith/collada/particlesystem/drawingThread.h"
#include "zanith/os/Printer.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/texture/ITexture.h"

#include <algorithm>

namespace zanith {
namespace collada {
namespace ps {

CParticleSystemBatchingManager& CParticleSystemBatchingManager::getInstance()
{
    // The instance is created on first use and never deleted, so it stays usable while other
    // statics are destroyed at exit.
    static CParticleSystemBatchingManager* const instance = new CParticleSystemBatchingManager();
    return *instance;
}

CParticleSystemBatchingManager::CParticleSystemBatchingManager() = default;
CParticleSystemBatchingManager::~CParticleSystemBatchingManager() = default;

bool CParticleSystemBatchingManager::registerParticleSystem(CParticleSystem* system, std::uint32_t& kind)
{
    assertDrawingThread();
    if (!system || !system->m_Driver)
        return false;
    const auto k = static_cast<std::uint32_t>(system->m_BakerKind);
    if (k > 2)
        return false;
    // Only kind 0 passes, so the code below can create a billboard batcher without looking at the
    // kind again.
    if (k != 0 || system->getVertexCountPerParticle() != 4) {
        os::Printer::logf(2, "Particle system of baker kind %u with %u vertices per particle is drawn unbatched: "
                             "only quads are batched", k, system->getVertexCountPerParticle());
        return false;
    }
    const std::uint32_t count = system->m_MaxParticles;
    // All batches draw through one driver, so a system of another driver is refused until the last
    // batch is gone.
    if (count == 0 || (m_Driver && system->m_Driver != m_Driver))
        return false;
    m_Driver = system->m_Driver;

    // Converting to the base class may change the address, so the key must have the same type as
    // the pointer that unregisterParticleSystem compares.
    const CParticleSystemRenderDataModel* key = system;
    if (!m_Batches[k])
        m_Batches[k].reset(new SParticleBatch());
    SParticleBatch& batch = *m_Batches[k];
    const auto entry = std::find_if(batch.m_Systems.begin(), batch.m_Systems.end(),
                                    [key](const auto& e) { return e.first == key; });
    const std::uint32_t previous = entry != batch.m_Systems.end() ? entry->second : 0;
    // A system that registers again replaces its old share: in a batch of 500, going from 100 to
    // 150 particles gives 550. The 64-bit sum cannot wrap before the limit is checked.
    const std::uint64_t total = std::uint64_t(batch.m_TotalParticles) - previous + count;
    bool accepted = true;
    if (total > MaxBatchParticles) {
        os::Printer::logf(3, "Particle batch of %llu particles refused: its indices reach at most %u",
                          static_cast<unsigned long long>(total), MaxBatchParticles);
        accepted = false;
    } else if (batch.m_SizedParticles && batch.m_AttributeMask != system->m_VertexAttributeMask) {
        os::Printer::logf(2, "Particle system with vertex attributes 0x%X is drawn unbatched: its batch has 0x%X",
                          system->m_VertexAttributeMask, batch.m_AttributeMask);
        accepted = false;
    }
    if (accepted && !m_Batchers[k])
        m_Batchers[k].reset(new CParticleSystemBillboardBatcher(m_Driver));
    const auto size = static_cast<std::uint32_t>(total);
    if (accepted && !batch.m_SizedParticles) {
        // A new batch, or one whose first sizing failed.
        accepted = m_Batchers[k]->initialize(system, size) && m_Batchers[k]->createPrimitives(system, size);
    } else if (accepted && size != batch.m_SizedParticles) {
        accepted = m_Batchers[k]->allocateVertexBuffer(system, size) && m_Batchers[k]->resizeIndexBuffer(system, size);
    }
    if (!accepted) {
        // A refused system may have just created an empty batch or set the driver, and this takes
        // both back.
        dropUnusedBatches();
        return false;
    }
    // The records change only after the buffers were made, so a refused system is not entered and
    // no count is altered.
    batch.m_SizedParticles = size;
    batch.m_AttributeMask = system->m_VertexAttributeMask;
    if (entry != batch.m_Systems.end())
        entry->second = count;
    else
        batch.m_Systems.emplace_back(key, count);
    batch.m_TotalParticles = size;
    kind = k;
    return true;
}

void CParticleSystemBatchingManager::unregisterParticleSystem(const CParticleSystemRenderDataModel* system)
{
    assertDrawingThread();
    for (const std::unique_ptr<SParticleBatch>& batch : m_Batches) {
        if (!batch)
            continue;
        auto& systems = batch->m_Systems;
        const auto entry =
            std::find_if(systems.begin(), systems.end(), [system](const auto& e) { return e.first == system; });
        if (entry != systems.end()) {
            // Only the count goes down here. While other systems remain, the buffers keep their
            // size until the next registration; an unknown system changes nothing.
            batch->m_TotalParticles -= entry->second;
            systems.erase(entry);
        }
    }
    dropUnusedBatches();
}

void CParticleSystemBatchingManager::dropUnusedBatches()
{
    bool any = false;
    for (std::uint32_t k = 0; k < KindCount; ++k) {
        if (!m_Batches[k])
            continue;
        if (!m_Batches[k]->m_Systems.empty()) {
            any = true;
            continue;
        }
        // The batch and its buffers go with its last system.
        if (m_OpenKind == k) {
            // An open segment must not outlive its batch, since closing it later would use the
            // deleted one.
            m_OpenKind = NoKind;
            m_OpenMaterial.reset();
        }
        m_Batches[k].reset();
        m_Batchers[k].reset();
    }
    if (!any) {
        // Nothing is drawn through the driver any more: the next system may
        // bring another one.
        m_Driver = nullptr;
        m_AppendedSystems = 0;
        m_RenderedSystems = 0;
    }
}

void CParticleSystemBatchingManager::beginAppend()
{
    assertDrawingThread();
    // While nothing has been rendered the call has no effect, so it can come before each append
    // without losing earlier ones.
    if (!m_RenderedSystems)
        return;
    // Systems rendered but not all that appended: the frame was left
    // unfinished, and its vertices are dropped rather than drawn late.
    for (std::uint32_t k = 0; k < KindCount; ++k)
        clearBatch(k);
    m_OpenKind = NoKind;
    m_OpenMaterial.reset();
    m_AppendedSystems = 0;
    m_RenderedSystems = 0;
}

boost::intrusive_ptr<video::CVertexStreams> CParticleSystemBatchingManager::getVertexStreams(std::uint32_t kind) const
{
    const CParticleSystemBatcher* batcher = getBatcher(kind);
    return batcher ? batcher->getVertexStreams() : nullptr;
}

// Records where a system's vertices begin. It must be set before addToBatch, which ends the
// previous segment just before this vertex.
void CParticleSystemBatchingManager::setLastFirstVertex(std::uint32_t kind, std::uint32_t first)
{
    if (kind < KindCount && m_Batches[kind])
        m_Batches[kind]->m_LastFirstVertex = first;
}

// Called after the system's vertices are in the buffer. pendingFlushKind names the batch whose
// segment had to be closed for this system, or NoKind; that segment is queued here, not drawn.
void CParticleSystemBatchingManager::addToBatch(std::uint32_t kind, const boost::intrusive_ptr<video::CMaterial>& material,
                                                bool close, std::uint32_t& pendingFlushKind)
{
    assertDrawingThread();
    pendingFlushKind = NoKind;
    if (kind >= KindCount || !m_Batches[kind] || !m_Batchers[kind])
        return;
    // Only systems that reach a batch are counted, and onSystemRendered must be called once for
    // each of them to end the frame.
    ++m_AppendedSystems;
    if (m_OpenKind == NoKind) {
        m_OpenKind = kind;
        m_OpenMaterial = material;
    }
    if (kind != m_OpenKind || !areCompatible(m_OpenMaterial.get(), material.get())) {
        // If the open segment covers vertices 0 to 39 and the new system starts at 40, the segment
        // ends at 39 and the new one begins with this system.
        pendingFlushKind = m_OpenKind;
        // The open segment ends before the vertices of the system just
        // appended, when that system appended to the same batch.
        const std::uint32_t last = kind == m_OpenKind ? m_Batches[m_OpenKind]->m_LastFirstVertex - 1
                                                      : getVertexStreams(m_OpenKind)->vertexCount - 1;
        closeSegment(m_OpenKind, last, m_OpenMaterial);
        m_OpenKind = kind;
        m_OpenMaterial = material;
    }
    if (close) {
        closeSegment(kind, getVertexStreams(kind)->vertexCount - 1, material);
        m_OpenKind = NoKind;
        m_OpenMaterial.reset();
    }
}

// Stores only the last vertex, included; the start follows from the previous entry. Ends and
// materials are pushed together because they share one index.
void CParticleSystemBatchingManager::closeSegment(std::uint32_t kind, std::uint32_t last,
                                                  const boost::intrusive_ptr<video::CMaterial>& material)
{
    SParticleBatch& batch = *m_Batches[kind];
    batch.m_SegmentEnds.push_back(last);
    batch.m_SegmentMaterials.push_back(material);
}

void CParticleSystemBatchingManager::drawNextSegment(std::uint32_t kind)
{
    assertDrawingThread();
    SParticleBatch* batch = kind < KindCount ? m_Batches[kind].get() : nullptr;
    if (!batch || batch->m_NextSegment >= batch->m_SegmentEnds.size())
        return;
    drawSegment(kind);
    // The index moves on even if drawSegment returned without drawing, so a segment that lacks a
    // renderer cannot hold up those after it.
    ++batch->m_NextSegment;
    // A segment still open keeps the vertices it has appended.
    if (batch->m_NextSegment == batch->m_SegmentEnds.size() && m_OpenKind != kind)
        clearBatch(kind);
}

void CParticleSystemBatchingManager::drawSegment(std::uint32_t kind)
{
    SParticleBatch& batch = *m_Batches[kind];
    CParticleSystemBatcher* batcher = m_Batchers[kind].get();
    const std::uint32_t s = batch.m_NextSegment;
    // This copy holds a reference to the material for as long as the draw takes.
    const boost::intrusive_ptr<video::CMaterial> material = batch.m_SegmentMaterials[s];
    const boost::intrusive_ptr<video::CVertexStreams> streams = batcher ? batcher->getVertexStreams() : nullptr;
    video::CPrimitiveStream* primitives = batcher ? batcher->getPrimitiveStream() : nullptr;
    if (!m_Driver || !material || !material->getMaterialRenderer() || !streams || !primitives)
        return;
    // A segment starts right after the previous one ends: with ends 39 and 99, the second covers
    // vertices 40 to 99.
    batcher->setVertexRange(s ? batch.m_SegmentEnds[s - 1] + 1 : 0, batch.m_SegmentEnds[s]);

    const video::SScopedDriverFeature batching(m_Driver, video::IVideoDriver::EVDF_BATCHING, false);
    drawParticleGeometry(*m_Driver, *material, *streams, *primitives);
}

void CParticleSystemBatchingManager::clearBatch(std::uint32_t kind)
{
    if (kind >= KindCount || !m_Batches[kind])
        return;
    m_Batches[kind]->clearSegments();
    if (m_Batchers[kind])
        m_Batchers[kind]->resetVertexCount();
}

void CParticleSystemBatchingManager::onSystemRendered()
{
    assertDrawingThread();
    // With three systems appended, the first two calls return here and the third finishes the
    // frame.
    if (++m_RenderedSystems < m_AppendedSystems)
        return;
    finishFrame();
}

void CParticleSystemBatchingManager::finishFrame()
{
    // The last segment has no later system to close it, so it is closed here. Resetting m_OpenKind
    // also lets drawNextSegment clear the batch after its final segment.
    if (m_OpenKind != NoKind) {
        closeSegment(m_OpenKind, getVertexStreams(m_OpenKind)->vertexCount - 1, m_OpenMaterial);
        m_OpenKind = NoKind;
        m_OpenMaterial.reset();
    }
    for (std::uint32_t k = 0; k < KindCount; ++k) {
        while (m_Batches[k] && m_Batches[k]->m_NextSegment < m_Batches[k]->m_SegmentEnds.size())
            drawNextSegment(k);
        // Clearing again also covers a batch that had no segment left to draw, so the next frame
        // appends from vertex 0.
        clearBatch(k);
    }
    m_AppendedSystems = 0;
    m_RenderedSystems = 0;
}

// Different materials can share a draw when the pass state and the technique key of their current
// techniques match. A null material matches only another null, and one without a renderer only
// itself.
bool CParticleSystemBatchingManager::areCompatible(video::CMaterial* a, video::CMaterial* b)
{
    if (a == b)
        return true;
    if (!a || !b || !a->getMaterialRenderer() || !b->getMaterialRenderer())
        return false;
    const std::uint8_t ta = a->getTechnique();
    const std::uint8_t tb = b->getTechnique();
    return a->getCachedPassState(ta) == b->getCachedPassState(tb) &&
           a->getMaterialRenderer()->getTechniqueKey(ta) == b->getMaterialRenderer()->getTechniqueKey(tb);
}

} // namespace ps
} // namespace collada
} // namespace zanith
