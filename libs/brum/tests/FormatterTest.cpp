/*
 * Checks the brum formatter against fixed texts and compares both the stored text and the returned
 * length. Format and Truncate turn a variadic call into the va_list calls that the tested
 * functions take. A table of conversions runs through Format, while the later tests pass small or
 * oversized limits and look at the bytes around the end, where leftover characters show a write
 * that went too far.
 */
#include "brum/Formatter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Text and returned length are kept apart, so a wrong count is caught even where the stored text
// is right.
struct Formatted
{
    std::string text;
    int length;
};

Formatted Format(const char* format, ...)
{
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    int length = brum::Vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return {buffer, length};
}

int Truncate(char* buffer, std::uint32_t size, std::uint32_t count, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int n = brum::VsnprintfTruncate(buffer, size, count, format, arguments);
    va_end(arguments);
    return n;
}

struct Case
{
    const char* format;
    Formatted actual;
    const char* expected;
};

} // namespace

TEST(Formatter, ConversionsFlagsAndWidths)
{
    int dummy = 7;
    // Several rows pin results that differ from the C library: '0' wins over '-', %c ignores its
    // width, precision stops at nine decimals, and %e and %G print like %f. Halves round up, so
    // 2.25 gives 2.3. %hd keeps 16 bits: 70000 - 65536 = 4464. %w swallows the letter after it, an
    // unknown letter takes no argument, and %n takes its argument without storing.
    const Case cases[] = {
        {"%5d", Format("%5d", 42), "   42"},
        {"%-5d|", Format("%-5d|", 42), "42   |"},
        {"%05d", Format("%05d", -42), "-0042"},
        {"%-05d", Format("%-05d", 42), "00042"},
        {"%+d % d", Format("%+d % d", 5, 5), "+5  5"},
        {"%.4d", Format("%.4d", 7), "0007"},
        {"%*d|%-*d|", Format("%*d|%-*d|", 4, 1, 3, 2), "   1|2  |"},
        {"%*d negative", Format("%*d|", -3, 1), "1  |"},
        {"%i", Format("%i", INT_MIN), "-2147483648"},
        {"%hd", Format("%hd", 70000), "4464"},
        {"%hu", Format("%hu", -1), "65535"},
        {"%x %X %o", Format("%x %X %o", 255u, 255u, 8u), "ff FF 10"},
        {"%u", Format("%u", 4294967295u), "4294967295"},
        {"%ld", Format("%ld", -5000000000L), "-5000000000"},
        {"%lld", Format("%lld", static_cast<long long>(INT64_MIN)), "-9223372036854775808"},
        {"%llu", Format("%llu", static_cast<unsigned long long>(UINT64_MAX)), "18446744073709551615"},
        {"%lx", Format("%lx", 0x123456789abcUL), "123456789abc"},
        {"%p", Format("%p", reinterpret_cast<void*>(0xdeadbeef1234)), "deadbeef1234"},
        {"%c%5c", Format("%c%5c", 'a', 'b'), "ab"},
        {"%s null", Format("%s", static_cast<const char*>(nullptr)), "<NULL>"},
        {"%.2s", Format("%.2s", "abcdef"), "ab"},
        {"%-4s|%4s", Format("%-4s|%4s", "ab", "cd"), "ab  |  cd"},
        {"%f", Format("%f", 3.14159), "3.141590"},
        {"%.1f", Format("%.1f", 2.25), "2.3"},
        {"%.0f", Format("%.0f", 2.5), "3"},
        {"%.2f carry", Format("%.2f", 9.999), "10.00"},
        {"%.12f", Format("%.12f", 0.5), "0.500000000"},
        {"%08.3f", Format("%08.3f", -1.5), "-001.500"},
        {"%+e %G", Format("%+e %G", 1.25, 0.5), "+1.250000 0.500000"},
        {"%.0f large", Format("%.0f", 3e9), "3000000000"},
        {"%.1f huge", Format("%.1f", 1e20), "100000000000000000000.0"},
        {"%Lf", Format("%.2Lf", 1.5L), "1.50"},
        {"%f nan inf", Format("%f %f %5G", NAN, -INFINITY, INFINITY), "nan -inf   INF"},
        {"%%", Format("100%% %d", 1), "100% 1"},
        {"%w", Format("a%wXb%d", 4), "ab4"},
        {"%n", Format("ab%ncd%d", &dummy, 3), "abcd3"},
        {"unknown", Format("[%k%d]", 9), "[9]"},
        {"%w at end", Format("x%w"), "x"},
        {"ends in directive", Format("abc%-5"), "abc"},
        {"ends after %", Format("abc%"), "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual.text, c.expected) << c.format;
        EXPECT_EQ(c.actual.length, static_cast<int>(std::string(c.expected).size())) << c.format;
    }
    EXPECT_EQ(dummy, 7) << "%n must not write through its argument";
}

TEST(Formatter, NeverWritesPastTheBufferAndAnswersTheFullLength)
{
    // A null buffer of size 0 only measures: 6 + 1 + 5 = 12 characters.
    EXPECT_EQ(brum::Snprintf(nullptr, 0, "%s-%d", "abcdef", 12345), 12);

    char buffer[8] = "zzzzzzz";
    // Size 4 leaves room for three characters and the terminator, so index 4 keeps its 'z'.
    EXPECT_EQ(brum::Snprintf(buffer, 4, "%s", "abcdef"), 6);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'z');

    // Size 1 holds just the terminator; the 'b' is left from the call before.
    EXPECT_EQ(brum::Snprintf(buffer, 1, "%d", 123), 3);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'b');

    // Wide padding is counted in full and stored only as far as it fits.
    EXPECT_EQ(brum::Snprintf(buffer, 4, "%100d", 1), 100);
    EXPECT_STREQ(buffer, "   ");
}

TEST(Formatter, TruncateCutsAtCountAndStaysInsideTheBuffer)
{
    const std::string long_text(2000, 'x');
    char buffer[1025];
    // This byte lies one past the largest size handed to Truncate and must keep its 'g' through
    // the three calls.
    buffer[1024] = 'g';
    // The answer is the stored length, 1022, not the full 2000 that Snprintf would count.
    EXPECT_EQ(Truncate(buffer, 1024, 1022, "%s", long_text.c_str()), 1022);
    EXPECT_EQ(buffer[1021], 'x');
    EXPECT_EQ(buffer[1022], '\0');

    EXPECT_EQ(Truncate(buffer, 1024, 1022, "%s", "short"), 5);
    EXPECT_STREQ(buffer, "short");

    // A count beyond the buffer keeps the terminator inside it.
    EXPECT_EQ(Truncate(buffer, 16, 100, "%s", long_text.c_str()), 15);
    EXPECT_EQ(buffer[15], '\0');
    EXPECT_EQ(buffer[1024], 'g');
}
