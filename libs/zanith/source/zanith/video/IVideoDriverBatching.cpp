// Batching of small triangle draws: a ring of two append buffers, the
// batched draw path, the flush, and immediate draws with a temporary
// attribute map.

#include "zanith/video/IVideoDriver.h"

#include "zanith/scene/CAppendMeshBuffer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBatchBaker.h"

#include <algorithm>

namespace zanith {
namespace video {

namespace {

// The buffers take turns: flushBatchImpl draws one, empties it and makes the other current, so
// appends after a flush go to the buffer that was not just drawn.
constexpr std::uint32_t BatchRingSize = 2;
// The largest vertex range of a draw that is appended to a batch.
constexpr std::uint32_t MaxBatchedVertexRange = 256;
// Sets one bit for each attribute id below EVA_COUNT. The shift is defined only while EVA_COUNT is
// less than 32.
constexpr std::uint32_t AllAttributes = (1u << EVA_COUNT) - 1u;

// Compares layout only, not capacity or fill level; flushBatchImpl uses it to decide whether the
// handler has to hear about the next buffer.
bool sameVertexFormat(const scene::CAppendMeshBuffer& a, const scene::CAppendMeshBuffer& b)
{
    return a.stride == b.stride && a.declaredAttributes == b.declaredAttributes;
}

} // namespace

// Replaces the whole ring without a flush, so geometry still waiting in an old ring is not drawn.
// m_currentBatch is a plain pointer into the ring and has to be set again after each rebuild.
void IVideoDriver::createBatchRing(std::uint32_t vertexCapacity, std::uint32_t indexCapacity)
{
    m_batchRing.clear();
    for (std::uint32_t i = 0; i < BatchRingSize; ++i)
        m_batchRing.push_back(
            new scene::CAppendMeshBuffer(vertexCapacity, indexCapacity, this, EBU_NONE, AllAttributes, EIT_16BIT));
    m_currentBatchIndex = 0;
    m_currentBatch = m_batchRing.front().get();
}

void IVideoDriver::flushBatch() { flushBatchImpl(); }

// Draws what has been appended and moves on to the next ring buffer. An empty batch returns early
// and stays current. The counts come from the bytes used: 960 bytes at a stride of 24 are 40
// vertices.
bool IVideoDriver::flushBatchImpl()
{
    scene::CAppendMeshBuffer* batch = m_currentBatch;
    if (!batch)
        return true;
    if (batch->mappingState[0]) {
        batch->mappingState[0] = 0;
        batch->mappingState[1] = 0;
    }
    // The lower bound of 1 keeps the divisions below defined when the buffer reports a stride or
    // index size of 0.
    const std::uint32_t stride = std::max<std::uint32_t>(batch->stride, 1);
    const std::uint32_t indexSize = std::max<std::uint32_t>(batch->indexSize, 1);
    const std::uint32_t vertexCount = batch->vertexBytesUsed / stride;
    const std::uint32_t indexCount = batch->indexBytesUsed / indexSize;
    if (!vertexCount || !indexCount)
        return true;
    batch->PrimitiveStream.IndexCount = indexCount;
    batch->PrimitiveStream.VertexStart = 0;
    batch->PrimitiveStream.VertexEnd = vertexCount;
    if (batch->VertexStreams)
        batch->VertexStreams->vertexCount = vertexCount;

    // The appended positions are already where they belong.
    const core::CMatrix4 world = m_matrices[ETS_WORLD];
    // The caller's world matrix was copied first, because it has to be put back once the batch is
    // drawn.
    setTransform(ETS_WORLD, core::CMatrix4());
    // The requested map belongs to the caller's own draw, while the batch needs the map of its
    // handler. The member is exchanged for this draw only; requested is read once so that the
    // exchange and the restore go together.
    const boost::intrusive_ptr<CMaterialVertexAttributeMap> requestedMap = m_requestedAttributeMap;
    const bool requested = static_cast<bool>(m_requestedMaterial);
    if (requested)
        m_requestedAttributeMap = m_batchHandler ? m_batchHandler->getAttributeMap(nullptr) : nullptr;
    if (batch->VertexStreams)
        drawPrimitivesImpl(*batch->VertexStreams, batch->PrimitiveStream, 0);
    if (requested)
        m_requestedAttributeMap = requestedMap;
    setTransform(ETS_WORLD, world);

    // Emptied before the ring moves on, so the buffer is ready when its turn comes again.
    batch->reset();
    m_currentBatchIndex = (m_currentBatchIndex + 1) % static_cast<std::uint32_t>(m_batchRing.size());
    scene::CAppendMeshBuffer* next = m_batchRing[m_currentBatchIndex].get();
    // The change is only noted here. The handler hears of it when notifyBatchChangedIfFlagged next
    // runs, which flushBatch alone does not do.
    if (!sameVertexFormat(*batch, *next))
        m_flags |= EF_BATCH_FORMAT_CHANGED;
    m_currentBatch = next;
    return true;
}

void IVideoDriver::notifyBatchChangedIfFlagged()
{
    if (!(m_flags & EF_BATCH_FORMAT_CHANGED))
        return;
    // Cleared before the callback, so a format change flagged during onBatchChanged is kept for
    // the next call.
    m_flags &= ~EF_BATCH_FORMAT_CHANGED;
    if (m_batchHandler)
        m_batchHandler->onBatchChanged(m_currentBatch);
}

// Tries to append the draw to the current batch and returns if that works, so the geometry is
// drawn by a later flush. Otherwise the draw goes out by itself, after a flush that keeps the draw
// order unless EVDF_BATCH_SURVIVES is set.
void IVideoDriver::drawPrimitivesImplBase(CVertexStreams& streams, const CPrimitiveStream& primitives,
                                          std::uint32_t flag)
{
    scene::CAppendMeshBuffer* batch = m_currentBatch;
    const std::uint32_t type = primitives.PrimitiveType;
    // Appended geometry becomes a triangle list: the index room it needs is
    // three indices per triangle (two triangles per quad).
    const std::uint64_t triangles = getTriangleCount(type, primitives.IndexCount);
    bool appended = false;
    if (batch && m_batchHandler && primitives.VertexEnd >= primitives.VertexStart) {
        const std::uint32_t range = primitives.VertexEnd - primitives.VertexStart;
        const std::uint32_t stride = std::max<std::uint32_t>(batch->stride, 1);
        const std::uint32_t indexSize = std::max<std::uint32_t>(batch->indexSize, 1);
        // The draw has to fit into an empty batch, or a flush could not make room for it. Two
        // quads over 8 vertices need 4 triangles and so 12 indices. The type test relies on the
        // order of the enum values.
        const bool batchable = range <= batch->vertexCapacity / stride &&
                               3 * triangles <= batch->indexCapacity / indexSize && range <= MaxBatchedVertexRange &&
                               type > EPT_LINES && type <= EPT_QUADS &&
                               (primitives.IndexType == EIT_16BIT || !primitives.IndexBuffer);
        if (batchable) {
            // Indices in the batch count from its first vertex, so the total must stay within the
            // index type. With 16-bit indices and 65500 vertices used, a range of 30 fits, while a
            // range of 40 needs a flush first.
            const std::uint64_t largestIndex = batch->PrimitiveStream.IndexType == EIT_16BIT ? 65535u : 0xFFFFFFFFu;
            const auto fits = [&](const scene::CAppendMeshBuffer& b) {
                return b.hasRoom(std::uint64_t(range) * stride, 3 * triangles * indexSize) &&
                       std::uint64_t(b.vertexBytesUsed / stride) + range <= largestIndex;
            };
            if (!fits(*batch)) {
                flushBatchImpl();
                notifyBatchChangedIfFlagged();
                // The flush moves the ring on, so the pointer read at the start may name the wrong
                // buffer.
                batch = m_currentBatch;
            }
            // Tested again because the flush and the callback run other code that may have changed
            // the batch or the handler.
            if (batch && m_batchHandler && fits(*batch)) {
                const std::uint32_t batchStride = std::max<std::uint32_t>(batch->stride, 1);
                const std::uint32_t batchIndexSize = std::max<std::uint32_t>(batch->indexSize, 1);
                boost::intrusive_ptr<CMaterialVertexAttributeMap> map = m_batchLastAttributeMap;
                if (!map && m_sharedMaterial)
                    map = CMaterialVertexAttributeMap::allocate(m_sharedMaterial->getMaterialRenderer(), &streams);
                // The write position in whole vertices and triangles; the ends are exclusive. With
                // 40 vertices and 60 indices used, a draw of 4 vertices and 2 triangles gets
                // vertices 40 to 44 and triangles 20 to 22.
                const std::uint32_t verticesUsed = batch->vertexBytesUsed / batchStride;
                const std::uint32_t trianglesUsed = batch->indexBytesUsed / batchIndexSize / 3;
                SBatchAppendRequest request;
                request.Streams = &streams;
                request.Material = m_sharedMaterial.get();
                request.Technique = m_sharedTechnique;
                request.Primitives = &primitives;
                request.VertexStart = primitives.VertexStart;
                request.VertexEnd = primitives.VertexEnd;
                request.PrimitiveCount = static_cast<std::uint32_t>(triangles);
                request.AttributeMap = map.get();
                SBatchAppendDestination destination;
                destination.Streams = batch->VertexStreams.get();
                destination.Primitives = &batch->PrimitiveStream;
                destination.Material = m_batchMaterial.get();
                destination.FirstVertex = verticesUsed;
                destination.EndVertex = verticesUsed + range;
                destination.FirstTriangle = trianglesUsed;
                destination.EndTriangle = trianglesUsed + static_cast<std::uint32_t>(triangles);
                // The handler may go while it appends (a nested flush); keep it.
                const boost::intrusive_ptr<IBatchBaker> handler = m_batchHandler;
                handler->prepareAppend(request, destination);
                appended = handler->append(request, destination, this);
                if (appended) {
                    // The maximum keeps a fill level that has already moved further during the
                    // append. In the example above, a stride of 24 gives 44 * 24 = 1056 vertex
                    // bytes, and 16-bit indices give 66 * 2 = 132 index bytes.
                    batch->vertexBytesUsed = std::max<std::uint32_t>(batch->vertexBytesUsed,
                                                                     batchStride * (verticesUsed + range));
                    batch->indexBytesUsed = std::max<std::uint32_t>(
                        batch->indexBytesUsed,
                        static_cast<std::uint32_t>(3 * batchIndexSize * (trianglesUsed + triangles)));
                    batch->PrimitiveStream.IndexCount = batch->indexBytesUsed / batchIndexSize;
                    batch->PrimitiveStream.VertexStart = 0;
                    batch->PrimitiveStream.VertexEnd = batch->vertexBytesUsed / batchStride;
                    if (batch->VertexStreams)
                        batch->VertexStreams->vertexCount = batch->PrimitiveStream.VertexEnd;
                    return;
                }
            }
        }
    }

    // Drawn on its own, with the material the caller set.
    const bool survives = (m_features & EVDF_BATCH_SURVIVES) != 0;
    if (!survives) {
        flushBatchImpl();
        notifyBatchChangedIfFlagged();
    }
    const boost::intrusive_ptr<CMaterialVertexAttributeMap> map = m_requestedAttributeMap;
    if (m_sharedMaterial)
        applyMaterial(m_sharedMaterial, m_sharedTechnique, map);
    drawPrimitivesImpl(streams, primitives, flag);
    // The batch was not flushed, and the caller's material has just replaced its own, so the batch
    // material is applied again for what is still waiting.
    if (survives && m_batchMaterial)
        applyMaterial(m_batchMaterial, 0, map);
}

// Draws with an attribute map built for exactly these streams and the renderer of the requested
// material, then puts the former map back. Without a requested material the map in place is used.
void IVideoDriver::drawImmediate(CVertexStreams& streams, const CPrimitiveStream& primitives)
{
    const boost::intrusive_ptr<CMaterialVertexAttributeMap> saved = m_requestedAttributeMap;
    if (m_requestedMaterial)
        m_requestedAttributeMap =
            CMaterialVertexAttributeMap::allocate(m_requestedMaterial->getMaterialRenderer(), &streams);
    drawPrimitives(streams, primitives, 0);
    m_requestedAttributeMap = saved;
}

} // namespace video
} // namespace zanith
