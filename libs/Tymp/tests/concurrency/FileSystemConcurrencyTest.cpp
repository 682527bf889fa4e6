/*
 * Runs eight threads over one file system: four open and close files 200 times each, and four read
 * their own file whole 50 times and compare it with the expected bytes. No two threads share a
 * file, so a wrong byte or a failed open points at state shared inside the file system. Threads
 * report through one atomic counter, checked after the joins.
 */
#include "tymp_file_system_interface.h"
#include "tymp_stream_interface.h"
#include "tymp_new.h"

#include "TympTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace tymp;

namespace {

// Opens and closes go through the file system's lock while reads on open files
// take none: four threads open and close while four others read their own files.
TEST(TympFileSystemConcurrency, OpensAndClosesBesideUnlockedReads)
{
    // Declared before the threads and destroyed after they are joined, so the files and the file
    // system outlast their users.
    AudioFolders folders;
    // Lengths from 4096 to 4103 differ by file, so reading a neighbour's file would not pass
    // unnoticed.
    for (int i = 0; i < 8; ++i)
        folders.WriteData("f" + std::to_string(i), Ramp(4096 + i));
    FileSystemInterface* fs = FileSystemInterface::GetInstance();

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::string name = "f" + std::to_string(t);
            for (int round = 0; round < 200; ++round) {
                FileInterface* file = fs->OpenFile(name.c_str(), TYMP_FILE_RB);
                if (!file) {
                    ++failures;
                    continue;
                }
                fs->CloseFile(file);
            }
        });
    for (int t = 4; t < 8; ++t)
        threads.emplace_back([&, t] {
            std::string name = "f" + std::to_string(t);
            StreamInterface* stream = StreamCFileFactory(const_cast<char*>(name.c_str()));
            StreamCursorInterface* cursor = stream ? stream->CreateNewCursor() : nullptr;
            // Covers both a stream and a cursor that could not be made; the thread counts one
            // failure and ends.
            if (!cursor) {
                ++failures;
                TympDelete(stream);
                return;
            }
            std::string expected = Ramp(std::size_t(4096 + t));
            for (int round = 0; round < 50; ++round) {
                // The previous round left the cursor at the end of the file, so it must go back to
                // the start before the full length can be read again.
                cursor->Seek(0, 0);
                std::string got(expected.size(), '\0');
                // A short read and wrong content each count as a failure.
                if (cursor->Read(&got[0], std::int32_t(got.size())) != std::int32_t(got.size()) || got != expected)
                    ++failures;
            }
            // The cursor came from the stream, so it is given back before the stream is deleted.
            stream->DestroyCursor(cursor);
            TympDelete(stream);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

}
