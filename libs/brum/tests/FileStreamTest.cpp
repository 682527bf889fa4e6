/*
 * Opens, reads, writes and seeks FileStream objects on real files in folders made for each test,
 * and checks the outcome against content written or read through the standard library. The
 * inherited Fs object maps relative names to the data folder unless the open flags pick another
 * location. One stream is often opened again on the next file, which also checks that no size,
 * position or error is left from the last one. Alternate folders and debug output are set outside
 * the stream, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FileTestSupport.h"
#include "brum/Console.h"
#include "brum/CrcChecker.h"
#include "brum/FileStream.h"

namespace {

using brum::FileStream;
using brum::ios;
using filetest::ReadAll;
using filetest::WriteAll;

class FileStreamTest : public filetest::FolderTest
{
protected:
    // The alternate folders are cleared before the base class deletes the folder tree. Left set,
    // they would send later tests to folders that no longer exist.
    void TearDown() override
    {
        brum::fs::SetUsingAlternateDataDirs(false);
        for (std::uint32_t i = 0; i < brum::fs::kAlternateDataDirCount; ++i)
            brum::fs::SetAlternateDataDir(i, "");
        brum::SetOutputDebugString(false);
        FolderTest::TearDown();
    }

    // Cuts the result to the bytes actually read, so asking for 10 bytes of a file that holds
    // "one" returns "one". A refused read, which gives -1, returns an empty string.
    static std::string ReadString(FileStream& file, std::uint32_t size)
    {
        std::string bytes(size, 0);
        std::int32_t got = file.Read(bytes.data(), size);
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return bytes;
    }
};

TEST_F(FileStreamTest, OpenModesCreateEmptyAndKeepFilesAsAsked)
{
    FileStream closed;
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_EQ(closed.GetSize(), 0u);

    FileStream file("new.bin", ios::READ);
    EXPECT_FALSE(file.IsOpen());
    // A missing file leaves the stream closed but does not count as an error.
    EXPECT_EQ(file.GetError(), 0u);

    // Without CREATE nothing is created, whatever the access.
    for (std::uint32_t flags : {2u, 3u, 6u, 10u, 11u}) {
        EXPECT_FALSE(file.Open("new.bin", flags)) << flags;
        EXPECT_FALSE(std::filesystem::exists(data / "new.bin")) << flags;
    }
    EXPECT_TRUE(file.Open("new.bin", 26));
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_TRUE(std::filesystem::exists(data / "new.bin"));

    // The file exists only in the home folder, so opening it shows where these flags look.
    WriteAll(home / "p.bin", "0123456789");
    EXPECT_TRUE(file.Open("p.bin", 1025));
    EXPECT_EQ(file.GetSize(), 10u);
    EXPECT_EQ(ReadString(file, 4), "0123");
    EXPECT_TRUE(file.Open("p.bin", 1050));
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(ReadAll(home / "p.bin"), "");
}

TEST_F(FileStreamTest, WritingAndAppendingKeepTheTrackerRight)
{
    FileStream file("f.bin", 27);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Write("0123456789", 10), 10);
    // The second argument of Seek is the origin: 0 for the start, 1 for the current position and 2
    // for the end.
    EXPECT_TRUE(file.Seek(0, 0));
    EXPECT_EQ(file.GetSize(), 10u);
    EXPECT_EQ(file.Tell(), 0);
    char peeked[4] = {};
    EXPECT_EQ(file.Peek(peeked, 4), 4);
    EXPECT_EQ(std::string(peeked, 4), "0123");
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_TRUE(file.Seek(0, 2));
    EXPECT_EQ(file.Tell(), 10);
    EXPECT_TRUE(file.IsEOF());

    // A refused seek moves nothing.
    EXPECT_FALSE(file.Seek(-20, 1));
    EXPECT_EQ(file.Tell(), 10);
    EXPECT_EQ(file.Write("ab", 2), 2);
    EXPECT_EQ(file.GetSize(), 12u);

    // Reads past the tracked size read nothing.
    EXPECT_TRUE(file.Seek(30, 0));
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 0);

    // Append keeps the content, writes at the end, and the reopened stream
    // tracks its new file from scratch.
    EXPECT_TRUE(file.Open("f.bin", ios::WRITE | ios::AT_END));
    EXPECT_EQ(file.GetSize(), 12u);
    EXPECT_EQ(file.Write("cd", 2), 2);
    EXPECT_EQ(file.GetSize(), 14u);
    // The stream is still open here, so the appended bytes must reach the file without waiting for
    // Close.
    EXPECT_EQ(ReadAll(data / "f.bin"), "0123456789abcd");
    EXPECT_TRUE(file.Open("f.bin", 26));
    EXPECT_EQ(file.Write("z", 1), 1);
    // The open emptied the file, so a size of 15 here would mean the old count had been carried
    // over.
    EXPECT_EQ(file.GetSize(), 1u);

    FileStream writeOnly("w.bin", 26);
    EXPECT_EQ(writeOnly.Write("data", 4), 4);
    EXPECT_TRUE(writeOnly.Seek(0, 0));
    // Reading from a write-only stream gives 0 bytes, unlike a busy stream, which returns -1.
    EXPECT_EQ(writeOnly.Peek(peeked, 4), 0);
    EXPECT_FALSE(writeOnly.IsReadable());
}

TEST_F(FileStreamTest, PathsAndDirectories)
{
    std::filesystem::create_directories(data / "folder");
    FileStream file("folder", ios::READ);
    EXPECT_FALSE(file.IsOpen());

    WriteAll(data / "x.bin", "x");
    ASSERT_TRUE(file.Open("x.bin", ios::READ));
    // Starts at a value that is not expected, so the check below proves that GetPath filled it in.
    std::uint32_t location = 99;
    EXPECT_EQ(std::string(file.GetPath(location)), (data / "x.bin").string());
    EXPECT_EQ(location, ios::LOC_DATA);
    // Room for four characters and the terminator, so a longer path must be cut rather than
    // overrun the buffer.
    char cut[5];
    EXPECT_EQ(file.CopyPath(cut, sizeof cut), ios::LOC_DATA);
    EXPECT_EQ(std::string(cut), (data / "x.bin").string().substr(0, 4));
}

TEST_F(FileStreamTest, AlternateDataFoldersAreTriedInSlotOrder)
{
    // With no data path, f.bin can only be found through the alternate folders, and a name that
    // none of them holds falls back to the current directory.
    fileSystem.SetDataPath("");
    WriteAll(root / "alt1" / "f.bin", "one");
    WriteAll(root / "alt3" / "f.bin", "three");
    WriteAll(std::filesystem::current_path() / "arkwarden-alternate-test.bin", "plain");
    brum::fs::SetAlternateDataDir(1, (root / "alt1").c_str());
    brum::fs::SetAlternateDataDir(3, (root / "alt3").c_str());

    FileStream file("f.bin", ios::READ);
    EXPECT_FALSE(file.IsOpen());  // alternate folders are off
    brum::fs::SetUsingAlternateDataDirs(true);
    ASSERT_TRUE(file.Open("f.bin", ios::READ));
    EXPECT_EQ(ReadString(file, 10), "one");
    // Emptying slot 1 takes it out of the search, so the next filled slot, 3, supplies the file.
    brum::fs::SetAlternateDataDir(1, "");
    ASSERT_TRUE(file.Open("f.bin", ios::READ));
    EXPECT_EQ(ReadString(file, 10), "three");
    ASSERT_TRUE(file.Open("arkwarden-alternate-test.bin", ios::READ));
    EXPECT_EQ(ReadString(file, 10), "plain");
    // This file lies outside the test's folder tree, so TearDown would not remove it.
    std::filesystem::remove(std::filesystem::current_path() / "arkwarden-alternate-test.bin");
}

// With the home folder in slot 0, a home file stands in for a data file of the
// same name, but writes never land in an alternate folder and absolute paths are
// never put below one.
TEST_F(FileStreamTest, AlternateFoldersServeReadsOnly)
{
    WriteAll(data / "level.bin", "data");
    WriteAll(home / "level.bin", "home");
    brum::fs::SetAlternateDataDir(0, home.c_str());
    brum::fs::SetUsingAlternateDataDirs(true);

    FileStream file("level.bin", ios::READ);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(ReadString(file, 10), "home");

    ASSERT_TRUE(file.Open("saved.bin", ios::WRITE | ios::CREATE | ios::TRUNCATE | ios::LOC_HOME));
    file.Write("new", 3);
    file.Close();
    EXPECT_EQ(ReadAll(home / "saved.bin"), "new");
    // The same name was read from the home folder above, but opened for writing it must resolve to
    // the data folder and empty only that copy.
    ASSERT_TRUE(file.Open("level.bin", ios::WRITE | ios::TRUNCATE));
    file.Close();
    EXPECT_EQ(ReadAll(data / "level.bin"), "");
    EXPECT_EQ(ReadAll(home / "level.bin"), "home");

    const std::filesystem::path outside = root / "outside.bin";
    WriteAll(outside, "outside");
    ASSERT_TRUE(file.Open(outside.c_str(), ios::READ));
    EXPECT_EQ(ReadString(file, 10), "outside");
    std::error_code ignored;
    // Folders are visited as well as files, so even an empty directory created below home on the
    // way to the absolute path would be caught.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home, ignored))
        EXPECT_TRUE(entry.path().filename() == "level.bin" || entry.path().filename() == "saved.bin")
            << entry.path() << " was made in the alternate folder";
}

TEST_F(FileStreamTest, ScrambledHeadersAreUndoneOnlyAtPositionsZeroToThree)
{
    filetest::WriteScrambledHeaderFile(data / "s.bin", "ABCDEFGH");
    WriteAll(data / "plain.bin", "ABCDEFGH");
    struct Case
    {
        std::int32_t from;
        std::uint32_t size;
        const char* expected;
    } cases[] = {{0, 8, "ABCDEFGH"}, {2, 4, "CDEF"}, {4, 2, "EF"}, {1, 1, "B"}};
    // What is undone depends on the position in the file, not on the count of bytes read. Four
    // bytes from position 2 cover positions 2 to 5, so the first two are unscrambled and the other
    // two are returned as stored.
    for (const Case& c : cases) {
        FileStream file("s.bin", ios::READ | ios::SCRAMBLED_HEADER);
        ASSERT_TRUE(file.Seek(c.from, 0));
        EXPECT_EQ(ReadString(file, c.size), c.expected) << c.from;
    }

    // The stored bytes come back as they are without the flag, and through
    // positioned reads.
    FileStream file("s.bin", ios::READ);
    std::string stored = ReadString(file, 8);
    EXPECT_NE(stored.substr(0, 4), "ABCD");
    EXPECT_EQ(stored.substr(4), "EFGH");
    char raw[2];
    FileStream scrambled("s.bin", ios::READ | ios::SCRAMBLED_HEADER);
    EXPECT_EQ(scrambled.ReadWithOffset(raw, 2, 0), 2);
    EXPECT_EQ(std::string(raw, 2), stored.substr(0, 2));
}

// A file with no entry in the checksum table opens normally. The entry for bad.bin holds the
// checksum of "abc" while the file holds "abd", so that open must fail and leave the stream
// closed.
TEST_F(FileStreamTest, ChecksummedFilesOpenOnlyWhenTheyMatch)
{
    WriteAll(data / "unlisted.bin", "abc");
    FileStream file("unlisted.bin", ios::READ | ios::CRC_CHECKED);
    EXPECT_TRUE(file.IsOpen());

    WriteAll(data / "good.bin", "abc");
    WriteAll(data / "bad.bin", "abd");
    const std::uint32_t crc = brum::CrcChecker::ComputeCrc("abc", 3, 0);
    brum::CrcChecker::AddCrc("good.bin", crc, false);
    brum::CrcChecker::AddCrc("bad.bin", crc, false);
    EXPECT_TRUE(file.Open("good.bin", ios::READ | ios::CRC_CHECKED));
    // Verifying the content must not move the position that the caller starts from.
    EXPECT_EQ(file.Tell(), 0);

    // The message is only expected on standard output while debug output is on, so this comes
    // before the capture.
    brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(file.Open("bad.bin", ios::READ | ios::CRC_CHECKED));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Corrupted file : bad.bin\n");
    EXPECT_EQ(file.GetError(), 1u);
    EXPECT_FALSE(file.IsOpen());

    // Without the flag the entry is not consulted.
    EXPECT_TRUE(file.Open("bad.bin", ios::READ));
}

// Sets the busy state directly, so that the refusals can be tested without a real asynchronous
// operation and its timing.
class BusyStream : public FileStream
{
public:
    using FileStream::FileStream;
    void SetBusy(bool busy, std::int32_t result)
    {
        mASyncResult = result;
        mIsBusy = busy;
    }
};

TEST_F(FileStreamTest, ABusyStreamRefusesWithError11)
{
    WriteAll(data / "b.bin", "bytes");
    BusyStream file("b.bin", ios::READ);
    file.SetBusy(true, 7);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), -1);
    EXPECT_EQ(file.GetError(), 11u);
    EXPECT_EQ(file.Peek(buffer, 4), -1);
    EXPECT_EQ(file.Write(buffer, 4), -1);
    EXPECT_FALSE(file.Seek(0, 0));
    EXPECT_FALSE(file.Open("b.bin", ios::READ));
    EXPECT_EQ(file.GetError(), 11u);
    file.SetBusy(false, 7);
    EXPECT_EQ(file.WaitResult(), 7);
    // The refused calls, Open among them, must have left the file open and at its start, so four
    // of its five bytes can still be read. The successful read also clears the error.
    EXPECT_EQ(file.Read(buffer, 4), 4);
    EXPECT_EQ(file.GetError(), 0u);
}

// The stream is open for writing only, so the system refuses the read with EBADF, and that number
// has to appear in the message.
TEST_F(FileStreamTest, FailedPositionedReadsReportErrno)
{
    WriteAll(data / "w.bin", "content");
    FileStream file("w.bin", ios::WRITE);
    ASSERT_TRUE(file.IsOpen());
    char buffer[4];
    brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(file.ReadWithOffset(buffer, 4, 0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ReadWithOffset error: " + std::to_string(EBADF) + "\n");

    FileStream reader("w.bin", ios::READ);
    // The content is 7 bytes long, so a read of 4 from offset 5 gets 2. Starting beyond the end
    // gives 0 rather than an error, and neither read moves the stream's own position.
    EXPECT_EQ(reader.ReadWithOffset(buffer, 4, 5), 2);
    EXPECT_EQ(reader.ReadWithOffset(buffer, 4, 50), 0);
    EXPECT_EQ(reader.Tell(), 0);
}

} // namespace
