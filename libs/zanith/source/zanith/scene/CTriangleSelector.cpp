/*
 * Copies triangles out of mesh buffers into one flat list and hands back all of them, or those
 * that pass a box or line test. Construction reads the buffers, then applies the node's
 * transformation once if world space was asked for. A box or line query brings its shape into the
 * space of the stored triangles, tests each one there and transforms the hits for output. Without
 * world space each query reads the node through a raw pointer, so the node must still exist then.
 */
#include "zanith/scene/CTriangleSelector.h"

#include "zanith/os/Printer.h"
#include "zanith/scene/ISceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zanith {
namespace scene {

namespace {

// The matrix is read by columns, with the translation in elements 12 to 14, so the point (0, 0, 0)
// maps to exactly those three values. The fourth row is ignored and there is no perspective
// divide.
core::vector3df transformPoint(const core::CMatrix4& m, const core::vector3df& p)
{
    const float* e = m.M;
    return core::vector3df(e[0] * p.X + e[4] * p.Y + e[8] * p.Z + e[12], e[1] * p.X + e[5] * p.Y + e[9] * p.Z + e[13],
                           e[2] * p.X + e[6] * p.Y + e[10] * p.Z + e[14]);
}

core::triangle3df transformTriangle(const core::CMatrix4& m, const core::triangle3df& t)
{
    return core::triangle3df(transformPoint(m, t.pointA), transformPoint(m, t.pointB), transformPoint(m, t.pointC));
}

// One component of a vertex, converted to float without scaling.
bool readComponent(const std::uint8_t* p, std::uint32_t valueType, float& out)
{
    // The wider types go through memcpy because a stream's offset and stride need not align them.
    // An unlisted type returns false, which makes the caller drop the triangle.
    switch (valueType) {
    case video::EVAVT_BYTE: out = static_cast<float>(static_cast<std::int8_t>(*p)); return true;
    case video::EVAVT_UBYTE: out = static_cast<float>(*p); return true;
    case video::EVAVT_SHORT: { std::int16_t v; std::memcpy(&v, p, 2); out = v; return true; }
    case video::EVAVT_USHORT: { std::uint16_t v; std::memcpy(&v, p, 2); out = v; return true; }
    case video::EVAVT_INT: { std::int32_t v; std::memcpy(&v, p, 4); out = static_cast<float>(v); return true; }
    case video::EVAVT_UINT: { std::uint32_t v; std::memcpy(&v, p, 4); out = static_cast<float>(v); return true; }
    case video::EVAVT_FLOAT: std::memcpy(&out, p, 4); return true;
    default: return false;
    }
}

// Rejects a triangle only when all three corners lie beyond the same face of the box, so it can
// accept one that misses the box. For a box from 0 to 1 on each axis, the corners (3, -0.5, 0),
// (-0.5, 3, 0) and (3, 3, 0) pass although the triangle stays outside.
bool triangleInBox(const core::triangle3df& t, const core::aabbox3df& box)
{
    // Indexing from X relies on X, Y and Z being adjacent floats in the vector.
    const float* a = &t.pointA.X;
    const float* b = &t.pointB.X;
    const float* c = &t.pointC.X;
    const float* lo = &box.MinEdge.X;
    const float* hi = &box.MaxEdge.X;
    for (int i = 0; i < 3; ++i) {
        if (!(a[i] >= lo[i] || b[i] >= lo[i] || c[i] >= lo[i]))
            return false;
        if (!(a[i] <= hi[i] || b[i] <= hi[i] || c[i] <= hi[i]))
            return false;
    }
    return true;
}

// A line segment with the values that do not depend on the triangle worked out once, so that
// crosses can run over a long list cheaply.
struct SLineQuery
{
    core::vector3df start;
    core::vector3df end;
    core::vector3df direction;
    float lengthSquared;
    core::aabbox3df box;

    explicit SLineQuery(const core::line3df& line) : start(line.start), end(line.end)
    {
        const core::vector3df d = end - start;
        lengthSquared = d.dotProduct(d);
        direction = d;
        // A segment of zero length keeps a zero direction, which avoids a division by zero and
        // makes crosses return false at its parallel test.
        if (lengthSquared != 0.0f)
            direction = d * (1.0f / std::sqrt(lengthSquared));
        box = core::aabbox3df(start);
        box.addInternalPoint(end);
    }

