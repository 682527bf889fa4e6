/*
 * Checks reading narrow and two-byte text through one cursor, and finding an entry's text inside a
 * pack's block. Wide text is recognised by its leading mark or forced by a flag, and the same
 * helpers then serve both kinds.
 */
#include "resources/TextCursor.h"
#include "resources/StringPack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Memory/CustomAlloc.h"

namespace {

// Takes the cursor by value, so the caller's own cursor stays where it was.
std::vector<std::uint32_t> Characters(TextCursor cursor)
{
    std::vector<std::uint32_t> out;
    for (; cursor.Current() != 0; cursor.Advance())
        out.push_back(cursor.Current());
    return out;
}

TEST(TextCursor, ReadsNarrowAndMarkedWideText)
{
    const std::uint8_t wide[] = {0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00};
    TextCursor cursor(wide, false);
    EXPECT_EQ(cursor.GetPosition(), 2u);
    EXPECT_EQ(cursor.GetWidth(), 2u);
    EXPECT_EQ(Characters(cursor), (std::vector<std::uint32_t>{0x41, 0x42}));
    EXPECT_TRUE(TextIsWide(wide));
    EXPECT_EQ(TextLength(wide), 2u);
    EXPECT_EQ(TextSkipMark(wide), wide + 2);
    // The search answers an address, not an index: the second character lies after the two-byte
    // mark and one two-byte character, at byte 4.
    EXPECT_EQ(TextFind(wide, 0x42), wide + 4);
    EXPECT_EQ(TextFind(wide, 0x43), nullptr);

    // A high byte of 2 is dropped; other high bytes count.
    const std::uint8_t forced[] = {0x41, 0x02, 0x30, 0x04, 0x00, 0x00};
    // The flag makes text without a mark wide. 0x0241 is read as 0x41, while 0x0430 stays whole.
    TextCursor forcedCursor(forced, true);
    EXPECT_EQ(forcedCursor.GetPosition(), 0u);
    EXPECT_EQ(Characters(forcedCursor), (std::vector<std::uint32_t>{0x41, 0x0430}));

    const char* narrow = "ab\xE9";
    EXPECT_FALSE(TextIsWide(narrow));
    // Bytes above 0x7F are read unsigned, one character each, and are not decoded as UTF-8.
    EXPECT_EQ(Characters(TextCursor(narrow, false)), (std::vector<std::uint32_t>{'a', 'b', 0xE9}));
    EXPECT_EQ(TextLength(narrow), 3u);
    EXPECT_EQ(TextSkipMark(narrow), narrow);
    EXPECT_EQ(TextFind(narrow, 'b'), narrow + 1);
}

TEST(StringPack, EntryTextIsTheTextBlockPlusTheEntryOffsetWhenBothAreInside)
{
    StringPack pack(0, 3);
    const char texts[] = "Yes\0No";
    // Seven bytes, as sizeof counts the final zero; valid offsets are therefore 0 to 6.
    pack.m_textSize = sizeof texts;
    pack.m_text = static_cast<char*>(CustomAlloc(pack.m_textSize));
    std::memcpy(pack.m_text, texts, pack.m_textSize);
    pack.m_textOffsets[0] = 0;
    pack.m_textOffsets[1] = 4;
    pack.m_textOffsets[2] = 7; // one past the block

    EXPECT_EQ(pack.GetEntryText(1), pack.m_text + 4);
    EXPECT_STREQ(pack.GetEntryText(0), "Yes");
    // Entry 2 exists but its offset lies outside the block; the other indexes lie outside the
    // three entries.
    for (std::int32_t bad : {2, 3, -1, 65535})
        EXPECT_STREQ(pack.GetEntryText(bad), "") << bad;

    // A block whose last text is not terminated answers nothing.
    pack.m_text[pack.m_textSize - 1] = 'x';
    // Even entry 0, still terminated, shares this block; the check looks at the block's last byte.
    EXPECT_STREQ(pack.GetEntryText(1), "");

    StringPack empty(1, 0);
    EXPECT_STREQ(empty.GetEntryText(0), "");
}

} // namespace
