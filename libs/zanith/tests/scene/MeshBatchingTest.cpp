// Laying out batch vertex streams, rebasing indices into a batch, and the
// parameter reads of instanced batches.

#include "MaterialBuilders.h"
#include "RecordingLogger.h"

#include "Memory/CustomAlloc.h"

#include "zanith/scene/meshBatching.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using materialtest::FakeShader;
using materialtest::param;

namespace {

// Sets only the value type and component count. A template needs no offset, stride or buffer,
// because buildBatchVertexStreams works those out for the batch. The attribute must be in the mask
// the streams were allocated with, since the result of findStream is used as an index without a
// check.
void describe(CVertexStreams& streams, std::uint32_t attribute, std::uint16_t valueType, std::uint16_t components)
{
    SVertexStream& s = streams.streams[streams.findStream(attribute)];
    s.valueType = valueType;
    s.componentCount = components;
}

// Builds a buffer whose client data is a copy of the bytes, so callers may pass temporaries. The
// block is not freed here but handed over to the buffer through reset.
boost::intrusive_ptr<IBuffer> indexBuffer(IVideoDriver* driver, const std::vector<std::uint8_t>& bytes)
{
    IBuffer::SCreationParameters p;
    p.Type = EBT_INDEX;
    p.Usage = EBU_NONE;
    boost::intrusive_ptr<IBuffer> buffer = driver->createBuffer(p);
    // Empty input still requests one byte, so the allocator is not asked for a block of size zero;
    // the buffer is told the real size, 0.
    void* block = ZanithAlloc(bytes.size() ? bytes.size() : 1, 0);
    std::memcpy(block, bytes.data(), bytes.size());
    buffer->reset(static_cast<std::uint32_t>(bytes.size()), block, true);
    return buffer;
}

// Copies the values as they lie in memory, so T must be trivially copyable. Nine 16-bit indices
// become 18 bytes.
template <class T>
std::vector<std::uint8_t> bytesOf(const std::vector<T>& values)
{
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// Reads the client data back as whole values of T; the division drops bytes that do not fill a
// last value. The 24-byte targets below give twelve 16-bit or six 32-bit indices.
template <class T>
std::vector<T> valuesOf(const IBuffer& buffer)
{
    std::vector<T> out(buffer.getSize() / sizeof(T));
    std::memcpy(out.data(), buffer.getClientData(), out.size() * sizeof(T));
    return out;
}

// The test framework builds a new fixture for each test, so global parameters added to one driver
// do not reach the next test. As a member, the driver is constructed before SetUp runs.
class MeshBatchingTest : public ::testing::Test
{
protected:
    void SetUp() override { core::SSharedString::poolHook(true); }

    boost::intrusive_ptr<materialtest::MaterialDriver> driver{new materialtest::MaterialDriver()};
};

// Attributes sharing a buffer are laid out one after another: position takes 3 floats (12 bytes),
// the colour 4 bytes at 12, the tangent 2 shorts at 16, for a stride of 20. Ten vertices therefore
// need 200 bytes.
TEST_F(MeshBatchingTest, BatchStreamsInterleaveTheTemplateWithAlignedOffsets)
{
    const std::uint32_t mask = (1u << EVA_POSITION) | (1u << EVA_COLOR0) | (1u << EVA_TANGENT0) | (1u << EVA_NORMAL);
    boost::intrusive_ptr<CVertexStreams> templ = CVertexStreams::allocate(mask);
    describe(*templ, EVA_POSITION, EVAVT_FLOAT, 3);
    describe(*templ, EVA_COLOR0, EVAVT_UBYTE, 4);
    describe(*templ, EVA_TANGENT0, EVAVT_SHORT, 2);
    describe(*templ, EVA_NORMAL, EVAVT_BYTE, 3);

    // Position, Color0 and Tangent0 share buffer 0; Normal goes alone to buffer 1.
    scene::SBatchBufferLayout layout;
    layout.AttributeBuffer[EVA_NORMAL] = 1;
    // One usage per buffer number. The normal's buffer is number 1, so it must report EBU_NONE.
    const std::uint32_t usages[2] = {EBU_STATIC, EBU_NONE};
    layout.Usages = usages;
    layout.BufferCount = 2;
    boost::intrusive_ptr<CVertexStreams> out;
    scene::buildBatchVertexStreams(out, layout, *templ, driver.get(), 10);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->vertexCount, 10u);
    const SVertexStream& position = out->streams[out->findStream(EVA_POSITION)];
    const SVertexStream& color = out->streams[out->findStream(EVA_COLOR0)];
    const SVertexStream& tangent = out->streams[out->findStream(EVA_TANGENT0)];
    const SVertexStream& normal = out->streams[out->findStream(EVA_NORMAL)];
    EXPECT_EQ(position.offset, 0u);
    EXPECT_EQ(color.offset, 12u);
    EXPECT_EQ(tangent.offset, 16u);
    EXPECT_EQ(position.stride, 20u);
    EXPECT_EQ(tangent.valueType, EVAVT_SHORT);
    EXPECT_EQ(tangent.componentCount, 2u);
    ASSERT_TRUE(position.buffer);
    EXPECT_EQ(position.buffer, tangent.buffer);
    EXPECT_EQ(position.buffer->getSize(), 200u);
    EXPECT_EQ(normal.offset, 0u);
    EXPECT_EQ(normal.stride, 4u) << "three bytes rounded to the alignment of 4";
    ASSERT_TRUE(normal.buffer);
    EXPECT_NE(normal.buffer, position.buffer);
    EXPECT_EQ(normal.buffer->getUsage(), EBU_NONE);
    // The flag must be off because the attributes are spread over two buffers.
    EXPECT_FALSE(out->flags & CVertexStreams::EVSF_SINGLE_BUFFER);
}

// The two numbers after the source are the first triangle and the end, which is not included;
// those after the target are its first triangle and the value added to each index. The result is
// the number of bytes written, with 0 for a refusal.
TEST_F(MeshBatchingTest, IndicesAreRebasedIntoTheTargetTriangles)
{
    CPrimitiveStream source;
    source.PrimitiveType = EPT_TRIANGLES;
    source.IndexType = EIT_16BIT;
    source.IndexBuffer = indexBuffer(driver.get(), bytesOf(std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 3, 4, 5}));
    source.IndexCount = 9;

