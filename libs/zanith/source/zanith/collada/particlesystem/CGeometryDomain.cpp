/*
 * Picks random points on the triangles of a mesh for newborn particles. beginGeneration checks the
 * index and vertex layouts, then maps both buffers and keeps raw pointers into them;
 * generatePosition reads those pointers once per newborn; endGeneration unmaps and clears them.
 * The pointers are good only between those two calls, so points are asked for inside that bracket.
 * setMesh and the destructor close an open batch themselves. setTransform keeps two placements,
 * and a newborn is put between them by its fraction.
 */
#include "zanith/collada/particlesystem/CGeometryDomain.h"

#include "zanith/collada/particlesystem/minstdNext.h"
#include "zanith/os/Printer.h"

#include <cstring>

namespace zanith {
namespace collada {
namespace ps {

CGeometryDomain::CGeometryDomain(const boost::intrusive_ptr<scene::IMesh>& mesh) { setMesh(mesh); }

CGeometryDomain::~CGeometryDomain() { endGeneration(); }

void CGeometryDomain::setMesh(const boost::intrusive_ptr<scene::IMesh>& mesh)
{
    // The mapped buffers belong to the old mesh, so they are unmapped before m_Mesh lets go of it.
    endGeneration();
    m_Mesh = mesh;
    if (!m_Mesh)
        return;
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = m_Mesh->getMeshBuffer(0);
    if (!buffer || !buffer->VertexStreams || buffer->VertexStreams->streams.empty() ||
        !buffer->VertexStreams->streams[0].buffer) {
        os::Printer::logf(3, "a mesh used as an emitter's shape doesn't own its geometry. This emitter will not "
                             "work. Override CColladaFactory::isSharingProcessBuffer for controllers to correct this.");
        // With m_Mesh empty, beginGeneration returns early and newborns land at the origin, with
        // no further log line per batch.
        m_Mesh.reset();
    }
}

void CGeometryDomain::beginGeneration()
{
    // Closing first keeps map and unmap paired when two batches begin without an end between them.
    endGeneration();
    if (!m_Mesh)
        return;
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = m_Mesh->getMeshBuffer(0);
    if (!buffer || !buffer->VertexStreams || buffer->VertexStreams->streams.empty())
        return;
    const video::CPrimitiveStream& primitives = buffer->PrimitiveStream;
    const video::SVertexStream& stream = buffer->VertexStreams->streams[0];
    // The indices and positions come from content: only 16-bit indices of
    // whole triangles over three-float positions are read, from the stream's
    // index offset on (whole indices, as GL reads them), and every read is
    // kept inside the mapped buffers.
    if (!primitives.IndexBuffer || primitives.IndexType != video::EIT_16BIT || !stream.buffer ||
        stream.valueType != video::EVAVT_FLOAT || stream.componentCount < 3 || stream.stride < 3 * sizeof(float))
        return;
    const std::uint32_t indexBytes = primitives.IndexBuffer->getSize();
    const std::uint32_t indexOffset = primitives.IndexOffset;
    // The bound check comes before the subtraction below, which is unsigned and would wrap to a
    // huge capacity for an offset past the end.
    if (indexOffset > indexBytes || indexOffset % sizeof(std::uint16_t) != 0)
        return;
    const std::uint32_t indexCapacity = (indexBytes - indexOffset) / sizeof(std::uint16_t);
    const std::uint32_t indexCount = (primitives.IndexCount < indexCapacity ? primitives.IndexCount : indexCapacity);
    const std::uint32_t vertexBytes = stream.buffer->getSize();
    if (stream.offset > vertexBytes || vertexBytes - stream.offset < 3 * sizeof(float))
        return;
    // Counts the vertices whose three floats lie wholly inside the buffer; the last one needs only
    // 12 bytes, not a full stride. With 100 bytes, offset 4 and stride 32 this is (100 - 4 - 12) /
    // 32 + 1 = 3, at bytes 4, 36 and 68. The check above keeps the subtraction from wrapping.
    const std::uint32_t fitting = (vertexBytes - stream.offset - 3 * sizeof(float)) / stream.stride + 1;
    const std::uint32_t vertexCount =
        buffer->VertexStreams->vertexCount < fitting ? buffer->VertexStreams->vertexCount : fitting;
    if (indexCount < 3 || vertexCount == 0)
        return;

    void* indices = primitives.IndexBuffer->map(0, 0, indexBytes);
    if (!indices)
        return;
    // Each buffer is stored only after its map succeeded, because endGeneration takes a set
    // pointer to mean a mapping that it must undo.
    m_IndexBuffer = primitives.IndexBuffer;
    m_Indices = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(indices) + indexOffset);
    void* positions = stream.buffer->map(0, 0, vertexBytes);
    if (!positions) {
        // The index buffer is already mapped here, so it has to be released before giving up.
        endGeneration();
        return;
    }
    m_VertexBuffer = stream.buffer;
    m_Positions = static_cast<const std::uint8_t*>(positions) + stream.offset;
    m_Stride = stream.stride;
    m_VertexCount = vertexCount;
    // Leftover indices of an incomplete triangle are cut off, so 14 becomes 12 and
    // generatePosition can read three from any triangle start.
    m_IndexCount = indexCount - indexCount % 3;
}

void CGeometryDomain::endGeneration()
{
    if (m_IndexBuffer) {
        m_IndexBuffer->unmap();
        m_IndexBuffer.reset();
    }
    if (m_VertexBuffer) {
        m_VertexBuffer->unmap();
        m_VertexBuffer.reset();
    }
    m_Indices = nullptr;
    m_Positions = nullptr;
    m_IndexCount = 0;
    m_VertexCount = 0;
}

// Advances randomState by one draw for the triangle and three for the weights. It draws nothing
// without mapped geometry, and stops after the first draw when an index is out of range.
core::vector3df CGeometryDomain::generatePosition(std::int32_t& randomState, float fraction)
{
    if (!m_Indices || !m_Positions || m_IndexCount == 0)
        return core::vector3df(0.f, 0.f, 0.f);
    minstdNext(randomState);
    // Evaluated left to right, this rounds a random index down to the start of its triangle: state
    // 100 with 12 indices gives 100 % 12 = 4, then 4 / 3 * 3 = 3, the second triangle.
    const std::uint32_t first = static_cast<std::uint32_t>(randomState) % m_IndexCount / 3 * 3;
    core::vector3df v[3];
    for (int i = 0; i < 3; ++i) {
        const std::uint16_t index = m_Indices[first + i];
        // Index values are content, and beginGeneration bounds only their number, so each one is
        // checked before it is used to address a vertex.
        if (index >= m_VertexCount)
            return core::vector3df(0.f, 0.f, 0.f);
        float xyz[3];
        // memcpy is used because offset and stride need not align the floats. The cast widens the
        // product, which as two promoted 16-bit values could overflow int.
        std::memcpy(xyz, m_Positions + static_cast<std::size_t>(index) * m_Stride, sizeof xyz);
        v[i] = core::vector3df(xyz[0], xyz[1], xyz[2]);
    }
    // Separate statements fix the order of the draws, so a given state gives the same point
    // everywhere.
    const float a = minstdNext(randomState);
    const float b = minstdNext(randomState);
    const float c = minstdNext(randomState);
    const core::vector3df sum = v[0] * a + v[1] * b + v[2] * c;
    const float weight = a + b + c;
    // Dividing by the sum makes the weights add up to 1: 0.2, 0.2 and 0.4 become 0.25, 0.25 and
    // 0.5.
    const core::vector3df local(sum.X / weight, sum.Y / weight, sum.Z / weight);
    const core::vector3df previous = m_PreviousTransform.transformVect(local);
    const core::vector3df current = m_Transform.transformVect(local);
    // Fraction 0 gives the previous placement and 1 the current one, so a moving emitter leaves no
    // clumps.
    return previous + (current - previous) * fraction;
}

void CGeometryDomain::setTransform(const core::CMatrix4& matrix)
{
    // The old matrix must be saved before it is overwritten. A second call with the same matrix
    // makes both placements equal and ends the spreading.
    m_PreviousTransform = m_Transform;
    m_Transform = matrix;
}

} // namespace ps
} // namespace collada
} // namespace zanith