    // Discards triangles wholly to one side of the segment's box, intersects the infinite line
    // with the triangle's plane, then checks that the hit is inside all three edges and between
    // the segment's ends.
    bool crosses(const core::triangle3df& t) const
    {
        const float* a = &t.pointA.X;
        const float* b = &t.pointB.X;
        const float* c = &t.pointC.X;
        for (int i = 0; i < 3; ++i) {
            const float lo = (&box.MinEdge.X)[i];
            const float hi = (&box.MaxEdge.X)[i];
            if ((a[i] < lo && b[i] < lo && c[i] < lo) || (a[i] > hi && b[i] > hi && c[i] > hi))
                return false;
        }
        core::vector3df n = (t.pointB - t.pointA).crossProduct(t.pointC - t.pointA);
        const float length = std::sqrt(n.dotProduct(n));
        // A triangle without area keeps a zero normal, so d below is zero and it is never hit.
        if (length != 0.0f)
            n = n * (1.0f / length);
        const float d = n.dotProduct(direction);
        if (std::fabs(d) <= 0.000001f)
            return false;
        // Since direction has unit length, this is the signed distance from start to the plane.
        // With the plane z = 4, its normal (0, 0, 1), start at the origin and direction (0, 0, 1),
        // it is 4.
        const float along = (n.dotProduct(t.pointA) - n.dotProduct(start)) / d;
        const core::vector3df h = start + direction * along;
        if (!core::pointsOnSameSide(h, t.pointA, t.pointB, t.pointC) || !core::pointsOnSameSide(h, t.pointB, t.pointA, t.pointC)
            || !core::pointsOnSameSide(h, t.pointC, t.pointA, t.pointB))
            return false;
        const core::vector3df fromStart = h - start;
        const core::vector3df fromEnd = h - end;
        // A hit is between the ends when it is nearer to both than the segment is long. On a
        // segment from 0 to 10, a hit at 4 gives 16 and 36, both below 100; one at 12 gives 144
        // and fails. The strict comparison leaves out a hit exactly on an end.
        return fromStart.dotProduct(fromStart) < lengthSquared && fromEnd.dotProduct(fromEnd) < lengthSquared;
    }
};

} // namespace

CTriangleSelector::CTriangleSelector(ISceneNode* node, bool worldSpace) : m_node(node), m_worldSpace(worldSpace) {}

CTriangleSelector::CTriangleSelector(const boost::intrusive_ptr<CMeshBuffer>& buffer, ISceneNode* node,
                                     bool worldSpace, std::uint32_t first, std::uint32_t last)
    : m_node(node), m_worldSpace(worldSpace)
{
    if (!buffer)
        return;
    // Sized from the whole buffer, not the requested range, and capped so that a huge index count
    // cannot ask for more than the limit.
    m_triangles.reserve(std::min<std::uint64_t>(buffer->PrimitiveStream.IndexCount / 3, MaxTriangles));
    addMeshBufferTriangles(*buffer, first, last);
    moveToWorldSpace();
}

CTriangleSelector::CTriangleSelector(const boost::intrusive_ptr<IMesh>& mesh, ISceneNode* node, bool worldSpace)
    : m_node(node), m_worldSpace(worldSpace)
{
    if (!mesh)
        return;
    // Counted in 64 bits, as the 32-bit counts of several buffers can add up past 32 bits.
    // Counting first allows a single reservation and refuses an oversized mesh as a whole, leaving
    // the selector empty.
    std::uint64_t indices = 0;
    for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i)
        if (boost::intrusive_ptr<CMeshBuffer> buffer = mesh->getMeshBuffer(i))
            indices += buffer->PrimitiveStream.IndexCount;
    if (indices / 3 > MaxTriangles) {
        os::Printer::logf(3, "triangle selector: %llu triangles are too many", static_cast<unsigned long long>(indices / 3));
        return;
    }
    m_triangles.reserve(static_cast<std::size_t>(indices / 3));
    // Every index of every buffer: no buffer loses triangles past a fixed range.
    for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i)
        if (boost::intrusive_ptr<CMeshBuffer> buffer = mesh->getMeshBuffer(i))
            addMeshBufferTriangles(*buffer, 0, buffer->PrimitiveStream.IndexCount);
    moveToWorldSpace();
}

// Must run once, after the last buffer is added: a second call would apply the node's
// transformation again.
void CTriangleSelector::moveToWorldSpace()
{
    if (!m_node || !m_worldSpace)
        return;
    const core::CMatrix4& m = m_node->getAbsoluteTransformation();
    for (core::triangle3df& t : m_triangles)
        t = transformTriangle(m, t);
}

