/*
 * Turns a system's particles into vertices to draw, either in streams of its own or appended to a
 * batch shared through m_BatchingManager. reset picks the driver, the baker and one of those two
 * ways, and later calls branch on isDrawnBatched. updateParticles computes bounds, fades and sort
 * order; prepareStreams sees to the vertex memory, and bake fills the streams. For a batched
 * system addToBatch notes what has to be drawn and flushBatch draws it. Binding changes asked for
 * on other threads wait in m_DriverBindingDue until the drawing thread picks them up.
 */
#include "zanith/collada/particlesystem/CParticleSystemRenderDataModel.h"

#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/CParticleSystemBatchingManager.h"
#include "zanith/collada/particlesystem/bakers/CParticleSystemBillboardBaker.h"
#include "zanith/collada/particlesystem/bakers/CParticleSystemGeometryBaker.h"
#include "zanith/collada/particlesystem/bakers/CParticleSystemStripBaker.h"
#include "zanith/collada/particlesystem/drawingThread.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/CDriverBinding.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zanith {
namespace collada {
namespace ps {

namespace {

// Fade distances are compared squared, and the square of a larger distance would overflow to
// infinity.
float maxFadeDistance() { return std::sqrt(std::numeric_limits<float>::max()) - 1.f; }

// Sort keys that order every value, not-a-number included (as the lowest), so
// that the comparisons stay a strict weak order.
float sortKey(float value) { return std::isnan(value) ? -std::numeric_limits<float>::infinity() : value; }

// The alpha byte times the ramp factor and the distance into the ramp, truncated.
std::uint32_t scaledAlpha(std::uint32_t alpha, float factor, float distance)
{
    const float a = static_cast<float>(alpha) * factor * distance;
    return a > 0.f ? static_cast<std::uint32_t>(std::min(a, 255.f)) : 0u;
}

} // namespace

// Members initialize in declaration order, so m_MaxFadeDistance must stay declared before the two
// far distances that copy it.
CParticleSystemRenderDataModel::CParticleSystemRenderDataModel()
    : m_MaxFadeDistance(maxFadeDistance()), m_FarFadeStart(m_MaxFadeDistance), m_FarFadeEnd(m_MaxFadeDistance)
{
}

CParticleSystemRenderDataModel::~CParticleSystemRenderDataModel()
{
    // The pointer stays set after a registration that failed or was already withdrawn, so
    // unregisterParticleSystem has to cope with a system it does not hold.
    if (m_BatchingManager)
        m_BatchingManager->unregisterParticleSystem(this);
    releaseDriverBinding();
    m_Baker.reset();
    m_PrimitiveStream.IndexBuffer.reset();
    m_VertexStreams.reset();
    m_Material.reset();
    m_ParticleGeometry.reset();
}

void* CParticleSystemRenderDataModel::getParameterAddress(std::uint32_t id)
{
    switch (id) {
    case 2: return &m_SortMode;
    case 4: return &m_SkipTransparent;
    case 80: return &m_ParticleGeometry;
    case 81: return &m_Material;
    case 82: return &m_BoundingBox;
    case 83: return &m_ShareProcessBuffer;
    case 84: return &m_Batched;
    case 85: return &m_BufferSettings;
    case 86: return &m_VertexAttributeMask;
    case 87: return &m_Baker;
    case 88: return &m_NearFadeStart;
    case 89: return &m_NearFadeEnd;
    case 90: return &m_FarFadeStart;
    case 91: return &m_FarFadeEnd;
    case 100: return &m_StripFromParticles;
    case 101: return &m_StripLength;
    default: return nullptr;
    }
}

void CParticleSystemRenderDataModel::reset()
{
    assertDrawingThread();
    CParticleSystem* system = getParticleSystem();
    releaseDriverBinding();
    m_Baker.reset();
    if (m_BatchingManager)
        m_BatchingManager->unregisterParticleSystem(this);
    // Clears what an earlier registration left, so that flushBatch cannot draw a segment noted
    // before the reset.
    m_BatchKind = NoBatch;
    m_PendingFlushKind = NoBatch;
    m_ClosesBatch = false;
    m_AppendedToBatch = false;

    m_Driver = m_Material && m_Material->getMaterialRenderer() ? m_Material->getMaterialRenderer()->getVideoDriver()
                                                               : nullptr;
    if (!m_Driver)
        return;
    switch (m_BakerKind) {
    case 0:
        m_Baker.reset(new CParticleSystemBillboardBaker(system, (m_VertexAttributeMask >> video::EVA_NORMAL) & 1));
        break;
    case 1:
        m_Baker.reset(new CParticleSystemGeometryBaker(system));
        break;
    case 2:
        m_Baker.reset(new CParticleSystemStripBaker(system));
        break;
    default:
        break; // an unknown kind draws nothing
    }
    // Out-of-range distances become the maximum, which updateParticles takes as no far fade.
    if (m_FarFadeStart > m_MaxFadeDistance || m_FarFadeStart < 0.f)
        m_FarFadeStart = m_MaxFadeDistance;
    if (m_FarFadeEnd > m_MaxFadeDistance || m_FarFadeEnd < 0.f)
        m_FarFadeEnd = m_MaxFadeDistance;

    if (m_Batched && m_Baker) {
        m_BatchingManager = &CParticleSystemBatchingManager::getInstance();
        std::uint32_t kind = NoBatch;
        // A registered system returns without streams of its own because it bakes into the
        // batch's; a refused one goes on to build its own.
        if (m_BatchingManager->registerParticleSystem(system, kind)) {
            m_BatchKind = kind;
            return;
        }
    }
    if (m_Baker) {
        m_Baker->createIndexBuffer(system, m_ParticleGeometry.get(), m_PrimitiveStream);
        m_Baker->createVertexStreams(system, m_ParticleGeometry.get(), m_VertexAttributeMask, m_VertexStreams);
    }
}

void CParticleSystemRenderDataModel::updateParticles(SParticle* first, SParticle* last)
{
    if (first == last)
        return;
    const core::CMatrix4& v = m_CameraMatrix ? *m_CameraMatrix : core::IdentityMatrix;
    // The camera position is recovered from the view matrix as minus its translation turned back
    // by the rotation, which holds for a matrix without scale. With no rotation and a translation
    // of (0, 0, 10) the camera is at (0, 0, -10).
    core::vector3df camera(v[3] - (v[12] * v[0] + v[13] * v[1] + v[14] * v[2]),
                           v[7] - (v[12] * v[4] + v[13] * v[5] + v[14] * v[6]),
                           v[11] - (v[12] * v[8] + v[13] * v[9] + v[14] * v[10]));
    const bool local = m_LocalSpace && m_WorldMatrix;
    // Local particles keep their positions in the emitter's space, so the camera is brought there
    // before distances are measured.
    if (local) {
        core::CMatrix4 inverse;
        if (!m_WorldMatrix->getInverse(inverse))
            inverse.makeIdentity();
        camera = inverse.transformVect(camera);
    }

    m_BoundingBox.reset();
    const bool fade = m_NearFadeEnd > 0.f || m_FarFadeStart < m_MaxFadeDistance;
    const bool measure = fade || m_SortMode == 1;
    // The ramps run in squared distance. With a near fade from 2 to 4 the squares are 4 and 16, so
    // at distance 3 an alpha of 255 becomes 255 * 5 / 12, truncated to 106.
    const float nearStart = m_NearFadeStart * m_NearFadeStart;
    const float nearEnd = m_NearFadeEnd * m_NearFadeEnd;
    const float farStart = m_FarFadeStart * m_FarFadeStart;
    const float farEnd = m_FarFadeEnd * m_FarFadeEnd;
    // Equal start and end distances make a hard cut rather than a division by 0.
    const float nearFactor = nearEnd > nearStart ? 1.f / (nearEnd - nearStart) : 0.f;
    // Negative, like d - farEnd inside the ramp, so their product is positive. A far fade from 10
    // to 20 gives -1/300, and at distance 15 an alpha of 255 becomes 255 * 175 / 300, truncated to
    // 148.
    const float farFactor = farEnd > farStart ? 1.f / (farStart - farEnd) : 0.f;
    for (SParticle* p = first; p != last; ++p) {
        if (measure)
            p->cameraDistanceSq = p->position.getDistanceFromSQ(camera);
        m_BoundingBox.addInternalPoint(p->position - p->size);
        m_BoundingBox.addInternalPoint(p->position + p->size);
        if (!fade)
            continue;
        const float d = p->cameraDistanceSq;
        // The fade scales the alpha in place, so the colour has to be set afresh before each call
        // or the fades compound.
        const std::uint32_t alpha = p->color.getAlpha();
        if (d < nearStart || d > farEnd)
            p->color.setAlpha(0);
        else if (d < nearEnd)
            p->color.setAlpha(scaledAlpha(alpha, nearFactor, d - nearStart));
        else if (d > farStart)
            p->color.setAlpha(scaledAlpha(alpha, farFactor, d - farEnd));
    }
    if (local) {
        const core::vector3df t = m_WorldMatrix->getTranslation();
        m_BoundingBox.MinEdge += t;
        m_BoundingBox.MaxEdge += t;
    }

    // Sorting moves the records themselves, farthest or oldest first, so pointers into the range
    // may name other particles afterwards.
    if (m_SortMode == 1)
        std::sort(first, last, [](const SParticle& a, const SParticle& b) {
            return sortKey(a.cameraDistanceSq) > sortKey(b.cameraDistanceSq);
        });
    else if (m_SortMode == 2)
        std::sort(first, last, [](const SParticle& a, const SParticle& b) { return sortKey(a.age) > sortKey(b.age); });
}

void CParticleSystemRenderDataModel::updateDriverBinding()
{
    if (!isDrawingThread()) {
        m_DriverBindingDue.store(true, std::memory_order_release);
        return;
    }
    // Cleared before the work, so a request from another thread during it sets the flag again
    // instead of being lost.
    m_DriverBindingDue.store(false, std::memory_order_relaxed);
    if (isDrawnBatched())
        return;
    if (m_ShareProcessBuffer || m_Particles.capacity() == 0) {
        releaseDriverBinding();
        return;
    }
    // Multiplied in 64 bits so the range check sees the true count: 2^30 particles of 4 vertices
    // would wrap to 0 in 32 bits.
    const std::uint64_t vertices = std::uint64_t(getParticleSystem()->m_MaxParticles) * getVertexCountPerParticle();
    if (!vertices || vertices > 0xFFFFFFFFu || !m_Driver || !m_VertexStreams)
        return;
    video::CDriverBinding* binding = m_DriverBinding.get();
    m_Driver->createStreamBuffers(static_cast<std::uint32_t>(vertices), m_VertexAttributeMask, *m_VertexStreams, binding,
                                  m_BufferSettings.usage, m_BufferSettings.count, m_BufferSettings.keepClientCopy, 0);
    // The driver may put another binding in the variable; only then does m_DriverBinding take it
    // over, as resetting to the pointer already held could destroy the one in use.
    if (binding != m_DriverBinding.get())
        m_DriverBinding.reset(binding);
}

void CParticleSystemRenderDataModel::releaseDriverBinding() { m_DriverBinding.reset(); }

std::uint32_t CParticleSystemRenderDataModel::prepareStreams()
{
    if (m_DriverBindingDue.load(std::memory_order_acquire))
        updateDriverBinding();
    if (isDrawnBatched() || (m_DriverBinding && m_DriverBinding->getBuffer()))
        return StreamsReady;
    // Without a buffer of its own the system asks the driver for room for just the live particles,
    // which releaseProcessBuffers hands back.
    const std::uint64_t vertices = std::uint64_t(m_Particles.size()) * getVertexCountPerParticle();
    if (!m_Driver || !m_VertexStreams || vertices > 0xFFFFFFFFu)
        return video::ECS_NOTHING;
    return m_Driver->drawPrimitivesBatched(0, 0, static_cast<std::uint32_t>(vertices), m_VertexAttributeMask,
                                           *m_VertexStreams, nullptr);
}

void CParticleSystemRenderDataModel::bake()
{
    assertDrawingThread();
    if (!m_Baker)
        return;
    CParticleSystem* system = getParticleSystem();
    if (isDrawnBatched()) {
        m_BatchingManager->beginAppend();
        const boost::intrusive_ptr<video::CVertexStreams> streams = m_BatchingManager->getVertexStreams(m_BatchKind);
        if (!streams)
            return;
        // Appends behind the vertices already in the batch: with 120 there and 40 baked, the first
        // vertex is 120 and the new count 160.
        const std::uint32_t first = streams->vertexCount;
        m_Baker->bake(system, m_ParticleGeometry.get(), streams.get(), m_Material, first);
        m_BatchingManager->setLastFirstVertex(m_BatchKind, first);
        streams->vertexCount = first + m_Baker->getVertexCount();
        return;
    }
    if (!m_VertexStreams)
        return;
    m_VertexStreams->updateFlags(false);
    m_Baker->bake(system, m_ParticleGeometry.get(), m_VertexStreams.get(), m_Material, 0);
    const std::uint32_t vertices = m_Baker->getVertexCount();
    m_VertexStreams->vertexCount = vertices;
    m_PrimitiveStream.IndexOffset = 0;
    m_PrimitiveStream.IndexCount = m_Baker->getIndexCount();
    m_PrimitiveStream.VertexStart = 0;
    m_PrimitiveStream.VertexEnd = vertices;
}

void CParticleSystemRenderDataModel::releaseProcessBuffers()
{
    if (!isDrawnBatched() && m_Driver && m_VertexStreams)
        m_Driver->releaseStreamBuffer(0, *m_VertexStreams, m_VertexAttributeMask, nullptr);
}

void CParticleSystemRenderDataModel::addToBatch(bool close)
{
    if (!isDrawnBatched())
        return;
    m_ClosesBatch = close;
    m_AppendedToBatch = true;
    m_BatchingManager->addToBatch(m_BatchKind, m_Material, close, m_PendingFlushKind);
}

void CParticleSystemRenderDataModel::flushBatch()
{
    if (!isDrawnBatched())
        return;
    // The pending kind is drawn before the system's own batch, and each mark is cleared so that a
    // second call does nothing.
    if (m_PendingFlushKind != NoBatch) {
        m_BatchingManager->drawNextSegment(m_PendingFlushKind);
        m_PendingFlushKind = NoBatch;
    }
    if (m_ClosesBatch) {
        m_BatchingManager->drawNextSegment(m_BatchKind);
        m_ClosesBatch = false;
    }
    if (m_AppendedToBatch) {
        m_AppendedToBatch = false;
        m_BatchingManager->onSystemRendered();
    }
}

std::uint32_t CParticleSystemRenderDataModel::getVertexCountPerParticle() const
{
    if (!m_Baker)
        return 0;
    const std::int32_t n = m_Baker->getVertexCountPerParticle();
    if (n >= 0)
        return static_cast<std::uint32_t>(n);
    // A negative count from the baker means that the geometry's own vertex count applies to each
    // particle; 0 without geometry keeps updateDriverBinding from creating buffers.
    return m_ParticleGeometry && m_ParticleGeometry->VertexStreams ? m_ParticleGeometry->VertexStreams->vertexCount : 0;
}

std::uint16_t CParticleSystemRenderDataModel::getFreeStripIndex()
{
    return m_Baker ? m_Baker->getFreeStripIndex() : 0xFFFF;
}

} // namespace ps
} // namespace collada
} // namespace zanith
