/*
 * Exercises vertex stream records without a graphics device: how they are allocated from counts
 * and masks, pointed at buffers, compared, copied and measured for bounding boxes. A small buffer
 * class over plain client memory stands in for driver buffers, so the tests can write vertex bytes
 * directly and read back what the streams did. Records are sorted by attribute number, and the
 * expected indices in these tests depend on that order.
 */
#include "zanith/core/CMatrix4.h"
#include "zanith/video/CVertexStreams.h"

#include "RecordingLogger.h"
#include "RecordingVideoDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// A buffer over a client copy only; no host storage.
class ClientBuffer : public IBuffer
{
public:
    // The parameters helper is static because it runs before the object exists, and reset waits
    // for the constructor body because the base class is built before bytes. The tests fill and
    // read bytes directly and expect the streams to work on that same memory, so the vector must
    // not be resized afterwards.
    ClientBuffer(std::uint32_t size, bool withData)
        : IBuffer(nullptr, parameters(size)), bytes(size, 0)
    {
        if (withData)
            reset(size, bytes.data(), false);
    }
    std::vector<std::uint8_t> bytes;

protected:
    static SCreationParameters parameters(std::uint32_t size)
    {
        SCreationParameters p;
        p.Usage = EBU_DYNAMIC;
        p.Size = size;
        return p;
    }
    void bindImpl(std::uint32_t, std::uint32_t) override {}
    void resetHostImpl(std::uint32_t, std::uint32_t) override {}
    // Null makes mapping fail for a buffer built without data, a case copyVertices has to cope
    // with.
    void* mapImpl(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return nullptr; }
    void unmapImpl() override {}
    boost::intrusive_ptr<IBuffer> cloneImpl(const SCreationParameters&) override { return nullptr; }
    void subDataImpl(std::uint32_t, std::uint32_t, const void*, std::uint32_t, std::uint32_t) override {}
    void commitRangesImpl(CDirtyRangeSet&, std::uint32_t, std::uint32_t) override {}
};

boost::intrusive_ptr<ClientBuffer> clientBuffer(std::uint32_t size, bool withData = true)
{
    return new ClientBuffer(size, withData);
}

std::vector<std::uint16_t> attributes(const CVertexStreams& s)
{
    std::vector<std::uint16_t> out;
    for (const SVertexStream& r : s.streams)
        out.push_back(r.attributeId);
    return out;
}

} // namespace

TEST(VertexStreams, AllocateBuildsRecordsFromCountsAndMasks)
{
    auto plain = CVertexStreams::allocate(0, 0);
    EXPECT_EQ(attributes(*plain), std::vector<std::uint16_t>{0});
    EXPECT_EQ(plain->flags, 3);
    EXPECT_EQ(plain->scaleOffset.size(), 6u);
    EXPECT_EQ(plain->streams[0].valueType, EVAVT_NONE);

    // The first argument counts texture coordinate sets, which take the attributes from 1 up. Bit
    // 3 of the mask falls in their range and adds nothing, while bits 16 and 17 add a record each.
    auto two = CVertexStreams::allocate(2, (1u << 16) | (1u << 17) | 0x8u);
    EXPECT_EQ(attributes(*two), (std::vector<std::uint16_t>{0, 1, 2, 16, 17}));
    EXPECT_EQ(two->findStream(EVA_NORMAL), 3u);
    EXPECT_EQ(two->findStream(EVA_COLOR1), 5u); // the end
    // The second argument is the index where the search starts: attribute 1 sits at index 1, so
    // starting at 2 misses it and gives the end, 5.
    EXPECT_EQ(two->findStream(1, 2), 5u);

    // With a mask alone, the texture bits are reduced to a number of sets: one bit gives one
    // record, numbered from the first set, so bit 4 becomes attribute 1.
    auto byMask = CVertexStreams::allocate(1u << 4); // TexCoord3 alone
    EXPECT_EQ(attributes(*byMask), (std::vector<std::uint16_t>{0, 1}));
}