void CTriangleSelector::addMeshBufferTriangles(const CMeshBuffer& buffer, std::uint32_t first, std::uint32_t last)
{
    const video::CPrimitiveStream& stream = buffer.PrimitiveStream;
    if (stream.PrimitiveType != video::EPT_TRIANGLES || !buffer.VertexStreams || buffer.VertexStreams->streams.empty()
        || last <= first)
        return;
    // Positions are taken from the first vertex stream.
    const video::SVertexStream& positions = buffer.VertexStreams->streams[0];
    const std::uint32_t components = positions.componentCount;
    const std::uint32_t componentSize =
        positions.valueType < video::EVAVT_COUNT ? video::detail::SVertexAttributeTypeInspection::ValueTypeSize[positions.valueType] : 0;
    // Two components are accepted and leave Z at 0; a fourth component is allowed but not read.
    if (!positions.buffer || componentSize == 0 || components < 2 || components > 4)
        return;

    std::uint32_t count = std::min(last - first, stream.IndexCount);
    // Drops an incomplete last triangle: a range from 3 to 11 holds 8 indices, of which 6 are
    // used, giving two triangles.
    count -= count % 3;
    // Checked before anything is mapped, so this return has nothing to unmap. A buffer that would
    // pass the limit adds none of its triangles.
    if (count + std::uint64_t(m_triangles.size()) * 3 > MaxTriangles * 3)
        return;

    video::IBuffer& vertexBuffer = *positions.buffer;
    const std::uint8_t* vertices = static_cast<const std::uint8_t*>(vertexBuffer.map(0, 0, vertexBuffer.getSize()));
    if (!vertices)
        return;
    const std::uint64_t vertexBytes = vertexBuffer.getSize();
    const std::uint64_t readBytes = std::uint64_t(components) * componentSize;
    const std::uint32_t vertexCount = buffer.VertexStreams->vertexCount;
    // A vertex is read only when it is one of the buffer's vertices and lies in the data.
    auto vertex = [&](std::uint32_t i, core::vector3df& out) {
        // Computed in 64 bits so that a large index cannot wrap back into the data: index
        // 200000000 with a stride of 32 gives 6400000000. A vertexCount of 0 turns off the count
        // test below and leaves only the byte test.
        const std::uint64_t at = positions.offset + std::uint64_t(i) * positions.stride;
        if ((vertexCount && i >= vertexCount) || at + readBytes > vertexBytes)
            return false;
        float v[3] = {0.0f, 0.0f, 0.0f};
        for (std::uint32_t c = 0; c < std::min(components, 3u); ++c)
            if (!readComponent(vertices + at + c * componentSize, positions.valueType, v[c]))
                return false;
        out.set(v[0], v[1], v[2]);
        return true;
    };

    const std::uint8_t* indices = nullptr;
    std::uint32_t indexSize = 0;
    std::uint64_t indexBytes = 0;
    if (stream.IndexBuffer) {
        indexSize = video::getIndexTypeSize(stream.IndexType);
        indexBytes = stream.IndexBuffer->getSize();
        indices = indexSize ? static_cast<const std::uint8_t*>(stream.IndexBuffer->map(0, 0, stream.IndexBuffer->getSize()))
                            : nullptr;
        // Reached when the index type has no size or the mapping failed. The vertex buffer is
        // already mapped and has to be released here.
        if (!indices) {
            vertexBuffer.unmap();
            return;
        }
    }
    // The index type of the stream decides how indices are read.
    auto index = [&](std::uint32_t k, std::uint32_t& out) {
        if (!indices) {
            out = k - first;
            return true;
        }
        // With an IndexOffset of 100 and 2-byte indices, k = 5 reads bytes 110 and 111.
        const std::uint64_t at = stream.IndexOffset + std::uint64_t(k) * indexSize;
        if (at + indexSize > indexBytes)
            return false;
        switch (indexSize) {
        case 1: out = indices[at]; break;
        case 2: { std::uint16_t v; std::memcpy(&v, indices + at, 2); out = v; break; }
        default: std::memcpy(&out, indices + at, 4); break;
        }
        return true;
    };

    for (std::uint32_t t = 0; t < count; t += 3) {
        const std::uint32_t k = first + t;
        std::uint32_t i[3];
        core::vector3df p[3];
        bool ok = true;
        // The && order matters: i[j] is set only when index succeeds, and vertex must not use it
        // otherwise.
        for (int j = 0; j < 3 && ok; ++j)
            ok = index(k + static_cast<std::uint32_t>(j), i[j]) && vertex(i[j], p[j]);
        if (!ok)
            continue; // an index outside the data adds no triangle
        m_triangles.emplace_back(p[0], p[1], p[2]);
    }
    if (indices)
        stream.IndexBuffer->unmap();
    vertexBuffer.unmap();
}

