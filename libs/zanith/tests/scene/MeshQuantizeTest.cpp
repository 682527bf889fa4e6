// Re-encoding a mesh buffer's vertex streams into smaller types, and copying
// per-instance parameters into one element of a batch material.

#include "MaterialBuilders.h"
#include "RecordingLogger.h"
#include "RecordingVideoDriver.h"

#include "Memory/CustomAlloc.h"

#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/meshBatching.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// Creates a buffer that holds a private copy of the data. The block is allocated with ZanithAlloc
// and handed over to the buffer, so nothing is freed here. At least one byte is requested even for
// empty data.
boost::intrusive_ptr<IBuffer> cpuBuffer(IVideoDriver* driver, const void* data, std::size_t bytes,
                                        std::uint32_t usage = EBU_STATIC)
{
    IBuffer::SCreationParameters p;
    p.Usage = usage;
    boost::intrusive_ptr<IBuffer> buffer = driver->createBuffer(p);
    void* block = ZanithAlloc(bytes ? bytes : 1, 0);
    std::memcpy(block, data, bytes);
    buffer->reset(static_cast<std::uint32_t>(bytes), block, true);
    return buffer;
}

// Reads one component from a stream's memory at offset + vertex x stride + component x sizeof(T).
// T must match the stream's value type, as nothing checks it. The colour of vertex 1 in the source
// mesh, for example, starts at 8 + 1 x 12 = 20.
template <class T>
T read(const SVertexStream& s, std::uint32_t vertex, std::uint32_t component)
{
    T value;
    std::memcpy(&value,
                static_cast<const std::uint8_t*>(s.buffer->getClientData()) + s.offset + vertex * s.stride +
                    component * sizeof(T),
                sizeof(T));
    return value;
}

// Three vertices: float positions and normals interleaved in one buffer
// (stride 24), float texture coordinates and byte colours in another
// (stride 12).
struct SSourceMesh
{
    explicit SSourceMesh(IVideoDriver* driver)
    {
        // Each vertex is a position followed by a normal. Over the three vertices x runs from -2
        // to 2 and y from 0 to 4, while z stays at 10 to give the empty range that the encoder
        // must handle separately.
        const float pn[] = {-2, 0, 10, 0, 1, 0, 2, 4, 10, 1, 0, 0, 0, 1, 10, 0.5f, -0.5f, 0.70710678f};
        const std::uint8_t tc[] = {0, 0, 0, 0, 0, 0, 0x3F, 1, 2, 3, 4, 0,    //
                                   0, 0, 0x80, 0x3F, 0, 0, 0, 0, 5, 6, 7, 8, //
                                   0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F, 9, 9, 9, 9};
        // The mask decides which streams exist. Each attribute passed to set() must be in it,
        // because set() uses the result of findStream as an index without a check.
        const std::uint32_t mask = (1u << EVA_POSITION) | (1u << EVA_TEXCOORD0) | (1u << EVA_NORMAL) | (1u << EVA_COLOR0);
        streams = new CVertexStreams(3, mask, 1);
        // The two buffers have different usages, so a test can see whether a re-encoded buffer
        // takes over the usage of its source.
        const auto a = cpuBuffer(driver, pn, sizeof pn, EBU_DYNAMIC);
        const auto b = cpuBuffer(driver, tc, sizeof tc);
        set(EVA_POSITION, a, 0, EVAVT_FLOAT, 3, 24);
        set(EVA_NORMAL, a, 12, EVAVT_FLOAT, 3, 24);
        set(EVA_TEXCOORD0, b, 0, EVAVT_FLOAT, 2, 12);
        set(EVA_COLOR0, b, 8, EVAVT_UBYTE, 4, 12);
        mesh = new scene::CMeshBuffer();
        mesh->VertexStreams = streams;
        // Any six bytes will do as the three 16-bit indices, since the tests compare only the
        // buffer pointer and never draw.
        mesh->PrimitiveStream.IndexBuffer = cpuBuffer(driver, tc, 6);
        mesh->PrimitiveStream.IndexType = EIT_16BIT;
        mesh->PrimitiveStream.IndexCount = 3;
        mesh->Flag = 5;
    }
    void set(std::uint32_t attribute, const boost::intrusive_ptr<IBuffer>& buffer, std::uint32_t offset,
             std::uint16_t type, std::uint16_t components, std::uint16_t stride)
    {
        SVertexStream& s = streams->streams[streams->findStream(attribute)];
        s.buffer = buffer;
        s.offset = offset;
        s.valueType = type;
        s.componentCount = components;
        s.stride = stride;
    }
    boost::intrusive_ptr<CVertexStreams> streams;
    boost::intrusive_ptr<scene::CMeshBuffer> mesh;
};

