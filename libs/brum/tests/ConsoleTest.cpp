/*
 * Checks how console text with brace tags is cut, printed and stored. The text can be observed in
 * three places: captured standard output, the console file in the home folder of the test and the
 * open log of the file logger. The main fixture opens that log before a test and switches output
 * off after it, because the console and the logger are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "brum/Console.h"
#include "brum/FileLogger.h"

namespace {

// Console output reaches the file logger one LogLine chunk per entry, so the
// open log shows exactly how the markup writer cut the text.
class ConsoleTest : public filetest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        // The console file opens in this test's own home folder.
        brum::ResetConsoleFile();
        brum::FileLogger::Get().Open();
        ASSERT_TRUE(brum::FileLogger::Get().IsLogOpen());
    }

    void TearDown() override
    {
        // The switch is process-wide, and a later test asserts that it starts off.
        brum::SetOutputDebugString(false);
        brum::ResetConsoleFile();
        FolderTest::TearDown();
    }

    // Splits the open log at its time stamps and returns the text between one stamp and the next.
    // Newlines stay part of an entry, and a log without a stamp gives an empty list.
    std::vector<std::string> Chunks()
    {
        std::string text;
        brum::FileLogger::Get().DumpCurrent(text);
        static const std::regex stamp(R"(\[\d\d/\d\d/\d\d@\d\d:\d\d:\d\d\] )");
        std::vector<std::string> chunks;
        std::sregex_iterator it(text.begin(), text.end(), stamp), end;
        for (; it != end; ++it) {
            auto next = std::next(it);
            std::size_t from = static_cast<std::size_t>(it->position() + it->length());
            // The last entry has no stamp after it and runs to the end of the text.
            std::size_t to = next == end ? text.size() : static_cast<std::size_t>(next->position());
            chunks.push_back(text.substr(from, to - from));
        }
        return chunks;
    }
};

TEST_F(ConsoleTest, MarkupIsCutIntoChunksAtTagsAndBracesNeverShow)
{
    brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    brum::Println("{push:red}Hello{pop} world");
    std::string console = testing::internal::GetCapturedStdout();

    // The text before the opening tag is empty but still makes a chunk, and the newline stays with
    // the last one.
    EXPECT_EQ(Chunks(), (std::vector<std::string>{"", "Hello", " world\n"}));
    EXPECT_EQ(console, "Hello world\n");
    EXPECT_EQ(filetest::ReadAll(home / "consoleOutput.txt"), "Hello world\n");
}

TEST_F(ConsoleTest, LongTextsArriveIn255CharacterChunksAndLinesAreCutAt1022)
{
    brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    brum::Print("%s", std::string(600, 'a').c_str());
    // 600 = 255 + 255 + 90.
    EXPECT_EQ(Chunks(), (std::vector<std::string>{std::string(255, 'a'), std::string(255, 'a'), std::string(90, 'a')}));

    brum::Println("%s", std::string(2000, 'b').c_str());
    testing::internal::GetCapturedStdout();
    std::string joined;
    for (const std::string& chunk : Chunks())
        joined += chunk;
    // The log still holds the first print, so its 600 characters come first. The newline is added
    // after the cut, so it survives although 978 characters are lost.
    EXPECT_EQ(joined, std::string(600, 'a') + std::string(1022, 'b') + "\n");
}

TEST_F(ConsoleTest, UnterminatedTagsAndLongTagsAreDropped)
{
    brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    // The long tag vanishes whole, and the brace that is never closed takes the text after it
    // along.
    brum::Print("a{set:%s}b{open", std::string(100, 'x').c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ab");
}

TEST_F(ConsoleTest, NothingIsWrittenWhileOutputIsOff)
{
    // The call returns the setting before it: off here, off again at the next call and on at the
    // last.
    ASSERT_FALSE(brum::SetOutputDebugString(false));
    testing::internal::CaptureStdout();
    brum::Println("{push:red}quiet");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(Chunks().empty());
    EXPECT_FALSE(std::filesystem::exists(home / "consoleOutput.txt"));
    EXPECT_FALSE(brum::SetOutputDebugString(true));
    EXPECT_TRUE(brum::SetOutputDebugString(false));
}

// However much is written, the console file stays within its limit: the full
// file moves to ".old" and a new one starts.
TEST_F(ConsoleTest, TheConsoleFileIsRotatedAtItsLimit)
{
    // An eighth of the limit, so that eight blocks fill the file exactly.
    const std::size_t block = brum::kConsoleFileLimit / 8;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 8; ++i)
        brum::WriteConsole(std::string(block, 'a').c_str());
    EXPECT_EQ(std::filesystem::file_size(home / "consoleOutput.txt"), brum::kConsoleFileLimit);
    // A file that is exactly full is not moved yet; the next write does that.
    EXPECT_FALSE(std::filesystem::exists(home / "consoleOutput.txt.old"));
    for (int i = 0; i < 3; ++i)
        brum::WriteConsole(std::string(block, 'b').c_str());
    brum::WriteConsole("end\n");
    testing::internal::GetCapturedStdout();

    // No block is lost or split: the eight before the move are in the old file, the three after it
    // in the new one.
    EXPECT_EQ(filetest::ReadAll(home / "consoleOutput.txt"), std::string(3 * block, 'b') + "end\n");
    EXPECT_EQ(filetest::ReadAll(home / "consoleOutput.txt.old"), std::string(8 * block, 'a'));
}

class ConsoleWithoutHomeTest : public filetest::FolderTest
{
};

TEST_F(ConsoleWithoutHomeTest, WritesToStandardOutputOnly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Clearing the home path and the environment variable happens in a child process and cannot
    // reach other tests. The child exits with 1 if a console file appeared after all.
    EXPECT_EXIT(
        {
            fileSystem.SetHomePath("");
            ::unsetenv("HOME");
            brum::SetOutputDebugString(true);
            brum::Println("no home");
            ExitChild(std::filesystem::exists(home / "consoleOutput.txt") ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ConsoleColors, NamesMatchOverTheShorterLength)
{
    // Only as many characters as the shorter text has are compared, so "redx" still finds red at
    // 12 and the empty text agrees with index 0 at once. "purple" matches no name and gives 16.
    struct Case
    {
        const char* text;
        std::uint32_t length;
        int index;
    } cases[] = {
        {"redx", 4, 12}, {"lred", 4, 4}, {"purple", 6, 16}, {"white", 5, 15}, {"", 0, 0}, {"blue", 4, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(brum::GetColorIndex(c.text, c.length), c.index) << c.text;
    EXPECT_STREQ(brum::GetColorName(13), "magenta");
    EXPECT_STREQ(brum::GetConsoleCommandName(4), "bgpush:");
}

} // namespace
