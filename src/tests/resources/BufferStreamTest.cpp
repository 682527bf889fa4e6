/*
 * Checks a stream over a memory block in its three forms: a block it allocates itself, one it
 * borrows from the caller, and one handed over to it. The form decides what happens at the end of
 * the block: an owned writable stream grows, while a borrowed or read-only one stops. The tests
 * follow position, size and capacity through reads, writes, seeks and copies, and use an
 * allocation counter and guard bytes to see what the return values do not show.
 */
#include "resources/BufferStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "support/CountingAllocator.h"
#include "support/TestStreams.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Counting(std::size_t n)
{
    Bytes bytes(n);
    // The start value is a single byte, so the count would wrap after 255. The tests ask for at
    // most 100 bytes, where each byte equals its own index and a wrong offset shows at once.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

TEST(BufferStream, OwnedStreamsCountTheirWholeBlockAndGrowExactly)
{
    const Bytes hundred = Counting(100);
    // The size is 8192 before anything is written: an owned block counts as data in full, so the
    // 100 bytes written below move the position but not the size.
    BufferStream settings(BufferStream::kWrite, 8192, nullptr);
    EXPECT_EQ(settings.GetSize(), 8192);
    EXPECT_EQ(settings.Write(hundred.data(), 100), 100);
    EXPECT_EQ(settings.Tell(), 100);
    EXPECT_EQ(settings.GetSize(), 8192);

    // Created after the first stream, so that its 8192-byte block is not counted.
    gametest::CountingAllocator counting;
    BufferStream empty(BufferStream::kReadWrite, 0, nullptr);
    // An empty stream reports a capacity of 1 without having allocated anything; code that
    // compares capacity with size has to allow for this.
    EXPECT_EQ(empty.GetCapacity(), 1);
    EXPECT_EQ(counting.Calls(), 0);
    EXPECT_EQ(empty.Write(hundred.data(), 10), 10);
    // Growth is to exactly the 10 bytes needed, with no reserve, so many small writes mean many
    // allocations.
    EXPECT_EQ(empty.GetCapacity(), 10);
    EXPECT_EQ(empty.GetSize(), 10);
    EXPECT_EQ(empty.Tell(), 10);
    EXPECT_EQ(counting.Last(), 10u);
    EXPECT_EQ(0, std::memcmp(empty.GetBuffer(), hundred.data(), 10));

    // Closing releases the block once (a second release would stop the test).
    empty.Close();
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(empty.GetCapacity(), 1);
    empty.Close();
    EXPECT_FALSE(empty.IsOpen());
}

TEST(BufferStream, ReadsStopAtTheDataAndSeeksFollowTheirRules)
{
    Bytes bytes = Counting(100);
    BufferStream borrowed(BufferStream::kRead, 100, bytes.data());
    std::uint8_t out[10];
    borrowed.Seek(95, 0);
    EXPECT_EQ(borrowed.Read(out, 10), 5);
    EXPECT_EQ(borrowed.Tell(), 100);
    EXPECT_EQ(out[0], 95);
    EXPECT_TRUE(borrowed.IsEOF());

    struct Case
    {
        std::int32_t from, offset, origin, to;
    } cases[] = {
        {50, -5, 0, 0},        // before the start: 0
        {50, 150, 0, 50},      // past the end of a borrowed block: no move
        {50, -60, 1, 0},       {50, 10, 1, 60},
        {50, -10, 2, 90},      // from the end: size + offset
        {50, 10, 2, 100},      // clamped to the data
        {50, INT32_MAX, 1, 50}, {50, 7, 9, 50}, // unknown origin: stays
    };
    // The first seek sets a known position, since several cases expect the second one to leave it
    // alone. For 50 with -60 from the current position the target is -10, which becomes 0; with
    // INT32_MAX the sum does not fit 32 bits and the position stays 50.
    for (const Case& c : cases) {
        borrowed.Seek(c.from, 0);
        borrowed.Seek(c.offset, c.origin);
        EXPECT_EQ(borrowed.Tell(), c.to) << c.offset << " from " << c.origin;
    }

    // An owned writable stream makes room up to the target but stops at the
    // end of its data.
    BufferStream owned(BufferStream::kReadWrite, 20, nullptr);
    EXPECT_EQ(owned.GetCapacity(), 20);
    owned.Seek(30, 0);
    EXPECT_EQ(owned.GetCapacity(), 30);
    EXPECT_EQ(owned.Tell(), 20);
    // This block is owned as well, but the stream cannot be written: a seek to 30 neither grows it
    // nor goes to its end, and the position stays at 5.
    BufferStream readOnly(BufferStream::kRead, 20, nullptr);
    readOnly.Seek(5, 0);
    readOnly.Seek(30, 0);
    EXPECT_EQ(readOnly.Tell(), 5);
    EXPECT_EQ(readOnly.GetCapacity(), 20);
}

TEST(BufferStream, WritesAndCopiesIntoABorrowedBlockStopAtItsCapacity)
{
    // A message buffer with a guard zone behind it: nothing may land there.
    std::vector<std::uint8_t> memory(16 + 8, 0xEE);
    BufferStream message(BufferStream::kWrite, 16, memory.data());
    const Bytes bytes = Counting(40);
    // From 10 there are 16 - 10 = 6 bytes left, so a write of 10 is cut to 6 and reports that
    // number.
    message.Seek(10, 0);
    EXPECT_EQ(message.Write(bytes.data(), 10), 6);
    EXPECT_EQ(message.Tell(), 16);
    EXPECT_EQ(message.Write(bytes.data(), 1), 0);
    EXPECT_EQ(message.GetSize(), 16);
    for (std::size_t i = 16; i < memory.size(); ++i)
        EXPECT_EQ(memory[i], 0xEE) << i;

    message.Seek(12, 0);
    gametest::RecordingStream source;
    EXPECT_EQ(message.CopyFrom(source, 20), 4);
    // The request is reduced before the source is asked: from 12 just 4 bytes fit, so the source
    // sees one read of 4 and loses nothing that could not be stored.
    EXPECT_EQ(source.reads, (std::vector<std::int32_t>{4}));
    for (std::size_t i = 16; i < memory.size(); ++i)
        EXPECT_EQ(memory[i], 0xEE) << i;

    // Into an owned block a copy grows it; a short source adds only what came.
    BufferStream owned(BufferStream::kReadWrite, 0, nullptr);
    gametest::ShortStream shortSource(Counting(50), 30);
    EXPECT_EQ(owned.CopyFrom(shortSource, 50), 30);
    EXPECT_EQ(owned.GetSize(), 30);
    EXPECT_EQ(owned.Tell(), 30);
    EXPECT_EQ(owned.GetBuffer()[29], 29);
}

TEST(BufferStream, ReadString8AndSkipAnswerAddressesInsideTheData)
{
    Bytes stored = {0x03, 'a', 'b', 'c', 0x05, 'x', 0x80, 'y'};
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(stored.size()), stored.data());
    char* text = nullptr;
    // The result counts the length byte too: 1 + 3 = 4, the same distance the position moves. The
    // text is a new block with a NUL added, which the caller has to free.
    EXPECT_EQ(buffer.ReadString8(&text), 4);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    CustomFree(text);
    EXPECT_EQ(buffer.Tell(), 4);

    // A length past the data, then a negative one: refused, nothing moves.
    gametest::CountingAllocator counting;
    // The length byte at 4 says 5, but only three bytes follow it. At 6 the byte 0x80 is -128 when
    // read as signed, and at 8 there is no length byte left.
    EXPECT_EQ(buffer.ReadString8(&text), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(buffer.Tell(), 4);
    buffer.Seek(6, 0);
    EXPECT_EQ(buffer.ReadString8(&text), 0);
    EXPECT_EQ(text, nullptr);
    buffer.Seek(8, 0);
    EXPECT_EQ(buffer.ReadString8(&text), 0);
    EXPECT_EQ(counting.Calls(), 0);

    Bytes hundred = Counting(100);
    BufferStream data(BufferStream::kRead, 100, hundred.data());
    data.Seek(10, 0);
    EXPECT_EQ(data.Skip(4), hundred.data() + 10);
    EXPECT_EQ(data.Tell(), 14);
    EXPECT_EQ(data.GetCurrentPointer(), hundred.data() + 14);
    EXPECT_EQ(data.GetBuffer(), hundred.data());
    EXPECT_EQ(data.Skip(-1), nullptr);
    // From 14 a step of 87 would reach 101, one past the data, while 86 ends exactly at 100 and is
    // allowed. At the end, a step of 0 still gives an address, not null.
    EXPECT_EQ(data.Skip(87), nullptr);
    EXPECT_EQ(data.Tell(), 14);
    EXPECT_EQ(data.Skip(86), hundred.data() + 14);
    EXPECT_EQ(data.Skip(0), hundred.data() + 100);
}

TEST(BufferStream, ATakenBlockIsReleasedOnCloseAndReopeningReleasesFirst)
{
    auto* block = static_cast<std::uint8_t*>(CustomAlloc(32));
    std::memset(block, 7, 32);
    // The last argument hands the block over, so the test must not free it itself.
    BufferStream taken(BufferStream::kReadWrite, 32, block, true);
    EXPECT_TRUE(taken.OwnsBuffer());
    const Bytes more = Counting(8);
    taken.Seek(0, 2);
    EXPECT_EQ(taken.Write(more.data(), 8), 8); // grows: the taken block goes
    EXPECT_EQ(taken.GetSize(), 40);
    // The old bytes have to be carried into the larger block, 32 + 8 = 40 bytes long.
    EXPECT_EQ(taken.GetBuffer()[0], 7);
    taken.Open(BufferStream::kRead, 3, nullptr); // releases the grown block
    EXPECT_EQ(taken.GetSize(), 3);
    EXPECT_TRUE(taken.IsOpen());
}

} // namespace
