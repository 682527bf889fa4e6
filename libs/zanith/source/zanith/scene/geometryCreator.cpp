/*
 * Generates vertex and index data for simple solids, a flat square and a hilly tile grid, and
 * returns them as meshes in driver buffers. A builder rejects or limits its counts, gets zeroed
 * storage from buildIndexedMeshBuffer, fills it through SVertexWriter and SIndexWriter, and passes
 * it to finishMesh. The writers live in inner blocks, so their destructors unmap the buffers
 * before the bounding box is computed. The index count requested up front has to match the
 * triangles emitted afterwards. With positive sizes, triangles are wound so that (p1 - p0) x (p2 -
 * p0) points out of the solid, or up for the flat meshes.
 */
#include "zanith/scene/geometryCreator.h"

#include "Memory/CustomAlloc.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CMesh.h"
#include "zanith/video/IVideoDriver.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace zanith {
namespace scene {

namespace {

constexpr float GeometryCreatorPi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;
constexpr std::uint32_t MaskNormal = 1u << video::EVA_NORMAL;
// Vertices that 16-bit indices can reach.
constexpr std::uint64_t MaxIndexedVertices = 65536;

// A fresh block of size bytes from the engine allocator, zeroed so that no
// attribute a builder leaves out reaches the driver uninitialised.
void* geometryCreatorAllocateZeroed(std::uint32_t size)
{
    // A request for 0 bytes still asks the allocator for 1, while memset clears just the size
    // asked for. A null block goes back to the caller as it is.
    void* block = ZanithAlloc(size != 0 ? size : 1, 0);
    if (block)
        std::memset(block, 0, size);
    return block;
}

// Takes its argument by value, so a position can be passed in to derive a normal and still be
// written unscaled afterwards.
core::vector3df normalized(core::vector3df v) { return v.normalize(); }
core::vector3df readVector(const float* p) { return core::vector3df(p[0], p[1], p[2]); }

// The mapped streams of one mesh buffer and the writes the builders make.
struct SVertexWriter
{
    // In a buffer from buildIndexedMeshBuffer these four streams interleave in one vertex buffer.
    // Each stream found there holds its own map call and gives it back with its own unmap on
    // destruction. A stream the mask leaves out keeps a null data pointer, which the setters test,
    // so builders can write attributes without looking at the mask.
    SMappedStream position;
    SMappedStream texCoord;
    SMappedStream normal;
    SMappedStream color;

    // With withNormals false the normal stream stays unmapped and setNormal does nothing, so the
    // normals keep their zeros. The result may be ignored, because every setter checks its own
    // stream.
    bool map(const CMeshBuffer& buffer, std::uint32_t access, bool withNormals = true)
    {
        return mapVertexStreams(buffer, &position, &texCoord, withNormals ? &normal : nullptr, &color, access);
    }
    void setPosition(std::uint32_t k, const core::vector3df& p)
    {
        // Copies three floats starting at X, which relies on X, Y and Z lying next to each other
        // in vector3df.
        if (position.data)
            std::memcpy(position.at<float>(k), &p.X, 3 * sizeof(float));
    }
    void setTexCoord(std::uint32_t k, float u, float v)
    {
        if (texCoord.data) {
            const float uv[2] = {u, v};
            std::memcpy(texCoord.at<float>(k), uv, sizeof uv);
        }
    }
    void setNormal(std::uint32_t k, const core::vector3df& n)
    {
        if (normal.data)
            std::memcpy(normal.at<float>(k), &n.X, 3 * sizeof(float));
    }
    void setColor(std::uint32_t k, const video::SColor& c)
    {
        if (color.data)
            std::memcpy(color.at<std::uint8_t>(k), &c.color, sizeof c.color);
    }
    void set(std::uint32_t k, const core::vector3df& p, const core::vector3df& n, float u, float v,
             const video::SColor& c)
    {
        setPosition(k, p);
        setNormal(k, n);
        setTexCoord(k, u, v);
        setColor(k, c);
    }
    // Copies every attribute of vertex from onto vertex to.
    void copy(std::uint32_t from, std::uint32_t to)
    {
        // Goes stream by stream, because the stride also spans attributes that are not mapped
        // here. It reads from the mapped memory, so the buffer has to be mapped for reading as
        // well as writing (access 2).
        for (SMappedStream* s : {&position, &texCoord, &normal, &color})
            if (s->data)
                std::memcpy(s->at<std::uint8_t>(to), s->at<std::uint8_t>(from), streamElementSize(*s->stream));
    }
    static std::uint32_t streamElementSize(const video::SVertexStream& s)
    {
        return s.componentCount * video::detail::SVertexAttributeTypeInspection::ValueTypeSize[s.valueType];
    }
};

// The index buffer of a mesh buffer, mapped for writing.
struct SIndexWriter
{
    // Maps the whole index buffer for the lifetime of the writer. The pointer is borrowed from the
    // mesh buffer's PrimitiveStream, so the mesh buffer has to outlive the writer.
    explicit SIndexWriter(const CMeshBuffer& buffer) : indexBuffer(buffer.PrimitiveStream.IndexBuffer.get())
    {
        indices = static_cast<std::uint16_t*>(indexBuffer->map(1, 0, indexBuffer->getSize()));
        // The size is in bytes and an index takes two, so 72 bytes hold 36 indices.
        count = indexBuffer->getSize() / 2;
    }
    ~SIndexWriter()
    {
        if (indices)
            indexBuffer->unmap();
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        // A triangle that does not fit whole is dropped, as is each triangle when the map failed.
        // This keeps writes inside the buffer, but a builder that asks for too few indices loses
        // its last triangles without a message.
        if (!indices || next + 3 > count)
            return;
        indices[next++] = static_cast<std::uint16_t>(a);
        indices[next++] = static_cast<std::uint16_t>(b);
        indices[next++] = static_cast<std::uint16_t>(c);
    }

