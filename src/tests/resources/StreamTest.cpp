/*
 * Checks the chunked copy between streams and the end and peek rules of the common stream code,
 * with helper streams that record the size of the reads and writes.
 */
#include "resources/BufferStream.h"
#include "resources/Stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/TestStreams.h"

namespace {

TEST(Stream, CopyFromMovesChunksOf1024AndWritesOnlyWhatWasRead)
{
    gametest::RecordingStream source;
    gametest::RecordingStream sink;
    EXPECT_EQ(sink.CopyFrom(source, 2500), 2500);
    EXPECT_EQ(source.reads, (std::vector<std::int32_t>{1024, 1024, 452}));
    EXPECT_EQ(sink.writes, (std::vector<std::int32_t>{1024, 1024, 452}));
    ASSERT_EQ(sink.written.size(), 2500u);
    // The source's bytes are the low eight bits of their position: 2499 - 9 * 256 = 195.
    EXPECT_EQ(sink.written[2499], static_cast<std::uint8_t>(2499));

    // A source that runs dry after 1500 bytes: the rest is not written.
    std::vector<std::uint8_t> bytes(2500, 0x5A);
    gametest::ShortStream dry(bytes, 1500);
    gametest::RecordingStream afterDry;
    EXPECT_EQ(afterDry.CopyFrom(dry, 2500), 1500);
    EXPECT_EQ(afterDry.writes, (std::vector<std::int32_t>{1024, 476}));

    // A sink that takes less than it is given ends the copy.
    gametest::RecordingStream full(100);
    gametest::RecordingStream more;
    // The sink takes 100 bytes of the first 1024, so the loop stops there and never asks for a
    // second chunk.
    EXPECT_EQ(full.CopyFrom(more, 2500), 100);
    EXPECT_EQ(more.reads.size(), 1u);
}

TEST(Stream, EndAndPeekOfTheBase)
{
    BufferStream empty(BufferStream::kRead, 0, nullptr);
    EXPECT_TRUE(empty.IsEOF());
    EXPECT_EQ(empty.ReadByte(), 0);

    std::uint8_t bytes[] = {0x80, 0x01};
    BufferStream two(BufferStream::kRead, 2, bytes);
    std::uint8_t peeked[4] = {};
    EXPECT_EQ(two.Peek(peeked, 4), 2);
    EXPECT_EQ(two.Tell(), 0);
    // The byte 0x80 comes back signed, as -128, and still comes first because peeking did not move
    // the position.
    EXPECT_EQ(two.ReadByte(), -128);
    EXPECT_FALSE(two.IsEOF());
}

} // namespace