    CPrimitiveStream target;
    target.IndexType = EIT_16BIT;
    // Filling with 0xFF makes untouched 16-bit indices read as 0xFFFF, so the check below shows
    // exactly how far the writes went.
    target.IndexBuffer = indexBuffer(driver.get(), std::vector<std::uint8_t>(24, 0xFF));
    EXPECT_EQ(scene::batchIndices(source, 0, 2, target, 0, 0), 12u);
    // Only source triangle 2 is copied, one triangle of three 16-bit indices, hence 6 bytes. It
    // lands at index 6 of the target, and 3, 4, 5 become 103, 104, 105.
    EXPECT_EQ(scene::batchIndices(source, 2, 3, target, 2, 100), 6u);
    EXPECT_EQ(valuesOf<std::uint16_t>(*target.IndexBuffer),
              (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 103, 104, 105, 0xFFFF, 0xFFFF, 0xFFFF}));

    // A fan without indices is generated, here into 32-bit indices.
    CPrimitiveStream fan;
    fan.PrimitiveType = EPT_TRIANGLE_FAN;
    fan.IndexCount = 4;
    CPrimitiveStream wide;
    wide.IndexType = EIT_32BIT;
    wide.IndexBuffer = indexBuffer(driver.get(), std::vector<std::uint8_t>(24, 0));
    // Four fan vertices make triangles (0, 1, 2) and (0, 2, 3); adding 8 gives the list below. Six
    // 32-bit indices take 24 bytes.
    EXPECT_EQ(scene::batchIndices(fan, 0, 2, wide, 0, 8), 24u);
    EXPECT_EQ(valuesOf<std::uint32_t>(*wide.IndexBuffer), (std::vector<std::uint32_t>{8, 9, 10, 8, 10, 11}));

    // Refusals: an 8-bit target, and triangles beyond the target's buffer.
    test::RecordingLogger log;
    CPrimitiveStream narrow;
    narrow.IndexType = EIT_8BIT;
    narrow.IndexBuffer = indexBuffer(driver.get(), std::vector<std::uint8_t>(24, 0));
    EXPECT_EQ(scene::batchIndices(source, 0, 1, narrow, 0, 0), 0u);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], std::make_pair(std::string("Trying to batch object with not supported index type"), 2));
    // The target holds 24 / 2 / 3 = 4 triangles, and three more from triangle 2 on would end at 5.
    // The request is refused as a whole: index 9 belongs to triangle 3, which would still have
    // fitted, yet it keeps its fill value.
    EXPECT_EQ(scene::batchIndices(source, 0, 3, target, 2, 0), 0u);
    EXPECT_EQ(valuesOf<std::uint16_t>(*target.IndexBuffer)[9], 0xFFFF) << "nothing written past the buffer";
}

