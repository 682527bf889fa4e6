/*
 * These tests lay out small geometry records in a byte image, turn them into mesh buffers and
 * check the result against the known vertex data. A Geometry description goes through
 * GeometryImage, which holds the image bytes and the side table, and build() passes both to
 * createFromGeometry. Buffers point straight into the image and are shared through the side table,
 * so the order in which table, image and mesh buffers go away matters. With tangent stripping on,
 * building also rewrites the image. The refusal test damages one field at a time and expects no
 * mesh buffer and one log line. The last test covers copying, attachments and transformed boxes.
 */
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/SGeometryBlock.h"
#include "zanith/video/CNullDriver.h"

#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace zanith;
using scene::CMeshBuffer;
using scene::SGeometryBlock;
using test::Bytes;
using test::Geometry;
using test::GeometryPrimitive;
using test::GeometryRecords;
using test::GeometrySource;
using test::SceneDatabaseBuilder;

namespace {

// The value type sits in the upper 16 bits of a format word. The binormal source below uses word
// 0, which the first test reads back as EVAVT_BYTE.
constexpr std::uint32_t Float = video::EVAVT_FLOAT << 16;
constexpr std::uint32_t UByte = video::EVAVT_UBYTE << 16;

// Record bytes of the attributes.
constexpr int Pos = SGeometryBlock::EPA_POSITION;
// Further sets of an attribute follow in consecutive record bytes, so Tex0 + 1 names the second
// texture coordinate set.
constexpr int Tex0 = SGeometryBlock::EPA_TEXCOORD0;
constexpr int Bin0 = SGeometryBlock::EPA_BINORMAL0;
constexpr int Tan0 = SGeometryBlock::EPA_TANGENT0;

// Appends the four bytes of the float in host byte order. Going through memcpy avoids any demand
// on the alignment of the output.
void putFloat(Bytes& out, float value)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// Six interleaved vertices of 36 bytes: position (3 floats), tangent (3
// floats), texture coordinate (2 floats, with decode values) and a packed
// binormal (4 bytes, format word 0). Record 0 is a triangle list over vertices
// 2 to 5 with every attribute; record 1 a strip over 0 to 3 with positions.
Geometry interleaved()
{
    Geometry g;
    g.singleStride = true;
    g.vertexCount = 6;
    // Each source gives offset, stride, format word and component count, then optionally a flag
    // and six decode values. The offsets add up field by field: 0, 12, 24 and 32, with the 4
    // binormal bytes ending at 36.
    g.sources = {{0, 36, Float, 3}, {12, 36, Float, 3}, {24, 36, Float, 2, true, {2, 2, 1, 0.5f, 0.25f, 0}},
                 {32, 36, 0, 4}};
    for (int v = 0; v < 6; ++v) {
        // Eight floats fill bytes 0 to 31 of the vertex. Tangents start at 100 and the other
        // values depend on v, so data taken from the wrong field or vertex shows up in a
        // comparison.
        for (float f : {float(v), v + 0.5f, v + 0.25f, 100.0f + v, 101.0f + v, 102.0f + v, 2.0f * v, 3.0f * v})
            putFloat(g.vertexData, f);
        // The four binormal bytes bring the vertex to its stride of 36. The largest value is 205,
        // so it fits a byte.
        for (int k = 0; k < 4; ++k)
            g.vertexData.push_back(static_cast<std::uint8_t>(200 + v));
    }
    // Indices are relative to the smallest vertex: index 3 means vertex 2 + 3 = 5. The largest
    // allowed index is therefore largest - smallest = 3, which the refusal test exceeds with a 4.
    GeometryPrimitive list;
    list.kind = 0;
    list.sources[Pos] = 0;
    list.sources[Tex0] = 2;
    list.sources[Tan0] = 1;
    list.sources[Bin0] = 3;
    list.smallest = 2;
    list.largest = 5;
    list.indices = {0, 1, 2, 2, 1, 3};
    // Both records draw on the same vertex data, which lets the tests tell what is shared per
    // geometry from what is kept per record.
    GeometryPrimitive strip;
    strip.kind = 1;
    strip.sources[Pos] = 0;
    strip.smallest = 0;
    strip.largest = 3;
    strip.indices = {0, 1, 2, 3};
    g.primitives = {list, strip};
    return g;
}

// A built geometry block in an image of its own, with the image's side table.
// truncate ends the image right after the vertex data.
struct GeometryImage
{
    // The record handles come from the builder before the image is built; at() turns them into
    // image offsets. The side table is created last, when the image has its final size.
    explicit GeometryImage(const Geometry& g, bool truncate = false)
    {
        records = builder.geometry(g);
        image = builder.build();
        if (truncate)
            image.resize(at(records.vertexData) + g.vertexData.size());
        // Gives back spare capacity, where the library honours the request, so that a read past
        // the end leaves the allocation instead of landing in unused room of the vector.
        image.shrink_to_fit();
        slots = std::make_unique<res::CRuntimeSlots>();
    }
    ~GeometryImage() { slots.reset(); } // before the image: detaching copies from it

