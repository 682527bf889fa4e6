// The driver's stream output: dedicated storage in a mesh buffer's binding,
// pool buffers lent for one draw, and what each request answers.

#include "RecordingVideoDriver.h"

#include "zanith/video/CDriverBinding.h"
#include "zanith/video/CVertexStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace zanith;
using namespace zanith::video;

namespace {

constexpr std::uint32_t P = 1u << EVA_POSITION;
constexpr std::uint32_t N = 1u << EVA_NORMAL;
constexpr std::uint32_t T = 1u << EVA_TANGENT0;
constexpr std::uint32_t B = 1u << EVA_BINORMAL0;
constexpr std::uint32_t UV = 1u << EVA_TEXCOORD0;

// Streams of the mask's attributes with their default types, no buffer yet.
boost::intrusive_ptr<CVertexStreams> makeStreams(std::uint32_t mask)
{
    boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(mask);
    streams->setStreams(nullptr, mask, false, false);
    return streams;
}

const SVertexStream& record(const CVertexStreams& streams, std::uint32_t attribute)
{
    return streams.streams[streams.findStream(attribute)];
}

class StreamOutput : public ::testing::Test
{
protected:
    void SetUp() override { driver = videotest::makeInitialisedDriver(); }
    void TearDown() override { delete binding; }

    boost::intrusive_ptr<videotest::RecordingDriver> driver;
    CDriverBinding* binding = nullptr;
};

} // namespace

TEST_F(StreamOutput, DedicatedStorageIsMadeOnceAndRedirectedAtRegistration)
{
    auto streams = makeStreams(P | N | T | UV);
    // Attributes the streams lack are not part of the storage.
    ASSERT_EQ(driver->createStreamBuffers(10, P | N | T | B, *streams, binding, EBU_STREAM, 2, false, 7), ECS_DONE);
    ASSERT_NE(binding, nullptr);
    IBuffer* storage = binding->getBuffer();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(binding->getAttributeMask(), P | N | T);
    EXPECT_EQ(storage->getSize(), 10u * 36u);
    EXPECT_EQ(storage->getHostBufferCount(), 2u);
    EXPECT_EQ(record(*streams, EVA_TANGENT0).offset, 24u);
    EXPECT_EQ(record(*streams, EVA_TEXCOORD0).buffer, nullptr);

    // A second request keeps the binding.
    CDriverBinding* before = binding;
    EXPECT_EQ(driver->createStreamBuffers(10, P | N | T, *streams, binding, EBU_STREAM, 2, false, 0), ECS_DONE);
    EXPECT_EQ(binding, before);

    // Mode 1 points fresh streams at the storage: all of its attributes, even
    // when the request is restricted to position and normal.
    auto drawn = makeStreams(P | N | T | UV);
    EXPECT_EQ(driver->acquireStreamBuffer(1, 2, 10, P | N, *drawn, binding), ECS_REDIRECTED);
    EXPECT_EQ(record(*drawn, EVA_POSITION).buffer.get(), storage);
    EXPECT_EQ(record(*drawn, EVA_TANGENT0).buffer.get(), storage);
    EXPECT_EQ(record(*drawn, EVA_NORMAL).stride, 36u);
    EXPECT_EQ(binding, before);
    EXPECT_EQ(driver->getLentStreamBufferCount(), 0u);

    EXPECT_FALSE(driver->holdsLentStreamBuffer(*drawn, P | N | T));
    // Mode 0 has nothing to do with dedicated storage; a release of mode 0
    // leaves it attached, one of mode 1 detaches it without emptying it.
    EXPECT_EQ(driver->acquireStreamBuffer(0, 0, 10, P | N, *drawn, binding), ECS_NO_BUFFER);
    driver->releaseStreamBuffer(0, *drawn, P | N, nullptr);
    EXPECT_EQ(record(*drawn, EVA_POSITION).buffer.get(), storage);
    driver->releaseStreamBuffer(1, *drawn, P | N | T, nullptr);
    EXPECT_EQ(record(*drawn, EVA_POSITION).buffer, nullptr);
    EXPECT_EQ(storage->getSize(), 360u);
    EXPECT_EQ(driver->acquireStreamBuffer(1, 0, 10, P | N | T, *drawn, binding), ECS_REDIRECTED);
}

