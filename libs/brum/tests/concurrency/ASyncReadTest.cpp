/*
 * Checks reads that streams queue for one shared background thread, which reports each result
 * through a callback. A test passes an Outcome as user data, Record fills it in on the read
 * thread, and Await picks up the result with a time limit. A stream subclass logs the sizes the
 * thread asks for, and a blocking callback holds the thread still to test cancelling. Buffers and
 * user data have to live until the callback has run or the request is cancelled.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "ReadASyncThread.h"
#include "brum/ASyncRead.h"
#include "brum/FileStream.h"

namespace {

using brum::FileStream;
using brum::ios;

// Records the chunks that the read thread asks for.
class RecordingStream : public FileStream
{
public:
    using FileStream::FileStream;
    // Runs on the read thread while the test may ask for the log. The lock covers the log alone
    // and is released before the actual read.
    std::int32_t ReadWithOffset(void* buffer, std::uint32_t size, std::uint32_t offset) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            chunks.push_back(size);
        }
        return FileStream::ReadWithOffset(buffer, size, offset);
    }
    // Returns a copy, so the caller can compare it without holding the lock.
    std::vector<std::uint32_t> Chunks()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return chunks;
    }

private:
    std::mutex mutex;
    std::vector<std::uint32_t> chunks;
};

struct Outcome
{
    std::promise<std::int32_t> result;
    std::int32_t order = 0;
};

// Counts callbacks over all streams. A test that looks at the order has to reset it before
// queueing.
std::atomic<std::int32_t> gServed{0};

void Record(std::int32_t result, brum::Stream&, void* userData)
{
    auto* outcome = static_cast<Outcome*>(userData);
    // Written before the promise is set, so whoever has received the result also sees the order.
    outcome->order = ++gServed;
    outcome->result.set_value(result);
}

class ASyncReadTest : public filetest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        std::string content;
        // A chunk of 16384 bytes is 630 alphabets and 4 letters, so a chunk read from its
        // neighbour's place shows as shifted letters.
        for (int i = 0; i < 40000; ++i)
            content += static_cast<char>('a' + i % 26);
        filetest::WriteAll(data / "big.bin", content);
        expected = content;
    }

    // Answers -1000 on a timeout, a value that no test here expects. A promise gives out its
    // future once, so each Outcome can be awaited only once.
    static std::int32_t Await(Outcome& outcome)
    {
        auto future = outcome.result.get_future();
        if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            return -1000;
        return future.get();
    }

    std::string expected;
};

TEST_F(ASyncReadTest, RequestsAreServedInChunksAndCallBackWithTheByteCount)
{
    // The thread is shared by the whole process, so an earlier test may have started it already.
    const int stateBefore = brum::gReadASyncThread.GetState();
    RecordingStream file("big.bin", ios::READ);
    ASSERT_TRUE(file.IsOpen());

    std::string buffer(40000, 0);
    Outcome whole;
    EXPECT_TRUE(file.ReadASync(buffer.data(), 40000, 0, Record, &whole));
    // The first request starts the read thread; later ones only wake it.
    if (stateBefore == brum::Thread::STATE_NOT_RUNNING) {
        EXPECT_NE(brum::gReadASyncThread.GetState(), brum::Thread::STATE_NOT_RUNNING);
    }
    EXPECT_EQ(Await(whole), 40000);
    EXPECT_EQ(buffer, expected);
    // 40000 bytes are two full chunks, 32768, and a rest of 7232.
    EXPECT_EQ(file.Chunks(), (std::vector<std::uint32_t>{16384, 16384, 7232}));

    struct Case
    {
        std::uint32_t size;
        std::uint32_t offset;
        std::int32_t result;
    } cases[] = {{0, 0, 0}, {100, 39900, 100}, {101, 39900, -1}, {10, 50000, -1}, {16, 0xFFFFFFF8u, -1}};
    // 39900 + 100 ends exactly at the end of the file; one byte more fails as a whole instead of
    // giving 100. In the last case offset plus size wraps in 32 bits to 8, which would look like a
    // place inside the file, yet the request has to fail.
    for (const Case& c : cases) {
        std::string part(c.size, 0);
        Outcome outcome;
        file.ReadASync(part.data(), c.size, c.offset, Record, &outcome);
        EXPECT_EQ(Await(outcome), c.result) << c.size << " at " << c.offset;
        if (c.result > 0) {
            EXPECT_EQ(part, expected.substr(c.offset, c.size));
        }
    }
    EXPECT_EQ(brum::gReadASyncThread.GetState(), brum::Thread::STATE_RUNNING);
    EXPECT_TRUE(file.WaitForASyncReads(10000));
}

TEST_F(ASyncReadTest, StreamsAreServedInQueueOrderAndCloseWaitsForTheirReads)
{
    FileStream first("big.bin", ios::READ);
    FileStream second("big.bin", ios::READ);
    std::vector<std::string> buffers(6, std::string(40000, 0));
    std::vector<Outcome> outcomes(6);
    gServed = 0;
    // Even requests go to the first stream and odd ones to the second, so serving one stream at a
    // time would break the order checked below.
    for (int i = 0; i < 6; ++i)
        (i % 2 == 0 ? first : second).ReadASync(buffers[i].data(), 40000, 0, Record, &outcomes[i]);
    second.Close();
    // Closing the second stream waited for its last request, queued after all
    // the others.
    EXPECT_EQ(gServed.load(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(outcomes[i].order, i + 1);
        EXPECT_EQ(Await(outcomes[i]), 40000);
    }
    EXPECT_FALSE(second.IsOpen());
}

TEST_F(ASyncReadTest, FileStreamsAreReadInLargerPiecesWithTheSameResult)
{
    // Past one piece of the framework's own file streams, from an odd offset,
    // while a stream class of its own beside it still gets 16 KiB chunks.
    const std::uint32_t size = brum::ReadASyncThread::kFileChunkSize + 40000;
    std::string content(size, 0);
    // i * 7 alone repeats every 256 bytes, so a piece from a wrong place could look right. The
    // shifted part adds 1 every 4096 bytes and tells such places apart.
    for (std::uint32_t i = 0; i < size; ++i)
        content[i] = static_cast<char>(i * 7u + (i >> 12));
    filetest::WriteAll(data / "huge.bin", content);

    FileStream file("huge.bin", ios::READ);
    RecordingStream recorded("huge.bin", ios::READ);
    std::string whole(size - 1, 0), part(40000, 0);
    Outcome wholeDone, partDone;
    file.ReadASync(whole.data(), size - 1, 1, Record, &wholeDone);
    recorded.ReadASync(part.data(), 40000, size - 40000, Record, &partDone);
    EXPECT_EQ(Await(wholeDone), static_cast<std::int32_t>(size - 1));
    EXPECT_TRUE(whole == content.substr(1));
    EXPECT_EQ(Await(partDone), 40000);
    EXPECT_TRUE(part == content.substr(size - 40000));
    EXPECT_EQ(recorded.Chunks(), (std::vector<std::uint32_t>{16384, 16384, 7232}));

    // A request running past the end fails as a whole, as with chunks.
    Outcome pastEnd;
    // Starts at 2 and would end at size + 1, a single byte past the end.
    file.ReadASync(whole.data(), size - 1, 2, Record, &pastEnd);
    EXPECT_EQ(Await(pastEnd), -1);
}

// Lets a test know that the callback has begun and decide when it may return.
struct Gate
{
    std::promise<void> entered;
    std::promise<void> release;
};

// Holds the read thread inside the callback, so whatever is queued afterwards keeps waiting.
void Block(std::int32_t, brum::Stream&, void* userData)
{
    auto* gate = static_cast<Gate*>(userData);
    gate->entered.set_value();
    gate->release.get_future().wait();
}

void NeverCalled(std::int32_t, brum::Stream&, void*)
{
    ADD_FAILURE() << "a cancelled request ran";
}

TEST_F(ASyncReadTest, CancelRemovesWaitingRequestsButNotTheOneBeingServed)
{
    FileStream file("big.bin", ios::READ);
    char buffer[16];
    int tag = 0;
    EXPECT_FALSE(brum::CancelASyncRead(NeverCalled, &tag));

    Gate gate;
    file.ReadASync(buffer, 8, 0, Block, &gate);
    // Without this wait the request might still be in the queue, where cancelling it would
    // succeed.
    gate.entered.get_future().wait();
    EXPECT_FALSE(brum::CancelASyncRead(Block, &gate));
    file.ReadASync(buffer + 8, 8, 0, NeverCalled, &tag);
    // The thread is still held by the gate, so the wait has to run into its limit.
    EXPECT_FALSE(file.WaitForASyncReads(20));
    // The callback and its user data together name the request to remove.
    EXPECT_TRUE(brum::CancelASyncRead(NeverCalled, &tag));
    // Has to come before the long wait, which the blocked callback would otherwise keep from
    // succeeding.
    gate.release.set_value();
    // Nothing is left for the stream to wait for.
    EXPECT_TRUE(file.WaitForASyncReads(10000));
    file.Close();
}

TEST_F(ASyncReadTest, TheProcessCanExitWhileTheReadThreadRuns)
{
    // This style runs the test program anew for the child. A plain fork would copy the state of a
    // read thread started earlier, but not the thread itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FileStream file("big.bin", ios::READ);
            std::string buffer(100, 0);
            Outcome outcome;
            file.ReadASync(buffer.data(), 100, 0, Record, &outcome);
            file.WaitForASyncReads(-1);
            file.Close();
            ExitChild(Await(outcome) == 100 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
