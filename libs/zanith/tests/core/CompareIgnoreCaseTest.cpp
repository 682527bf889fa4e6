/*
 * Checks that wide-string comparison and prefix matching ignore case, with a table of pairs run in
 * both argument orders.
 */
#include "zanith/core/compareIgnoreCase.h"

#include <gtest/gtest.h>

TEST(CompareIgnoreCase, EqualOnlyForTheSameLettersInEitherCase)
{
    using zanith::core::compareIgnoreCase;
    // The pairs [ and {, @ and `, and U+00D7 and U+00F7 lie 32 apart like upper and lower case but
    // are not letters, so folding by a fixed offset would wrongly match them.
    const struct
    {
        const wchar_t* a;
        const wchar_t* b;
        bool equal;
    } cases[] = {
        {L"abc", L"ABC", true},     {L"", L"", true},        {nullptr, L"", true},
        {L"Level 1", L"lEVEL 1", true}, {L"\u00C4rger", L"\u00E4RGER", true},
        {L"ab", L"abc", false},     {L"abc", L"ab", false},  {L"[", L"{", false},
        {L"@", L"`", false},        {L"\u00D7", L"\u00F7", false}, {L"a", L"", false},
    };
    for (const auto& c : cases) {
        // Null compares equal to an empty string; the message substitutes a text for it.
        EXPECT_EQ(compareIgnoreCase(c.a, c.b) == 0, c.equal) << (c.a ? c.a : L"(null)") << " / " << c.b;
        EXPECT_EQ(compareIgnoreCase(c.b, c.a) == 0, c.equal);
    }
    // Ordered like a case-blind sort, so that the answer's sign means something.
    EXPECT_LT(compareIgnoreCase(L"Apple", L"banana"), 0);
    EXPECT_GT(compareIgnoreCase(L"apple", L"APP"), 0);
}

TEST(CompareIgnoreCase, PrefixesMatchInEitherCase)
{
    using zanith::core::startsWithIgnoreCase;
    EXPECT_TRUE(startsWithIgnoreCase(L"Berry", L"bE"));
    EXPECT_TRUE(startsWithIgnoreCase(L"be", L"BE"));
    EXPECT_TRUE(startsWithIgnoreCase(L"x", L""));
    EXPECT_FALSE(startsWithIgnoreCase(L"b", L"be"));
    EXPECT_FALSE(startsWithIgnoreCase(L"{x", L"[x"));
}
