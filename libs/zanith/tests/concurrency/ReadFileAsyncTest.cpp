/*
 * Background reads are started with readAsync, and the test thread blocks on a Completion until
 * the callback has recorded its arguments and signalled. One test checks the data, the unchanged
 * file position and a read that runs past the end; the other keeps a hundred reads in flight on
 * one file. Buffers and Completions must outlive their reads, and the results are looked at only
 * after wait has succeeded.
 */
#include "TempFolder.h"

#include "zanith/io/CBrumReadFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace zanith;
using namespace zanith::test;
using io::IReadFilePtr;

namespace {

// Collects one completion from the read thread.
struct Completion
{
    std::mutex mutex;
    std::condition_variable done;
    bool called = false;
    // Starts at a count no check expects, so a callback that never stored its value shows up.
    std::int32_t bytes = -2;
    bool failed = false;
    // Starts true, so the check for false passes only if the callback really stored it.
    bool pendingDuringCallback = true;
    io::IReadFile* file = nullptr;

    // The userData is the Completion given to readAsync. Notifying under the lock keeps the waiter
    // from returning, and destroying the condition variable, before notify_all has finished.
    static void callback(std::int32_t bytes, bool failed, io::IReadFile* file, void* userData)
    {
        Completion* c = static_cast<Completion*>(userData);
        std::lock_guard<std::mutex> lock(c->mutex);
        c->bytes = bytes;
        c->failed = failed;
        c->file = file;
        c->pendingDuringCallback = static_cast<io::CBrumReadFile*>(file)->isAsyncPending();
        c->called = true;
        c->done.notify_all();
    }

    // The predicate covers a callback that ran before the wait began as well as spurious wake-ups.
    // A lost completion returns false after ten seconds instead of hanging the test.
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return done.wait_for(lock, std::chrono::seconds(10), [this] { return called; });
    }
};

} // namespace

TEST(ReadFileAsync, ReadsAtThePositionWithoutMovingIt)
{
    TempFolder folder;
    folder.write("data.bin", patternText(40000));
    IReadFilePtr file = io::createReadFile(folder.path("data.bin").c_str());
    ASSERT_TRUE(file && file->seek(1000));

    std::string buffer(30000, '\0');
    Completion whole;
    ASSERT_TRUE(file->readAsync(&buffer[0], 30000, &Completion::callback, &whole));
    ASSERT_TRUE(whole.wait());
    EXPECT_EQ(whole.bytes, 30000);
    EXPECT_FALSE(whole.failed);
    EXPECT_FALSE(whole.pendingDuringCallback);
    EXPECT_EQ(whole.file, file.get());
    // The read covers bytes 1000 to 30999, so the expected text is a 31000 character pattern
    // without its first 1000.
    EXPECT_EQ(buffer, patternText(31000).substr(1000));
    EXPECT_EQ(file->getPos(), 1000);

    // A read that the file ends before reports failed.
    Completion shortRead;
    // This overload takes an explicit offset: 39950 + 100 = 40050, which is 50 bytes past the end
    // of the 40000 byte file.
    ASSERT_TRUE(file->readAsync(&buffer[0], 100, 39950, &Completion::callback, &shortRead));
    ASSERT_TRUE(shortRead.wait());
    EXPECT_TRUE(shortRead.failed);
    EXPECT_EQ(file->getPos(), 1000);
}

TEST(ReadFileAsync, ManyReadsInFlightEachCompleteOnce)
{
    TempFolder folder;
    folder.write("data.bin", patternText(5000));
    IReadFilePtr file = io::createReadFile(folder.path("data.bin").c_str());
    ASSERT_TRUE(file);
    const int count = 100;  // more than the first block of read records
    // Both vectors get their full size before the first read, because the reads keep pointers to
    // their elements.
    std::vector<Completion> completions(count);
    std::vector<std::string> buffers(count, std::string(50, '\0'));
    // The reads tile the file exactly: the last starts at 4950 and ends at 5000, so none is short.
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(file->readAsync(&buffers[i][0], 50, static_cast<std::uint32_t>(i * 50), &Completion::callback,
                                    &completions[i]));
    const std::string expected = patternText(5000);
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(completions[i].wait());
        EXPECT_EQ(completions[i].bytes, 50);
        EXPECT_EQ(buffers[i], expected.substr(static_cast<std::size_t>(i) * 50, 50));
    }
}
