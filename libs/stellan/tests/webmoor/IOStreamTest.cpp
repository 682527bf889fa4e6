/*
 * Exercises a file stream on real files, from the translation of its mode bits to writing, seeking
 * and reading back. Tests that touch the disk share a fixture that gives each its own temporary
 * folder and deletes it afterwards. The last test covers streams with no file behind them, where
 * calls must return fixed values instead of failing hard.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "brum/ios.h"
#include "support/CountingAllocator.h"
#include "webmoor/IOStream.h"

using webmoor::IOStream;

namespace {

class IOStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs and neighbouring tests out of each other's
        // files.
        m_folder = std::filesystem::temp_directory_path() /
                   ("webmoor_iostream_" + std::to_string(getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Path(const char* name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
};

} // namespace

TEST(IOStreamModes, TranslateToFrameworkFlags)
{
    using brum::ios;
    EXPECT_EQ(ios::WRITE | ios::TRUNCATE | ios::CREATE | ios::LOC_HOME, IOStream::FrameworkFlags(0x202));
    // The extra bit 0x100 is what takes LOC_HOME away; the other flags stay as for 0x202.
    EXPECT_EQ(ios::WRITE | ios::TRUNCATE | ios::CREATE, IOStream::FrameworkFlags(0x302));
    EXPECT_EQ(ios::READ, IOStream::FrameworkFlags(0x1));
    // Pins the numeric flag values too, 0x41A in total, so renumbering the constants is noticed.
    EXPECT_EQ(2u | 8u | 16u | 0x400u, IOStream::FrameworkFlags(0x202));
}

TEST_F(IOStreamTest, WritesReadsAndSeeksAFile)
{
    // The inner scope closes the old file, and so flushes it, before the stream under test opens
    // the same path.
    const std::string path = Path("body.bin");
    {
        std::ofstream old(path, std::ios::binary);
        old << "previous content that is longer";
    }
    IOStream out;
    ASSERT_TRUE(out.Open(path.c_str(), IOStream::kModeWrite));
    EXPECT_EQ(0u, out.GetSize()); // emptied when present
    EXPECT_EQ(6, out.Write("abcdef", 6));
    EXPECT_EQ(6, out.Tell());
    EXPECT_TRUE(out.Close());
    EXPECT_FALSE(out.Close());

    IOStream in;
    ASSERT_TRUE(in.Open(path.c_str(), IOStream::kModeRead));
    EXPECT_EQ(6u, in.GetSize());
    char buffer[8] = {};
    // Origins: 2 from the beginning, 0 from the current position, 1 from the end.
    EXPECT_EQ(0, in.Seek(2, IOStream::kSeekBegin));
    // 2 from the beginning plus 1 from here is offset 3, the 'd' of "abcdef"; reading two bytes
    // then gives "de".
    EXPECT_EQ(0, in.Seek(1, IOStream::kSeekCurrent));
    EXPECT_EQ(3, in.Tell());
    EXPECT_EQ(2, in.Read(buffer, 2));
    EXPECT_EQ(std::string("de"), std::string(buffer, 2));
    EXPECT_EQ(0, in.Seek(-1, IOStream::kSeekEnd));
    EXPECT_EQ(5, in.Tell());
    // Origins outside 0 to 2 are refused with -1.
    EXPECT_EQ(-1, in.Seek(0, 3));
    EXPECT_EQ(-1, in.Seek(0, -1));
    EXPECT_TRUE(in.IsSeekable());
}

TEST_F(IOStreamTest, ClosedOrUnopenableStreamsAnswerNeutralValues)
{
    IOStream never;
    EXPECT_FALSE(never.Close());
    EXPECT_FALSE(never.IsOpen());
    EXPECT_EQ(-1, never.Tell());
    EXPECT_EQ(0u, never.GetSize());
    EXPECT_EQ(-1, never.Seek(0, IOStream::kSeekBegin));
    char byte = 0;
    EXPECT_EQ(0, never.Read(&byte, 1));
    EXPECT_EQ(0, never.Write(&byte, 1));
    EXPECT_FALSE(never.Open(nullptr, IOStream::kModeRead));
    EXPECT_FALSE(never.Open(Path("missing.bin").c_str(), IOStream::kModeRead));

    // The allocator has to be in place before the next stream is constructed, because that is when
    // the refused allocation happens.
    webmoortest::CountingAllocator failing(1);
    IOStream orphan; // its framework stream was refused
    EXPECT_FALSE(orphan.Open(Path("x.bin").c_str(), IOStream::kModeWrite));
    EXPECT_FALSE(orphan.IsOpen());
    EXPECT_EQ(0u, orphan.GetSize());
}
