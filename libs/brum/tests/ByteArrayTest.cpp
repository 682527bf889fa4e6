/*
 * Checks a reader and a writer of byte buffers against fixed bytes. The reader walks a range given
 * by its two end pointers and takes little-endian integers and zero-terminated strings; the writer
 * grows its own storage as values go in. Each test is one sequence in which the position carries
 * over from call to call, so the expected positions and sizes depend on the calls before them.
 */
#include "brum/ByteArray.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ByteArray, ReaderSizeStaysTheWholeSize)
{
    const unsigned char bytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF};
    brum::ByteArrayReader<> reader(bytes, bytes + sizeof(bytes));
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    ASSERT_TRUE(reader.ReadU16(u16));
    EXPECT_EQ(0x1234, u16);
    ASSERT_TRUE(reader.ReadU32(u32));
    EXPECT_EQ(0x12345678u, u32);
    EXPECT_EQ(7u, reader.GetSize());
    // 2 + 4 bytes are consumed, so the data pointer stands at offset 6 while the size still counts
    // all 7.
    EXPECT_EQ(bytes + 6, reader.GetData());
    EXPECT_EQ(1u, reader.GetRemaining());

    // A value that does not fit moves nothing.
    EXPECT_FALSE(reader.ReadU32(u32));
    EXPECT_FALSE(reader.ReadU16(u16));
    EXPECT_EQ(6u, reader.GetPosition());
    std::uint8_t u8 = 0;
    EXPECT_TRUE(reader.ReadU8(u8));
    EXPECT_EQ(0xFF, u8);
    EXPECT_FALSE(reader.ReadU8(u8));
}

TEST(ByteArray, ReadString)
{
    const char bytes[] = {'a', 'b', 0, 'c', 'd'};
    brum::ByteArrayReader<> reader(bytes, bytes + sizeof(bytes));
    std::string text;
    reader.ReadString(text);
    EXPECT_EQ("ab", text);
    // Two characters and the zero byte after them: the terminator is consumed but not stored.
    EXPECT_EQ(3u, reader.GetPosition());
    // No zero byte before the end: everything up to the end.
    reader.ReadString(text);
    EXPECT_EQ("cd", text);
    EXPECT_EQ(0u, reader.GetRemaining());
    // At the end the read still clears the text; the "cd" of the call before must not remain.
    reader.ReadString(text);
    EXPECT_EQ("", text);
}

TEST(ByteArray, WriterPositionAndSize)
{
    brum::ByteArrayWriter<> writer;
    EXPECT_EQ(nullptr, writer.GetData());
    EXPECT_EQ(0u, writer.GetSize());

    writer.WriteU32(0x04030201);
    EXPECT_EQ(4u, writer.GetSize());
    writer.SetPosition(0);
    writer.WriteU16(0xBBAA);
    // Overwriting inside the data keeps the size, and the position ends at 2, not at the end.
    EXPECT_EQ(4u, writer.GetSize());
    EXPECT_EQ(2u, writer.GetPosition());
    const unsigned char expected[] = {0xAA, 0xBB, 0x03, 0x04};
    EXPECT_EQ(0, std::memcmp(expected, writer.GetData(), 4));

    // Writing past the end fills the gap with zero bytes.
    writer.SetPosition(6);
    writer.WriteU8(0x7F);
    ASSERT_EQ(7u, writer.GetSize());
    EXPECT_EQ(0, writer.GetData()[4]);
    EXPECT_EQ(0, writer.GetData()[5]);
    EXPECT_EQ(0x7F, writer.GetData()[6]);

    writer.SetPosition(0);
    writer.WriteFloat(0.5f);
    // 0.5f is 0x3F000000, so its top byte comes last.
    EXPECT_EQ(0x3F, writer.GetData()[3]);
}

} // namespace
