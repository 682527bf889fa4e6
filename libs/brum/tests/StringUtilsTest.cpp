#include "brum/StringUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(StringUtils, Comparisons)
{
    struct Case
    {
        const char* a;
        const char* b;
        int stricmp;
    };
    const Case cases[] = {
        {"Data", "DATA", 0}, {"abc", "abd", -1}, {"abd", "ABC", 1}, {"ab", "abc", -1},
        {"abc", "ab", 1},    {"", "", 0},        {"\x80", "a", -1}, // signed 8-bit: 0x80 is below 'A'
    };
    for (const Case& c : cases)
        EXPECT_EQ(brum::Stricmp(c.a, c.b), c.stricmp) << c.a << " / " << c.b;

    EXPECT_EQ(brum::Strnicmp("abcX", "ABCy", 3), 0);
    EXPECT_EQ(brum::Strnicmp("abcX", "ABCy", 4), -1);
    EXPECT_EQ(brum::Strnicmp("a", "b", 0), 0);
    EXPECT_EQ(brum::Wcsicmp(L"Data", L"dATA"), 0);
    EXPECT_EQ(brum::Wcsicmp(L"a", L"\x20AC"), -1); // compared unsigned
    EXPECT_EQ(brum::Wcsicmp(L"abc", L"ab"), 1);
}

TEST(StringUtils, SearchAndSize)
{
    const char* hello = "Hello World";
    EXPECT_EQ(brum::Stristr(hello, "WORLD"), hello + 6);
    EXPECT_EQ(brum::Stristr(hello, ""), hello);
    EXPECT_EQ(brum::Stristr(hello, "worlds"), nullptr);
    EXPECT_EQ(brum::Stristr("", "a"), nullptr);

    EXPECT_EQ(brum::StrSize("abc", 10), 4u);
    EXPECT_EQ(brum::StrSize("abc", 4), 4u);
    EXPECT_EQ(brum::StrSize("abc", 2), 2u);
    EXPECT_EQ(brum::StrSize("abc", 0), 0u);
    // The limit bounds the read: an unterminated array is fine.
    const char unterminated[2] = {'x', 'y'};
    EXPECT_EQ(brum::StrSize(unterminated, 2), 2u);
}

TEST(StringUtils, ToLowerRange)
{
    struct Case
    {
        int first;
        int last;
        const char* expected;
    };
    const Case cases[] = {
        {0, -1, "abcdef"}, {2, 3, "ABcdEF"}, {4, 100, "ABCDef"}, {6, -1, "ABCDEF"}, {9, 2, "ABCDEF"},
    };
    for (const Case& c : cases) {
        char text[] = "ABCDEF";
        brum::ToLowerRange(text, c.first, c.last);
        EXPECT_STREQ(text, c.expected) << c.first << ".." << c.last;
        std::string s = "ABCDEF";
        brum::ToLowerRange(s, c.first, c.last);
        EXPECT_EQ(s, c.expected) << c.first << ".." << c.last;
    }
}

TEST(StringUtils, CopiesNeverWriteBeyondTheSize)
{
    char buffer[8];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(brum::StrcpyS(buffer, 4, "abc"), 0);
    EXPECT_STREQ(buffer, "abc");

    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_NE(brum::StrcpyS(buffer, 4, "abcdef"), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'z');
    EXPECT_NE(brum::StrcpyS(buffer, 0, "a"), 0);
    EXPECT_EQ(buffer[0], 'a');

    std::strcpy(buffer, "ab");
    EXPECT_FALSE(brum::Strlcat(buffer, 6, "cd"));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_TRUE(brum::Strlcat(buffer, 6, "efg"));
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(buffer[6], 'z');

    // A destination already full without terminator is terminated inside the size.
    std::memset(buffer, 'q', sizeof buffer);
    EXPECT_TRUE(brum::Strlcat(buffer, 4, "x"));
    EXPECT_STREQ(buffer, "qqq");
}
