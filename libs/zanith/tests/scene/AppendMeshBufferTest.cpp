/*
 * Checks how a CAppendMeshBuffer allocates its two buffers, declares its vertex layout and counts
 * appended bytes. A scripted driver hands out CPU buffers and keeps the parameters it was asked
 * for, so the tests can compare the mesh buffer's public fields with the requests behind them. The
 * driver's mappable flag has to be set before the mesh buffer is constructed, because construction
 * already creates both buffers and settles whether client copies are needed.
 */
#include "RecordingVideoDriver.h"

#include "zanith/scene/CAppendMeshBuffer.h"

#include <gtest/gtest.h>

using namespace zanith;
using scene::CAppendMeshBuffer;
using video::CVertexStreams;
using video::IBuffer;

namespace {

// A CPU buffer that records its binds; mappable ones keep host storage.
class ProbeBuffer : public IBuffer
{
public:
    // The adjusted parameters go to the base class, while the storage takes its size from p: 4096
    // bytes for a mappable buffer of that size, none for an unmappable one.
    ProbeBuffer(video::IVideoDriver* driver, const SCreationParameters& p, bool mappable)
        : IBuffer(driver, withState(p, mappable)), storage(mappable ? p.Size : 0)
    {
    }
    std::vector<std::uint32_t> binds;
    std::vector<std::uint8_t> storage;

protected:
    // Static because it runs while the base class is still being constructed. The parameters come
    // in by value, so the state can be replaced without changing what the caller passed.
    static SCreationParameters withState(SCreationParameters p, bool mappable)
    {
        p.InitialState = mappable ? EBS_HOST : 0;
        return p;
    }
    void bindImpl(std::uint32_t flags, std::uint32_t) override { binds.push_back(flags); }
    void resetHostImpl(std::uint32_t, std::uint32_t) override {}
    void* mapImpl(std::uint32_t, std::uint32_t offset, std::uint32_t, std::uint32_t) override
    {
        return storage.empty() ? nullptr : storage.data() + offset;
    }
    void unmapImpl() override {}
    boost::intrusive_ptr<IBuffer> cloneImpl(const SCreationParameters&) override { return nullptr; }
    void subDataImpl(std::uint32_t, std::uint32_t, const void*, std::uint32_t, std::uint32_t) override {}
    void commitRangesImpl(CDirtyRangeSet&, std::uint32_t, std::uint32_t) override {}
};

class BufferDriver : public videotest::RecordingDriver
{
public:
    // The request is recorded as it came, before ProbeBuffer replaces its initial state. The
    // returned smart pointer takes the ownership; the raw pointers in buffers hold no reference
    // and are good only while the mesh buffer keeps its buffers.
    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& p) override
    {
        created.push_back(p);
        ProbeBuffer* b = new ProbeBuffer(this, p, mappable);
        buffers.push_back(b);
        return b;
    }
    bool mappable = false;
    std::vector<IBuffer::SCreationParameters> created;
    std::vector<ProbeBuffer*> buffers;
};

constexpr std::uint32_t Mask = (1u << video::EVA_POSITION) | (1u << video::EVA_TEXCOORD0) |
                               (1u << video::EVA_NORMAL) | (1u << video::EVA_COLOR0);

} // namespace

