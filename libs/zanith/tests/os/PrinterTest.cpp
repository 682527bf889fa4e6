/*
 * Checks that Printer stays inert while its Logger is null, which needs no live RecordingLogger,
 * that it otherwise forwards text and level, and that toNarrow truncates wide characters.
 */
#include "RecordingLogger.h"
#include "zanith/core/toNarrow.h"
#include "zanith/os/Printer.h"

#include <gtest/gtest.h>

using zanith::os::Printer;

TEST(Printer, WithoutLoggerDoesNothingAndReportsSilentLevel)
{
    ASSERT_EQ(Printer::Logger, nullptr);
    Printer::log("text", 3);
    Printer::log("text", "hint", 3);
    Printer::log(L"text", 3);
    Printer::logf(3, "%d", 1);
    Printer::logf("%d", 1);
    Printer::setLogLevel(1);
    EXPECT_EQ(Printer::getLogLevel(), 4);
}

TEST(Printer, ForwardsEveryFormToTheLogger)
{
    zanith::test::RecordingLogger logger;
    Printer::log("plain", 2);
    Printer::log("text", "hint", 3);
    Printer::logf(3, "%s-%d", "x", 7);
    Printer::logf("default %d", 1);
    Printer::setLogLevel(2);
    EXPECT_EQ(Printer::getLogLevel(), 2);

    using Line = std::pair<std::string, std::int32_t>;
    // Text and hint are joined by a colon and a space; logf without a level logs at 1.
    const std::vector<Line> expected{{"plain", 2}, {"text: hint", 3}, {"x-7", 3}, {"default 1", 1}};
    EXPECT_EQ(logger.lines, expected);
}

TEST(ToNarrow, KeepsTheLowByteOfEachCharacter)
{
    EXPECT_EQ(zanith::core::toNarrow(nullptr), "");
    EXPECT_EQ(zanith::core::toNarrow(L""), "");
    const wchar_t text[] = {L'a', wchar_t(0x141), wchar_t(0x1F600), L'z', 0};
    // 0x141 becomes 0x41 and 0x1F600 becomes a zero byte, so the length 4 is given to keep what
    // follows it.
    EXPECT_EQ(zanith::core::toNarrow(text), std::string("a\x41\x00z", 4));
}