TEST(VertexStreams, InterleavedLayoutAndCopies)
{
    auto streams = CVertexStreams::allocate((1u << EVA_TEXCOORD0) | (1u << EVA_NORMAL) | (1u << EVA_COLOR0));
    auto buffer = clientBuffer(36 * 4);
    // The default types pack 12 bytes of position, 8 of texture coordinates, 12 of normal and 4 of
    // colour, which gives the offsets 0, 12, 20 and 32 and the stride 36.
    const std::uint16_t size = streams->setStreams(buffer, 0xFFFFFFFFu, false, false);
    EXPECT_EQ(size, 36);
    const std::uint32_t offsets[] = {0, 12, 20, 32};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(streams->streams[i].offset, offsets[i]);
        EXPECT_EQ(streams->streams[i].stride, 36);
        EXPECT_EQ(streams->streams[i].buffer, buffer);
    }
    EXPECT_EQ(streams->streams[3].valueType, EVAVT_UBYTE);
    EXPECT_TRUE(streams->isSingleBuffer(0xFFFFFFFFu));

    // Only the position: the others are emptied, the flag stays single.
    streams->setStreams(buffer, 1u, false, false);
    EXPECT_FALSE(streams->streams[1].buffer);
    EXPECT_EQ(streams->streams[0].stride, 12);
    EXPECT_TRUE(streams->flags & CVertexStreams::EVSF_SINGLE_BUFFER);

    auto copy = CVertexStreams::clone(*streams);
    EXPECT_EQ(copy->streams[0].buffer, buffer);
    // Three holders: the local pointer and record 0 of both stream sets. The emptied records must
    // not keep a reference, or the count would be higher.
    EXPECT_EQ(buffer->getReferenceCount(), 3);
    copy->addOffset(4);
    EXPECT_EQ(copy->streams[0].offset, 4u);
    EXPECT_EQ(streams->getStreamMask(), 1u);
}

TEST(VertexStreams, SingleBufferFlagComparesEveryBufferedRecord)
{
    auto a = clientBuffer(64);
    auto b = clientBuffer(64);
    auto streams = CVertexStreams::allocate(2, 0);
    streams->streams[0].buffer = a;
    streams->streams[2].buffer = b; // A, none, B
    streams->updateSingleBufferFlag(false);
    EXPECT_FALSE(streams->flags & CVertexStreams::EVSF_SINGLE_BUFFER);
    EXPECT_FALSE(streams->isSingleBuffer(0xFFFFFFFFu));

    streams->streams[2].buffer = a; // A, none, A
    streams->updateSingleBufferFlag(false);
    EXPECT_TRUE(streams->flags & CVertexStreams::EVSF_SINGLE_BUFFER);
    EXPECT_FALSE(streams->isSingleBuffer(0xFFFFFFFFu)); // the empty record counts as another buffer there
    streams->updateSingleBufferFlag(true);
    EXPECT_FALSE(streams->flags & CVertexStreams::EVSF_SINGLE_BUFFER);

    auto hostOnly = clientBuffer(64, false);
    streams->streams[1].buffer = hostOnly;
    // The buffer without client data now sits between the two A records, so both flags go.
    // Limiting the mask to attributes 0 and 2 leaves it out of the comparison again.
    streams->updateFlags(false);
    EXPECT_FALSE(streams->flags & CVertexStreams::EVSF_ALL_CLIENT_DATA);
    EXPECT_FALSE(streams->flags & CVertexStreams::EVSF_SINGLE_BUFFER);
    EXPECT_TRUE(streams->isSingleBuffer(1u << 0 | 1u << 2));
}

