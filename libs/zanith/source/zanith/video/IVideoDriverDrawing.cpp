// The drawing side of the driver: the draw entry point, the immediate draws
// over the scratch resources, 2D clipping, the primitive-count check and the
// driver bindings of the compile path.

#include "zanith/video/IVideoDriver.h"

#include "Memory/CustomAlloc.h"
#include "zanith/IDevice.h"
#include "zanith/SDeviceCreationParameters.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/CDriverBinding.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zanith {
namespace video {

namespace {

// One vertex of streams P: colour, then position.
struct SColorVertex
{
    // Colour lies at offset 0 and position at offset 4. createImmediateResources writes the same
    // offsets and the stride of 16 into the point streams, so a change of layout has to be made in
    // both places.
    std::uint32_t color;
    float x, y, z;
};
static_assert(sizeof(SColorVertex) == 16, "stride of the point streams");

// One vertex of streams Q: texture coordinates, colour, position.
struct SQuadVertex
{
    // Texture coordinates lie at offset 0, colour at 8 and position at 12; the records of the quad
    // streams repeat these numbers.
    float u, v;
    std::uint32_t color;
    float x, y, z;
};
static_assert(sizeof(SQuadVertex) == 24, "stride of the quad streams");

// Fills in the record that the streams already have for an attribute. An attribute without a
// record is passed over, so the streams must first be allocated with its bit in the mask.
void setRecord(CVertexStreams& streams, std::uint32_t attribute, const boost::intrusive_ptr<IBuffer>& buffer,
               std::uint32_t offset, std::uint16_t valueType, std::uint16_t components, std::uint16_t stride)
{
    const std::uint32_t i = streams.findStream(attribute);
    if (i >= streams.streams.size())
        return;
    SVertexStream& s = streams.streams[i];
    s.buffer = buffer;
    s.offset = offset;
    s.valueType = valueType;
    s.componentCount = components;
    s.stride = stride;
}

// The count goes into IndexCount even without an index buffer, where it is the number of vertices
// taken in order. It must not be 0, as drawPrimitives skips such a draw. The vertex end is
// exclusive, so a single line has a count of 2 and an end of 2.
CPrimitiveStream makeStream(std::uint16_t type, std::uint32_t count, std::uint32_t vertexEnd,
                            const boost::intrusive_ptr<IBuffer>& indices = nullptr)
{
    CPrimitiveStream ps;
    ps.IndexBuffer = indices;
    ps.IndexType = indices ? EIT_16BIT : EIT_NONE;
    ps.IndexCount = count;
    ps.VertexStart = 0;
    ps.VertexEnd = vertexEnd;
    ps.PrimitiveType = type;
    return ps;
}

// Describes a buffer of size 0 without data; its storage is supplied later through reset, once the
// size of a loan is known.
IBuffer::SCreationParameters scratchParameters(E_BUFFER_TYPE type)
{
    IBuffer::SCreationParameters p;
    p.Type = type;
    p.Usage = EBU_NONE;
    p.Size = 0;
    p.ClientData = nullptr;
    p.InitialState = IBuffer::EBS_OWNS_CLIENT_DATA;
    p.HostBufferCount = 1;
    return p;
}

// Corner colours as used by clipRect2D: 0 top-left, 1 bottom-left,
// 2 bottom-right, 3 top-right. Moves each channel of `moved` toward `kept`
// so that s of the way from kept to moved remains.
void interpolateColor(SColor& moved, SColor kept, float t)
{
    // With t = 0.25, s is 0.75: a kept channel of 100 and a moved one of 200 give 100 + 0.75 * 100
    // = 175. At t = 1 the moved colour becomes the kept one.
    const float s = 1.0f - std::clamp(t, 0.0f, 1.0f);
    std::uint32_t out = 0;
    // Each byte is blended by itself, so the result does not depend on which channel lies in which
    // byte.
    for (std::uint32_t shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((kept.color >> shift) & 0xFF);
        const float b = static_cast<float>((moved.color >> shift) & 0xFF);
        const float v = std::clamp(a + s * (b - a), 0.0f, 255.0f);
        // The cast drops the fraction, so channels are rounded down.
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    moved.color = out;
}

} // namespace

void IVideoDriver::drawPrimitivesImpl(CVertexStreams&, const CPrimitiveStream&, std::uint32_t) {}

void IVideoDriver::drawIndexedImpl(CVertexStreams&, const CPrimitiveStream&) {}

// An empty draw returns before any state changes. With batching on, drawPrimitivesImplBase decides
// whether the draw is appended or goes out at once, so it may not have been drawn yet when this
// returns. Without batching the applied-material flag is cleared before the draw.
void IVideoDriver::drawPrimitives(CVertexStreams& streams, const CPrimitiveStream& primitives, std::uint32_t flag)
{
    if (primitives.IndexCount == 0)
        return;
    if (m_features & EVDF_BATCHING) {
        drawPrimitivesImplBase(streams, primitives, flag);
        return;
    }
    m_flags &= ~EF_MATERIAL_APPLIED;
    drawPrimitivesImpl(streams, primitives, flag);
}

// Keeps the cached binding as it is, so with this version the overload below leaves the caller's
// binding unchanged.
CDriverBinding* IVideoDriver::getDrawnGeometryBinding(CVertexStreams&, const CPrimitiveStream&,
                                                      CDriverBinding* cached, IReferenceCounted*)
{
    return cached;
}

// The binding is both input and output: it is settled before the draw, and the caller has to store
// what comes back, as drawMeshBuffer does.
void IVideoDriver::drawPrimitives(CVertexStreams& streams, const CPrimitiveStream& primitives,
                                  CDriverBinding*& binding, IReferenceCounted* owner)
{
    binding = getDrawnGeometryBinding(streams, primitives, binding, owner);
    drawPrimitives(streams, primitives, 0);
}

void IVideoDriver::drawMeshBuffer(const boost::intrusive_ptr<scene::CMeshBuffer>& buffer)
{
    if (!buffer || !buffer->VertexStreams)
        return;
    // Held for the draw: a draw may drop the last other reference.
    const boost::intrusive_ptr<scene::CMeshBuffer> held(buffer);
    // The streams are held apart from the mesh buffer, so they last through the draw even if the
    // buffer is given other streams meanwhile.
    const boost::intrusive_ptr<CVertexStreams> streams(buffer->VertexStreams);
    // A copy of the pointer, because the draw may exchange it; the buffer takes over the result
    // afterwards through replaceDriverBinding.
    CDriverBinding* binding = buffer->DriverBinding;
    drawPrimitives(*streams, buffer->PrimitiveStream, binding, buffer.get());
    buffer->replaceDriverBinding(binding);
}

// Goes past the batch, so what is waiting there is drawn first; otherwise earlier draws would come
// out after this one.
void IVideoDriver::drawIndexedDirect(CVertexStreams& streams, const CPrimitiveStream& primitives)
{
    flushBatch();
    drawIndexedImpl(streams, primitives);
}

// The maximum itself is allowed: with a maximum of 1000, a count of 1000 passes and 1001 is logged
// and refused. This only tests the count; leaving out the draw is up to the caller.
bool IVideoDriver::checkPrimitiveCount(std::uint32_t n) const
{
    const std::uint32_t m = static_cast<std::uint32_t>(getMaxPrimitiveCount());
    if (n <= m)
        return true;
    os::Printer::logf(3, "Could not draw triangles, too many primitives(%u), maxium is %u.", n, m);
    return false;
}

// Creates what the immediate draws share: three scratch buffers, three stream layouts over them,
// the pool of stream buffers and the batch ring. The scratch buffers start empty and are refilled
// for each draw.
void IVideoDriver::createImmediateResources()
{
    IBuffer::SCreationParameters p;
    p.Usage = EBU_NONE;
    p.Size = 0;
    p.ClientData = nullptr;
    p.InitialState = IBuffer::EBS_OWNS_CLIENT_DATA;
    p.HostBufferCount = 1;
    p.Type = EBT_VERTEX;
    m_scratchVertices = createBuffer(p);
    m_scratchColors = createBuffer(p);
    p.Type = EBT_INDEX;
    m_scratchIndices = createBuffer(p);
    // The buffers are kept all together or not at all. On failure the method ends before the
    // streams are allocated, and the draw methods test those stream pointers, so a driver in this
    // state leaves immediate draws out.
    if (!m_scratchVertices || !m_scratchColors || !m_scratchIndices) {
        os::Printer::log("scratch buffers of the immediate draws could not be created", 3);
        m_scratchVertices.reset();
        m_scratchColors.reset();
        m_scratchIndices.reset();
        return;
    }

    const std::uint32_t color = 1u << EVA_COLOR0;
    // Layout of SColorVertex: both records read the same buffer, 16 bytes apart from vertex to
    // vertex.
    m_pointStreams = CVertexStreams::allocate((1u << EVA_POSITION) | color);
    setRecord(*m_pointStreams, EVA_COLOR0, m_scratchVertices, 0, EVAVT_UBYTE, 4, 16);
    setRecord(*m_pointStreams, EVA_POSITION, m_scratchVertices, 4, EVAVT_FLOAT, 3, 16);
    m_pointStreams->updateSingleBufferFlag(false);

    // Positions and colours come from separate buffers here, because the line lists receive them
    // as separate arrays. A vertex takes 12 bytes in one and 4 bytes in the other.
    m_indexedStreams = CVertexStreams::allocate((1u << EVA_POSITION) | color);
    setRecord(*m_indexedStreams, EVA_POSITION, m_scratchVertices, 0, EVAVT_FLOAT, 3, 12);
    setRecord(*m_indexedStreams, EVA_COLOR0, m_scratchColors, 0, EVAVT_UBYTE, 4, 4);
    m_indexedStreams->updateSingleBufferFlag(false);

    // Layout of SQuadVertex, with all three records in one buffer at a stride of 24.
    m_quadStreams = CVertexStreams::allocate((1u << EVA_POSITION) | (1u << EVA_TEXCOORD0) | color);
    setRecord(*m_quadStreams, EVA_TEXCOORD0, m_scratchVertices, 0, EVAVT_FLOAT, 2, 24);
    setRecord(*m_quadStreams, EVA_COLOR0, m_scratchVertices, 8, EVAVT_UBYTE, 4, 24);
    setRecord(*m_quadStreams, EVA_POSITION, m_scratchVertices, 12, EVAVT_FLOAT, 3, 24);
    m_quadStreams->updateSingleBufferFlag(false);

    // The pool starts with one buffer of size 0, which gets its storage with the first loan. If
    // its creation fails, the null entry is replaced by acquireStreamBuffer.
    m_compileDataStack.clear();
    m_compileDataStack.push_back(createBuffer(scratchParameters(EBT_VERTEX)));

    // Without a device the batch sizes come from default creation parameters.
    const SDeviceCreationParameters defaults;
    const SDeviceCreationParameters& sizes = m_device ? m_device->getCreationParameters() : defaults;
    createBatchRing(sizes.batchVertexBufferSize, sizes.batchIndexBufferSize);
}

void IVideoDriver::uploadScratch(IBuffer& buffer, const void* data, std::uint32_t size)
{
    // The buffer owns a copy: its client copy must not point at the caller's
    // memory once the draw has returned.
    void* copy = ZanithAlloc(size ? size : 1, 0);
    if (!copy)
        return;
    std::memcpy(copy, data, size);
    // The block passes to the buffer here, so it is not freed in this method.
    buffer.reset(size, copy, true);
}

// The same streams serve draws of different sizes, so their vertex count has to be set again each
// time. The upload must already be done when this is called.
void IVideoDriver::drawScratch(CVertexStreams& streams, const CPrimitiveStream& primitives)
{
    streams.vertexCount = primitives.VertexEnd;
    drawImmediate(streams, primitives);
}

void IVideoDriver::draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor startColor,
                              SColor endColor)
{
    // Null until createImmediateResources has succeeded; the scratch buffers used below exist only
    // from then on as well.
    if (!m_pointStreams)
        return;
    const SColorVertex v[2] = {{startColor.color, start.X, start.Y, start.Z}, {endColor.color, end.X, end.Y, end.Z}};
    uploadScratch(*m_scratchVertices, v, sizeof v);
    drawScratch(*m_pointStreams, makeStream(EPT_LINES, 2, 2));
}

void IVideoDriver::draw3DPoint(const core::vector3df& position, SColor color)
{
    if (!m_pointStreams)
        return;
    const SColorVertex v{color.color, position.X, position.Y, position.Z};
    uploadScratch(*m_scratchVertices, &v, sizeof v);
    drawScratch(*m_pointStreams, makeStream(EPT_POINTS, 1, 1));
}

// The integer coordinates become floats with z = 0. No matrix is changed here, so the transforms
// in force decide where the line appears.
void IVideoDriver::draw2DLine(const core::vector2di& start, const core::vector2di& end, SColor color)
{
    if (!m_pointStreams)
        return;
    const SColorVertex v[2] = {{color.color, static_cast<float>(start.X), static_cast<float>(start.Y), 0.0f},
                               {color.color, static_cast<float>(end.X), static_cast<float>(end.Y), 0.0f}};
    uploadScratch(*m_scratchVertices, v, sizeof v);
    drawScratch(*m_pointStreams, makeStream(EPT_LINES, 2, 2));
}

void IVideoDriver::drawLineList(const float* positions, const std::uint16_t* indexPairs, const SColor* colors,
                                std::uint32_t vertexCount, std::uint32_t lineCount)
{
    uploadScratch(*m_scratchVertices, positions, vertexCount * 12);
    uploadScratch(*m_scratchColors, colors, vertexCount * 4);
    uploadScratch(*m_scratchIndices, indexPairs, lineCount * 4);
    drawScratch(*m_indexedStreams, makeStream(EPT_LINES, 2 * lineCount, vertexCount, m_scratchIndices));
}

namespace {

// The indices go to a 16-bit index buffer over vertexCount vertices: every
// index must name one of them.
bool checkLineList(const std::uint16_t* indexPairs, std::uint32_t vertexCount, std::uint32_t lineCount,
                   const char* operation)
{
    // Exactly 65536 vertices still pass, because their highest index is 65535.
    if (vertexCount > 65536) {
        os::Printer::logf(3, "%s: %u vertices do not fit 16-bit indices; nothing drawn", operation, vertexCount);
        return false;
    }
    // All indices are looked at before anything is uploaded, so a single one out of range rejects
    // the whole list and leaves no part of it drawn.
    for (std::uint32_t i = 0; i < 2 * lineCount; ++i) {
        if (indexPairs[i] >= vertexCount) {
            os::Printer::logf(3, "%s: index %u outside %u vertices; nothing drawn", operation, indexPairs[i],
                              vertexCount);
            return false;
        }
    }
    return true;
}

} // namespace

// False means that nothing was drawn, because the resources or an argument are missing, a count is
// 0, or the indices do not suit the vertices. True means that the lines were handed on for
// drawing.
bool IVideoDriver::draw3DLines(const core::vector3df* positions, const std::uint16_t* indexPairs, const SColor* colors,
                               std::uint32_t vertexCount, std::uint32_t lineCount)
{
    if (!m_indexedStreams || !lineCount || !vertexCount || !positions || !indexPairs || !colors)
        return false;
    if (!checkLineList(indexPairs, vertexCount, lineCount, "draw3DLines"))
        return false;
    // The streams expect three floats for each vertex with no gap. Copying the components one by
    // one gives that layout whatever the size of the vector type.
    std::vector<float> packed(std::size_t(vertexCount) * 3);
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        packed[3 * i] = positions[i].X;
        packed[3 * i + 1] = positions[i].Y;
        packed[3 * i + 2] = positions[i].Z;
    }
    drawLineList(packed.data(), indexPairs, colors, vertexCount, lineCount);
    return true;
}

