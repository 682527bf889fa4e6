// The typography of the menu manager's clip texts: no-break spaces before
// the signs that must not start a line, '|' as the movies' 0x11, every other
// byte as it came.

#include "menus/MenuManager.h"

#include "vantle/core/String.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Formatted(const std::string& text)
{
    vantle::String out("unchanged");
    MenuManager::FormatText(out, text.c_str());
    return out.c_str();
}

TEST(MenuFormatText, SignsKeepTheirSpaceAndBarsBecomeTheMarker)
{
    const std::string nbsp = "\xC2\xA0";
    struct Case
    {
        const char* label;
        std::string text, expected;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"a colon", "a : b", "a" + nbsp + ": b"},
        {"a dash", "x -y", "x" + nbsp + "-y"},
        {"before a letter", "x y", "x y"},
        {"a bar alone", "|", "\x11"},
        {"every sign", " ! $ % + - : ; ?", nbsp + "!" + nbsp + "$" + nbsp + "%" + nbsp + "+" + nbsp + "-" + nbsp +
                                                ":" + nbsp + ";" + nbsp + "?"},
        {"a space at the end", "fin ", "fin "},
        {"French", "Attention : 5 % de vie !|Suite", "Attention" + nbsp + ": 5" + nbsp + "% de vie" + nbsp + "!\x11Suite"},
        {"Japanese", "\xE4\xBB\xBB\xE5\x8B\x99\xE5\xAE\x8C\xE4\xBA\x86 !", "\xE4\xBB\xBB\xE5\x8B\x99\xE5\xAE\x8C\xE4\xBA\x86" + nbsp + "!"},
        {"not UTF-8", "\x80\x80 :\xFF", "\x80\x80" + nbsp + ":\xFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Formatted(c.text)) << c.label;
}

// Text of stray continuation bytes counts no characters: its copy must
// still fit, every space before a sign grown.
TEST(MenuFormatText, TextWithoutWholeCharactersIsCopiedWhole)
{
    std::string text;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        text += "\x80 :";
        expected += "\x80\xC2\xA0:";
    }
    EXPECT_EQ(expected, Formatted(text));
}

} // namespace