TEST(VertexStreams, DescriptorsAndSourceStreams)
{
    auto buffer = clientBuffer(64);
    auto streams = CVertexStreams::allocate(1, 1u << EVA_NORMAL);
    SVertexStreamDesc d[2];
    d[0].buffer = buffer;
    d[0].offset = 4;
    d[0].valueType = EVAVT_FLOAT;
    d[0].componentCount = 3;
    d[0].stride = 24;
    d[1] = d[0];
    d[1].offset = 16;
    // Descriptors are taken in order by the attributes found in both the mask and the streams:
    // d[0] for position, d[1] for normal. The absent colour takes none, and the texture record
    // outside the mask stays empty.
    EXPECT_EQ(streams->setStreams(d, (1u << EVA_POSITION) | (1u << EVA_NORMAL) | (1u << EVA_COLOR0), false),
              (1u << EVA_POSITION) | (1u << EVA_NORMAL));
    EXPECT_EQ(streams->streams[2].offset, 16u);
    EXPECT_FALSE(streams->streams[1].buffer);

    auto other = CVertexStreams::allocate(0, 1u << EVA_NORMAL);
    EXPECT_EQ(other->setStreams(*streams, 0, 0, false), 0u);
    // The third argument is added to the copied offsets, so the normal ends up at 16 + 100 = 116.
    EXPECT_EQ(other->setStreams(*streams, 0xFFFFFFFFu, 100, false), (1u << EVA_POSITION) | (1u << EVA_NORMAL));
    EXPECT_EQ(other->streams[1].offset, 116u);
}

TEST(VertexStreams, CopyVerticesDropsMismatchedAndOutOfRangeAttributes)
{
    auto source = CVertexStreams::allocate(0, 1u << EVA_NORMAL);
    auto target = CVertexStreams::allocate(0, 1u << EVA_NORMAL);
    auto from = clientBuffer(24 * 4);
    auto to = clientBuffer(24 * 8);
    source->setStreams(from, 0xFFFFFFFFu, false, false);
    target->setStreams(to, 0xFFFFFFFFu, false, false);
    for (std::uint32_t i = 0; i < from->bytes.size(); ++i)
        from->bytes[i] = static_cast<std::uint8_t>(i);
    target->streams[1].componentCount = 2; // Normal differs

    // Source vertices 1 and 2 go to 4 and 5; the end index 3 is excluded. The result is the mask
    // of attributes really copied, here position alone.
    EXPECT_EQ(target->copyVertices(*source, 1, 3, 4, 0xFFFFFFFFu), 1u);
    EXPECT_EQ(std::memcmp(to->bytes.data() + 4 * 24, from->bytes.data() + 24, 12), 0);
    EXPECT_EQ(std::memcmp(to->bytes.data() + 5 * 24, from->bytes.data() + 48, 12), 0);
    EXPECT_EQ(to->bytes[3 * 24], 0);

    // Past the end of the destination buffer: refused, nothing written.
    test::RecordingLogger logger;
    // Four vertices placed from index 6 would need room for ten, but the target holds eight.
    EXPECT_EQ(target->copyVertices(*source, 0, 4, 6, 1u), 0u);
    EXPECT_EQ(to->bytes[6 * 24 + 2], 0);
    // A buffer that cannot be mapped copies nothing.
    source->streams[0].buffer = clientBuffer(96, false);
    EXPECT_EQ(target->copyVertices(*source, 0, 2, 0, 1u), 0u);
}