// Works as draw3DLines does, with integer points turned into floats and z set to 0.
bool IVideoDriver::draw2DLines(const core::vector2di* points, const std::uint16_t* indexPairs, const SColor* colors,
                               std::uint32_t pointCount, std::uint32_t lineCount)
{
    if (!m_indexedStreams || !lineCount || !pointCount || !points || !indexPairs || !colors)
        return false;
    if (!checkLineList(indexPairs, pointCount, lineCount, "draw2DLines"))
        return false;
    std::vector<float> packed(std::size_t(pointCount) * 3);
    for (std::uint32_t i = 0; i < pointCount; ++i) {
        packed[3 * i] = static_cast<float>(points[i].X);
        packed[3 * i + 1] = static_cast<float>(points[i].Y);
        packed[3 * i + 2] = 0.0f;
    }
    drawLineList(packed.data(), indexPairs, colors, pointCount, lineCount);
    return true;
}

void IVideoDriver::draw3DTriangle(const core::vector3df (&corners)[3], SColor color, bool filled)
{
    if (!m_indexedStreams)
        return;
    const SColor colors[3] = {color, color, color};
    if (!filled) {
        // The outline runs 0-1, 1-2, 2-0 and goes through draw3DLines, which makes its own checks.
        static const std::uint16_t edges[6] = {0, 1, 1, 2, 2, 0};
        draw3DLines(corners, edges, colors, 3, 3);
        return;
    }
    const float positions[9] = {corners[0].X, corners[0].Y, corners[0].Z, corners[1].X, corners[1].Y,
                                corners[1].Z, corners[2].X, corners[2].Y, corners[2].Z};
    // Fixed indices below 3, so the filled triangle is uploaded directly without the line list
    // check. It uses an index buffer because the indexed streams hold the three colours apart from
    // the positions.
    static const std::uint16_t indices[3] = {0, 1, 2};
    uploadScratch(*m_scratchVertices, positions, sizeof positions);
    uploadScratch(*m_scratchColors, colors, sizeof colors);
    uploadScratch(*m_scratchIndices, indices, sizeof indices);
    drawScratch(*m_indexedStreams, makeStream(EPT_TRIANGLES, 3, 3, m_scratchIndices));
}