// The requested value type for each attribute, indexed by attribute number. 255 means the
// attribute keeps its type, so a test sets only the entries it wants changed.
struct QuantizeTypes
{
    QuantizeTypes() { std::memset(types, 255, sizeof types); }
    std::uint8_t types[30];
};

} // namespace

// Converts three attributes at once and checks the new layout, the decode values and the stored
// numbers. Colours are not requested and must come through unchanged beside the converted texture
// coordinates.
TEST(QuantizeMeshBuffer, ReEncodesPositionsNormalsAndTextureCoordinates)
{
    boost::intrusive_ptr<videotest::RecordingDriver> driver(new videotest::RecordingDriver());
    SSourceMesh source(driver.get());
    QuantizeTypes t;
    t.types[EVA_POSITION] = EVAVT_SHORT;
    t.types[EVA_NORMAL] = EVAVT_BYTE;
    t.types[EVA_TEXCOORD0] = EVAVT_SHORT;
    boost::intrusive_ptr<scene::CMeshBuffer> out;
    ASSERT_TRUE(scene::quantizeMeshBuffer(out, *source.mesh, t.types, driver.get()));
    ASSERT_TRUE(out);
    const CVertexStreams& q = *out->VertexStreams;
    EXPECT_EQ(q.vertexCount, 3u);
    // Only the vertex data is re-encoded. Vertex order stays the same, so the index buffer can be
    // shared with the source.
    EXPECT_EQ(out->PrimitiveStream.IndexBuffer, source.mesh->PrimitiveStream.IndexBuffer);
    EXPECT_EQ(out->Flag, 5);
    EXPECT_FALSE(out->Attachment);

    const SVertexStream& p = q.streams[q.findStream(EVA_POSITION)];
    const SVertexStream& n = q.streams[q.findStream(EVA_NORMAL)];
    const SVertexStream& uv = q.streams[q.findStream(EVA_TEXCOORD0)];
    const SVertexStream& c = q.streams[q.findStream(EVA_COLOR0)];
    // One new buffer per source buffer: shorts and bytes aligned to 4.
    EXPECT_EQ(p.buffer, n.buffer);
    EXPECT_EQ(uv.buffer, c.buffer);
    EXPECT_NE(p.buffer, uv.buffer);
    EXPECT_EQ(p.buffer->getUsage(), EBU_DYNAMIC);
    // Three shorts take 6 bytes, rounded up to 8 for the start of the normal; its 3 bytes end at
    // 11, rounded up to a stride of 12. In the other buffer two shorts take 4 bytes and the colour
    // 4 more, giving 8.
    EXPECT_EQ(p.offset, 0u);
    EXPECT_EQ(n.offset, 8u);
    EXPECT_EQ(p.stride, 12u);
    EXPECT_EQ(uv.offset, 0u);
    EXPECT_EQ(c.offset, 4u);
    EXPECT_EQ(uv.stride, 8u);
    EXPECT_EQ(p.valueType, EVAVT_SHORT);
    EXPECT_EQ(n.valueType, EVAVT_BYTE);
    EXPECT_EQ(uv.componentCount, 2u);

    // Positions decode back within one step; the z range is empty: scale 1,
    // centre the value, every vertex 0.
    ASSERT_TRUE(q.flags & CVertexStreams::EVSF_SCALED_POSITIONS);
    // The first three floats are the scales and the next three the offsets of the position.
    const float* decode = q.scaleOffset.data();
    // The factor is 1 / 65535, the number of steps between the lowest and highest short. With an x
    // range of 4 the scale is 4 / 65535, and the offset is the centre of the range: 0 for x, 2 for
    // y.
    EXPECT_FLOAT_EQ(decode[0], 4 * 1.5259022e-05f);
    EXPECT_FLOAT_EQ(decode[3], 0.0f);
    EXPECT_FLOAT_EQ(decode[4], 2.0f);
    EXPECT_EQ(decode[2], 1.0f);
    EXPECT_EQ(decode[5], 10.0f);
    const float expected[3][3] = {{-2, 0, 10}, {2, 4, 10}, {0, 1, 10}};
    // Decoding is stored value x scale + offset. Rounding may cost up to one step, so the scale
    // itself serves as the tolerance.
    for (std::uint32_t v = 0; v < 3; ++v) {
        for (std::uint32_t k = 0; k < 3; ++k)
            EXPECT_NEAR(read<std::int16_t>(p, v, k) * decode[k] + decode[3 + k], expected[v][k], decode[k]) << v;
        EXPECT_EQ(read<std::int16_t>(p, v, 2), 0);
    }
    // Normals use a fixed factor of 127 and need no decode values: 1 becomes 127, and 0.7071 x 127
    // = 89.8 is cut to 89.
    EXPECT_EQ(read<std::int8_t>(n, 0, 1), 127);
    EXPECT_EQ(read<std::int8_t>(n, 2, 1), -63); // -0.5 x 127 truncated
    EXPECT_EQ(read<std::int8_t>(n, 2, 2), 89);
    // Texture coordinates: set 0's decode entry and flag.
    ASSERT_TRUE(q.flags & 0x8u);
    // Each decode entry has six floats and the position's comes first, so texture coordinate set 0
    // starts at 6. Its u and v scales are at 0 and 1, their offsets at 3 and 4.
    const float* uvDecode = q.scaleOffset.data() + 6;
    EXPECT_NEAR(read<std::int16_t>(uv, 1, 0) * uvDecode[0] + uvDecode[3], 1.0f, uvDecode[0]);
    EXPECT_NEAR(read<std::int16_t>(uv, 2, 1) * uvDecode[1] + uvDecode[4], 1.0f, uvDecode[1]);
    // Colours are copied as they are.
    EXPECT_EQ(read<std::uint8_t>(c, 1, 0), 5);
    EXPECT_EQ(read<std::uint8_t>(c, 2, 3), 9);

    // Normals to shorts: x 32767.
    QuantizeTypes shorts;
    // A new request that names only the normal. The result replaces the mesh buffer already held
    // in out.
    shorts.types[EVA_NORMAL] = EVAVT_SHORT;
    ASSERT_TRUE(scene::quantizeMeshBuffer(out, *source.mesh, shorts.types, driver.get()));
    const SVertexStream& n16 = out->VertexStreams->streams[out->VertexStreams->findStream(EVA_NORMAL)];
    // 0.5 x 32767 = 16383.5, cut to 16383.
    EXPECT_EQ(read<std::int16_t>(n16, 2, 0), 16383);
    // Positions were not requested this time, so they stay floats and the flag for scaled
    // positions must be clear.
    EXPECT_FALSE(out->VertexStreams->flags & CVertexStreams::EVSF_SCALED_POSITIONS);
}