    // Maps a record and a byte offset within it to a position in the image. The position is not
    // checked against the image size.
    std::uint32_t at(std::uint32_t record, std::uint32_t offset = 0) const { return builder.fileOffset(record, offset); }
    void set32(std::uint32_t record, std::uint32_t offset, std::uint32_t value) { test::set32(image, at(record, offset), value); }
    // Reads with memcpy because a position in the byte image need not be aligned for a 32-bit
    // access.
    std::uint32_t get32(std::uint32_t record, std::uint32_t offset) const
    {
        std::uint32_t value;
        std::memcpy(&value, image.data() + at(record, offset), 4);
        return value;
    }
    // Makes a fresh view on each call, with raw pointers to the image and the side table. Every
    // view from one GeometryImage names the same table, which is what lets several builds find
    // each other's buffers.
    SGeometryBlock block()
    {
        SGeometryBlock b;
        b.Image = image.data();
        b.ImageSize = static_cast<std::uint32_t>(image.size());
        b.Offset = at(records.block);
        b.Slots = slots.get();
        return b;
    }

    SceneDatabaseBuilder builder;
    GeometryRecords records;
    // Views and unowned buffers point into this vector, so it must not be resized or reallocated
    // after the first build. Tests damage it in place, by overwriting bytes.
    Bytes image;
    std::unique_ptr<res::CRuntimeSlots> slots;
};

// Builds one record of the image with default vertex usage; only the index usage can be chosen.
// The image is taken as non-const because a build with tangent stripping writes to it.
boost::intrusive_ptr<CMeshBuffer> build(video::IVideoDriver* driver, GeometryImage& g, std::uint32_t primitive,
                                        std::uint32_t indexUsage = video::EBU_STATIC)
{
    CMeshBuffer::SBufferUsage vertex;
    CMeshBuffer::SBufferUsage index;
    index.Usage = indexUsage;
    return CMeshBuffer::createFromGeometry(driver, g.block(), primitive, vertex, index, 0);
}

// A comparable copy of a stream's layout. The buffer pointer is left out, so streams over
// different buffers can still compare equal; tests check the pointers separately.
struct StreamRecord
{
    std::uint16_t attribute;
    std::uint32_t offset;
    std::uint16_t stride;
    std::uint16_t valueType;
    std::uint16_t components;
    bool operator==(const StreamRecord& o) const
    {
        return attribute == o.attribute && offset == o.offset && stride == o.stride && valueType == o.valueType &&
               components == o.components;
    }
};

// Collects the layout of the streams that have a buffer, in their stored order. The expected lists
// must use that order as well, since vectors compare element by element.
std::vector<StreamRecord> records(const CMeshBuffer& mb)
{
    std::vector<StreamRecord> out;
    for (const video::SVertexStream& s : mb.VertexStreams->streams)
        if (s.buffer)
            out.push_back({s.attributeId, s.offset, s.stride, s.valueType, s.componentCount});
    return out;
}

::testing::AssertionResult refusedWithOneLine(const test::RecordingLogger& logger)
{
    // The size test comes first so that lines[0] is read only when it exists. Calling rfind with
    // position 0 can match only at the start, which makes it a prefix test. The second member of
    // the entry must be 3.
    if (logger.lines.size() != 1 || logger.lines[0].second != 3 ||
        logger.lines[0].first.rfind("Geometry refused: ", 0) != 0)
        return ::testing::AssertionFailure() << "log lines: " << logger.lines.size()
                                             << (logger.lines.empty() ? "" : " first " + logger.lines[0].first);
    return ::testing::AssertionSuccess();
}

} // namespace