void IVideoDriver::drawBox(const core::aabbox3df& box, SColor color)
{
    const core::vector3df& a = box.MinEdge;
    const core::vector3df& b = box.MaxEdge;
    // The bits of a corner number choose its edges: bit 0 takes the maximum Y, bit 1 the maximum Z
    // and bit 2 the maximum X. Corner 5 is therefore maximum X, maximum Y, minimum Z. The edge
    // table below depends on this order.
    const core::vector3df corners[8] = {{a.X, a.Y, a.Z}, {a.X, b.Y, a.Z}, {a.X, a.Y, b.Z}, {a.X, b.Y, b.Z},
                                        {b.X, a.Y, a.Z}, {b.X, b.Y, a.Z}, {b.X, a.Y, b.Z}, {b.X, b.Y, b.Z}};
    // Four edges around the maximum Y face, four around the minimum Y face, then four that join
    // the two. The corners of each pair differ in one bit, so each line runs along one axis.
    static const std::uint16_t edges[24] = {5, 1, 1, 3, 3, 7, 7, 5, 0, 2, 2, 6, 6, 4, 4, 0, 1, 0, 3, 2, 7, 6, 5, 4};
    const SColor colors[8] = {color, color, color, color, color, color, color, color};
    draw3DLines(corners, edges, colors, 8, 12);
}