// Checks the combinations of attribute and type that cannot be converted, then sources that do not
// suit the conversion. A refusal returns false, and the table cases also require a null result and
// a log entry.
TEST(QuantizeMeshBuffer, RefusesWhatTheDecodeBlockCannotDescribe)
{
    boost::intrusive_ptr<videotest::RecordingDriver> driver(new videotest::RecordingDriver());
    SSourceMesh source(driver.get());
    const struct
    {
        const char* what;
        std::uint32_t attribute;
        std::uint8_t type;
    } cases[] = {
        {"colour", EVA_COLOR0, EVAVT_SHORT},           // would write decode set 16
        {"position to bytes", EVA_POSITION, EVAVT_BYTE},
        {"position to ints", EVA_POSITION, EVAVT_INT},
        {"normal to ushort", EVA_NORMAL, EVAVT_USHORT},
        {"texcoord to bytes", EVA_TEXCOORD0, EVAVT_UBYTE},
    };
    for (const auto& c : cases) {
        test::RecordingLogger log;
        QuantizeTypes t;
        // Every other attribute keeps its type, so the refusal can be due only to this entry.
        t.types[c.attribute] = c.type;
        boost::intrusive_ptr<scene::CMeshBuffer> out;
        EXPECT_FALSE(scene::quantizeMeshBuffer(out, *source.mesh, t.types, driver.get())) << c.what;
        EXPECT_FALSE(out) << c.what;
        ASSERT_FALSE(log.lines.empty()) << c.what;
        EXPECT_EQ(log.lines[0].second, 2);
    }

    // A source that is not float, and a set beyond the decode block.
    SSourceMesh shortPositions(driver.get());
    // Changes just the type label of the position stream; the bytes stay as they were. Three
    // shorts need less room than three floats, so the stream still fits its buffer.
    shortPositions.streams->streams[0].valueType = EVAVT_SHORT;
    QuantizeTypes t;
    t.types[EVA_POSITION] = EVAVT_SHORT;
    boost::intrusive_ptr<scene::CMeshBuffer> out;
    EXPECT_TRUE(scene::quantizeMeshBuffer(out, *shortPositions.mesh, t.types, driver.get())); // same type: copied
    t.types[EVA_POSITION] = EVAVT_BYTE;
    // Conversion starts from floats only, so shorts to bytes is refused. The variable out still
    // holds the previous result here, which is why just the return value is checked.
    EXPECT_FALSE(scene::quantizeMeshBuffer(out, *shortPositions.mesh, t.types, driver.get()));
    SSourceMesh noTable(driver.get());
    // With no texture coordinate sets counted there is no decode entry to receive the scale and
    // offset of set 0.
    noTable.streams->texCoordCount = 0;
    QuantizeTypes uv;
    uv.types[EVA_TEXCOORD0] = EVAVT_SHORT;
    EXPECT_FALSE(scene::quantizeMeshBuffer(out, *noTable.mesh, uv.types, driver.get()));

    // Records pointing past their buffer are refused, not read.
    SSourceMesh shortBuffer(driver.get());
    // 40 vertices of 24 bytes would need 960 bytes, but the position and normal buffer has 72. No
    // conversion is requested below, so the bounds must be checked for plain copies as well.
    shortBuffer.streams->vertexCount = 40;
    QuantizeTypes keep;
    EXPECT_FALSE(scene::quantizeMeshBuffer(out, *shortBuffer.mesh, keep.types, driver.get()));
}

