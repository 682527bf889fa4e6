/*
 * Writes and reads typed values through a DataStream laid over another stream, in both byte
 * orders, and compares them with byte tables. Valid data makes the round trip, then damaged
 * lengths and sources that end early are given to the same readers. DataStream holds no data of
 * its own: the position belongs to the stream beneath, which therefore has to outlive it. The
 * allocation counter and the captured console show whether a refused string cost memory and left a
 * line in the log.
 */
#include "resources/BufferStream.h"
#include "resources/DataStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "support/ConsoleCapture.h"
#include "support/CountingAllocator.h"
#include "support/LogFilterScope.h"
#include "support/TestStreams.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Whatever a DataStream of the byte order wrote through an owned BufferStream.
template <class Body>
Bytes Written(int byteOrder, Body body)
{
    BufferStream buffer(BufferStream::kReadWrite, 0, nullptr);
    DataStream data(&buffer, byteOrder);
    body(data);
    // The position, not the capacity, marks the end of what was written. The bytes are copied out
    // here because the block goes with the buffer when the function returns.
    return Bytes(buffer.GetBuffer(), buffer.GetBuffer() + buffer.Tell());
}

TEST(DataStream, ValuesHaveTheFileByteFormatInBothOrdersAndReadBack)
{
    // The 13 bytes are an int, a 16-bit value, a float, and three single bytes. 1.0f is
    // 0x3F800000, so the float is swapped like an integer of its size, while the single bytes are
    // the same in both rows.
    struct Case
    {
        int byteOrder;
        Bytes bytes;
    } cases[] = {
        {0, {0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0x00, 0x00, 0x80, 0x3F, 0x07, 0x01, 0xFE}},
        {1, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x3F, 0x80, 0x00, 0x00, 0x07, 0x01, 0xFE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byteOrder);
        const Bytes bytes = Written(c.byteOrder, [](DataStream& data) {
            data.WriteInt(0x01020304);
            data.WriteU16(0x0506);
            data.WriteFloat(1.0f);
            data.WriteU8(7);
            // 0x101 is stored as 0x01. A writer that turned any nonzero value into 1 would give
            // the same byte, so this pins the result and not the way to it.
            data.WriteBool(0x101); // the low byte only
            data.WriteU8(0xFE);
        });
        EXPECT_EQ(bytes, c.bytes);

        // The stream takes a pointer to writable bytes, and bytes is const, so it reads from a
        // copy.
        Bytes copy = bytes;
        BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(copy.size()), copy.data());
        DataStream data(&buffer, c.byteOrder);
        EXPECT_EQ(data.PeekInt(), 0x01020304);
        // A peek has to put the position back, or the following read would start four bytes too
        // far on.
        EXPECT_EQ(data.Tell(), 0);
        EXPECT_EQ(data.ReadInt(), 0x01020304);
        EXPECT_EQ(data.PeekU16(), 0x0506);
        EXPECT_EQ(data.ReadU16(), 0x0506);
        EXPECT_EQ(data.ReadFloat(), 1.0f);
        EXPECT_EQ(data.PeekU8(), 7);
        EXPECT_EQ(data.ReadU8(), 7);
        EXPECT_TRUE(data.ReadBool());
        EXPECT_EQ(data.ReadS8(), -2);
        // The end is reported as soon as the last byte has been taken, without a failed read
        // first.
        EXPECT_TRUE(data.IsEOF());
        // Past the end every reader answers 0.
        EXPECT_EQ(data.ReadU8(), 0);
        EXPECT_EQ(data.ReadInt(), 0);
    }
}