// With all three matrices at identity, the corners at -1 and 1 span the whole view. The colours
// go, with y pointing up, to bottom-left, top-left, bottom-right and top-right; the strip needs
// this order to form two triangles that cover the square.
void IVideoDriver::drawFullScreenQuad(SColor c0, SColor c1, SColor c2, SColor c3)
{
    if (!m_quadStreams)
        return;
    // Copied before the identity goes in, because all three are put back after the draw.
    const core::CMatrix4 world = m_matrices[ETS_WORLD];
    const core::CMatrix4 view = m_matrices[ETS_VIEW];
    const core::CMatrix4 projection = m_matrices[ETS_PROJECTION];
    const core::CMatrix4 identity;
    setTransform(ETS_WORLD, identity);
    setTransform(ETS_VIEW, identity);
    setTransform(ETS_PROJECTION, identity);
    // The second texture coordinate runs against y: it is 1 at the bottom corners and 0 at the top
    // ones.
    const SQuadVertex v[4] = {{0, 1, c0.color, -1, -1, 0},
                              {0, 0, c1.color, -1, 1, 0},
                              {1, 1, c2.color, 1, -1, 0},
                              {1, 0, c3.color, 1, 1, 0}};
    uploadScratch(*m_scratchVertices, v, sizeof v);
    drawScratch(*m_quadStreams, makeStream(EPT_TRIANGLE_STRIP, 4, 4));
    setTransform(ETS_WORLD, world);
    setTransform(ETS_VIEW, view);
    setTransform(ETS_PROJECTION, projection);
}

