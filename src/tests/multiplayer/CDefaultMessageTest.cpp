/*
 * Pins down the byte layout of a message, what it does with damaged input and how far its buffer
 * grows, then the run and stop state of a network thread. The message tests write fields,
 * finalize, and compare raw bytes or read the fields back in the order they were written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "multiplayer/CDefaultMessage.h"
#include "multiplayer/NetworkThread.h"

namespace {

TEST(CDefaultMessage, WritesBigEndianAndReadsBackThroughSetData)
{
    CDefaultMessage message;
    message.WriteByte(0x7A);
    ASSERT_TRUE(message.WriteInt(0x01020304));
    ASSERT_TRUE(message.WriteFloat(1.5f));
    ASSERT_TRUE(message.WriteString("hi", 2));
    message.Finalize();
    // The first two bytes count what follows them, 1 + 4 + 4 + (2 + 2) = 13, so the whole message
    // is 15 bytes.
    const std::uint8_t expected[] = {0, 13, 0x7A, 1, 2, 3, 4, 0x3F, 0xC0, 0, 0, 0, 2, 'h', 'i'};
    ASSERT_EQ(15, message.GetSize());
    EXPECT_EQ(0, std::memcmp(expected, message.GetBuffer(), sizeof(expected)));

    // The cast selects the constructor taking a CMessage; without it the copy constructor would be
    // chosen.
    CDefaultMessage copy(static_cast<CMessage&>(message));
    std::uint8_t byte = 0;
    std::int32_t integer = 0;
    float real = 0.0f;
    char* text = nullptr;
    std::int16_t length = 0;
    EXPECT_EQ(0x7A, copy.ReadByte(&byte));
    EXPECT_TRUE(copy.ReadInt(&integer));
    EXPECT_TRUE(copy.ReadFloat(&real));
    ASSERT_TRUE(copy.ReadString(&text, &length));
    EXPECT_EQ(0x01020304, integer);
    EXPECT_EQ(1.5f, real);
    EXPECT_EQ(2, length);
    // The wire carries no terminator, so ReadString has to add one that the length leaves out.
    EXPECT_STREQ("hi", text);
    delete[] text;
    // Past the end every read fails with its neutral value.
    EXPECT_FALSE(copy.ReadInt(&integer));
    EXPECT_EQ(0, integer);
    EXPECT_EQ(0, copy.ReadByte(&byte));
    EXPECT_FALSE(copy.ReadData(&text, &length));
    EXPECT_EQ(nullptr, text);
}

TEST(CDefaultMessage, MismatchedDataChangesNothing)
{
    CDefaultMessage message;
    message.WriteByte(1);
    message.Finalize();
    const std::uint8_t wrong[] = {0, 5, 1, 2, 3};
    // The prefix promises five more bytes but three follow; the next call is too short even for a
    // prefix.
    message.SetData(wrong, 5);
    message.SetData(wrong, 1);
    EXPECT_EQ(3, message.GetSize());
    EXPECT_EQ(1, message.GetBuffer()[2]);
    // A string whose length runs past the message is refused.
    const std::uint8_t cut[] = {0, 4, 0, 9, 'a', 'b'};
    CDefaultMessage reader;
    reader.SetData(cut, 6);
    char* text = nullptr;
    // Starts nonzero so that the 0 below proves the failed read wrote it.
    std::int16_t length = 7;
    EXPECT_FALSE(reader.ReadData(&text, &length));
    EXPECT_EQ(0, length);
}

TEST(CDefaultMessage, GrowsToItsLimitThenWritesFail)
{
    CDefaultMessage message;
    std::vector<std::int16_t> capacities = {message.GetCapacity()};
    int written = 0;
    while (message.WriteInt(written)) {
        ++written;
        if (message.GetCapacity() != capacities.back())
            capacities.push_back(message.GetCapacity());
    }
    // Capacity doubles until the last step, which stops at 10240 instead of 16384.
    EXPECT_EQ((std::vector<std::int16_t>{1024, 2048, 4096, 8192, 10240}), capacities);
    EXPECT_EQ((10240 - 2) / 4, written);
    // The 2559 integers end at byte 10238, and the two bytes left cannot hold both a length and
    // the text.
    EXPECT_FALSE(message.WriteData("xy", 2));
}

struct CountingThread : NetworkThread
{
    void Run() override { ++runs; }
    int runs = 0;
};

TEST(NetworkThread, StartRunsTheBodyAndStopIsAsked)
{
    CountingThread thread;
    EXPECT_FALSE(thread.IsRunning());
    thread.Start();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_EQ(nullptr, NetworkThread::ThreadEntry(&thread));
    EXPECT_EQ(nullptr, NetworkThread::ThreadEntry(nullptr));
    // One run comes from Start and one from the direct entry call; the null argument adds none.
    EXPECT_EQ(2, thread.runs);
    thread.RequestStop();
    EXPECT_TRUE(thread.IsStopRequested());
}

} // namespace
