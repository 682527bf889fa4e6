/*
 * Checks the bookkeeping of an append mesh buffer: its starting state, how a new vertex stride
 * reaches the stream records, and what clearing the byte counters leaves alone. Two helpers build
 * stream storage from a list of strides and read the strides back, so a test compares all streams
 * with one expected list.
 */
#include "zanith/scene/CAppendMeshBuffer.h"

#include <gtest/gtest.h>

using zanith::scene::CAppendMeshBuffer;
using zanith::video::CVertexStreams;

namespace {

boost::intrusive_ptr<CVertexStreams> streamsWithStrides(std::initializer_list<std::uint16_t> strides)
{
    boost::intrusive_ptr<CVertexStreams> streams(new CVertexStreams);
    for (std::uint16_t s : strides) {
        streams->streams.emplace_back();
        streams->streams.back().stride = s;
        // The offset is derived from the stride, so stride 7 gives 107 and a later check can tell
        // whether it was overwritten.
        streams->streams.back().offset = 100u + s;
    }
    return streams;
}

std::vector<std::uint16_t> strides(const CVertexStreams& s)
{
    std::vector<std::uint16_t> out;
    for (const auto& record : s.streams)
        out.push_back(record.stride);
    return out;
}

} // namespace

TEST(AppendMeshBuffer, StartsEmptyWithStrideOne)
{
    const CAppendMeshBuffer b;
    EXPECT_EQ(b.vertexBytesUsed, 0u);
    EXPECT_EQ(b.indexBytesUsed, 0u);
    EXPECT_EQ(b.vertexStride, 1u);
    EXPECT_TRUE(b.usedStreams.empty());
    // As a mesh buffer: no index data yet, a triangle list, flag byte 1.
    EXPECT_FALSE(b.PrimitiveStream.IndexBuffer);
    EXPECT_EQ(b.PrimitiveStream.IndexType, zanith::video::EIT_NONE);
    EXPECT_EQ(b.PrimitiveStream.PrimitiveType, zanith::video::EPT_TRIANGLES);
    EXPECT_EQ(b.PrimitiveStream.IndexCount, 0u);
    EXPECT_EQ(b.Flag, 1);
    EXPECT_EQ(b.Attachment, nullptr);
    EXPECT_TRUE(b.AttachmentOwned);
}

TEST(AppendMeshBuffer, SetVertexStrideWritesListedStreamsOnly)
{
    struct Case
    {
        // Indices into the streams, not strides: {2, 0} with stride 24 turns {5, 7, 8, 9} into
        // {24, 7, 24, 9}.
        std::vector<std::uint8_t> used;
        std::uint16_t stride;
        std::vector<std::uint16_t> expected;
    };
    const Case cases[] = {
        {{2, 0}, 24, {24, 7, 24, 9}},
        {{3}, 0, {5, 7, 8, 0}}, // a stride of 0 is stored too
        {{}, 32, {5, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        CAppendMeshBuffer b;
        b.VertexStreams = streamsWithStrides({5, 7, 8, 9});
        // Must be set before the stride call, which writes only to streams already listed.
        b.usedStreams = c.used;
        b.setVertexStride(c.stride);
        EXPECT_EQ(strides(*b.VertexStreams), c.expected);
        EXPECT_EQ(b.vertexStride, c.stride);
        EXPECT_EQ(b.VertexStreams->streams[1].offset, 107u); // other fields untouched
    }

    // No stream storage at all: only the stride field.
    CAppendMeshBuffer b;
    b.setVertexStride(12);
    EXPECT_EQ(b.vertexStride, 12u);
}

TEST(AppendMeshBuffer, ResetUsedBytesClearsOnlyTheCounters)
{
    CAppendMeshBuffer b;
    b.VertexStreams = streamsWithStrides({16});
    b.usedStreams = {0};
    // Moves the stride field from its starting 1 to 16; the stream record already holds 16 from
    // the helper.
    b.setVertexStride(16);
    b.vertexBytesUsed = 4800;
    b.indexBytesUsed = 600;
    b.resetUsedBytes();
    EXPECT_EQ(b.vertexBytesUsed, 0u);
    EXPECT_EQ(b.indexBytesUsed, 0u);
    EXPECT_EQ(b.vertexStride, 16u);
    // The list survives the reset, so a later stride change still reaches the same streams.
    EXPECT_EQ(b.usedStreams, std::vector<std::uint8_t>{0});
    EXPECT_EQ(strides(*b.VertexStreams), std::vector<std::uint16_t>{16});
}