// Cuts d down to k in place and moves the texture rectangle and, if given, the four corner colours
// by the same fractions. The sides go in the order right, bottom, left, top, each working on what
// the earlier ones left. After false nothing should be drawn: a later step may fail when earlier
// ones have already changed the arguments.
bool IVideoDriver::clipRect2D(core::recti& d, core::rectf& t, SColor* c, const core::recti& k)
{
    std::int32_t& dx0 = d.UpperLeftCorner.X;
    std::int32_t& dy0 = d.UpperLeftCorner.Y;
    std::int32_t& dx1 = d.LowerRightCorner.X;
    std::int32_t& dy1 = d.LowerRightCorner.Y;
    const std::int32_t kx0 = k.UpperLeftCorner.X, ky0 = k.UpperLeftCorner.Y;
    const std::int32_t kx1 = k.LowerRightCorner.X, ky1 = k.LowerRightCorner.Y;
    float& uLeft = t.UpperLeftCorner.X;
    float& vTop = t.UpperLeftCorner.Y;
    float& uRight = t.LowerRightCorner.X;
    float& vBottom = t.LowerRightCorner.Y;
    enum { TopLeft = 0, BottomLeft = 1, BottomRight = 2, TopRight = 3 };

    // Rectangles that only touch pass this test. With d from 0 to 10 and k from 10 to 20, the left
    // cut has fraction 1, and the result is true with a width of 0.
    if (kx0 > dx1 || ky0 > dy1 || kx1 < dx0 || ky1 < dy0)
        return false;
    // Each fraction divides by the width or height left after the sides
    // before it: a rectangle with nothing left has nothing to draw.
    const auto fraction = [](std::int32_t cut, std::int32_t a, std::int32_t b, float& out) {
        // Subtracted as floats, because the integer difference of two far apart coordinates could
        // overflow.
        const float size = static_cast<float>(b) - static_cast<float>(a);
        if (size == 0.0f)
            return false;
        out = (static_cast<float>(cut)) / size;
        return true;
    };
    float f = 0.0f;
    // With d from 0 to 100 and k ending at 75, the fraction is 25 / 100 = 0.25, and a right
    // texture coordinate of 1 over a left one of 0 moves to 0.75.
    if (kx1 < dx1) {
        if (!fraction(dx1 - kx1, dx0, dx1, f))
            return false;
        uRight = uRight + f * (uLeft - uRight);
        if (c) {
            // The right corners move toward the left ones by the same fraction: with 0 on the left
            // and 200 on the right, a fraction of 0.25 leaves 150.
            interpolateColor(c[TopRight], c[TopLeft], f);
            interpolateColor(c[BottomRight], c[BottomLeft], f);
        }
        dx1 = kx1;
    }
    // Works as the right cut does, along the height. The bottom colours used here have already
    // been moved by that cut.
    if (ky1 < dy1) {
        if (!fraction(dy1 - ky1, dy0, dy1, f))
            return false;
        vBottom = vBottom + f * (vTop - vBottom);
        if (c) {
            interpolateColor(c[BottomLeft], c[TopLeft], f);
            interpolateColor(c[BottomRight], c[TopRight], f);
        }
        dy1 = ky1;
    }
    // The width is now the one left by the right cut. Continuing the example with k starting at
    // 30, the fraction is 30 / 75 = 0.4 and the left coordinate moves from 0 to 0.4 * 0.75 = 0.3,
    // just what 30 of the uncut 100 would give.
    if (kx0 > dx0) {
        if (!fraction(kx0 - dx0, dx0, dx1, f))
            return false;
        uLeft = uLeft + f * (uRight - uLeft);
        if (c) {
            interpolateColor(c[TopLeft], c[TopRight], f);
            interpolateColor(c[BottomLeft], c[BottomRight], f);
        }
        dx0 = kx0;
    }
    // Uses the height left by the bottom cut, for the same reason.
    if (ky0 > dy0) {
        if (!fraction(ky0 - dy0, dy0, dy1, f))
            return false;
        vTop = vTop + f * (vBottom - vTop);
        if (c) {
            interpolateColor(c[TopLeft], c[BottomLeft], f);
            interpolateColor(c[TopRight], c[BottomRight], f);
        }
        dy0 = ky0;
    }
    return true;
}