// Builds record 0, then checks the primitive stream, the two buffers and each vertex stream in
// turn. The end of the test tries the five primitive kinds on record 1.
TEST(MeshBufferFromGeometry, BuildsStreamsAndBuffersFromARecord)
{
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    GeometryImage g(interleaved());
    boost::intrusive_ptr<CMeshBuffer> mb = build(driver.get(), g, 0);
    ASSERT_TRUE(mb);

    const video::CPrimitiveStream& p = mb->PrimitiveStream;
    EXPECT_EQ(p.PrimitiveType, video::EPT_TRIANGLES);
    EXPECT_EQ(p.IndexType, video::EIT_16BIT);
    EXPECT_EQ(p.IndexCount, 6u);
    EXPECT_EQ(p.IndexOffset, 0u);
    EXPECT_EQ(p.VertexStart, 0u);
    // The range is renumbered from 0 because the stream offsets already skip the unused vertices:
    // 5 - 2 + 1 = 4.
    EXPECT_EQ(p.VertexEnd, 4u);
    EXPECT_EQ(mb->Flag, 0);
    EXPECT_EQ(mb->Attachment, nullptr);

    // Both buffers use the image in place.
    ASSERT_TRUE(p.IndexBuffer);
    EXPECT_EQ(p.IndexBuffer->getType(), video::EBT_INDEX);
    // Six 16-bit indices take 12 bytes.
    EXPECT_EQ(p.IndexBuffer->getSize(), 12u);
    EXPECT_EQ(p.IndexBuffer->getClientData(), g.image.data() + g.at(g.records.indexData[0]));
    // Without the ownership flag the buffer does not hold its own copy, so its data is valid only
    // while the image is, or until the buffer is detached.
    EXPECT_EQ(p.IndexBuffer->getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA, 0);
    const video::CVertexStreams& streams = *mb->VertexStreams;
    ASSERT_FALSE(streams.streams.empty());
    const boost::intrusive_ptr<video::IBuffer>& vertices = streams.streams[0].buffer;
    ASSERT_TRUE(vertices);
    EXPECT_EQ(vertices->getType(), video::EBT_VERTEX);
    // The buffer spans all six vertices although this record uses four, because the other record
    // reads vertices 0 and 1 from the same buffer.
    EXPECT_EQ(vertices->getSize(), 6u * 36u);
    EXPECT_EQ(vertices->getClientData(), g.image.data() + g.at(g.records.vertexData));

    // Index 0 addresses the smallest vertex used (2): offsets move by 2 strides.
    const std::vector<StreamRecord> expected = {
        {video::EVA_POSITION, 0 + 72, 36, video::EVAVT_FLOAT, 3},
        {video::EVA_TEXCOORD0, 24 + 72, 36, video::EVAVT_FLOAT, 2},
        {video::EVA_TANGENT0, 12 + 72, 36, video::EVAVT_FLOAT, 3},
        {video::EVA_BINORMAL0, 32 + 72, 36, video::EVAVT_BYTE, 4},
    };
    EXPECT_EQ(records(*mb), expected);
    // The four attributes are interleaved, so their streams differ in offset only and must share
    // one buffer object.
    for (const video::SVertexStream& s : streams.streams)
        if (s.buffer) {
            EXPECT_EQ(s.buffer, vertices);
        }
    EXPECT_EQ(streams.vertexCount, 4u);

    // Decode values only where the geometry has them.
    EXPECT_EQ(streams.flags & 0x7C, 0x8);
    // Entry 1 belongs to texture coordinate set 0, the one source with decode values; entry 0 is
    // the one for positions. The six floats must arrive unchanged from the source description.
    const float decode[6] = {2, 2, 1, 0.5f, 0.25f, 0};
    ASSERT_NE(const_cast<video::CVertexStreams&>(streams).getScaleOffset(1), nullptr);
    EXPECT_EQ(std::memcmp(const_cast<video::CVertexStreams&>(streams).getScaleOffset(1), decode, sizeof decode), 0);

    // The engine type of each primitive kind.
    const std::uint16_t types[5] = {video::EPT_TRIANGLES, video::EPT_TRIANGLE_STRIP, video::EPT_LINES,
                                    video::EPT_LINE_STRIP, video::EPT_LINE_LOOP};
    // Word 0 of a record is its kind, which indexes the table above. Each round has an image and
    // side table of its own, so no buffer from an earlier kind is picked up. Kind 5 is the first
    // one refused.
    for (std::uint32_t kind = 0; kind < 5; ++kind) {
        GeometryImage k(interleaved());
        k.set32(k.records.primitives[1], 0, kind);
        boost::intrusive_ptr<CMeshBuffer> m = build(driver.get(), k, 1);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->PrimitiveStream.PrimitiveType, types[kind]) << kind;
    }
}