// Fills one element of the per-instance arrays in a batch material from a single piece's material.
// Parameters that are not per-instance, or whose element or program does not match, must be left
// alone.
TEST(CopyInstanceParameters, CopiesPerInstanceValuesIntoOneElement)
{
    core::SSharedString::poolHook(true);
    boost::intrusive_ptr<materialtest::MaterialDriver> driver(new materialtest::MaterialDriver());
    using materialtest::param;
    // Program: a plain colour, a per-instance offset array, a per-instance
    // value bound to a global, and a per-instance matrix.
    const std::vector<SShaderParameterDef> defs{
        param("u_color", ESPT_CONSTANT, ESPVT_FLOAT4), param("u_offset", ESPT_CONSTANT, ESPVT_FLOAT4, 4, 0xFF, 1),
        param("u_global", ESPT_CONSTANT, ESPVT_FLOAT4, 4, 0xFF, 1),
        param("u_world", ESPT_CONSTANT, ESPVT_FLOAT4X4, 4, 0xFF, 1)};
    // Two shaders with the same parameters but separate objects, so the second technique counts as
    // another program even though its layout is identical.
    boost::intrusive_ptr<IShader> shader(new materialtest::FakeShader(1, driver.get(), defs, 0));
    boost::intrusive_ptr<IShader> other(new materialtest::FakeShader(2, driver.get(), defs, 0));
    // u_global is left out because it is bound to a global and is not a parameter of the material.
    // In the lists below 0x8000 stands in its place, and the 2 after it refers to u_world, the
    // third entry here.
    const std::vector<SShaderParameterDef> params{defs[0], defs[1], defs[3]};
    const auto renderer = materialtest::buildRenderer(driver.get(), "r", params,
                                                      {{"main", {{shader, {0, 1, 0x8000, 2}}}},
                                                       {"other", {{other, {0, 1, 0x8000, 2}}}}});
    ASSERT_TRUE(renderer);
    boost::intrusive_ptr<CMaterial> source = CMaterial::allocate(renderer, "piece", 0);
    boost::intrusive_ptr<CMaterial> batch = CMaterial::allocate(renderer, "batch", 0);
    // Both materials come from the same renderer, so one set of ids serves for both.
    const std::uint16_t color = renderer->getParameterID("u_color");
    const std::uint16_t offset = renderer->getParameterID("u_offset");
    const std::uint16_t world = renderer->getParameterID("u_world");
    // The source gets a colour of its own, so that copying it by mistake would change the batch's
    // value recorded in before.
    ASSERT_TRUE(source->setParameter(color, 0u, core::vector4df(7, 7, 7, 7)));
    ASSERT_TRUE(source->setParameter(offset, 0u, core::vector4df(1, 2, 3, 4)));
    core::CMatrix4 m;
    m.setTranslation(core::vector3df(5, 6, 7));
    ASSERT_TRUE(source->setParameter(world, 0u, m));
    core::vector4df before;
    ASSERT_TRUE(batch->getParameter(color, 0u, before));

    // Copies from technique 0, pass 0 of the source into element 2 of the same pass of the batch.
    // The source values are at element 0, so the reads below also show that the element number
    // applies to the target only.
    scene::copyInstanceParameters(*source, 0, 0, *batch, 0, 0, 2);
    core::vector4df value;
    ASSERT_TRUE(batch->getParameter(offset, 2u, value));
    EXPECT_EQ(value, core::vector4df(1, 2, 3, 4));
    core::CMatrix4 copied;
    ASSERT_TRUE(batch->getParameter(world, 2u, copied));
    EXPECT_EQ(copied.getTranslation(), core::vector3df(5, 6, 7));
    ASSERT_TRUE(batch->getParameter(color, 0u, value));
    EXPECT_EQ(value, before); // not per-instance: untouched

    // An element beyond the array and passes of another program change nothing.
    scene::copyInstanceParameters(*source, 0, 0, *batch, 0, 0, 9);
    // The source value changes first, so that a copy made by the next call would be visible in
    // element 1. The arrays have four elements, which puts the 9 used above out of range.
    ASSERT_TRUE(source->setParameter(offset, 0u, core::vector4df(8, 8, 8, 8)));
    scene::copyInstanceParameters(*source, 0, 0, *batch, 1, 0, 1);
    ASSERT_TRUE(batch->getParameter(offset, 1u, value));
    EXPECT_NE(value, core::vector4df(8, 8, 8, 8));
    source.reset();
    batch.reset();
}