TEST(AppendMeshBuffer, ConstructionMakesBoundBuffersAndClientCopiesWhenUnmappable)
{
    const struct
    {
        bool mappable;
        std::uint32_t vertexCapacity, indexCapacity;
        bool clientCopy;
    } cases[] = {
        {false, 4096, 600, true},
        {true, 4096, 600, false},
        {false, 0, 0, false}, // nothing to copy
    };
    for (const auto& c : cases) {
        boost::intrusive_ptr<BufferDriver> driver(new BufferDriver);
        driver->mappable = c.mappable;
        const std::uint16_t indexTypes[] = {video::EIT_8BIT, video::EIT_16BIT, video::EIT_32BIT};
        const std::uint32_t indexSizes[] = {1, 2, 4};
        for (int t = 0; t < 3; ++t) {
            // Both lists start empty in each round, so that index 0 is this round's vertex buffer
            // and index 1 its index buffer.
            driver->created.clear();
            driver->buffers.clear();
            boost::intrusive_ptr<CAppendMeshBuffer> b(new CAppendMeshBuffer(
                c.vertexCapacity, c.indexCapacity, driver.get(), video::EBU_DYNAMIC, Mask, indexTypes[t]));
            EXPECT_EQ(b->indexSize, indexSizes[t]);
            EXPECT_EQ(b->PrimitiveStream.IndexType, indexTypes[t]);
            EXPECT_EQ(b->PrimitiveStream.PrimitiveType, video::EPT_TRIANGLES);
            EXPECT_EQ(b->PrimitiveStream.IndexCount, 0u);
            EXPECT_EQ(b->PrimitiveStream.IndexBuffer, b->indexBuffer);
            ASSERT_EQ(driver->created.size(), 2u);
            EXPECT_EQ(driver->created[0].Type, video::EBT_VERTEX);
            EXPECT_EQ(driver->created[0].Size, c.vertexCapacity);
            EXPECT_EQ(driver->created[1].Type, video::EBT_INDEX);
            // Capacities are bytes and reach the driver unscaled: 600 asks for 600 bytes whether
            // an index takes 1, 2 or 4 of them.
            EXPECT_EQ(driver->created[1].Size, c.indexCapacity);
            EXPECT_EQ(driver->created[1].Usage, video::EBU_DYNAMIC);
            EXPECT_EQ(b->vertexBuffer.get(), driver->buffers[0]);
            EXPECT_EQ(b->clientCopy != 0, c.clientCopy);
            EXPECT_EQ(b->vertexBuffer->getClientData() != nullptr, c.clientCopy);
            EXPECT_EQ(b->vertexBuffer->getSize(), c.vertexCapacity);
            if (c.clientCopy) {
                EXPECT_TRUE(b->indexBuffer->getState() & IBuffer::EBS_OWNS_CLIENT_DATA);
            }
            if (!c.mappable) {
                ASSERT_FALSE(driver->buffers[1]->binds.empty());
                EXPECT_EQ(driver->buffers[1]->binds[0], 6u);
            }
            EXPECT_EQ(b->VertexStreams->attributeMask, Mask);
            EXPECT_EQ(b->stride, 1u);
            EXPECT_TRUE(b->declaredAttributes.empty());
        }
    }
}

TEST(AppendMeshBuffer, LayoutIsDeclaredStridedAndCleared)
{
    boost::intrusive_ptr<BufferDriver> driver(new BufferDriver);
    boost::intrusive_ptr<CAppendMeshBuffer> b(
        new CAppendMeshBuffer(1024, 256, driver.get(), video::EBU_NONE, Mask, video::EIT_16BIT));
    CVertexStreams& streams = *b->VertexStreams;
    // The index from findStream is used unchecked, so this is for attributes of Mask. It returns a
    // reference, which keeps later changes to a record visible.
    const auto record = [&](std::uint32_t attribute) -> video::SVertexStream& {
        return streams.streams[streams.findStream(attribute)];
    };

    EXPECT_TRUE(b->addAttribute(video::EVA_POSITION, 0, video::EVAVT_FLOAT, 3));
    EXPECT_TRUE(b->addAttribute(video::EVA_COLOR0, 12, video::EVAVT_UBYTE, 4));
    EXPECT_FALSE(b->addAttribute(video::EVA_INSTANCE_ID, 16, video::EVAVT_UBYTE, 1)); // not in the mask
    EXPECT_EQ(b->declaredAttributes, (std::vector<std::uint8_t>{video::EVA_POSITION, video::EVA_COLOR0}));
    EXPECT_EQ(record(video::EVA_COLOR0).buffer, b->vertexBuffer);
    EXPECT_EQ(record(video::EVA_COLOR0).offset, 12u);
    EXPECT_EQ(record(video::EVA_COLOR0).valueType, video::EVAVT_UBYTE);
    EXPECT_EQ(record(video::EVA_COLOR0).componentCount, 4u);
    EXPECT_EQ(record(video::EVA_COLOR0).stride, 0u);
    // The declared records share the one vertex buffer.
    EXPECT_TRUE(streams.flags & CVertexStreams::EVSF_SINGLE_BUFFER);

    // addAttribute left the strides at 0; this call fills them in for the declared records. The
    // normal is in the mask but was not declared, so it keeps its 0.
    b->setStride(16);
    EXPECT_EQ(b->stride, 16u);
    EXPECT_EQ(record(video::EVA_POSITION).stride, 16u);
    EXPECT_EQ(record(video::EVA_COLOR0).stride, 16u);
    EXPECT_EQ(record(video::EVA_NORMAL).stride, 0u);

    // 160 bytes are ten vertices at a stride of 16, and 12 bytes are six 16-bit indices. The 1 put
    // in mappingState is a marker: reset keeps it, clearAttributes takes it back to 0.
    ASSERT_TRUE(b->append(160, 12));
    b->mappingState[0] = 1;
    b->reset();
    EXPECT_EQ(b->vertexBytesUsed, 0u);
    EXPECT_EQ(b->declaredAttributes.size(), 2u);
    EXPECT_EQ(b->mappingState[0], 1u);

    ASSERT_TRUE(b->append(160, 12));
    b->clearAttributes();
    EXPECT_EQ(b->vertexBytesUsed, 0u);
    EXPECT_EQ(b->indexBytesUsed, 0u);
    EXPECT_EQ(b->mappingState[0], 0u);
    EXPECT_TRUE(b->declaredAttributes.empty());
    EXPECT_FALSE(record(video::EVA_POSITION).buffer);
    EXPECT_FALSE(record(video::EVA_COLOR0).buffer);

    // Without declared attributes only the counters.
    ASSERT_TRUE(b->append(4, 2));
    b->mappingState[0] = 3;
    b->clearAttributes();
    EXPECT_EQ(b->vertexBytesUsed, 0u);
    EXPECT_EQ(b->mappingState[0], 3u);
}

