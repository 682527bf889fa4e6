// Laying out batch vertex streams, rebasing indices into a batch, and the
// parameter reads of instanced batches.

#include "MaterialBuilders.h"
#include "RecordingLogger.h"

#include "Memory/CustomAlloc.h"

#include "zanith/scene/meshBatching.h"
#include "zanith/video/CGlobalMaterialParameterManager.h"
#include "zanith/video/CMaterial.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using materialtest::FakeShader;
using materialtest::param;

namespace {

// Sets only the value type and component count of one stream; buffer, offset and stride stay as
// allocated. The attribute must be in the mask the streams were allocated with, because the result
// of findStream is used as an index unchecked.
void describe(CVertexStreams& streams, std::uint32_t attribute, std::uint16_t valueType, std::uint16_t components)
{
    SVertexStream& s = streams.streams[streams.findStream(attribute)];
    s.valueType = valueType;
    s.componentCount = components;
}

// Copies the bytes into a heap block and passes that block to the buffer. Nothing here frees it:
// the true given to reset hands it over, so it must come from ZanithAlloc and not from the vector.
boost::intrusive_ptr<IBuffer> indexBuffer(IVideoDriver* driver, const std::vector<std::uint8_t>& bytes)
{
    IBuffer::SCreationParameters p;
    p.Type = EBT_INDEX;
    p.Usage = EBU_NONE;
    boost::intrusive_ptr<IBuffer> buffer = driver->createBuffer(p);
    // Asks for at least one byte so that an empty vector still gets a block, while the size passed
    // to reset stays 0.
    void* block = ZanithAlloc(bytes.size() ? bytes.size() : 1, 0);
    std::memcpy(block, bytes.data(), bytes.size());
    buffer->reset(static_cast<std::uint32_t>(bytes.size()), block, true);
    return buffer;
}

// Copies the values as they lie in memory, so the byte order is the host's. Nine 16-bit indices
// become 18 bytes.
template <class T>
std::vector<std::uint8_t> bytesOf(const std::vector<T>& values)
{
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// The inverse of bytesOf, read from the buffer's client memory. The division drops an incomplete
// last value; 24 bytes give twelve 16-bit or six 32-bit values.
template <class T>
std::vector<T> valuesOf(const IBuffer& buffer)
{
    std::vector<T> out(buffer.getSize() / sizeof(T));
    std::memcpy(out.data(), buffer.getClientData(), out.size() * sizeof(T));
    return out;
}

class MeshBatchingTest : public ::testing::Test
{
protected:
    // gtest calls this after constructing the fixture, so the driver member already exists when
    // the hook runs.
    void SetUp() override { core::SSharedString::poolHook(true); }

    boost::intrusive_ptr<materialtest::MaterialDriver> driver{new materialtest::MaterialDriver()};
};

// Position takes 12 bytes at 0, Color0 four bytes at 12 and Tangent0 two shorts at 16, which makes
// a stride of 20 and, for 10 vertices, a buffer of 200 bytes.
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
    // One usage per buffer, indexed by buffer number. The layout refers to this array, so it must
    // live until the streams are built.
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
    // Two buffers are in use, so the single-buffer flag has to be clear.
    EXPECT_FALSE(out->flags & CVertexStreams::EVSF_SINGLE_BUFFER);
}

// The two numbers after the source are the first triangle and the end of the range, which is not
// included; the two after the target are its first triangle and the value added to each index. The
// result is the number of bytes written, or 0 on refusal.
TEST_F(MeshBatchingTest, IndicesAreRebasedIntoTheTargetTriangles)
{
    CPrimitiveStream source;
    source.PrimitiveType = EPT_TRIANGLES;
    source.IndexType = EIT_16BIT;
    source.IndexBuffer = indexBuffer(driver.get(), bytesOf(std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 3, 4, 5}));
    source.IndexCount = 9;

    CPrimitiveStream target;
    target.IndexType = EIT_16BIT;
    // Room for four 16-bit triangles. The 0xFF filler makes slots that were not written read as
    // 0xFFFF.
    target.IndexBuffer = indexBuffer(driver.get(), std::vector<std::uint8_t>(24, 0xFF));
    EXPECT_EQ(scene::batchIndices(source, 0, 2, target, 0, 0), 12u);
    // Range 2 to 3 is one triangle, hence 6 bytes. Its indices 3, 4, 5 become 103, 104, 105 in
    // target triangle 2, at slots 6 to 8.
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
    // Four fan vertices give the triangles 0, 1, 2 and 0, 2, 3. With 8 added they are six 32-bit
    // indices, 24 bytes.
    EXPECT_EQ(scene::batchIndices(fan, 0, 2, wide, 0, 8), 24u);
    EXPECT_EQ(valuesOf<std::uint32_t>(*wide.IndexBuffer), (std::vector<std::uint32_t>{8, 9, 10, 8, 10, 11}));