// The caller takes over the new object: getDriverBinding puts it into its slot, and
// createStreamBuffers passes it out through its reference.
CDriverBinding* IVideoDriver::createDriverBinding() { return new CDriverBinding(this); }

// Makes the binding on first use and returns the same one afterwards. The slot stays the owner, so
// the returned pointer is good only as long as the slot keeps it.
CDriverBinding* IVideoDriver::getDriverBinding(std::unique_ptr<CDriverBinding>& slot)
{
    if (!slot)
        slot.reset(createDriverBinding());
    return slot.get();
}

// The slot keeps the binding after the call, so a later compile with the same slot uses the same
// object.
std::uint32_t IVideoDriver::compileWithBinding(std::unique_ptr<CDriverBinding>& slot, std::uint32_t vertexCount,
                                               std::uint32_t attributeMask, CVertexStreams& streams,
                                               std::uint32_t usage, std::uint32_t hostBufferCount,
                                               bool keepClientCopy, IBuffer* givenBuffer)
{
    CDriverBinding* binding = getDriverBinding(slot);
    if (!binding)
        return ECS_NOTHING;
    return binding->compile(vertexCount, attributeMask, streams, usage, hostBufferCount, keepClientCopy,
                            givenBuffer);
}

// Mode 0 borrows a pool buffer and only looks at a binding that is already there. Mode 1 needs a
// slot, fills it if empty and sends the streams to the binding's own storage; a binding just made
// has none, which gives ECS_NO_BUFFER. Other modes have nothing to do and report ECS_DONE.
std::uint32_t IVideoDriver::drawPrimitivesBatched(std::uint32_t mode, std::uint32_t first, std::uint32_t last,
                                                  std::uint32_t attributeMask, CVertexStreams& streams,
                                                  std::unique_ptr<CDriverBinding>* slot)
{
    if (mode == 0) {
        CDriverBinding* binding = slot ? slot->get() : nullptr;
        return acquireStreamBuffer(0, first, last, attributeMask, streams, binding);
    }
    if (mode == 1) {
        if (!slot)
            return ECS_NO_BUFFER;
        CDriverBinding* binding = getDriverBinding(*slot);
        if (!binding)
            return ECS_NOTHING;
        return acquireStreamBuffer(1, first, last, attributeMask, streams, binding);
    }
    return ECS_DONE;
}

// In both handled modes data must point to a CVertexStreams, since the cast cannot check it. In
// mode 0 size is not a number of bytes: it is passed to releaseStreamBuffer as the attribute mask.
void IVideoDriver::storeCompileData(std::uint32_t mode, void* data, std::uint32_t size, CDriverBinding*)
{
    if (mode == 1) {
        releaseStreamsBuffer(static_cast<CVertexStreams*>(data), size);
        return;
    }
    if (mode != 0)
        return;
    auto* streams = static_cast<CVertexStreams*>(data);
    if (!streams || !size) {
        // An empty entry: the next loan makes a new buffer in its place.
        m_compileDataStack.push_back(nullptr);
        return;
    }
    releaseStreamBuffer(0, *streams, size, nullptr);
}