TEST(AppendMeshBuffer, AppendsAreCheckedAgainstTheCapacities)
{
    boost::intrusive_ptr<BufferDriver> driver(new BufferDriver);
    boost::intrusive_ptr<CAppendMeshBuffer> b(
        new CAppendMeshBuffer(100, 30, driver.get(), video::EBU_NONE, Mask, video::EIT_16BIT));
    // 60 of 100 vertex bytes and 12 of 30 index bytes leave 40 and 18. An exact fit passes, and
    // one byte more on either side is refused.
    EXPECT_TRUE(b->append(60, 12));
    EXPECT_TRUE(b->hasRoom(40, 18));
    EXPECT_FALSE(b->hasRoom(41, 0));
    EXPECT_FALSE(b->hasRoom(0, 19));
    // Cut to 32 bits the request would be 0xFFFFFFFF, and adding the 60 used bytes would wrap to
    // 59, which looks like a fit below 100.
    EXPECT_FALSE(b->hasRoom(0xFFFFFFFFFFFFull, 0)); // no wrap-around
    // The 2 index bytes would fit, but the 41 vertex bytes don't; both must fit before either
    // counter moves.
    EXPECT_FALSE(b->append(41, 2));
    EXPECT_EQ(b->vertexBytesUsed, 60u); // a refused append changes nothing
    EXPECT_EQ(b->indexBytesUsed, 12u);
    EXPECT_TRUE(b->append(40, 18));
    EXPECT_FALSE(b->hasRoom(1, 0));
    EXPECT_TRUE(b->hasRoom(0, 0));

    // Counters that someone pushed past the capacity never count as room.
    b->vertexBytesUsed = 120;
    // In unsigned arithmetic 100 - 120 would be a huge remainder, so a check by plain subtraction
    // would accept this request.
    EXPECT_FALSE(b->hasRoom(0, 0));

    // Resizing gives new storage and keeps the capacities.
    b->mappingState[1] = 9;
    b->resize(400, 60);
    EXPECT_EQ(b->vertexBuffer->getSize(), 400u);
    EXPECT_EQ(b->indexBuffer->getSize(), 60u);
    EXPECT_EQ(b->vertexCapacity, 100u);
    EXPECT_EQ(b->indexCapacity, 30u);
    EXPECT_EQ(b->mappingState[1], 0u);
}