// Combines the caller's optional transform with the node's current transformation. For world space
// the node's part is already in the stored triangles, and adding it here would move them twice.
core::CMatrix4 CTriangleSelector::outputMatrix(const core::CMatrix4* transform) const
{
    core::CMatrix4 m = transform ? *transform : core::CMatrix4();
    if (m_node && !m_worldSpace) {
        core::CMatrix4 product(core::CMatrix4::EM4CONST_NOTHING);
        product.setbyproduct(m, m_node->getAbsoluteTransformation());
        m = product;
    }
    return m;
}

// Writes toWorld only when it returns false, so callers may read it only in that case.
bool CTriangleSelector::shapeMatrix(core::CMatrix4& out, core::CMatrix4& toWorld) const
{
    out.makeIdentity();
    if (!m_node || m_worldSpace)
        return true;
    if (m_node->getAbsoluteTransformation().getInverse(out))
        return true;
    // A singular node matrix has no inverse: test in world space instead.
    toWorld = m_node->getAbsoluteTransformation();
    // Query shapes arrive in world space, so the identity leaves them where the triangles will be
    // brought.
    out.makeIdentity();
    return false;
}

void CTriangleSelector::getTriangles(core::triangle3df* out, std::int32_t size, std::int32_t& count,
                                     const core::CMatrix4* transform)
{
    count = 0;
    if (size <= 0 || !out)
        return;
    const core::CMatrix4 m = outputMatrix(transform);
    // Limits the copy to the room in out; count reports what was written, not how many triangles
    // exist.
    const std::int32_t n = std::min<std::int32_t>(size, getTriangleCount());
    for (std::int32_t i = 0; i < n; ++i)
        out[i] = transformTriangle(m, m_triangles[static_cast<std::size_t>(i)]);
    count = n;
}

void CTriangleSelector::getTriangles(core::triangle3df* out, std::int32_t size, std::int32_t& count,
                                     const core::aabbox3df& box, const core::CMatrix4* transform)
{
    count = 0;
    if (size <= 0 || !out)
        return;
    core::CMatrix4 toShape;
    core::CMatrix4 toWorld;
    const bool inTriangleSpace = shapeMatrix(toShape, toWorld);
    core::aabbox3df query(transformPoint(toShape, box.MinEdge));
    const core::vector3df other = transformPoint(toShape, box.MaxEdge);
    // Each axis reordered so that its minimum is not above its maximum.
    for (int i = 0; i < 3; ++i) {
        float& lo = (&query.MinEdge.X)[i];
        float& hi = (&query.MaxEdge.X)[i];
        const float o = (&other.X)[i];
        // The maximum must be set first, while lo still has its old value. With lo = 5 and o = 2
        // this gives 5 and then 2; in the other order both would become 2.
        hi = std::max(lo, o);
        lo = std::min(lo, o);
    }
    const core::CMatrix4 m = outputMatrix(transform);
    for (const core::triangle3df& t : m_triangles) {
        if (!triangleInBox(inTriangleSpace ? t : transformTriangle(toWorld, t), query))
            continue;
        // Transforms the stored triangle, not the world-space copy used for the test, because the
        // output matrix already contains the node's transformation.
        out[count++] = transformTriangle(m, t);
        // Stops once out is full, so further matches go unreported and the write above stays
        // within size.
        if (count == size)
            return;
    }
}

void CTriangleSelector::getTriangles(core::triangle3df* out, std::int32_t size, std::int32_t& count,
                                     const core::line3df& line, const core::CMatrix4* transform)
{
    count = 0;
    if (size <= 0 || !out)
        return;
    core::CMatrix4 toShape;
    core::CMatrix4 toWorld;
    const bool inTriangleSpace = shapeMatrix(toShape, toWorld);
    // Both ends are transformed before the query is built, so its length and direction are
    // measured in the same space as the triangles it tests.
    const SLineQuery query(core::line3df(transformPoint(toShape, line.start), transformPoint(toShape, line.end)));
    const core::CMatrix4 m = outputMatrix(transform);
    for (const core::triangle3df& t : m_triangles) {
        if (!query.crosses(inTriangleSpace ? t : transformTriangle(toWorld, t)))
            continue;
        out[count++] = transformTriangle(m, t);
        // As in the box query, the first size matches in stored order are kept.
        if (count == size)
            return;
    }
}

} // namespace scene
} // namespace zanith
