/*
 * Runs the shared FileLogger in a log folder made anew for each test and compares the bytes of its
 * file with what the dump calls return. The log is a ring: byte 3 marks where the next entry goes,
 * with the newest text before it and the oldest after it. Tests that write must open the logger
 * first, and the inherited TearDown closes it again.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "FileTestSupport.h"
#include "brum/Clock.h"
#include "brum/FileLogger.h"

namespace {

using filetest::ReadAll;
using filetest::WriteAll;

class FileLoggerTest : public filetest::FolderTest
{
protected:
    brum::FileLogger& logger = brum::FileLogger::Get();
};

TEST_F(FileLoggerTest, OpenKeepsThePreviousLogAndStartsWithTheEndMarker)
{
    // This must come before Open, which moves an existing log.txt aside.
    WriteAll(log / "log.txt", "old run");
    logger.Open();
    ASSERT_TRUE(logger.IsLogOpen());
    EXPECT_EQ(logger.GetFlags(), 3099u);
    EXPECT_EQ(ReadAll(log / "log.txt.old"), "old run");
    EXPECT_EQ(ReadAll(log / "log.txt"), "\x03");

    std::string previous;
    logger.DumpPrevious(previous);
    EXPECT_EQ(previous, "");  // no end marker in it
}

TEST_F(FileLoggerTest, EntriesAreStampedWithTheLocalDateAndEndWithTheMarker)
{
    logger.Open();
    brum::DateTime before;
    brum::GetDateTime(before);
    logger.Write("first");
    logger.Write("second");

    // One digit of the year, then the month counted from 1.
    std::smatch m;
    // The matches hold iterators into this string, so it needs a name and must stay unchanged
    // while they are read.
    std::string bytes = ReadAll(log / "log.txt");
    ASSERT_TRUE(std::regex_match(bytes, m,
                                 std::regex(R"(\[(\d)(\d)/(\d\d)/(\d\d)@\d\d:\d\d:\d\d\] first)"
                                            R"(\[\d\d/\d\d/\d\d@\d\d:\d\d:\d\d\] second\x03)")))
        << bytes;
    EXPECT_EQ(m[1], "0");
    // A year ending in 4 is stamped as 04, hence the fixed 0 before the last digit.
    EXPECT_EQ(std::stoi(m[2]), before.year % 10);
    EXPECT_EQ(std::stoi(m[3]), before.month + 1);
    EXPECT_EQ(std::stoi(m[4]), before.day);

    std::string current;
    logger.DumpCurrent(current);
    EXPECT_EQ(current, bytes.substr(0, bytes.size() - 1));
    // The log carries on after a dump.
    logger.Write("third");
    current.clear();
    logger.DumpCurrent(current);
    EXPECT_EQ(current.substr(current.size() - 5), "third");
}

// An entry is a 20-character stamp, 1000 letters and a number. Sixteen of them come to 16342
// bytes, so it takes a seventeenth to pass 16384.
TEST_F(FileLoggerTest, TheRingWrapsAtSixteenKilobytesAndReadsBackOldestFirst)
{
    logger.Open();
    const std::string text(1000, 'x');
    std::int32_t entries = 0;
    do {
        logger.Write((text + std::to_string(entries++)).c_str());
        // Ends the loop if the log never wraps.
        ASSERT_LT(entries, 40);
    } while (logger.Tell() != 1);
    // The entry that reached the end left its marker at offset 0 ...
    std::string bytes = ReadAll(log / "log.txt");
    EXPECT_EQ(bytes[0], '\x03');
    EXPECT_GE(bytes.size(), 16384u);
    EXPECT_EQ(bytes.find('\x03', 1), std::string::npos);

    std::string ring;
    logger.DumpCurrent(ring);
    EXPECT_EQ(ring, bytes.substr(1));

    // ... and the next entry starts there, with nothing of it lost.
    logger.Write("newest");
    ring.clear();
    logger.DumpCurrent(ring);
    EXPECT_EQ(ring.substr(ring.size() - 6), "newest");
    const std::string last = text + std::to_string(entries - 1);
    const std::size_t stampLength = 20;
    EXPECT_EQ(ring.substr(ring.size() - 6 - stampLength - last.size(), last.size()), last);
}

TEST_F(FileLoggerTest, ReadLogMarksExtraEndMarkers)
{
    // The literal is split because a hex escape would take the C that follows as another digit.
    // The last marker counts as the end of the ring, so A is read first, then B, the extra marker
    // and C.
    WriteAll(log / "other.txt", std::string("B\x03" "C\x03" "A", 5));
    std::string out;
    testing::internal::CaptureStdout();
    logger.ReadLog(out, "other.txt");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "####");
    EXPECT_EQ(out, std::string("AB\x03" "C", 4));

    out.clear();
    logger.ReadLog(out, "missing.txt");
    EXPECT_EQ(out, "");
}

} // namespace