    video::IBuffer* indexBuffer;
    std::uint16_t* indices = nullptr;
    std::uint32_t count = 0;
    // Position of the next index to write. It moves on by 3 per triangle, so the call order of
    // triangle() is the order in the buffer.
    std::uint32_t next = 0;
};

// The common end of the builders: one mesh holding the buffer, its box computed.
boost::intrusive_ptr<CMesh> finishMesh(const boost::intrusive_ptr<CMeshBuffer>& buffer,
                                       const boost::intrusive_ptr<video::CMaterial>& material = nullptr,
                                       const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map = nullptr)
{
    // The buffer must be fully written and unmapped by now, since the box is computed from its
    // vertices here and later edits would need another recalculateBoundingBox, as buildArrowMesh
    // does.
    boost::intrusive_ptr<CMesh> mesh(new CMesh);
    mesh->addMeshBuffer(buffer, material, map);
    mesh->recalculateBoundingBox();
    return mesh;
}

// Logs why a request is turned down. The result is always false; the builders ignore it and return
// null themselves.
bool refuse(const char* what, const char* reason)
{
    os::Printer::logf(3, "Cannot build the %s mesh: %s", what, reason);
    return false;
}

// Places 2t columns around the axis, one at each step and one half a step further, each with a
// bottom vertex at an even index and a top vertex at the following odd one. After these 4t
// vertices come the base centre and, with closeTop, the top centre. The base is closed in either
// case. The result is a CMesh so that buildArrowMesh can add a second buffer to it.
boost::intrusive_ptr<CMesh> cylinder(std::uint32_t mask, video::IVideoDriver* driver, float radius, float length,
                                     std::uint32_t tessellation, const video::SColor& color, bool closeTop,
                                     float oblique, std::uint32_t usage)
{
    const std::uint32_t t = tessellation;
    if (t == 0) {
        refuse("cylinder", "a tessellation of 0");
        return nullptr;
    }
    // Computed in 64 bits because 4 * t would wrap for large t: 2^30 would give 0 and pass. The
    // largest tessellation accepted is 16383, which needs 65534 vertices with a closed top.
    if (4ull * t + (closeTop ? 2 : 1) > MaxIndexedVertices) {
        refuse("cylinder", "more vertices than 16-bit indices reach");
        return nullptr;
    }
    const std::uint32_t n = 4 * t;
    // The sides take 2t quads (12t indices) and each cap 2t triangles (6t). For t = 8 with a
    // closed top that is 34 vertices and 96 + 48 + 48 = 192 indices.
    boost::intrusive_ptr<CMeshBuffer> buffer =
        buildIndexedMeshBuffer(mask, driver, n + (closeTop ? 2 : 1), closeTop ? 24 * t : 18 * t, usage);
    if (!buffer)
        return nullptr;
    {
        SVertexWriter v;
        v.map(*buffer, 2);
        const float step = 1.0f / static_cast<float>(t);
        float column = 0.0f;
        for (std::uint32_t i = 0; i < t; ++i) {
            const float a = static_cast<float>(i) * step * TwoPi;
            const float half = a + step * TwoPi * 0.5f;
            const core::vector3df bottom(radius * std::cos(a), 0.0f, radius * std::sin(a));
            const core::vector3df top(radius * std::cos(a) + oblique, length, radius * std::sin(a));
            const core::vector3df bottomHalf(radius * std::cos(half), 0.0f, radius * std::sin(half));
            const core::vector3df topHalf(radius * std::cos(half) + oblique, length, radius * std::sin(half));
            // Texture u advances by 1 / t per step, so the half-step column lies 0.5 / t further
            // on; for t = 4 the first columns have u = 0, 0.125, 0.25.
            const float halfColumn = column + 0.5f / static_cast<float>(t);
            v.set(4 * i, bottom, normalized(bottom), column, 0.0f, color);
            v.set(4 * i + 1, top, normalized(top), column, 1.0f, color);
            v.set(4 * i + 2, bottomHalf, normalized(bottom), halfColumn, 0.0f, color);
            v.set(4 * i + 3, topHalf, normalized(topHalf), halfColumn, 1.0f, color);
            column += step;
        }
        v.set(n, core::vector3df(0, 0, 0), core::vector3df(0, -1, 0), 1.0f, 1.0f, color);
        if (closeTop)
            v.set(n + 1, core::vector3df(oblique, length, 0), core::vector3df(0, 1, 0), 0.0f, 0.0f, color);

        SIndexWriter x(*buffer);
        // Joins each column to the next one. The loop stops before the last column, whose
        // neighbour is column 0: for t = 2 (n = 8) it makes quads at i = 0, 2 and 4, and the two
        // triangles after it join vertices 6 and 7 to 0 and 1.
        for (std::uint32_t i = 0; i + 4 <= n; i += 2) {
            x.triangle(i + 2, i, i + 1);
            x.triangle(i + 2, i + 1, i + 3);
        }
        x.triangle(0, n - 2, n - 1);
        x.triangle(0, n - 1, 1);
        const std::uint32_t c = n;
        // The base fan uses the even, bottom vertices around the centre c and needs the same
        // separate closing triangle as the sides.
        for (std::uint32_t i = 0; i + 4 <= n; i += 2)
            x.triangle(c, i, i + 2);
        x.triangle(c, n - 2, 0);
        if (closeTop) {
            const std::uint32_t d = n + 1;
            // The top fan uses the odd vertices, hence i + 1 and i + 3, with the centre in the
            // middle of the triple so that it faces +y while the base faces -y.
            for (std::uint32_t i = 0; i + 4 <= n; i += 2)
                x.triangle(i + 1, d, i + 3);
            x.triangle(n - 1, d, 1);
        }
    }
    return finishMesh(buffer);
}

// Places 2t vertices on the base circle, followed by the apex at index 2t and the base centre at
// 2t + 1. Sides and base share the circle's vertices, which carry topColor, so bottomColor appears
// at the base centre and blends outwards. Texture coordinates are not written and stay zero.
boost::intrusive_ptr<CMesh> cone(std::uint32_t mask, video::IVideoDriver* driver, float radius, float length,
                                 std::uint32_t tessellation, const video::SColor& topColor,
                                 const video::SColor& bottomColor, float oblique, std::uint32_t usage)
{
    const std::uint32_t t = tessellation;
    if (t == 0) {
        refuse("cone", "a tessellation of 0");
        return nullptr;
    }
    // The 64-bit sum keeps a large t from wrapping past the check. The limit works out at t =
    // 32767, which uses all 65536 vertices.
    if (2ull * t + 2 > MaxIndexedVertices) {
        refuse("cone", "more vertices than 16-bit indices reach");
        return nullptr;
    }
    const std::uint32_t apex = 2 * t;
    const std::uint32_t base = apex + 1;
    // 2t side triangles and 2t base triangles make 12t indices: t = 6 gives 14 vertices and 72
    // indices.
    boost::intrusive_ptr<CMeshBuffer> buffer = buildIndexedMeshBuffer(mask, driver, 2 * t + 2, 12 * t, usage);
    if (!buffer)
        return nullptr;
    {
        SVertexWriter v;
        v.map(*buffer, 2);
        const float step = TwoPi / static_cast<float>(t);
        for (std::uint32_t i = 0; i < t; ++i) {
            const float a = static_cast<float>(i) * step;
            const float half = a + step * 0.5f;
            const core::vector3df p(radius * std::cos(a), 0.0f, radius * std::sin(a));
            const core::vector3df q(radius * std::cos(half), 0.0f, radius * std::sin(half));
            v.setPosition(2 * i, p);
            v.setNormal(2 * i, normalized(p));
            v.setColor(2 * i, topColor);
            v.setPosition(2 * i + 1, q);
            v.setNormal(2 * i + 1, normalized(q));
            v.setColor(2 * i + 1, topColor);
        }
        v.setPosition(apex, core::vector3df(oblique, length, 0));
        v.setNormal(apex, core::vector3df(0, 1, 0));
        v.setColor(apex, topColor);
        v.setPosition(base, core::vector3df(0, 0, 0));
        v.setNormal(base, core::vector3df(0, -1, 0));
        v.setColor(base, bottomColor);

        SIndexWriter x(*buffer);
        // Covers the circle's edges except the one from the last vertex back to 0, which the
        // triangle after the loop adds; the base fan below works the same way.
        for (std::uint32_t i = 0; i + 1 < apex; ++i)
            x.triangle(i, apex, i + 1);
        x.triangle(apex - 1, apex, 0);
        for (std::uint32_t i = 0; i + 1 < apex; ++i)
            x.triangle(base, i, i + 1);
        x.triangle(base, apex - 1, 0);
    }
    return finishMesh(buffer);
}

} // namespace

// Unmaps once per successful map: data is non-null just when mapVertexStreams mapped the buffer,
// and clearing it makes a second call, or the destructor after a manual release, do nothing. The
// stream pointer leads into the mesh buffer's stream list, so that must still exist here.
void SMappedStream::release()
{
    if (data && stream && stream->buffer)
        stream->buffer->unmap();
    data = nullptr;
    stream = nullptr;
}

// Creates the index buffer at its final size, but the vertex buffer empty, since the size of a
// vertex is known only once setStreams has laid out the attributes of mask. The contents of both
// start as zeros; the caller fills them in afterwards through the map functions.
boost::intrusive_ptr<CMeshBuffer> buildIndexedMeshBuffer(std::uint32_t mask, video::IVideoDriver* driver,
                                                         std::uint32_t vertexCount, std::uint32_t indexCount,
                                                         std::uint32_t usage)
{
    if (!driver) {
        os::Printer::log("Cannot build a mesh buffer without a video driver", 3);
        return nullptr;
    }
    video::IBuffer::SCreationParameters indexParameters;
    indexParameters.Type = video::EBT_INDEX;
    indexParameters.Usage = usage;
    indexParameters.Size = 2 * indexCount;
    indexParameters.ClientData = geometryCreatorAllocateZeroed(indexParameters.Size);
    indexParameters.InitialState = video::IBuffer::EBS_OWNS_CLIENT_DATA;
    indexParameters.HostBufferCount = 1;
    boost::intrusive_ptr<video::IBuffer> indices = driver->createBuffer(indexParameters);
    if (!indices) {
        // EBS_OWNS_CLIENT_DATA hands the block to the buffer, but no buffer was made here, so the
        // block is still ours to free.
        ZanithFree(indexParameters.ClientData);
        os::Printer::log("Cannot build a mesh buffer: the driver made no index buffer", 3);
        return nullptr;
    }

    boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(mask);
    boost::intrusive_ptr<CMeshBuffer> buffer(new CMeshBuffer);
    buffer->VertexStreams = streams;
    video::CPrimitiveStream& primitives = buffer->PrimitiveStream;
    primitives.IndexBuffer = indices;
    primitives.IndexOffset = 0;
    primitives.IndexCount = indexCount;
    primitives.VertexStart = 0;
    primitives.VertexEnd = vertexCount;
    primitives.IndexType = video::EIT_16BIT;
    primitives.PrimitiveType = video::EPT_TRIANGLES;

    video::IBuffer::SCreationParameters vertexParameters;
    vertexParameters.Type = video::EBT_VERTEX;
    vertexParameters.Usage = usage;
    vertexParameters.InitialState = video::IBuffer::EBS_OWNS_CLIENT_DATA;
    vertexParameters.HostBufferCount = 1;
    boost::intrusive_ptr<video::IBuffer> vertices = driver->createBuffer(vertexParameters);
    if (!vertices) {
        os::Printer::log("Cannot build a mesh buffer: the driver made no vertex buffer", 3);
        return nullptr;
    }
    // The returned vertex size covers the attributes that mask selects, and multiplied by the
    // vertex count it gives the bytes to allocate. The reset below then gives the empty buffer its
    // storage.
    const std::uint32_t vertexSize = streams->setStreams(vertices, 0xFFFFFFFFu, false, false);
    streams->vertexCount = vertexCount;
    const std::uint32_t size = vertexCount * vertexSize;
    vertices->reset(size, geometryCreatorAllocateZeroed(size), true);
    return buffer;
}

// Maps the buffer once per stream found, even when streams share it, so that every SMappedStream
// can release independently. A stream that is absent, has no buffer or fails to map is left with
// null data, and the remaining ones are still tried.
bool mapVertexStreams(const CMeshBuffer& buffer, SMappedStream* position, SMappedStream* texCoord,
                      SMappedStream* normal, SMappedStream* color, std::uint32_t access)
{
    const video::CVertexStreams* streams = buffer.VertexStreams.get();
    if (!streams)
        return false;
    auto mapOne = [&](SMappedStream* out, std::uint32_t attribute) {
        if (!out)
            return;
        // Drops an earlier mapping first; overwriting the pointers would lose its unmap.
        out->release();
        const std::uint32_t index = streams->findStream(attribute);
        // An index past the end of the list means the attribute is not part of this vertex layout.
        if (index >= streams->streams.size())
            return;
        const video::SVertexStream& stream = streams->streams[index];
        if (!stream.buffer)
            return;
        void* base = stream.buffer->map(access, 0, stream.buffer->getSize());
        if (!base)
            return;
        out->stream = &stream;
        // Adding the attribute's offset once here lets at() reach element k with the stride alone.
        out->data = static_cast<std::uint8_t*>(base) + stream.offset;
    };
    mapOne(position, video::EVA_POSITION);
    mapOne(texCoord, video::EVA_TEXCOORD0);
    mapOne(normal, video::EVA_NORMAL);
    mapOne(color, video::EVA_COLOR0);
    return position && position->data;
}

boost::intrusive_ptr<IMesh> buildCubeMesh(std::uint32_t mask, video::IVideoDriver* driver, float size,
                                          const video::SColor& color, std::uint32_t usage)
{
    // Four corners per face, because a corner shared by three faces needs three different normals.
    // Vertex k belongs to face k / 4 and corner k % 4: k = 9 is corner 1 of face 2, with normal
    // (0, 0, 1) and texture coordinates (1, 0). The order of the faces has to match Normals.
    static const float Positions[24][3] = {
        {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},  {0.5f, -0.5f, -0.5f},
        {0.5f, -0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, 0.5f},   {0.5f, -0.5f, 0.5f},
        {0.5f, -0.5f, 0.5f},   {0.5f, 0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},  {-0.5f, -0.5f, 0.5f},
        {-0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f},
        {0.5f, 0.5f, 0.5f},    {0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f},
        {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f},  {-0.5f, -0.5f, 0.5f},
    };
    static const float Normals[6][3] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    static const float TexCoords[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};

    boost::intrusive_ptr<CMeshBuffer> buffer = buildIndexedMeshBuffer(mask, driver, 24, 36, usage);
    if (!buffer)
        return nullptr;
    {
        SIndexWriter x(*buffer);
        for (std::uint32_t face = 0; face < 6; ++face) {
            x.triangle(4 * face, 4 * face + 1, 4 * face + 2);
            x.triangle(4 * face, 4 * face + 2, 4 * face + 3);
        }
        SVertexWriter v;
        v.map(*buffer, 1);
        for (std::uint32_t k = 0; k < 24; ++k) {
            const float* p = Positions[k];
            const float* n = Normals[k / 4];
            v.set(k, core::vector3df(p[0] * size, p[1] * size, p[2] * size), core::vector3df(n[0], n[1], n[2]),
                  TexCoords[k % 4][0], TexCoords[k % 4][1], color);
        }
    }
    return finishMesh(buffer);
}

boost::intrusive_ptr<IMesh> buildPlaneMesh(std::uint32_t mask, video::IVideoDriver* driver, float size,
                                           const video::SColor& color, std::uint32_t usage)
{
    static const float Positions[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static const float TexCoords[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    boost::intrusive_ptr<CMeshBuffer> buffer = buildIndexedMeshBuffer(mask, driver, 4, 6, usage);
    if (!buffer)
        return nullptr;
    {
        SIndexWriter x(*buffer);
        // The corners run from -x -z through +x -z, so the triples go 0, 2, 1 and 0, 3, 2 to face
        // +y; ascending order would face down.
        x.triangle(0, 2, 1);
        x.triangle(0, 3, 2);
        SVertexWriter v;
        v.map(*buffer, 1);
        for (std::uint32_t k = 0; k < 4; ++k)
            v.set(k, core::vector3df(Positions[k][0] * size, 0.0f, Positions[k][1] * size), core::vector3df(0, 1, 0),
                  TexCoords[k][0], TexCoords[k][1], color);
    }
    return finishMesh(buffer);
}

boost::intrusive_ptr<IMesh> buildFrustumMesh(std::uint32_t mask, video::IVideoDriver* driver, float left,
                                             float right, float bottom, float top, float nearValue, float farValue,
                                             const video::SColor& color, std::uint32_t usage)
{
    // Two triangles per side in the order near, far, left, right, top, bottom. Vertices 0 to 3 are
    // the near rectangle and 4 to 7 the far one, each starting at left-bottom and going by
    // right-bottom and right-top to left-top.
    static const std::uint16_t Indices[36] = {0, 1, 2, 0, 2, 3, 5, 4, 7, 5, 7, 6, 4, 0, 3, 4, 3, 7,
                                              1, 5, 6, 1, 6, 2, 3, 2, 6, 3, 6, 7, 4, 5, 1, 4, 1, 0};
    boost::intrusive_ptr<CMeshBuffer> buffer = buildIndexedMeshBuffer(mask, driver, 8, 36, usage);
    if (!buffer)
        return nullptr;
    {
        // Similar triangles from the eye at the origin: with near 1 and far 100, left = -0.5
        // becomes -50 on the far plane. nearValue must not be 0.
        const float k = farValue / nearValue;
        const core::vector3df positions[8] = {
            {left, bottom, -nearValue},         {right, bottom, -nearValue},        {right, top, -nearValue},
            {left, top, -nearValue},            {k * left, k * bottom, -farValue},  {k * right, k * bottom, -farValue},
            {k * right, k * top, -farValue},    {k * left, k * top, -farValue},
        };
        SIndexWriter x(*buffer);
        for (std::uint32_t i = 0; i < 36; i += 3)
            x.triangle(Indices[i], Indices[i + 1], Indices[i + 2]);
        SVertexWriter v;
        v.map(*buffer, 1, false);
        for (std::uint32_t i = 0; i < 8; ++i) {
            v.setPosition(i, positions[i]);
            v.setColor(i, color);
        }
    }
    return finishMesh(buffer);
}

// Builds y rings of x segments, each ring with one extra vertex for the texture seam, then one
// vertex for each pole. Rings are stored one after another, pitch vertices apart, so segment i of
// ring j is vertex j * pitch + i.
boost::intrusive_ptr<IMesh> buildSphereMesh(std::uint32_t mask, video::IVideoDriver* driver, float radius,
                                            std::uint32_t segmentsX, std::uint32_t ringsY, std::uint32_t usage,
                                            const core::vector3df& center, const video::SColor& color)
{
    std::uint32_t x = segmentsX < 2 ? 2 : segmentsX;
    std::uint32_t y = ringsY < 2 ? 2 : ringsY;
    std::uint32_t pitch;
    // Tests the product before the seam column is added. As x is at least 2, pitch * y is still
    // below 1.5 * 32768 = 49152, which 16-bit indices reach.
    if (std::uint64_t(x) * y < 32768) {
        pitch = x + 1;
    } else if (y < x) {
        // Keeps the smaller count and cuts the larger: 300 segments by 200 rings gives pitch 163
        // and 162 segments.
        pitch = 32767 / y;
        x = pitch - 1;
    } else {
        pitch = x + 1;
        // Here the rings are cut: 200 segments by 300 rings keeps pitch 201 and leaves 163 rings.
        y = 32767 / pitch;
        // So many segments leave no room for two rings: take the most segments
        // two rings allow instead of a sphere without rings.
        if (y < 2) {
            // For example, 20000 by 20000 gives pitch 20001 and a single ring, so it becomes 2
            // rings with pitch 16383 and 16382 segments.
            y = 2;
            pitch = 32767 / y;
            x = pitch - 1;
        }
    }
    const std::uint32_t north = y * pitch;
    const std::uint32_t south = north + 1;
    // y - 1 bands of 2x triangles plus two pole fans of x triangles add up to 2xy triangles, or
    // 6xy indices; 16 by 8 gives 138 vertices and 768 indices.
    boost::intrusive_ptr<CMeshBuffer> buffer = buildIndexedMeshBuffer(mask, driver, north + 2, 6 * x * y, usage);
    if (!buffer)
        return nullptr;
    {
        SIndexWriter ix(*buffer);
        for (std::uint32_t j = 0; j + 1 < y; ++j) {
            const std::uint32_t level = j * pitch;
            const std::uint32_t next = level + pitch;
            for (std::uint32_t i = 0; i + 1 < x; ++i) {
                ix.triangle(next + i, level + i, level + i + 1);
                ix.triangle(next + i, level + i + 1, next + i + 1);
            }
            // The last quad of the band ends on the seam vertices at column x, not on column 0, so
            // u runs on to 1 instead of jumping back to 0 across the quad.
            ix.triangle(next + x - 1, level + x - 1, level + x);
            ix.triangle(next + x - 1, level + x, next + x);
        }
        const std::uint32_t last = (y - 1) * pitch;
        for (std::uint32_t i = 0; i + 1 < x; ++i) {
            ix.triangle(north, i + 1, i);
            ix.triangle(last + i, last + i + 1, south);
        }
        ix.triangle(north, x, x - 1);
        ix.triangle(last + x - 1, last, south);

        SVertexWriter v;
        v.map(*buffer, 2);
        // The texture u of each segment, taken in the first ring.
        std::vector<float> columnU(x);
        const float ringStep = GeometryCreatorPi / static_cast<float>(y);
        const float segmentStep = TwoPi / static_cast<float>(x);
        // Angle from the north pole. Ring j lies at (j + 1) * pi / y, so with y = 4 the rings are
        // at 45, 90, 135 and 180 degrees, and the last one falls on the south pole.
        double a = ringStep;
        for (std::uint32_t j = 0; j < y; ++j) {
            const double s = std::sin(a);
            double b = 0.0;
            for (std::uint32_t i = 0; i < x; ++i) {
                const std::uint32_t k = j * pitch + i;
                const core::vector3df p(static_cast<float>(radius * std::cos(b) * s),
                                        static_cast<float>(radius * std::cos(a)),
                                        static_cast<float>(radius * std::sin(b) * s));
                const core::vector3df n = normalized(p);
                float u;
                if (j == 0) {
                    // So close to the pole that the normal has rounded to vertical, the direction
                    // around the axis can't be recovered from it, so u takes the middle value.
                    if (n.Y == 1.0f || n.Y == -1.0f) {
                        u = 0.5f;
                    } else {
                        float c = n.X / static_cast<float>(s);
                        // Rounding can push the cosine slightly beyond 1 or -1, where acos would
                        // return NaN.
                        c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
                        u = std::acos(c) * (1.0f / TwoPi);
                    }
                    // acos covers half a turn, giving u from 0 to 0.5; the half with negative z is
                    // mirrored. A quarter turn gives 0.25, and three quarters gives 1 - 0.25 =
                    // 0.75.
                    if (n.Z < 0.0f)
                        u = 1.0f - u;
                    columnU[i] = u;
                } else {
                    // Reusing the first ring's value keeps u constant along a column and avoids
                    // dividing by s, which is nearly 0 in the last ring.
                    u = columnU[i];
                }
                v.set(k, p + center, n, u, static_cast<float>(a / GeometryCreatorPi), color);
                b += segmentStep;
            }
            // The seam: a copy of the ring's first vertex at u = 1.
            v.copy(j * pitch, j * pitch + x);
            // Has to follow the copy, which brings over the first vertex's own u along with the
            // other attributes.
            if (v.texCoord.data)
                v.texCoord.at<float>(j * pitch + x)[0] = 1.0f;
            a += ringStep;
        }
        v.set(north, core::vector3df(0, radius, 0) + center, core::vector3df(0, 1, 0), 0.5f, 0.0f, color);
        v.set(south, core::vector3df(0, -radius, 0) + center, core::vector3df(0, -1, 0), 0.5f, 1.0f, color);
    }
    return finishMesh(buffer);
}

boost::intrusive_ptr<IMesh> buildCylinderMesh(std::uint32_t mask, video::IVideoDriver* driver, float radius,
                                              float length, std::uint32_t tessellation, const video::SColor& color,
                                              bool closeTop, float oblique, std::uint32_t usage)
{
    return cylinder(mask, driver, radius, length, tessellation, color, closeTop, oblique, usage);
}

boost::intrusive_ptr<IMesh> buildConeMesh(std::uint32_t mask, video::IVideoDriver* driver, float radius,
                                          float length, std::uint32_t tessellation, const video::SColor& topColor,
                                          const video::SColor& bottomColor, float oblique, std::uint32_t usage)
{
    return cone(mask, driver, radius, length, tessellation, topColor, bottomColor, oblique, usage);
}

boost::intrusive_ptr<IMesh> buildArrowMesh(std::uint32_t mask, video::IVideoDriver* driver,
                                           std::uint32_t cylinderTessellation, std::uint32_t coneTessellation,
                                           float height, float cylinderHeight, float cylinderWidth, float coneWidth,
                                           video::SColor color0, video::SColor color1, std::uint32_t usage)
{
    // The shaft is left open at the top, where the base of the head sits. It also becomes the
    // returned mesh, with the head's buffer added as its second one.
    boost::intrusive_ptr<CMesh> shaft =
        cylinder(mask, driver, cylinderWidth, cylinderHeight, cylinderTessellation, color0, false, 0.0f, usage);
    if (!shaft)
        return nullptr;
    // The head is built at the origin with the height left above the shaft, then lifted: height 5
    // and cylinderHeight 4 give a cone of length 1 whose apex ends at y = 5. Its base centre takes
    // the shaft's colour.
    boost::intrusive_ptr<CMesh> head =
        cone(mask, driver, coneWidth, height - cylinderHeight, coneTessellation, color1, color0, 0.0f, usage);
    if (!head)
        return nullptr;
    for (std::uint32_t i = 0; i < head->getMeshBufferCount(); ++i) {
        boost::intrusive_ptr<CMeshBuffer> buffer = head->getMeshBuffer(i);
        {
            SMappedStream position;
            // Needs access 2, because the shift below reads each y before writing it. The inner
            // block unmaps the stream before the buffer joins the shaft.
            mapVertexStreams(*buffer, &position, nullptr, nullptr, nullptr, 2);
            if (position.data)
                for (std::uint32_t k = 0; k < buffer->VertexStreams->vertexCount; ++k)
                    position.at<float>(k)[1] += cylinderHeight;
        }
        shaft->addMeshBuffer(buffer, nullptr, nullptr);
    }
    // The box that the shaft got from finishMesh does not include the head yet.
    shaft->recalculateBoundingBox();
    return shaft;
}

boost::intrusive_ptr<IMesh> buildHillPlaneMesh(std::uint32_t mask, video::IVideoDriver* driver,
                                               const core::dimension2df& tileSize,
                                               const core::dimension2du& tileCount,
                                               const boost::intrusive_ptr<video::CMaterial>& material,
                                               const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map,
                                               float hillHeight, const core::dimension2df& hillCount,
                                               const core::dimension2df& textureRepeat)
{
    const std::uint32_t w = tileCount.Width;
    const std::uint32_t h = tileCount.Height;
    if (w == 0 || h == 0) {
        refuse("hill plane", "a tile count of 0");
        return nullptr;
    }
    // In 32 bits, 65535 by 65535 tiles would make 65536 * 65536 wrap to 0 and pass. 255 by 255
    // tiles need exactly 65536 vertices and are accepted.
    if ((std::uint64_t(w) + 1) * (std::uint64_t(h) + 1) > MaxIndexedVertices) {
        refuse("hill plane", "more vertices than 16-bit indices reach");
        return nullptr;
    }
    // A hill count below 0.01, negative ones included, is taken as 1.
    const float hx = hillCount.Width < 0.01f ? 1.0f : hillCount.Width;
    const float hz = hillCount.Height < 0.01f ? 1.0f : hillCount.Height;
    const float cx = tileSize.Width * 0.5f * static_cast<float>(w);
    const float cz = tileSize.Height * 0.5f * static_cast<float>(h);
    // Vertices along z for one x position. They are stored column by column, so (ix, iz) is vertex
    // ix * rows + iz: with h = 3, ix = 1 and iz = 2 give 6.
    const std::uint32_t rows = h + 1;
    boost::intrusive_ptr<CMeshBuffer> buffer = buildIndexedMeshBuffer(mask, driver, (w + 1) * rows, 6 * w * h, 4);
    if (!buffer)
        return nullptr;
    {
        SVertexWriter v;
        // Normals are left out here, since they depend on the finished heights of neighbouring
        // vertices and are computed at the end.
        v.map(*buffer, 1, false);
        float sx = 0.0f;
        float tu = 0.0f;
        for (std::uint32_t ix = 0; ix <= w; ++ix) {
            float sz = 0.0f;
            float tv = 0.0f;
            for (std::uint32_t iz = 0; iz <= h; ++iz) {
                float y = 0.0f;
                if (hillHeight != 0.0f) {
                    // An axis whose centre is 0 (tiles of size 0) has no hills
                    // along it, instead of dividing by 0.
                    const float phaseX = cx != 0.0f ? (sx - cx) * hx * GeometryCreatorPi * (1.0f / cx) : 0.0f;
                    const float phaseZ = cz != 0.0f ? (hz * GeometryCreatorPi / cz) * (sz - cz) : 0.0f;
                    // The phases run from -hx * pi to hx * pi and likewise along z, so a hill
                    // count is the number of full waves across the plane. With 4 tiles of width 1
                    // and hx = 1, sx = 1 gives phase -pi / 2 and, in the middle of z, y =
                    // -hillHeight.
                    y = std::sin(phaseX) * hillHeight * std::cos(phaseZ);
                }
                const std::uint32_t k = ix * rows + iz;
                v.setPosition(k, core::vector3df(sx - cx, y, sz - cz));
                v.setTexCoord(k, tu, 1.0f - tv);
                v.setColor(k, video::SColor(0xFFFFFFFFu));
                sz += tileSize.Height;
                tv += textureRepeat.Height / static_cast<float>(h);
            }
            sx += tileSize.Width;
            tu += textureRepeat.Width / static_cast<float>(w);
        }
    }
    {
        SIndexWriter x(*buffer);
        for (std::uint32_t ix = 0; ix < w; ++ix) {
            for (std::uint32_t iz = 0; iz < h; ++iz) {
                const std::uint32_t c = ix * rows + iz;
                // Splits the tile along the diagonal from c + 1 to c + rows, with both triangles
                // facing +y. For rows = 4 and c = 6 they are 6, 7, 10 and 7, 11, 10.
                x.triangle(c, c + 1, c + rows);
                x.triangle(c + 1, c + rows + 1, c + rows);
            }
        }
    }
    // Runs after both writers have gone out of scope, because it reads back the positions and
    // indices they wrote. Without a normal attribute in the mask there is nowhere to store the
    // result, so the pass is skipped.
    if (mask & MaskNormal) {
        SMappedStream position;
        SMappedStream normal;
        mapVertexStreams(*buffer, &position, nullptr, &normal, nullptr, 2);
        video::IBuffer& indexBuffer = *buffer->PrimitiveStream.IndexBuffer;
        const std::uint16_t* indices = static_cast<const std::uint16_t*>(indexBuffer.map(0, 0, indexBuffer.getSize()));
        if (position.data && normal.data && indices) {
            for (std::uint32_t i = 0; i + 2 < 6 * w * h; i += 3) {
                const core::vector3df p0 = readVector(position.at<float>(indices[i]));
                const core::vector3df p1 = readVector(position.at<float>(indices[i + 1]));
                const core::vector3df p2 = readVector(position.at<float>(indices[i + 2]));
                const core::vector3df n = normalized((p1 - p0).crossProduct(p2 - p0));
                // Each triangle writes its face normal to all three corners without averaging, so
                // a shared vertex keeps that of the last triangle in index order: in a single
                // tile, 0, 1, 2 and 1, 3, 2, vertices 1 and 2 take the second one's.
                for (int corner = 0; corner < 3; ++corner)
                    std::memcpy(normal.at<float>(indices[i + corner]), &n.X, 3 * sizeof(float));
            }
        }
        // This map has no guard object, so it is undone by hand; the two streams release
        // themselves at the end of the block, before finishMesh.
        if (indices)
            indexBuffer.unmap();
    }
    return finishMesh(buffer, material, map);
}

} // namespace scene
} // namespace zanith