TEST(VertexStreams, BoundingBoxesPerValueType)
{
    const std::int8_t bytes[] = {-5, 3, 100, 7, -1, -100};
    core::aabbox3df box;
    getVertexDataBoundingBox(bytes, EVAVT_BYTE, 3, 3, 2, box);
    EXPECT_EQ(box, core::aabbox3df(-5, -1, -100, 7, 3, 100));
    // Read as unsigned, -5, -1 and -100 become 251, 255 and 156, which turns these former minima
    // into the maxima.
    getVertexDataBoundingBox(bytes, EVAVT_UBYTE, 3, 3, 2, box);
    EXPECT_EQ(box, core::aabbox3df(7, 3, 100, 251, 255, 156));

    const std::uint16_t shorts[] = {1, 60000, 2, 40000};
    getVertexDataBoundingBox(shorts, EVAVT_USHORT, 2, 4, 2, box);
    EXPECT_EQ(box, core::aabbox3df(1, 40000, 0, 2, 60000, 0));
    // As signed values 60000 reads as -5536 and 40000 as -25536, so the second vertex gives the
    // minimum.
    getVertexDataBoundingBox(shorts, EVAVT_SHORT, 2, 4, 2, box);
    EXPECT_EQ(box.MinEdge.Y, static_cast<float>(std::int16_t(40000)));

    const core::aabbox3df before(1, 2, 3, 4, 5, 6);
    box = before;
    // A type that is not handled leaves the box as it was, whereas the vertex count of zero below
    // resets it to the origin.
    getVertexDataBoundingBox(bytes, 7, 3, 3, 2, box);
    EXPECT_EQ(box, before);
    getVertexDataBoundingBox(bytes, EVAVT_FLOAT, 3, 12, 0, box);
    EXPECT_EQ(box, core::aabbox3df(0, 0, 0, 0, 0, 0));

    // Transformed: later vertices extend only as many axes as they have.
    const float points[] = {1, 1, 10, 10};
    core::CMatrix4 m;
    m[14] = 5.0f; // z offset
    getTransformedVertexDataBoundingBox(points, EVAVT_FLOAT, 2, 8, 2, m, box);
    EXPECT_EQ(box, core::aabbox3df(1, 1, 5, 10, 10, 5));
    box = before;
    getTransformedVertexDataBoundingBox(points, EVAVT_INT, 2, 8, 2, m, box);
    EXPECT_EQ(box, before);

    // Through the position stream, scaled when asked.
    auto streams = CVertexStreams::allocate(0, 0);
    auto buffer = clientBuffer(24);
    const float positions[] = {0, 1, 2, 3, 4, 5};
    std::memcpy(buffer->bytes.data(), positions, sizeof positions);
    streams->setStreams(buffer, 1u, false, false);
    ASSERT_TRUE(streams->computeBoundingBox(0, 2, box));
    EXPECT_EQ(box, core::aabbox3df(0, 1, 2, 3, 4, 5));
    streams->flags |= CVertexStreams::EVSF_SCALED_POSITIONS;
    float* so = streams->getScaleOffset(0);
    so[0] = so[1] = so[2] = 2.0f;
    so[3] = 1.0f;
    // The scale is applied before the offset: x runs from 0 * 2 + 1 = 1 to 3 * 2 + 1 = 7, while y
    // and z are only doubled.
    ASSERT_TRUE(streams->computeBoundingBox(0, 2, box));
    EXPECT_EQ(box, core::aabbox3df(1, 2, 4, 7, 8, 10));
    test::RecordingLogger logger;
    box = before;
    EXPECT_FALSE(streams->computeBoundingBox(0, 3, box)); // past the buffer
    EXPECT_EQ(box, before);
}

TEST(VertexStreams, AttributeStreamMaps)
{
    auto streams = CVertexStreams::allocate(2, 1u << EVA_NORMAL);
    SAttributeStreamMap map;
    makeAttributeStreamMap(map, streams.get());
    EXPECT_EQ(map.Map[EVA_NORMAL], 3);
    EXPECT_EQ(map.Map[EVA_COLOR0], 0xFF);
    makeAttributeStreamMap(map, nullptr);
    EXPECT_EQ(map.Map[0], 0xFF);

    // Pairs (slot, attribute); sorted searches start at the last record found.
    const std::uint8_t pairs[] = {5, EVA_NORMAL, 6, EVA_TEXCOORD0 + 1};
    // Normal is found at index 3 and the next search begins there, so the texture set at index 2
    // is missed. Sorted lookups therefore need their pairs in ascending attribute order.
    const SAttributeStreamMap sorted(streams.get(), 2, pairs, true);
    EXPECT_EQ(sorted.Map[5], 3);
    EXPECT_EQ(sorted.Map[6], 0xFF); // lies before Normal
    const SAttributeStreamMap unsorted(streams.get(), 2, pairs, false);
    EXPECT_EQ(unsorted.Map[6], 2);
    const SAttributeStreamMap copy(unsorted);
    EXPECT_EQ(copy.Map[5], 3);
    EXPECT_EQ(copy.getReferenceCount(), 0);
}
