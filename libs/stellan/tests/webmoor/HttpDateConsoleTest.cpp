/*
 * Checks two separate units: the conversion of date text to seconds since 1970, and the console's
 * level filter and line tags. The date cases run through one table and a single loop that checks
 * both the result code and the output argument. The console tests read what reaches stdout through
 * googletest's capture, and they change process-wide settings, the log level and the installed
 * receiver, so each puts a known state back before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "webmoor/Console.h"
#include "webmoor/HttpDate.h"

using namespace webmoor;

TEST(HttpDate, ParsesTheThreeFormsAsUtc)
{
    // The seconds column counts for successful rows only. In the last row the leap second 23:59:60
    // on 31 Dec 2016 gives 1483228800, the same value as midnight on 1 Jan 2017, while a second of
    // 61 is refused.
    const struct { const char* text; Result result; std::uint32_t seconds; } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", kSuccess, 784111777u},
        {"1994-11-06T08:49:37Z", kSuccess, 784111777u},
        {"1994-11-06T08:49:37z", kSuccess, 784111777u},
        // Two-digit years: more than 50 years ahead means the previous century.
        {"Sunday, 06-Nov-94 08:49:37 GMT", kSuccess, 784111777u},
        {"Wednesday, 01-Jan-20 00:00:00 GMT", kSuccess, 1577836800u},
        // A summer date: no daylight-saving hour from the local zone.
        {"Mon, 01 Jul 2024 12:00:00 GMT", kSuccess, 1719835200u},
        {"Sun, 06 nov 1994 08:49:37 GMT", kErrorInvalidArgument, 0},
        {"Sun, 06 Nov 1994 08:49:37 GM", kErrorInvalidArgument, 0},        // 28 characters
        {"Sun, 06 Nov 1994 08:49:37 GMTx", kErrorInvalidArgument, 0},      // 30, no weekday name
        {"1994-11-06 08:49:37Z", kErrorInvalidArgument, 0},
        {"1994-11-06T08:49:37Z ", kErrorInvalidArgument, 0},               // 21 characters
        {"Sonday, 06-Nov-94 08:49:37 GMT", kErrorInvalidArgument, 0},
        {"Sun, 06 Nov 2200 08:49:37 GMT", kErrorInvalidArgument, 0},       // beyond 32 bits
        {"Sun, 06 Nov 1900 08:49:37 GMT", kErrorInvalidArgument, 0},       // before 1970
        {"", kErrorInvalidArgument, 0},
        // Every field is digits and in its range; nothing rolls over.
        {"Sun, 06 Nov 1994 08:49:3x GMT", kErrorInvalidArgument, 0},
        {"Sun, 06 Nov 1994 08:49:+7 GMT", kErrorInvalidArgument, 0},
        {"Sun, 06 Nov 1994 08: 9:37 GMT", kErrorInvalidArgument, 0},
        {"Sun, 32 Nov 1994 08:49:37 GMT", kErrorInvalidArgument, 0},
        {"Sun, 00 Nov 1994 08:49:37 GMT", kErrorInvalidArgument, 0},
        {"Sun, 06 Nov 1994 24:49:37 GMT", kErrorInvalidArgument, 0},
        {"Sun, 06 Nov 1994 08:60:37 GMT", kErrorInvalidArgument, 0},
        {"Sun, 06 Nov 1994 08:49:61 GMT", kErrorInvalidArgument, 0},
        {"Sun, 06 Nov 199x 08:49:37 GMT", kErrorInvalidArgument, 0},
        {"Sunday, 06-Nov-9x 08:49:37 GMT", kErrorInvalidArgument, 0},
        {"1994-13-06T08:49:37Z", kErrorInvalidArgument, 0},
        {"1994-11-06T08:49:3xZ", kErrorInvalidArgument, 0},
        {"Sun, 31 Dec 1995 23:59:59 GMT", kSuccess, 820454399u},
        {"Sat, 31 Dec 2016 23:59:60 GMT", kSuccess, 1483228800u},              // a leap second
    };
    for (const auto& c : cases) {
        // A marker that no row expects, so a failing parse that still writes its output shows up.
        std::uint32_t seconds = 12345;
        EXPECT_EQ(c.result, ParseHttpDate(c.text, seconds)) << c.text;
        // On failure the caller's variable must still hold 12345.
        EXPECT_EQ(c.result == kSuccess ? c.seconds : 12345u, seconds) << c.text;
    }
    std::uint32_t seconds = 0;
    EXPECT_EQ(kErrorInvalidArgument, ParseHttpDate(nullptr, seconds));
}

namespace {

// PrintToStdout takes a va_list, so this turns a plain argument list into one.
void PrintLine(std::uint32_t level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Console::PrintToStdout(level, format, arguments);
    va_end(arguments);
}

// Leaves the level at 5 on scope exit, whatever it was before, even when a test returns early.
class LevelGuard
{
public:
    explicit LevelGuard(std::uint32_t level) { ConsoleImplInterface::SetLogLevel(level); }
    ~LevelGuard() { ConsoleImplInterface::SetLogLevel(5); }
};

} // namespace

TEST(Console, PrintToStdoutFiltersByLevelAndTagsLines)
{
    LevelGuard level(3);
    ::testing::internal::CaptureStdout();
    for (std::uint32_t i = 1; i <= 5; ++i)
        PrintLine(i, "line %u", i);
    EXPECT_EQ("[WEBMOOR_FATAL] line 1\n[WEBMOOR_MAJOR] line 2\n[WEBMOOR_MINOR] line 3\n",
              ::testing::internal::GetCapturedStdout());

    // The guard above still puts the level back to 5 after this direct change.
    ConsoleImplInterface::SetLogLevel(9);
    ::testing::internal::CaptureStdout();
    PrintLine(9, "%s", "deep");
    // Level 0 passes the filter but has no name, so its tag ends right after the underscore.
    PrintLine(0, "none");
    EXPECT_EQ("[WEBMOOR_VERBOSE] deep\n[WEBMOOR_] none\n", ::testing::internal::GetCapturedStdout());
}

TEST(Console, PrintWritesNothing)
{
    struct Receiver : ConsoleImplInterface
    {
        // Counts deliveries, so silence on stdout cannot hide a message that went to the receiver
        // instead.
        void Log(std::uint32_t, const char*, va_list) override { ++calls; }
        int calls = 0;
    } receiver;
    Console::SetImpl(&receiver);
    ::testing::internal::CaptureStdout();
    for (std::uint32_t level = 0; level <= 6; ++level)
        Console::Print(level, "%s %d", "text", 1);
    Console::Assert("x");
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, receiver.calls);
    // The receiver lives on this stack frame, so it is uninstalled before the frame ends.
    Console::SetImpl(nullptr);
}