namespace {

// The attributes the streams have a record for, with or without a buffer.
std::uint32_t recordMask(const CVertexStreams& streams)
{
    // Ids from 32 up have no bit in the mask, and shifting by that much would be undefined, so
    // such records are left out.
    std::uint32_t mask = 0;
    for (const SVertexStream& s : streams.streams)
        if (s.attributeId < 32)
            mask |= 1u << s.attributeId;
    return mask;
}

// The buffer of the first record of the mask that holds one.
IBuffer* firstMaskedBuffer(const CVertexStreams& streams, std::uint32_t mask)
{
    // Goes by the order of the records, not by attribute id. The result is not a new reference;
    // the record still holds the buffer.
    for (const SVertexStream& s : streams.streams)
        if (s.attributeId < 32 && (mask & (1u << s.attributeId)) && s.buffer)
            return s.buffer.get();
    return nullptr;
}

// Every record that refers to buffer loses it.
void detachEveryRecordOf(const IBuffer* buffer, CVertexStreams& streams)
{
    // The mask is built from the buffer itself and not from a caller's mask, so records outside
    // the requested attributes lose it too.
    std::uint32_t mask = 0;
    for (const SVertexStream& s : streams.streams)
        if (s.buffer.get() == buffer && s.attributeId < 32)
            mask |= 1u << s.attributeId;
    detachStreamsBuffer(mask, streams);
}

} // namespace

// Gives the streams storage of their own through a binding. Attributes without a record are
// dropped from the mask first, and nothing happens if none remain. A binding made here stays with
// the caller whatever compile returns.
std::uint32_t IVideoDriver::createStreamBuffers(std::uint32_t vertexCount, std::uint32_t attributeMask,
                                                CVertexStreams& streams, CDriverBinding*& binding,
                                                std::uint32_t usage, std::uint32_t hostBufferCount,
                                                bool keepClientCopy, std::uint32_t)
{
    const std::uint32_t mask = attributeMask & recordMask(streams);
    if (!vertexCount || !mask)
        return ECS_NOTHING;
    // Streams that borrowed a pool buffer give it back before they get storage of their own.
    if (IBuffer* held = firstMaskedBuffer(streams, mask))
        if (std::find(m_lentStreamBuffers.begin(), m_lentStreamBuffers.end(), held) != m_lentStreamBuffers.end())
            releaseStreamBuffer(1, streams, mask, nullptr);
    if (!binding)
        binding = createDriverBinding();
    if (!binding)
        return ECS_NOTHING;
    return binding->compile(vertexCount, mask, streams, usage, hostBufferCount, keepClientCopy);
}

// Mode 1 sends the streams back to the storage of their binding; mode 0 lends them a pool buffer,
// but only if no such storage exists. ECS_NO_BUFFER thus means that the other kind of storage
// applies. The range runs from first up to but not including end.
std::uint32_t IVideoDriver::acquireStreamBuffer(std::uint32_t mode, std::uint32_t first, std::uint32_t end,
                                                std::uint32_t attributeMask, CVertexStreams& streams,
                                                CDriverBinding*& binding)
{
    // A binding counts only if it has both a buffer and a vertex count; one that has not been
    // compiled is treated like none.
    const bool dedicated = binding && binding->getBuffer() && binding->getVertexCount();
    const std::uint32_t mask = attributeMask & recordMask(streams);
    if (mode == 1) {
        if (!dedicated)
            return ECS_NO_BUFFER;
        if (end <= first || !mask)
            return ECS_NOTHING;
        // The range has to lie within the compiled vertices, and each requested attribute must be
        // part of the storage. A mask of binary 0111 against a compiled 0011 leaves 0100, which is
        // a mismatch.
        const std::uint32_t compiled = binding->getAttributeMask();
        if (end > binding->getVertexCount() || (mask & ~compiled))
            return ECS_MISMATCH;
        // Every stream the storage was made for goes back to its place in it.
        const std::uint32_t status = binding->update(binding->getVertexCount(), compiled, streams);
        if (status != ECS_DONE)
            return status;
        streams.updateSingleBufferFlag(false);
        return ECS_REDIRECTED;
    }
    if (mode != 0)
        return ECS_NOTHING;
    if (dedicated)
        return ECS_NO_BUFFER;
    if (end <= first || !mask)
        return ECS_NOTHING;

    // A loan not given back before the next one goes back first.
    if (IBuffer* held = firstMaskedBuffer(streams, mask))
        if (std::find(m_lentStreamBuffers.begin(), m_lentStreamBuffers.end(), held) != m_lentStreamBuffers.end())
            releaseStreamBuffer(1, streams, mask, nullptr);
    // Counts the buffers on loan at this moment. The streams have just given back their own
    // earlier loan, so renewing one does not count twice.
    if (m_lentStreamBuffers.size() >= m_streamBufferPoolLimit)
        return ECS_NOTHING;

    const std::uint16_t stride = computeStreamLayout(mask, streams);
    // Writers address the storage by the mesh buffer's own vertex indices, so
    // it reaches from vertex 0 to the end vertex.
    const std::uint64_t size = std::uint64_t(end) * stride;
    // With an end of 100 and a stride of 24 the size is 2400 bytes, even if the range starts at
    // 90. The product is formed in 64 bits so that a size beyond 32 bits is refused here and not
    // cut short in reset.
    if (!stride || size > 0xFFFFFFFFu)
        return ECS_NOTHING;
    // A null entry on top is exchanged for a new buffer, and an empty pool gets its first one, so
    // the top entry is valid after this block.
    if (m_compileDataStack.empty() || !m_compileDataStack.back()) {
        if (!m_compileDataStack.empty())
            m_compileDataStack.pop_back();
        const boost::intrusive_ptr<IBuffer> created = createBuffer(scratchParameters(EBT_VERTEX));
        if (!created)
            return ECS_NOTHING;
        m_compileDataStack.push_back(created);
    }
    // The buffer returned last is lent first. It stays in the pool until the streams refer to it,
    // so a failed allocation below loses nothing.
    const boost::intrusive_ptr<IBuffer> buffer = m_compileDataStack.back();
    if (buffer->getSize() != size || !buffer->getClientData()) {
        void* block = ZanithAlloc(static_cast<std::size_t>(size), 0);
        if (!block)
            return ECS_NOTHING;
        // Vertices that the borrower does not write, such as those before first, then read as 0
        // and not as leftover memory.
        std::memset(block, 0, static_cast<std::size_t>(size));
        buffer->reset(static_cast<std::uint32_t>(size), block, true);
    }
    setStreamsBuffer(buffer, stride, 0, mask, streams);
    // The buffer moves from the pool to the list of loans. releaseStreamBuffer finds it in that
    // list again, so a loan missing there would never return to the pool.
    m_compileDataStack.pop_back();
    m_lentStreamBuffers.push_back(buffer);
    return ECS_DONE;
}