TEST_F(StreamOutput, RequestsTheDedicatedStorageCannotServe)
{
    auto streams = makeStreams(P | N | T);
    const struct
    {
        std::uint32_t mode, first, end, mask;
        std::uint32_t status;
    } cases[] = {
        {1, 0, 8, P | N, ECS_NO_BUFFER},  // no binding yet
        {0, 0, 0, P, ECS_NOTHING},        // no vertices
        {0, 0, 8, UV, ECS_NOTHING},       // no masked stream
        {2, 0, 8, P | N, ECS_NOTHING},    // unknown mode
    };
    for (const auto& c : cases) {
        CDriverBinding* none = nullptr;
        EXPECT_EQ(driver->acquireStreamBuffer(c.mode, c.first, c.end, c.mask, *streams, none), c.status)
            << "mode " << c.mode << " mask " << c.mask;
        EXPECT_EQ(driver->getLentStreamBufferCount(), 0u);
    }
    EXPECT_EQ(driver->createStreamBuffers(0, P, *streams, binding, EBU_STREAM, 1, false, 0), ECS_NOTHING);
    EXPECT_EQ(driver->createStreamBuffers(8, UV, *streams, binding, EBU_STREAM, 1, false, 0), ECS_NOTHING);

    ASSERT_EQ(driver->createStreamBuffers(8, P | N, *streams, binding, EBU_STREAM, 1, false, 0), ECS_DONE);
    EXPECT_EQ(driver->acquireStreamBuffer(1, 0, 9, P | N, *streams, binding), ECS_MISMATCH);   // past its end
    EXPECT_EQ(driver->acquireStreamBuffer(1, 0, 8, P | T, *streams, binding), ECS_MISMATCH);   // not made for T
    EXPECT_EQ(driver->acquireStreamBuffer(1, 4, 8, P, *streams, binding), ECS_REDIRECTED);
}

TEST_F(StreamOutput, PoolBuffersAreLentForOneDrawAndComeBackWhole)
{
    auto streams = makeStreams(P | N | T | UV);
    CDriverBinding* none = nullptr;
    ASSERT_EQ(driver->acquireStreamBuffer(0, 4, 10, P | N | T, *streams, none), ECS_DONE);
    EXPECT_EQ(none, nullptr);
    IBuffer* lent = record(*streams, EVA_POSITION).buffer.get();
    ASSERT_NE(lent, nullptr);
    // Vertices are addressed from vertex 0 of the mesh buffer: vertex 9 lies inside.
    EXPECT_EQ(lent->getSize(), 10u * 36u);
    EXPECT_NE(lent->getClientData(), nullptr);
    EXPECT_EQ(record(*streams, EVA_TANGENT0).buffer.get(), lent);
    EXPECT_EQ(driver->getLentStreamBufferCount(), 1u);
    EXPECT_TRUE(driver->holdsLentStreamBuffer(*streams, T));
    EXPECT_FALSE(driver->holdsLentStreamBuffer(*streams, UV));

    // A second loan before the release gives the first one back.
    ASSERT_EQ(driver->acquireStreamBuffer(0, 4, 10, P | N | T, *streams, none), ECS_DONE);
    EXPECT_EQ(driver->getLentStreamBufferCount(), 1u);
    lent = record(*streams, EVA_POSITION).buffer.get();

    // Released for position and normal only, the tangent record lets go too.
    driver->releaseStreamBuffer(0, *streams, P | N, nullptr);
    EXPECT_EQ(driver->getLentStreamBufferCount(), 0u);
    EXPECT_EQ(record(*streams, EVA_TANGENT0).buffer, nullptr);
    EXPECT_EQ(record(*streams, EVA_POSITION).buffer, nullptr);
    EXPECT_FALSE(driver->holdsLentStreamBuffer(*streams, P | N | T));

    // The same buffer is lent again to other streams.
    auto other = makeStreams(P);
    ASSERT_EQ(driver->acquireStreamBuffer(0, 0, 3, P, *other, none), ECS_DONE);
    EXPECT_EQ(record(*other, EVA_POSITION).buffer.get(), lent);
    EXPECT_EQ(lent->getSize(), 36u);

    // Streams that get storage of their own give the loan back first.
    ASSERT_EQ(driver->createStreamBuffers(3, P, *other, binding, EBU_STREAM, 1, false, 0), ECS_DONE);
    EXPECT_EQ(driver->getLentStreamBufferCount(), 0u);
    EXPECT_EQ(record(*other, EVA_POSITION).buffer.get(), binding->getBuffer());
}

TEST_F(StreamOutput, AnExhaustedPoolLendsNothing)
{
    auto first = makeStreams(P | N);
    auto second = makeStreams(P | N);
    CDriverBinding* none = nullptr;
    driver->setStreamBufferPoolLimit(0);
    EXPECT_EQ(driver->acquireStreamBuffer(0, 0, 4, P | N, *first, none), ECS_NOTHING);
    EXPECT_EQ(record(*first, EVA_POSITION).buffer, nullptr);

    driver->setStreamBufferPoolLimit(1);
    EXPECT_EQ(driver->acquireStreamBuffer(0, 0, 4, P | N, *first, none), ECS_DONE);
    EXPECT_EQ(driver->acquireStreamBuffer(0, 0, 4, P | N, *second, none), ECS_NOTHING);
    driver->releaseStreamBuffer(0, *first, P | N, nullptr);
    EXPECT_EQ(driver->acquireStreamBuffer(0, 0, 4, P | N, *second, none), ECS_DONE);
    driver->releaseStreamBuffer(0, *second, P | N, nullptr);
    EXPECT_EQ(driver->getLentStreamBufferCount(), 0u);
}