TEST(DataStream, SignedReadsAndShortReadsFromByteTables)
{
    Bytes minusTwo = {0xFE, 0xFF};
    BufferStream signedBuffer(BufferStream::kRead, 2, minusTwo.data());
    DataStream signedData(&signedBuffer, 0);
    EXPECT_EQ(signedData.ReadS16(), -2);
    signedData.Seek(0, 0);
    // The same two bytes, 0xFFFE in the low-first order, are -2 when signed and 65534 when not.
    EXPECT_EQ(signedData.ReadU16(), 65534);

    // Two bytes left: they are the low half, zero above (after the swap when
    // swapping).
    Bytes twoLeft = {0x34, 0x12};
    for (int byteOrder : {0, 1}) {
        BufferStream buffer(BufferStream::kRead, 2, twoLeft.data());
        DataStream data(&buffer, byteOrder);
        // The value is filled with zeros before it is swapped: 34 12 00 00 reads as 0x1234 in
        // order 0 and as 0x34120000 in order 1. Two bytes count as read, so the position ends at
        // 2.
        EXPECT_EQ(static_cast<std::uint32_t>(data.ReadInt()), byteOrder == 0 ? 0x1234u : 0x34120000u);
        EXPECT_EQ(data.Tell(), 2);
    }
}

TEST(DataStream, StringsHaveALengthPrefixAndNoTerminator)
{
    const Bytes abc = {0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63};
    EXPECT_EQ(Written(0, [](DataStream& data) { data.WriteString32("abc"); }), abc);
    EXPECT_EQ(Written(0, [](DataStream& data) { data.WriteString16("abc"); }), (Bytes{0x03, 0x00, 0x61, 0x62, 0x63}));
    // A null string is written as the length 0 and nothing else.
    EXPECT_EQ(Written(1, [](DataStream& data) { data.WriteString16(nullptr); }), (Bytes{0x00, 0x00}));

    Bytes stored = abc;
    stored.insert(stored.end(), {0, 0, 0, 0});
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(stored.size()), stored.data());
    DataStream data(&buffer, 0);
    {
        gametest::CountingAllocator counting;
        char* text = data.ReadStringAlloc();
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "abc");
        EXPECT_EQ(counting.Calls(), 1);
        // Three characters and the NUL that the file does not store make 4 bytes.
        EXPECT_EQ(counting.Last(), 4u);
        CustomFree(text);
        // A stored 0 is null, after its four bytes.
        EXPECT_EQ(data.ReadStringAlloc(), nullptr);
        // The first string took 4 + 3 bytes and the zero length 4 more. No block is allocated for
        // it, so a caller has to expect null as a valid answer.
        EXPECT_EQ(data.Tell(), 11);
        EXPECT_EQ(counting.Calls(), 1);
    }

    data.Seek(0, 0);
    char name[8];
    EXPECT_STREQ(data.ReadString32(name, sizeof name), "abc");
    EXPECT_EQ(data.Tell(), 7);
}