// Tells a borrowed buffer from one the streams own: only buffers in the list of loans count.
bool IVideoDriver::holdsLentStreamBuffer(const CVertexStreams& streams, std::uint32_t attributeMask) const
{
    for (const SVertexStream& s : streams.streams)
        if (s.attributeId < 32 && (attributeMask & (1u << s.attributeId)) && s.buffer &&
            std::find(m_lentStreamBuffers.begin(), m_lentStreamBuffers.end(), s.buffer) != m_lentStreamBuffers.end())
            return true;
    return false;
}

void IVideoDriver::releaseLentStreamBuffers(CVertexStreams& streams)
{
    // Each record is asked afresh, because giving back one loan clears all records that share its
    // buffer. The later records of that loan then hold nothing and are passed over.
    for (std::size_t i = 0; i < streams.streams.size(); ++i) {
        const SVertexStream& s = streams.streams[i];
        if (s.attributeId < 32 && holdsLentStreamBuffer(streams, 1u << s.attributeId))
            releaseStreamBuffer(0, streams, 1u << s.attributeId, nullptr);
    }
}

// Mode 0 gives back a loan and leaves any other buffer alone; mode 1 also detaches a buffer that
// is not on loan, for the attributes of the mask only. Only the first buffer found under the mask
// is handled in a call, so streams with several loans need several calls, as in
// releaseLentStreamBuffers.
void IVideoDriver::releaseStreamBuffer(std::uint32_t mode, CVertexStreams& streams, std::uint32_t attributeMask, void*)
{
    if (mode > 1)
        return;
    IBuffer* held = firstMaskedBuffer(streams, attributeMask);
    if (!held)
        return;
    const auto lent = std::find(m_lentStreamBuffers.begin(), m_lentStreamBuffers.end(), held);
    if (lent == m_lentStreamBuffers.end()) {
        if (mode == 1)
            detachStreamsBuffer(attributeMask, streams);
        return;
    }
    // A lent buffer goes back whole: no record of the streams may keep
    // referring to a buffer that the next loan hands to someone else.
    const boost::intrusive_ptr<IBuffer> buffer = *lent;
    // The local pointer taken above keeps the buffer alive while the list and the records let go
    // of it.
    m_lentStreamBuffers.erase(lent);
    detachEveryRecordOf(buffer.get(), streams);
    // Ends whatever access is pending on its data before it is reused.
    if (buffer->getSize() && buffer->map(1, 0, buffer->getSize()))
        buffer->unmap();
    // Back to size 0, so an idle buffer holds no vertex storage and the next loan starts from a
    // zeroed block.
    buffer->reset(0, nullptr, true);
    m_compileDataStack.push_back(buffer);
}

} // namespace video
} // namespace zanith