TEST_F(MeshBatchingTest, InstanceCapacityAndBatchParameters)
{
    // The program has two arrays, a with 8 elements and b with 6. An instance needs an element in
    // both, so the smaller one sets the capacity of 6. The plain program has no such array and
    // gives 0.
    boost::intrusive_ptr<IShader> shader(new FakeShader(
        1, driver.get(),
        {param("a", ESPT_CONSTANT, ESPVT_FLOAT4, 8, 0xFF, 1), param("scale", ESPT_CONSTANT, ESPVT_FLOAT2)}, 0,
        {param("b", ESPT_CONSTANT, ESPVT_FLOAT4, 6, 0xFF, 1)}));
    boost::intrusive_ptr<IShader> plain(new FakeShader(2, driver.get(), {param("scale", ESPT_CONSTANT, ESPVT_FLOAT2)}, 0));
    // The link lists follow the program's parameters in order: a, scale, b. Only scale is linked,
    // to material parameter 0; 0xFFFF marks the two arrays as having no material parameter.
    auto renderer = materialtest::buildRenderer(
        driver.get(), "r", {param("scale", ESPT_CONSTANT, ESPVT_FLOAT2)},
        {{"instanced", {{shader, {0xFFFF, 0, 0xFFFF}}}}, {"plain", {{plain, {0}}}}});
    ASSERT_TRUE(renderer);
    auto material = CMaterial::allocate(renderer, "m", 0);
    EXPECT_EQ(scene::getInstanceCapacity(*material, 0), 6u);
    EXPECT_EQ(scene::getInstanceCapacity(*material, 1), 0u);

    ASSERT_TRUE(material->setParameter(0, 0u, core::vector2df(2, 3)));
    core::vector2df value;
    EXPECT_TRUE(scene::getBatchParameter(*material, 0, value));
    EXPECT_EQ(value, core::vector2df(2, 3));
    // 0xFFFF means no parameter. It has the top bit set like the identifiers of global parameters
    // used below, but must still give false.
    EXPECT_FALSE(scene::getBatchParameter(*material, 0xFFFF, value));

    CGlobalMaterialParameterManager* globals = driver->getGlobalMaterialParameterManager();
    const std::uint16_t wind = globals->addParameter("wind", ESPT_CONSTANT, ESPVT_FLOAT3, 1, 0xFF).first;
    ASSERT_TRUE(globals->setParameter(wind, 0u, core::vector3df(1, 2, 3)));
    core::vector3df global;
    // The top bit sends the read to the driver's global parameters, and the remaining bits are the
    // identifier that addParameter returned.
    EXPECT_TRUE(scene::getBatchParameter(*material, static_cast<std::uint16_t>(0x8000 | wind), global));
    EXPECT_EQ(global, core::vector3df(1, 2, 3));

    EXPECT_STREQ(scene::getVertexAttributeName(EVA_POSITION), "Position");
    EXPECT_STREQ(scene::getVertexAttributeName(17), "Color0");
    EXPECT_STREQ(scene::getVertexAttributeName(29), "InstanceId");
    // A number outside the known attributes gets a fallback name, so the lookup can be used in log
    // messages without a range check.
    EXPECT_STREQ(scene::getVertexAttributeName(255), "unknown");
}