// The width depends on largest - smallest, not on the number of indices. A difference of 65534
// still gives 16-bit indices and 65535 gives 32-bit ones, so the two cases sit on either side of
// the switch.
TEST(MeshBufferFromGeometry, IndexWidthFollowsTheVertexRange)
{
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    struct Case
    {
        std::uint32_t range;
        std::uint16_t type;
        std::uint32_t bytes;
    };
    for (const Case& c : {Case{65534, video::EIT_16BIT, 2}, Case{65535, video::EIT_32BIT, 4}}) {
        Geometry geometry;
        // With 65536 vertices the highest vertex number is 65535, so the larger case is still
        // inside the geometry and is not refused.
        geometry.vertexCount = 65536;
        geometry.sources = {{0, 4, UByte, 4}};
        geometry.vertexData.assign(65536 * 4, 7);
        GeometryPrimitive p;
        p.sources[Pos] = 0;
        p.largest = c.range;
        // The middle index is the largest one allowed, so it shows whether the indices were stored
        // and sized at the right width.
        p.indices = {0, c.range, 1};
        geometry.primitives = {p};
        GeometryImage g(geometry);
        boost::intrusive_ptr<CMeshBuffer> mb = build(driver.get(), g, 0);
        ASSERT_TRUE(mb) << c.range;
        EXPECT_EQ(mb->PrimitiveStream.IndexType, c.type);
        EXPECT_EQ(mb->PrimitiveStream.IndexBuffer->getSize(), 3 * c.bytes);
        EXPECT_EQ(mb->PrimitiveStream.VertexEnd, c.range + 1);
        // Must start at zero: in the 16-bit case the copy fills only two of the four bytes. It
        // reads index 1, which lies at byte 2 or 4 depending on the width.
        std::uint32_t last = 0;
        std::memcpy(&last, static_cast<std::uint8_t*>(mb->PrimitiveStream.IndexBuffer->getClientData()) + c.bytes,
                    c.bytes);
        EXPECT_EQ(last, c.range);
    }
}

// Three mesh buffers from one image share what they can. The test then releases one of them, and
// later the side table's objects, to check that the remaining ones stay usable.
TEST(MeshBufferFromGeometry, BuffersAreSharedThroughTheSideTable)
{
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    GeometryImage g(interleaved());
    boost::intrusive_ptr<CMeshBuffer> a = build(driver.get(), g, 0);
    boost::intrusive_ptr<CMeshBuffer> b = build(driver.get(), g, 0, video::EBU_DYNAMIC);
    boost::intrusive_ptr<CMeshBuffer> c = build(driver.get(), g, 1);
    ASSERT_TRUE(a && b && c);
    // The three entries are the index buffers of records 0 and 1 and the common vertex buffer. The
    // second build of record 0 adds none.
    EXPECT_EQ(g.slots->size(), 3u);

    // One index buffer per record, one vertex buffer per geometry; a later mesh
    // buffer brings the usage to its own.
    EXPECT_EQ(a->PrimitiveStream.IndexBuffer, b->PrimitiveStream.IndexBuffer);
    EXPECT_NE(a->PrimitiveStream.IndexBuffer, c->PrimitiveStream.IndexBuffer);
    EXPECT_EQ(a->VertexStreams->streams[0].buffer, c->VertexStreams->streams[0].buffer);
    // The usage is read through a although b asked for it: both hold the same buffer object, so
    // the later request changes it for both.
    EXPECT_EQ(a->PrimitiveStream.IndexBuffer->getUsage(), video::EBU_DYNAMIC);
    EXPECT_EQ(records(*a), records(*b));

    // Destroying one leaves the other drawable.
    video::IBuffer* index = b->PrimitiveStream.IndexBuffer.get();
    // The raw pointer taken above adds no reference, so the count shows exactly who still holds
    // the buffer.
    a.reset();
    ASSERT_EQ(index->getReferenceCount(), 2); // b and the side table
    const void* mapped = index->map(video::EBU_READ, 0, 12);
    EXPECT_NE(mapped, nullptr);
    index->unmap();

    // When the image's objects are released, buffers still in use take copies
    // of their data, so the image may go.
    const std::uint8_t* inImage = g.image.data() + g.at(g.records.indexData[0]);
    g.slots->releaseAll();
    // If the pointer had not changed, the memcmp below would compare the data with itself and
    // prove nothing.
    ASSERT_NE(index->getClientData(), inImage);
    EXPECT_EQ(std::memcmp(index->getClientData(), inImage, 12), 0);
    EXPECT_NE(c->VertexStreams->streams[0].buffer->getClientData(), g.image.data() + g.at(g.records.vertexData));
}