// Lengths that a damaged or hostile file may hold: refused with the bytes
// skipped, nothing allocated beyond what the input holds, and one level-3
// line in the log.
TEST(DataStream, ImpossibleStringLengthsAreRefused)
{
    // The readers differ in what they skip. With a caller's buffer a positive length is passed
    // over whole: 2 + 5 = 7, and 4 + 4 = 8, where four characters leave no room for the NUL in
    // name. A negative length, or one refused by the allocating reader, leaves the position right
    // after the prefix.
    struct Case
    {
        const char* what;
        Bytes bytes;
        int reader; // 16: ReadString16, 32: ReadString32, 0: ReadStringAlloc
        std::int32_t tellAfter;
    } cases[] = {
        {"negative 16-bit", {0xFF, 0xFF, 'a', 'b'}, 16, 2},
        {"longer than the buffer", {0x05, 0x00, 'a', 'b', 'c', 'd', 'e', 'f'}, 16, 7},
        {"exactly the buffer without room for the NUL", {0x04, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'}, 32, 8},
        {"negative 32-bit", {0xFE, 0xFF, 0xFF, 0xFF, 'a'}, 32, 4},
        {"allocation past the data", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}, 0, 4},
        {"allocation one past the data", {0x03, 0, 0, 0, 'a', 'b'}, 0, 4},
        {"negative allocation", {0x00, 0x00, 0x00, 0x80}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gametest::LogFilterScope filters(true, 3);
        gametest::ConsoleCapture console;
        Bytes bytes = c.bytes;
        BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
        DataStream data(&buffer, 0);
        // Filled with 'x', so that an empty answer cannot come from a buffer that was zero to
        // begin with.
        char name[4] = {'x', 'x', 'x', 'x'};
        const char* answer = nullptr;
        int calls = 0;
        {
            gametest::CountingAllocator counting;
            if (c.reader == 16)
                answer = data.ReadString16(name, sizeof name);
            else if (c.reader == 32)
                answer = data.ReadString32(name, sizeof name);
            else
                answer = data.ReadStringAlloc();
            // Saved before the counter goes out of scope, so that nothing the checks below
            // allocate is included.
            calls = counting.Calls();
        }
        // Taken before the checks, so that their own messages do not end up in the captured text.
        const std::string printed = console.Take();
        if (c.reader == 0)
            EXPECT_EQ(answer, nullptr);
        else
            EXPECT_STREQ(answer, "");
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(data.Tell(), c.tellAfter);
        EXPECT_NE(printed.find("ERROR: DataStream::"), std::string::npos) << printed;
    }
}

TEST(DataStream, StreamsThatEndEarlyGiveWhatArrivedOrNothing)
{
    // 10 bytes promised, 3 delivered, size unknown: the caller's buffer holds
    // the 3 and a NUL; the allocating reader frees its block and answers null.
    const Bytes promised = {10, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    // The limit of 7 covers the four length bytes and three characters.
    gametest::ShortStream intoBuffer(promised, 7);
    DataStream bufferData(&intoBuffer, 0);
    char text[16];
    // Without this fill the NUL after "abc" could be a leftover and not the reader's work.
    std::memset(text, 'x', sizeof text);
    EXPECT_STREQ(bufferData.ReadString32(text, sizeof text), "abc");

    gametest::ShortStream intoBlock(promised, 7);
    DataStream blockData(&intoBlock, 0);
    // A stream that knows no size still never asks for more than the limit.
    gametest::ShortStream unknownSize({0xFF, 0xFF, 0xFF, 0x7F}, 4);
    DataStream unknownData(&unknownSize, 0);

    gametest::CountingAllocator counting;
    EXPECT_EQ(blockData.ReadStringAlloc(), nullptr);
    EXPECT_EQ(counting.Calls(), 1);
    EXPECT_EQ(unknownData.ReadStringAlloc(), nullptr);
    // Still 1: the length 0x7FFFFFFF is refused before a block is requested, whereas the promise
    // of 10 was plausible and cost one allocation.
    EXPECT_EQ(counting.Calls(), 1);
}

// DataStream reads a plain BufferStream directly; a class derived from it
// that changes its reads must still get them (here: one byte per call, and
// the calls counted).
TEST(DataStream, AStreamDerivedFromBufferStreamKeepsItsOwnReads)
{
    struct Trickle : BufferStream
    {
        using BufferStream::BufferStream;
        std::int32_t Read(void* buffer, std::int32_t count) override
        {
            ++calls;
            // Counts below 1 are passed on unchanged, so the base class still decides about them.
            return BufferStream::Read(buffer, count < 1 ? count : 1);
        }
        int calls = 0;
    };
    Bytes bytes = {0x78, 0x56, 0x34};
    Trickle trickle(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
    DataStream data(&trickle, 0);
    // One byte arrives and the rest stays zero. Had the override been bypassed, all three bytes
    // would have been taken at once and the value would be 0x345678.
    EXPECT_EQ(data.ReadInt(), 0x78);
    EXPECT_EQ(data.ReadU16(), 0x56);
    EXPECT_EQ(trickle.calls, 2);
    EXPECT_FALSE(data.IsEOF());
    char text[4];
    EXPECT_EQ(data.Read(text, 4), 1);
    EXPECT_EQ(trickle.calls, 3);
    EXPECT_TRUE(data.IsEOF());
}

} // namespace