// A program with vertex attributes.
class AttributeShader : public FakeShader
{
public:
    // Fills the base class's attribute fields from the vector this class owns. That happens in the
    // body because the base part is constructed before m_attributes exists.
    AttributeShader(IVideoDriver* driver, std::vector<SShaderParameterDef> params,
                    std::vector<SShaderVertexAttributeDef> attributes)
        : FakeShader(3, driver, std::move(params), 0), m_attributes(std::move(attributes))
    {
        m_vertexAttributes = m_attributes.data();
        m_vertexAttributeCount = static_cast<std::uint8_t>(m_attributes.size());
        // One bit per attribute type, in the same form as the masks given to
        // CVertexStreams::allocate, so types must stay below 32.
        for (const SShaderVertexAttributeDef& a : m_attributes)
            m_vertexAttributeMask |= 1u << a.Type;
    }

private:
    // The base class keeps a pointer into this vector, so it must not be resized or reassigned
    // after construction.
    std::vector<SShaderVertexAttributeDef> m_attributes;
};

// Goes through indexBuffer, so the buffer type is EBT_INDEX even though the floats serve as vertex
// data; batching reads them from the client data.
boost::intrusive_ptr<IBuffer> floatBuffer(IVideoDriver* driver, const std::vector<float>& values)
{
    return indexBuffer(driver, bytesOf(values));
}

struct SItem
{
    boost::intrusive_ptr<CVertexStreams> streams;
    std::uint8_t map[30];
};

// Turns attribute numbers into stream indices, with 0xFF for an attribute the streams lack. For a
// source with only position and one texture-coordinate set, the other 28 entries are 0xFF. The
// array is taken by reference so that the compiler enforces its length of 30.
void mapOf(const CVertexStreams& streams, std::uint8_t (&map)[30])
{
    for (std::uint32_t a = 0; a < 30; ++a) {
        const std::uint32_t i = streams.findStream(a);
        map[a] = i < streams.streams.size() ? static_cast<std::uint8_t>(i) : 0xFF;
    }
}