    // Refusals: an 8-bit target, and triangles beyond the target's buffer.
    test::RecordingLogger log;
    CPrimitiveStream narrow;
    narrow.IndexType = EIT_8BIT;
    narrow.IndexBuffer = indexBuffer(driver.get(), std::vector<std::uint8_t>(24, 0));
    EXPECT_EQ(scene::batchIndices(source, 0, 1, narrow, 0, 0), 0u);
    // An ASSERT, because reading the first entry of an empty log would be undefined.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], std::make_pair(std::string("Trying to batch object with not supported index type"), 3));
    // Three triangles from target triangle 2 would need slots for five, but the buffer holds four.
    // Slot 9 would have received 2 from source triangle 1 if the part that fits had been written.
    EXPECT_EQ(scene::batchIndices(source, 0, 3, target, 2, 0), 0u);
    EXPECT_EQ(valuesOf<std::uint16_t>(*target.IndexBuffer)[9], 0xFFFF) << "nothing written past the buffer";
}

TEST_F(MeshBatchingTest, InstanceCapacityAndBatchParameters)
{
    boost::intrusive_ptr<IShader> shader(new FakeShader(
        1, driver.get(),
        {param("a", ESPT_CONSTANT, ESPVT_FLOAT4, 8, 0xFF, 1), param("scale", ESPT_CONSTANT, ESPVT_FLOAT2)}, 0,
        {param("b", ESPT_CONSTANT, ESPVT_FLOAT4, 6, 0xFF, 1)}));
    boost::intrusive_ptr<IShader> plain(new FakeShader(2, driver.get(), {param("scale", ESPT_CONSTANT, ESPVT_FLOAT2)}, 0));
    // The bindings follow the order a, scale, b: scale reads material parameter 0, while the two
    // arrays carry 0xFFFF and so have no material parameter behind them.
    auto renderer = materialtest::buildRenderer(
        driver.get(), "r", {param("scale", ESPT_CONSTANT, ESPVT_FLOAT2)},
        {{"instanced", {{shader, {0xFFFF, 0, 0xFFFF}}}}, {"plain", {{plain, {0}}}}});
    ASSERT_TRUE(renderer);
    auto material = CMaterial::allocate(renderer, "m", 0);
    // The arrays hold 8 and 6 elements, and the capacity is the smaller. The plain technique has
    // no such array and reports 0.
    EXPECT_EQ(scene::getInstanceCapacity(*material, 0), 6u);
    EXPECT_EQ(scene::getInstanceCapacity(*material, 1), 0u);

    ASSERT_TRUE(material->setParameter(0, 0u, core::vector2df(2, 3)));
    core::vector2df value;
    EXPECT_TRUE(scene::getBatchParameter(*material, 0, value));
    EXPECT_EQ(value, core::vector2df(2, 3));
    EXPECT_FALSE(scene::getBatchParameter(*material, 0xFFFF, value));

    CGlobalMaterialParameterManager* globals = driver->getGlobalMaterialParameterManager();
    const std::uint16_t wind = globals->addParameter("wind", ESPT_CONSTANT, ESPVT_FLOAT3, 1, 0xFF).first;
    ASSERT_TRUE(globals->setParameter(wind, 0u, core::vector3df(1, 2, 3)));
    core::vector3df global;
    // The top bit of the id sends the read to the driver's global parameters, with the remaining
    // bits as the id there. Without it the same number would address a parameter of the material.
    EXPECT_TRUE(scene::getBatchParameter(*material, static_cast<std::uint16_t>(0x8000 | wind), global));
    EXPECT_EQ(global, core::vector3df(1, 2, 3));

    EXPECT_STREQ(scene::getVertexAttributeName(EVA_POSITION), "Position");
    EXPECT_STREQ(scene::getVertexAttributeName(17), "Color0");
    EXPECT_STREQ(scene::getVertexAttributeName(29), "InstanceId");
    EXPECT_STREQ(scene::getVertexAttributeName(255), "unknown");
}

} // namespace