// Texture coordinates, tangents and binormals are taken from set 0 upwards, and a gap ends the
// chain. With sets 0, 1 and 3 present, only 0 and 1 become streams, hence the mask bits 0x6.
// Normal, colour 1 and skin indices do not depend on a lower set, and a record without positions
// still builds.
TEST(MeshBufferFromGeometry, StreamChainsStopAtTheFirstAbsentMember)
{
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    struct Case
    {
        std::vector<int> present; // record bytes naming source 0
        std::uint32_t mask;
    };
    const std::uint32_t pos = 1u << video::EVA_POSITION;
    const Case cases[] = {
        {{Pos, Tex0 + 1}, pos},
        {{Pos, Tex0, Tex0 + 1, Tex0 + 3}, pos | 0x6u},
        {{Pos, Tan0 + 1, Bin0 + 1}, pos},
        {{Pos, Tan0, Bin0, Bin0 + 1, Bin0 + 3}, pos | (1u << video::EVA_TANGENT0) | (3u << video::EVA_BINORMAL0)},
        {{Tex0, SGeometryBlock::EPA_NORMAL, SGeometryBlock::EPA_COLOR1, SGeometryBlock::EPA_SKIN_INDICES},
         (1u << video::EVA_TEXCOORD0) | (1u << video::EVA_NORMAL) | (1u << video::EVA_COLOR1) |
             (1u << video::EVA_SKIN_INDICES)},
    };
    for (const Case& c : cases) {
        Geometry geometry = interleaved();
        GeometryPrimitive& p = geometry.primitives[1];
        // A source byte of -1 means the attribute is absent. Clearing all of them first leaves
        // just the ones listed in the case.
        std::fill(std::begin(p.sources), std::end(p.sources), -1);
        // All listed attributes may name source 0, since the test looks only at which streams
        // exist and not at their data.
        for (int attribute : c.present)
            p.sources[attribute] = 0;
        GeometryImage g(geometry);
        boost::intrusive_ptr<CMeshBuffer> mb = build(driver.get(), g, 1);
        ASSERT_TRUE(mb);
        std::uint32_t mask = 0;
        for (const StreamRecord& r : records(*mb))
            mask |= 1u << r.attribute;
        EXPECT_EQ(mask, c.mask) << c.present.size();
    }
}

// Stripping takes the 12 tangent bytes and 4 binormal bytes out of each 36-byte vertex, leaving
// 20. The remaining vertices are packed in the image itself, so a later build must recognise that
// the work is done.
TEST(MeshBufferFromGeometry, TangentStrippingRemovesTheBytesOnce)
{
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    driver->TangentStripping = 1;
    // The image ends with the vertex data, so no move may read past it.
    GeometryImage g(interleaved(), true);
    // Record 1 names the tangent too: with stripping it is cleared, not built.
    g.image[g.at(g.records.primitives[1], 0x0c + Tan0)] = 1;

    boost::intrusive_ptr<CMeshBuffer> first = build(driver.get(), g, 0);
    ASSERT_TRUE(first);
    // Record 0 starts at vertex 2, so both offsets move by 2 x 20 = 40. The texture coordinate
    // itself moves from 24 to 12 because the tangent before it is gone.
    const std::vector<StreamRecord> stripped = {
        {video::EVA_POSITION, 0 + 40, 20, video::EVAVT_FLOAT, 3},
        {video::EVA_TEXCOORD0, 12 + 40, 20, video::EVAVT_FLOAT, 2},
    };
    EXPECT_EQ(records(*first), stripped);
    video::IBuffer* vertices = first->VertexStreams->streams[0].buffer.get();
    EXPECT_EQ(vertices->getSize(), 6u * 20u);

    // The data now holds position and texture coordinate of each vertex.
    const auto* data = static_cast<const std::uint8_t*>(vertices->getClientData());
    // Each packed vertex is five floats, three of position and two of texture coordinate. Vertex 5
    // starts at byte 100 and must hold 10 and 15 as its coordinate.
    for (int v = 0; v < 6; ++v) {
        float f[5];
        std::memcpy(f, data + 20 * v, sizeof f);
        EXPECT_EQ(f[0], float(v));
        EXPECT_EQ(f[2], v + 0.25f);
        EXPECT_EQ(f[3], 2.0f * v);
        EXPECT_EQ(f[4], 3.0f * v);
    }
    // Arrays and record bytes were rewritten in place.
    for (std::uint32_t s = 0; s < 4; ++s)
        EXPECT_EQ(g.get32(g.records.strides, 4 * s), 20u);
    // Entries are 4 bytes each, so byte 8 is source 2, the texture coordinate, whose offset drops
    // from 24 to 12.
    EXPECT_EQ(g.get32(g.records.offsets, 8), 12u);
    // 0xFFFFFFFF marks a removed source. This checks the format of source 1, the tangent, and the
    // next line the component count of source 3, the binormal.
    EXPECT_EQ(g.get32(g.records.formats, 4), 0xFFFFFFFFu);
    EXPECT_EQ(g.get32(g.records.components, 12), 0xFFFFFFFFu);
    // 0xFF is -1 as a signed byte, the mark for an absent attribute, so the record no longer names
    // the removed sources.
    EXPECT_EQ(g.image[g.at(g.records.primitives[0], 0x0c + Tan0)], 0xFF);
    EXPECT_EQ(g.image[g.at(g.records.primitives[0], 0x0c + Bin0)], 0xFF);

    // A second mesh buffer does not strip again and reads the same streams.
    const Bytes before = g.image;
    boost::intrusive_ptr<CMeshBuffer> second = build(driver.get(), g, 0);
    ASSERT_TRUE(second);
    EXPECT_EQ(records(*second), stripped);
    EXPECT_EQ(g.image, before);
    // Record 1 is built only after the strip. Just its position stream remains, and its tangent
    // byte must be cleared too, or it would name a source that no longer exists.
    boost::intrusive_ptr<CMeshBuffer> other = build(driver.get(), g, 1);
    ASSERT_TRUE(other);
    EXPECT_EQ(records(*other).size(), 1u);
    EXPECT_EQ(g.image[g.at(g.records.primitives[1], 0x0c + Tan0)], 0xFF);
}