TEST_F(MeshBatchingTest, VerticesAreTransformedBakedAndDefaultedIntoTheTargetRange)
{
    // The program reads Position, TexCoord0, Normal and Color0; TexCoord0 is
    // linked to a scale followed by its offset.
    std::vector<SShaderParameterDef> params = {param("scale", 56, ESPVT_FLOAT2, 1, 0),
                                               param("offset", 57, ESPVT_FLOAT2, 1, 0)};
    boost::intrusive_ptr<IShader> shader(new AttributeShader(
        driver.get(), params,
        {SShaderVertexAttributeDef("pos", EVA_POSITION, 0, 1), SShaderVertexAttributeDef("uv", EVA_TEXCOORD0, 0, 1, 0xFFFF, 0),
         SShaderVertexAttributeDef("n", EVA_NORMAL, 0, 1), SShaderVertexAttributeDef("c", EVA_COLOR0, 0, 1)}));
    // The links {0, 1} tie the program's scale and offset to material parameters 0 and 1, which
    // are set just below.
    auto renderer = materialtest::buildRenderer(driver.get(), "r", params, {{"main", {{shader, {0, 1}}}}});
    ASSERT_TRUE(renderer);
    auto material = CMaterial::allocate(renderer, "m", 0);
    ASSERT_TRUE(material->setParameter(0, 0u, core::vector2df(2, 3)));
    ASSERT_TRUE(material->setParameter(1, 0u, core::vector2df(0.5f, 0.25f)));

    // Source: positions as floats, one texture-coordinate set; no normal, no colour.
    boost::intrusive_ptr<CVertexStreams> in = CVertexStreams::allocate((1u << EVA_POSITION) | (1u << EVA_TEXCOORD0));
    SVertexStream& position = in->streams[in->findStream(EVA_POSITION)];
    position.buffer = floatBuffer(driver.get(), {1, 1, 1, 4, 5, 6});
    position.valueType = EVAVT_FLOAT;
    position.componentCount = 3;
    position.stride = 12;
    SVertexStream& uv = in->streams[in->findStream(EVA_TEXCOORD0)];
    uv.buffer = floatBuffer(driver.get(), {1, 1, 0, 0});
    uv.valueType = EVAVT_FLOAT;
    uv.componentCount = 2;
    uv.stride = 8;
    std::uint8_t inMap[30];
    mapOf(*in, inMap);

    const std::uint32_t mask = (1u << EVA_POSITION) | (1u << EVA_TEXCOORD0) | (1u << EVA_NORMAL) | (1u << EVA_COLOR0);
    boost::intrusive_ptr<CVertexStreams> templ = CVertexStreams::allocate(mask);
    describe(*templ, EVA_POSITION, EVAVT_FLOAT, 3);
    describe(*templ, EVA_TEXCOORD0, EVAVT_FLOAT, 2);
    describe(*templ, EVA_NORMAL, EVAVT_FLOAT, 3);
    describe(*templ, EVA_COLOR0, EVAVT_UBYTE, 4);
    scene::SBatchBufferLayout layout;
    layout.BufferCount = 1;
    boost::intrusive_ptr<CVertexStreams> out;
    scene::buildBatchVertexStreams(out, layout, *templ, driver.get(), 4);
    ASSERT_TRUE(out);
    std::uint8_t outMap[30];
    mapOf(*out, outMap);

    // The source covers vertices 0 and 1, and the target writes from vertex 1 on, so vertices 1
    // and 2 of the four are filled. Both structures hold plain pointers, so the maps and streams
    // must stay alive during the calls.
    scene::SBatchVertexSource source{inMap, in.get(), 0, 2, material.get(), 0, 7};
    scene::SBatchVertexTarget target{outMap, out.get(), 1, 0, mask};
    core::CMatrix4 world;
    world.setTranslation(core::vector3df(10, 20, 30));
    ASSERT_TRUE(scene::batchVertices(source, target, &world, true, true, true));

    // Stride 36: position 0, texture coordinates 12, normal 20, colour 32.
    const std::vector<float> f = valuesOf<float>(*out->streams[0].buffer);
    ASSERT_EQ(f.size(), 36u);
    // Vertex 1 starts at float 9, since 36 bytes are 9 floats. The translation turns (1, 1, 1)
    // into (11, 21, 31), and scale and offset turn the coordinates (1, 1) into 1 * 2 + 0.5 = 2.5
    // and 1 * 3 + 0.25 = 3.25.
    EXPECT_EQ(std::vector<float>(f.begin() + 9, f.begin() + 14), (std::vector<float>{11, 21, 31, 2.5f, 3.25f}));
    // The source has no normal, so the default (0, 1, 0) is written; the missing colour becomes
    // opaque white.
    EXPECT_EQ(std::vector<float>(f.begin() + 14, f.begin() + 17), (std::vector<float>{0, 1, 0}));
    std::uint32_t color;
    // The colour is compared as raw bits: four 0xFF bytes read as a float are NaN, which is not
    // equal even to itself.
    std::memcpy(&color, &f[17], 4);
    EXPECT_EQ(color, 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<float>(f.begin() + 18, f.begin() + 21), (std::vector<float>{14, 25, 36}));
    EXPECT_EQ(std::vector<float>(f.begin(), f.begin() + 9), std::vector<float>(9, 0.0f)) << "vertex 0 untouched";

    // Without baking the coordinates pass unchanged.
    ASSERT_TRUE(scene::batchVertices(source, target, nullptr, false, false, false));
    // The second call overwrites the same range. With no matrix and the flags off, vertex 1 holds
    // the source values again, all of them 1.
    const std::vector<float> g = valuesOf<float>(*out->streams[0].buffer);
    EXPECT_EQ(std::vector<float>(g.begin() + 9, g.begin() + 14), (std::vector<float>{1, 1, 1, 1, 1}));

    // Refused: a range past the target's vertices, and an item over 65535 vertices.
    test::RecordingLogger log;
    // Two vertices from vertex 3 on would end at 5, but the target has 4.
    scene::SBatchVertexTarget late{outMap, out.get(), 3, 0, mask};
    EXPECT_FALSE(scene::batchVertices(source, late, nullptr, false, false, false));
    // One vertex more than the largest 16-bit value. Each refusal logs one line, which gives the
    // count of 2.
    scene::SBatchVertexSource huge{inMap, in.get(), 0, 65536, material.get(), 0, 7};
    EXPECT_FALSE(scene::batchVertices(huge, target, nullptr, false, false, false));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(MeshBatchingTest, DecodedPositionsUnitNormalsAndUnbatchableStreams)
{
    boost::intrusive_ptr<IShader> shader(new AttributeShader(
        driver.get(), {},
        {SShaderVertexAttributeDef("pos", EVA_POSITION, 0, 1), SShaderVertexAttributeDef("n", EVA_NORMAL, 0, 1),
         SShaderVertexAttributeDef("w", 27, 0, 1)}));
    auto renderer = materialtest::buildRenderer(driver.get(), "r", {}, {{"main", {{shader, {}}}}});
    ASSERT_TRUE(renderer);
    auto material = CMaterial::allocate(renderer, "m", 0);

    // Signed 16-bit positions with decode scale 2 and offset 10; a 16-bit normal.
    boost::intrusive_ptr<CVertexStreams> in = CVertexStreams::allocate((1u << EVA_POSITION) | (1u << EVA_NORMAL));
    SVertexStream& position = in->streams[in->findStream(EVA_POSITION)];
    // One vertex in 16-bit values: the position (3, -4, 5) followed by the normal (0, 32767, 0).
    // Both streams use this buffer, the normal 6 bytes in. Only one vertex is read, so the strides
    // are never stepped over.
    position.buffer = indexBuffer(driver.get(), bytesOf(std::vector<std::int16_t>{3, -4, 5, 0, 32767, 0}));
    position.valueType = EVAVT_SHORT;
    position.componentCount = 3;
    position.stride = 6;
    SVertexStream& normal = in->streams[in->findStream(EVA_NORMAL)];
    normal.buffer = position.buffer;
    normal.offset = 6;
    normal.valueType = EVAVT_SHORT;
    normal.componentCount = 3;
    normal.stride = 6;
    in->flags |= CVertexStreams::EVSF_SCALED_POSITIONS;
    // Three scales come first, then three offsets. They apply to the position only; the normal is
    // expected without them.
    in->scaleOffset = {2, 2, 2, 10, 10, 10};
    std::uint8_t inMap[30];
    mapOf(*in, inMap);

    const std::uint32_t mask = (1u << EVA_POSITION) | (1u << EVA_NORMAL);
    // Attribute 27 is part of the target although the source lacks it, so the two calls below
    // differ only in whether their mask asks for it.
    boost::intrusive_ptr<CVertexStreams> templ = CVertexStreams::allocate(mask | (1u << 27));
    describe(*templ, EVA_POSITION, EVAVT_FLOAT, 3);
    describe(*templ, EVA_NORMAL, EVAVT_FLOAT, 3);
    describe(*templ, 27, EVAVT_FLOAT, 4);
    scene::SBatchBufferLayout layout;
    layout.BufferCount = 1;
    boost::intrusive_ptr<CVertexStreams> out;
    scene::buildBatchVertexStreams(out, layout, *templ, driver.get(), 1);
    std::uint8_t outMap[30];
    mapOf(*out, outMap);

    scene::SBatchVertexSource source{inMap, in.get(), 0, 1, material.get(), 0, 0};
    // The mask leaves attribute 27 out, so the item is accepted even though both the program and
    // the target have that attribute.
    ASSERT_TRUE(scene::batchVertices(source, {outMap, out.get(), 0, 0, mask}, nullptr, false, false, false));
    const std::vector<float> f = valuesOf<float>(*out->streams[0].buffer);
    // Decoding gives 3 * 2 + 10 = 16, -4 * 2 + 10 = 2 and 5 * 2 + 10 = 20. The normal follows at
    // float 3, and its largest 16-bit value must come out as 1.
    EXPECT_EQ(std::vector<float>(f.begin(), f.begin() + 3), (std::vector<float>{16, 2, 20}));
    EXPECT_FLOAT_EQ(f[3], 0.0f);
    EXPECT_NEAR(f[4], 1.0f, 1e-6f);

    test::RecordingLogger log;
    // Unlike a missing normal or colour, which get defaults, attribute 27 makes the whole item
    // fail once the mask includes it. The log names the stream, SkinWeights.
    EXPECT_FALSE(scene::batchVertices(source, {outMap, out.get(), 0, 0, mask | (1u << 27)}, nullptr, false, false,
                                      false));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], std::make_pair(std::string("Cannot batch an item with stream SkinWeights"), 2));
}

} // namespace