// When each attribute has its own array, the tangent array is cut out in one piece. The data
// shrinks from 36 + 36 + 24 = 96 bytes to 60, and the texture coordinates move from byte 72 to 36.
TEST(MeshBufferFromGeometry, TangentStrippingCutsSeparateArraysWhole)
{
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    driver->TangentStripping = 1;
    Geometry geometry;
    geometry.singleStride = false;
    geometry.vertexCount = 3;
    // Positions (12 bytes each), tangents (12) and texture coordinates (8), one array after the other.
    geometry.sources = {{0, 12, Float, 3}, {36, 12, Float, 3}, {72, 8, Float, 2}};
    for (float f : {0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 10.f, 11.f, 12.f, 13.f, 14.f, 15.f, 16.f, 17.f, 18.f,
                    20.f, 21.f, 22.f, 23.f, 24.f, 25.f})
        putFloat(geometry.vertexData, f);
    GeometryPrimitive p;
    p.sources[Pos] = 0;
    p.sources[Tan0] = 1;
    p.sources[Tex0] = 2;
    // Starting at vertex 1 makes each stream skip one element of its own stride: 12 bytes for
    // positions and 8 for texture coordinates.
    p.smallest = 1;
    p.largest = 2;
    p.indices = {0, 1, 0};
    geometry.primitives = {p};
    GeometryImage g(geometry);

    boost::intrusive_ptr<CMeshBuffer> mb = build(driver.get(), g, 0);
    ASSERT_TRUE(mb);
    const std::vector<StreamRecord> expected = {
        {video::EVA_POSITION, 12, 12, video::EVAVT_FLOAT, 3},
        {video::EVA_TEXCOORD0, 36 + 8, 8, video::EVAVT_FLOAT, 2},
    };
    EXPECT_EQ(records(*mb), expected);
    video::IBuffer* vertices = mb->VertexStreams->streams[0].buffer.get();
    // Must hold before the copy below, which reads 24 bytes from byte 36 and so ends exactly at
    // 60.
    ASSERT_EQ(vertices->getSize(), 60u);
    float coordinates[6];
    std::memcpy(coordinates, static_cast<const std::uint8_t*>(vertices->getClientData()) + 36, sizeof coordinates);
    EXPECT_EQ(coordinates[0], 20.f);
    EXPECT_EQ(coordinates[5], 25.f);
    // The removed array gets stride 0 here, whereas in the interleaved layout the strides of
    // removed sources become 20 like the others.
    EXPECT_EQ(g.get32(g.records.strides, 4), 0u);
}

// Each case changes one value in an otherwise valid image, so the refusal can come only from that
// value. The expected result is a null mesh buffer and a single log line.
TEST(MeshBufferFromGeometry, RefusesWhatDoesNotFit)
{
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    struct Case
    {
        const char* name;
        std::function<void(GeometryImage&)> damage;
        std::uint32_t primitive;
        // Switches on tangent stripping for the case. The last two entries need it: a tangent at
        // 30 ends at 42 and a binormal at 34 ends at 38, both past the 36-byte vertex from which
        // they would be cut.
        bool strip;
    };
    // These helpers return the change as a function, because the image does not exist yet when the
    // table is written. They capture by value since their parameters are gone by the time the
    // function runs.
    const auto recordByte = [](int attribute, std::uint8_t value) {
        return [=](GeometryImage& g) { g.image[g.at(g.records.primitives[0], 0x0c + attribute)] = value; };
    };
    // The member pointer selects the record handle, which is looked up in whichever image the
    // change is applied to.
    const auto field = [](std::uint32_t GeometryRecords::*part, std::uint32_t offset, std::uint32_t value) {
        return [=](GeometryImage& g) { g.set32(g.records.*part, offset, value); };
    };
    const auto primitiveField = [](std::uint32_t offset, std::uint32_t value) {
        return [=](GeometryImage& g) { g.set32(g.records.primitives[0], offset, value); };
    };
    // Many values are just past a limit. There are four sources, so 4 is the first bad number, and
    // six vertices, so largest may be at most 5. A position at offset 30 would end at 30 + 5 x 36
    // + 12 = 222, beyond the 216 bytes of vertex data. The very large values check that sums and
    // products of offsets and counts do not wrap round into the valid range.
    const Case cases[] = {
        {"kind beyond the table", primitiveField(0x00, 5), 0, false},
        {"source beyond the count", recordByte(Pos, 4), 0, false},
        {"negative source other than none", recordByte(Tex0, 0x80), 0, false},
        {"smallest above largest", primitiveField(0x20, 6), 0, false},
        {"largest at the vertex count", primitiveField(0x24, 6), 0, false},
        {"index beyond the range", [](GeometryImage& g) { g.set32(g.records.indexData[0], 0, 4); }, 0, false},
        {"index count beyond the image", primitiveField(0x28, 0x7FFFFFFF), 0, false},
        {"index data before the image", primitiveField(0x2c, 0x80000000u), 0, false},
        {"no such record", [](GeometryImage&) {}, 2, false},
        {"stride array outside", field(&GeometryRecords::block, 0x0c, 0x00F00000), 0, false},
        {"vertex data beyond the image", field(&GeometryRecords::block, 0x04, 0x01000000), 0, false},
        {"records beyond the image", field(&GeometryRecords::block, 0x38, 0x00100000), 0, false},
        {"value type beyond the list", field(&GeometryRecords::formats, 0, 7u << 16), 0, false},
        {"no components", field(&GeometryRecords::components, 0, 0), 0, false},
        {"source past the data", field(&GeometryRecords::offsets, 0, 30), 0, false},
        {"decode values outside", field(&GeometryRecords::decodes, 8, 0x7FFFFFF0), 0, false},
        {"tangent past its vertex", field(&GeometryRecords::offsets, 4, 30), 0, true},
        {"binormal past its vertex", field(&GeometryRecords::offsets, 12, 34), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeometryImage g(interleaved());
        c.damage(g);
        // Taken after the damage, so the comparison below shows only what the build itself wrote.
        const Bytes before = g.image;
        // Set in every round because the driver is shared by all the cases and would otherwise
        // keep the setting of the one before.
        driver->TangentStripping = c.strip;
        // A new logger for each round means that the line count belongs to this build alone.
        test::RecordingLogger logger;
        EXPECT_FALSE(build(driver.get(), g, c.primitive));
        EXPECT_TRUE(refusedWithOneLine(logger));
        if (c.strip) {
            // A refused strip leaves the geometry as it was.
            EXPECT_EQ(g.image, before);
        }
    }

    // The header itself must lie in the image, and a side table is required.
    GeometryImage g(interleaved());
    test::RecordingLogger logger;
    SGeometryBlock late = g.block();
    // Leaves 8 bytes for the header, which is too few: the cases above change header fields as far
    // in as 0x38.
    late.Offset = late.ImageSize - 8;
    CMeshBuffer::SBufferUsage usage;
    EXPECT_FALSE(CMeshBuffer::createFromGeometry(driver.get(), late, 0, usage, usage, 0));
    SGeometryBlock unshared = g.block();
    unshared.Slots = nullptr;
    EXPECT_FALSE(CMeshBuffer::createFromGeometry(driver.get(), unshared, 0, usage, usage, 0));
    EXPECT_EQ(logger.lines.size(), 2u);
}

namespace {

// Makes the attachment's lifetime visible from outside: the destructor counts into an integer
// owned by the test, which must outlive the attachment. The result of onForward depends on
// argument order, so 4 and 2 give 42 but swapped they would give 24.
struct CountingAttachment : scene::IMeshBufferAttachment
{
    explicit CountingAttachment(int* deletions) : deletions(deletions) {}
    ~CountingAttachment() override { ++*deletions; }
    std::uint32_t onForward(std::uint32_t a, std::uint32_t b) override { return a * 10 + b; }
    int* deletions;
};

// Supplies just a bounding box and stubs the rest, so that the inherited getTransformedBoundingBox
// can be called without real mesh buffers.
struct BoxMesh : scene::IMesh
{
    boost::intrusive_ptr<IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return 0; }
    boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(std::uint32_t) const override { return nullptr; }
    const core::aabbox3df& getBoundingBox() const override { return box; }
    void setBoundingBox(const core::aabbox3df& b) override { box = b; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(std::uint32_t) const override
    {
        return nullptr;
    }
    void setMaterial(std::uint32_t, const boost::intrusive_ptr<video::CMaterial>&,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>&) override
    {
    }
    // The extents are 3, 4 and 5. As they all differ, a swap of axes changes the result.
    core::aabbox3df box{1, 2, 3, 4, 6, 8};
};

} // namespace

TEST(MeshBuffer, CopiesAttachmentsAndMeshBoxes)
{
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    GeometryImage g(interleaved());
    boost::intrusive_ptr<CMeshBuffer> source = build(driver.get(), g, 0);
    ASSERT_TRUE(source);
    source->Flag = 3;
    int deletions = 0;
    // Allocated with new and never deleted here: the mesh buffer takes ownership, as the deletion
    // count shows below.
    source->Attachment = new CountingAttachment(&deletions);

    // Private streams with the same records, the same primitive stream.
    boost::intrusive_ptr<CMeshBuffer> copy = CMeshBuffer::copyWithOwnStreams(*source);
    EXPECT_NE(copy->VertexStreams, source->VertexStreams);
    EXPECT_EQ(records(*copy), records(*source));
    EXPECT_EQ(copy->PrimitiveStream.IndexBuffer, source->PrimitiveStream.IndexBuffer);
    EXPECT_EQ(copy->PrimitiveStream.VertexEnd, source->PrimitiveStream.VertexEnd);
    EXPECT_EQ(copy->Flag, 3);
    // The attachment stays with the source. Two mesh buffers owning the same pointer would delete
    // it twice.
    EXPECT_EQ(copy->Attachment, nullptr);

    // Without an attachment the call returns 0; with one it passes both arguments on in order.
    EXPECT_EQ(copy->forwardToAttachment(4, 2), 0u);
    EXPECT_EQ(source->forwardToAttachment(4, 2), 42u);
    source.reset();
    EXPECT_EQ(deletions, 1); // owned attachments go with their mesh buffer

    // The enclosing box of a moved and of a turned box.
    BoxMesh mesh;
    core::CMatrix4 moved;
    moved.setTranslation(core::vector3df(10, 20, 30));
    EXPECT_EQ(mesh.getTransformedBoundingBox(moved), core::aabbox3df(11, 22, 33, 14, 26, 38));
    core::CMatrix4 turned;
    turned.setRotationDegrees(core::vector3df(0, 0, 90));
    // A quarter turn about z exchanges the x and y extents, 3 and 4, and leaves z from 3 to 8.
    // Comparing extents rather than corners keeps the check independent of the direction of the
    // turn, and the tolerance allows for rounding in the sine and cosine.
    const core::aabbox3df box = mesh.getTransformedBoundingBox(turned);
    EXPECT_NEAR(box.MaxEdge.X - box.MinEdge.X, 4, 1e-5); // the y extent
    EXPECT_NEAR(box.MaxEdge.Y - box.MinEdge.Y, 3, 1e-5); // the x extent
    EXPECT_NEAR(box.MinEdge.Z, 3, 1e-5);
    EXPECT_NEAR(box.MaxEdge.Z, 8, 1e-5);
}
