/*
 * Checks how language files become packs of texts, how texts are found by id or by name, and how
 * amounts, dates, durations and cut texts are written. The fixture puts files built in memory into
 * a resource index and mounts it; LoadLanguage then picks a file by the language's short name and
 * replaces the table's packs. The static formatting functions take no table: they follow the
 * language of the table constructed last, so the formatting tests create one first. Console output
 * is captured because many refusals are judged by their exact log line as well as by their answer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "resources/StringTable.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"

namespace {

using gametest::Bytes;
using gametest::LanguagePack;

// An id holds the pack's index in its upper 16 bits and the entry's index in the lower 16, so the
// order of packs and entries here fixes the ids used below. "Play" and "play" differ only by case
// to show which one a lookup by name finds, and "Empty" is a valid entry whose text is empty,
// unlike a bad id.
const std::vector<LanguagePack> kPacks = {
    {"Menu", {{"Play", "Jouer"}, {"QUIT", "Quitter"}, {"play", "second play"}, {"Empty", ""}}},
    {"HUD", {{"NAME_1", "Alpha"}}},
};

// A table over an index that holds the given language files by name.
class StringTableTest : public ::testing::Test
{
protected:
    // Gives the files ids from 1 upwards in the order of their names, since a std::map is walked
    // sorted. A test calls this before LoadLanguage, which finds its file by name in the mounted
    // index.
    void Mount(const std::map<std::string, Bytes>& files)
    {
        std::int32_t id = 1;
        for (const auto& [name, bytes] : files)
            m_resources.SetNamed(id++, name, bytes);
        m_resources.Mount();
    }

    gametest::LevelResources m_resources;
    gametest::LogFilterScope m_filters;
    // Declared after the resources it loads from, so it is destroyed before them.
    StringTable m_table;
};

TEST_F(StringTableTest, LanguagesLoadByFileNameAndCode)
{
    Mount({{"text_en_lang", gametest::BuildLanguageFile(kPacks)},
           {"text_sp_lang", gametest::BuildLanguageFile({{"Menu", {{"Play", "Jugar"}}}})}});
    // Constructing a table is enough to make it the current instance; nothing is loaded at that
    // point.
    EXPECT_EQ(StringTable::GetInstance(), &m_table);
    EXPECT_EQ(m_table.GetLanguage(), StringTable::kNoLanguage);
    // The two lists run in parallel and differ at four places: sp/es, jp/ja, cn/zh and br/pt. The
    // first list names the language files, as in text_sp_lang, while GetLanguageCode answers from
    // the second, so they cannot be swapped for each other.
    const char* const names[] = {"en", "fr", "de", "it", "sp", "jp", "ko", "cn", "br", "ru"};
    const char* const codes[] = {"en", "fr", "de", "it", "es", "ja", "ko", "zh", "pt", "ru"};
    for (int i = 0; i < StringTable::kLanguageCount; ++i) {
        EXPECT_STREQ(StringTable::LANGUAGE_NAMES[i], names[i]);
        EXPECT_STREQ(StringTable::LANGUAGE_NAMES_ISO639_1[i], codes[i]);
    }

    // No language yet loads English.
    EXPECT_TRUE(m_table.LoadLanguage(StringTable::kNoLanguage));
    EXPECT_EQ(m_table.GetLanguage(), StringTable::LANG_EN);
    EXPECT_STREQ(m_table.GetString(0), "Jouer");
    EXPECT_TRUE(m_table.LoadLanguage(StringTable::LANG_SP));
    EXPECT_STREQ(m_table.GetLanguageCode(), "es");
    // The two English packs are replaced, not added to: id 0 now leads to the Spanish text.
    EXPECT_EQ(m_table.GetPackCount(), 1);
    EXPECT_STREQ(m_table.GetString(0), "Jugar");

    // A missing file: the language is taken, no packs, one line; loading
    // the same language again does nothing (no second line).
    {
        gametest::ConsoleCapture console;
        EXPECT_FALSE(m_table.LoadLanguage(StringTable::LANG_JP));
        EXPECT_FALSE(m_table.LoadLanguage(StringTable::LANG_JP));
        EXPECT_EQ(console.Take(), "ERROR: the language file text_jp_lang is missing\n");
    }
    // A failed load still moves the table to the new language. The old texts are gone as well, so
    // id 0 answers the empty text instead of a Spanish leftover.
    EXPECT_EQ(m_table.GetLanguage(), StringTable::LANG_JP);
    EXPECT_EQ(m_table.GetPackCount(), 0);
    EXPECT_STREQ(m_table.GetString(0), "");

    // Languages outside the table are refused and change nothing.
    for (std::int32_t bad : {-1, 11, INT_MIN}) {
        // A new capture for each value keeps the expected output to one line. The language must
        // still be the Japanese one taken above, which shows that the range check comes before any
        // state is changed.
        gametest::ConsoleCapture console;
        EXPECT_FALSE(m_table.LoadLanguage(bad));
        EXPECT_EQ(console.Take(), "ERROR: StringTable::LoadLanguage: no language " + std::to_string(bad) + "\n");
        EXPECT_EQ(m_table.GetLanguage(), StringTable::LANG_JP);
    }
}

TEST_F(StringTableTest, TextsByIdPackNameAndEntryName)
{
    Mount({{"text_en_lang", gametest::BuildLanguageFile(kPacks)}});
    ASSERT_TRUE(m_table.LoadLanguage(StringTable::LANG_EN));
    EXPECT_STREQ(m_table.GetString(1), "Quitter");
    EXPECT_STREQ(m_table.GetString(3), "");
    // The id is 65536: pack 1, entry 0.
    EXPECT_STREQ(m_table.GetString(1 << 16 | 0), "Alpha");
    // The same id always gives the same storage.
    EXPECT_EQ(m_table.GetString(1), m_table.GetString(1));

    // The prefix "str_" is optional, and both it and the name are compared without regard to case.
    for (const char* name : {"Menu", "str_Menu", "STR_menu", "menu"})
        EXPECT_EQ(m_table.FindPack(name), 0) << name;
    EXPECT_EQ(m_table.FindPack("str_HUD"), 1);
    // One prefix at most is taken off, so "str_str_Menu" looks for "str_Menu" and finds nothing. A
    // bare prefix or an empty name matches no pack, and "Men" shows that the whole name has to
    // match.
    for (const char* name : {"str_", "Men", "str_str_Menu", ""})
        EXPECT_EQ(m_table.FindPack(name), -1) << name;
    EXPECT_EQ(m_table.FindPack(nullptr), -1);

    // Names without regard to case; the first entry of a name wins.
    EXPECT_STREQ(m_table.GetStringByName(0, "PLAY"), "Jouer");
    EXPECT_STREQ(m_table.GetStringByName(0, "quit"), "Quitter");
    EXPECT_STREQ(m_table.GetStringByPackName("str_hud", "name_1"), "Alpha");
    EXPECT_EQ(m_table.GetStringByPackName("Nope", "Play"), nullptr);
    // There are two packs, so index 2 is one past the last. Lookups by name answer nullptr on
    // failure where GetString by id answers the empty text, so their callers have to check.
    EXPECT_EQ(m_table.GetStringByName(2, "Play"), nullptr);
    // Capturing starts only here, so the expected line belongs to the lookup of a missing entry in
    // a pack that exists.
    gametest::ConsoleCapture console;
    EXPECT_EQ(m_table.GetStringByName(1, "Play"), nullptr);
    EXPECT_EQ(console.Take(), "ERROR: GetString(), Wrong string id: Play\n");
}

// Ids also come from scripts: a pack or entry that does not exist answers
// the empty text and is logged once per id.
TEST_F(StringTableTest, BadIdsAnswerEmptyTextAndAreLoggedOnce)
{
    Mount({{"text_en_lang", gametest::BuildLanguageFile(kPacks)}});
    ASSERT_TRUE(m_table.LoadLanguage(StringTable::LANG_EN));
    gametest::ConsoleCapture console;
    // The ids are one past the last entry of pack 0, entry 1 of the one-entry pack 1 (65537), the
    // first pack that does not exist (131072), a negative id, and pack 32767 (2147418112). The
    // second round asks for the same five again and must add no line.
    for (int round = 0; round < 2; ++round)
        for (std::int32_t id : {4, 1 << 16 | 1, 2 << 16, -1, 0x7FFF0000})
            EXPECT_STREQ(m_table.GetString(id), "") << id;
    EXPECT_EQ(console.Take(), "ERROR: GetString(), Wrong string id: 4\n"
                              "ERROR: GetString(), Wrong string id: 65537\n"
                              "ERROR: GetString(), Wrong string id: 131072\n"
                              "ERROR: GetString(), Wrong string id: -1\n"
                              "ERROR: GetString(), Wrong string id: 2147418112\n");
}

// A text that does not take its values is told of once for each language
// the table loads: another language's text of the same id is another text.
TEST_F(StringTableTest, TextsThatDoNotTakeTheirValuesAreLoggedOncePerLanguage)
{
    Mount({{"text_en_lang", gametest::BuildLanguageFile(kPacks)},
           {"text_sp_lang", gametest::BuildLanguageFile({{"Menu", {{"Play", "Jugar"}}}})}});
    const std::string line = "ERROR: the text 7 does not take the values it is formatted with; it is shown as it is\n";
    // Loading the second language has to forget which ids were already reported; otherwise the
    // second turn of this loop would capture nothing.
    for (const std::int32_t language : {StringTable::LANG_EN, StringTable::LANG_SP}) {
        ASSERT_TRUE(m_table.LoadLanguage(language));
        gametest::ConsoleCapture console;
        // A text is given where %d wants a number, so the template comes back untouched, with even
        // its %% left as two characters. Two rounds with one expected line show that the repeat is
        // silent.
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ("%d%%", StringTable::FormatLocalised(7, "%d%%", {"a text"}));
        EXPECT_EQ(line, console.Take()) << StringTable::LANGUAGE_NAMES[language];
    }
}

// Every count, length, offset and terminator is checked against the
// declared blocks and the bytes left; a damaged file leaves no packs and one
// line.
TEST_F(StringTableTest, DamagedLanguageFilesAreRefused)
{
    const Bytes good = gametest::BuildLanguageFile({{"Menu", {{"Play", "Jouer"}, {"Quit", "Q"}}}});
    // Offsets into good: pack count 0, entry count 4, name length 8, name 10,
    // names size 14, text size 18, name offsets 22 and 24, names 26 ("Play\0Quit\0"),
    // first text length 36, its text 38.
    const auto patched = [&good](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        // Works on a copy, so the cases do not add up. Bytes are overwritten in place and the file
        // keeps its length, which leaves the patched field as the only thing wrong. Numbers are
        // stored low byte first: {0x00, 0x00, 0x01, 0x00} is 65536 and {0xFE, 0xFF, 0xFF, 0xFF} is
        // -2.
        Bytes out = good;
        std::size_t i = at;
        for (std::uint8_t b : bytes)
            out[i++] = b;
        return out;
    };
    // Several cases sit right at a limit. The names block has 10 bytes, so name offset 10 is the
    // first one outside; a names size of 4 ends the block after "Play" and before its zero; a pack
    // name of 32 characters is one too long. Stored text lengths leave out the terminator, so 6
    // for the five letters of "Jouer" puts the expected zero one byte too far.
    const struct
    {
        const char* what;
        Bytes bytes;
        // The end of the log line, compared exactly. A case therefore also pins which check
        // refuses the file first, and reordering the checks in the loader can change the reason.
        const char* reason;
    } cases[] = {
        {"cut", Bytes(good.begin(), good.end() - 1), "the record ends early"},
        {"pack count", patched(0, {0xFF, 0xFF, 0xFF, 0x7F}), "a count or length is larger than the bytes left"},
        {"negative pack count", patched(0, {0xFF, 0xFF, 0xFF, 0xFF}), "a count is negative"},
        {"negative entry count", patched(4, {0xFE, 0xFF, 0xFF, 0xFF}), "a count is negative"},
        {"negative text size", patched(18, {0xFE, 0xFF, 0xFF, 0xFF}), "a block size is negative"},
        {"negative names size", patched(14, {0xFF, 0xFF, 0xFF, 0xFF}), "a block size is negative"},
        {"entry count", patched(4, {0x00, 0x00, 0x01, 0x00}), "a count or length is larger than the bytes left"},
        {"name of 32", gametest::BuildLanguageFile({{std::string(32, 'n'), {}}}), "a pack name is longer than 31 characters"},
        {"names size", patched(14, {0xFF, 0xFF, 0, 0}), "a count or length is larger than the bytes left"},
        {"names size too small", patched(14, {4, 0, 0, 0}), "the names block does not end with a terminator"},
        {"text size", patched(18, {0xFF, 0xFF, 0xFF, 0x7F}), "a count or length is larger than the bytes left"},
        {"text size too small", patched(18, {7, 0, 0, 0}), "a text is larger than the text block"},
        {"name offset", patched(24, {10, 0}), "a name offset is outside the names block"},
        {"names not terminated", patched(35, {'x'}), "the names block does not end with a terminator"},
        {"text length", patched(36, {6, 0}), "a text does not end with a terminator"},
        {"text length huge", patched(36, {0xFF, 0xFF}), "a text is larger than the text block"},
    };
    for (const auto& c : cases) {
        gametest::LevelResources resources;
        resources.SetNamed(1, "text_en_lang", c.bytes);
        resources.Mount();
        // A fresh table and index for each case, so no packs or language from the case before can
        // hide a failure.
        StringTable table;
        gametest::ConsoleCapture console;
        EXPECT_FALSE(table.LoadLanguage(StringTable::LANG_EN)) << c.what;
        EXPECT_EQ(console.Take(), std::string("ERROR: the language file text_en_lang is refused: ") + c.reason + "\n")
            << c.what;
        // One bad field refuses the whole file: no pack read before the damage is kept.
        EXPECT_EQ(table.GetPackCount(), 0) << c.what;
        EXPECT_STREQ(table.GetString(0), "") << c.what;
    }
    // The unpatched file loads.
    gametest::LevelResources resources;
    resources.SetNamed(1, "text_en_lang", good);
    resources.Mount();
    StringTable table;
    EXPECT_TRUE(table.LoadLanguage(StringTable::LANG_EN));
    EXPECT_STREQ(table.GetString(1), "Q");
}

// One amount and the text expected for it. The text depends on the language in three ways: the
// grouping sign, the number of digits from which grouping starts, and the place of the currency
// sign, if there is one.
struct AmountCase
{
    std::int32_t language;
    int value;
    // Turns the plain spaces of the French texts into non-breaking entities; the Italian space
    // before the sign stays plain in both modes.
    bool html;
    bool currency;
    const char* text;
};

TEST(StringFormatting, AmountsByLanguage)
{
    StringTable table;
    // French and Russian leave four digits together and group from five: 1234 stays as it is,
    // while 12345 becomes "12 345" or "12.345". The minus goes before the currency sign. INT_MIN
    // is listed because its magnitude, 2147483648, does not fit an int, so simply negating the
    // value would overflow.
    const AmountCase cases[] = {
        {StringTable::LANG_EN, 1234, false, false, "1,234"},
        {StringTable::LANG_DE, 1234, false, false, "1.234"},
        {StringTable::LANG_FR, 1234, false, false, "1234"},
        {StringTable::LANG_RU, 1234, false, false, "1234"},
        {StringTable::LANG_FR, 12345, false, false, "12 345"},
        {StringTable::LANG_FR, 12345, true, false, "12&nbsp;345"},
        {StringTable::LANG_SP, 1234567, false, false, "1 234 567"},
        {StringTable::LANG_RU, 12345, false, false, "12.345"},
        {StringTable::LANG_KO, 1234567, false, false, "1,234,567"},
        {StringTable::LANG_EN, 999, false, false, "999"},
        {StringTable::LANG_EN, 0, false, false, "0"},
        {StringTable::LANG_EN, 1000, false, true, "$1,000"},
        {StringTable::LANG_FR, 1000, false, true, "1000 $"},
        {StringTable::LANG_FR, 1000, true, true, "1000&nbsp;$"},
        {StringTable::LANG_IT, 1000, false, true, "1.000 $"},
        {StringTable::LANG_IT, 1000, true, true, "1.000 $"},
        {StringTable::LANG_DE, 1000, false, true, "1.000 $"},
        {StringTable::LANG_BR, 1000, false, true, "$1.000"},
        {StringTable::LANG_KO, 1000, false, true, "1,000"},
        {StringTable::LANG_CN, 1000, false, true, "1,000"},
        {StringTable::LANG_EN, -1234, false, true, "-$1,234"},
        {StringTable::LANG_EN, INT_MIN, false, false, "-2,147,483,648"},
        {StringTable::LANG_EN, INT_MAX, false, false, "2,147,483,647"},
    };
    for (const AmountCase& c : cases) {
        // No language file is mounted here, so the load fails and its answer is ignored. The table
        // takes the language all the same, and the formatting needs nothing more.
        table.LoadLanguage(c.language);
        EXPECT_STREQ(formatTAmount<int>(c.value, c.html, c.currency), c.text) << c.language << " " << c.value;
    }
    // With no language loaded, no sign is added.
    StringTable none;
    // The new table has become the current one although the first still exists and was last set to
    // English, which would have given "$1,000".
    EXPECT_STREQ(formatTAmount<int>(1000, false, true), "1,000");
}

TEST(StringFormatting, AmountsWithDecimals)
{
    StringTable table;
    // Decimals are cut, not rounded: 0.999 with two gives "0.99" and 2.5 with none gives "2". At
    // most three are written, so 1234.25 asked for five ends in "250". The whole part is held to
    // 2147483647 in both directions, which is why -1e12 gives -2,147,483,647 and not INT_MIN.
    const struct
    {
        std::int32_t language;
        float value;
        std::int32_t decimals;
        bool currency;
        const char* text;
    } cases[] = {
        {StringTable::LANG_EN, 2.5f, 2, false, "2.50"},
        {StringTable::LANG_FR, 2.5f, 2, false, "2,50"},
        {StringTable::LANG_EN, 2.5f, 0, false, "2"},
        {StringTable::LANG_EN, 1234.5f, 1, true, "$1,234.5"},
        {StringTable::LANG_DE, 1234.25f, 5, true, "1.234,250 $"},
        {StringTable::LANG_EN, 0.999f, 2, false, "0.99"},
        {StringTable::LANG_EN, -2.5f, 2, false, "-2.50"},
        {StringTable::LANG_EN, 1e12f, 2, false, "2,147,483,647.00"},
        {StringTable::LANG_EN, -1e12f, 0, false, "-2,147,483,647"},
    };
    for (const auto& c : cases) {
        table.LoadLanguage(c.language);
        EXPECT_STREQ(formatTAmount<float>(c.value, c.decimals, false, c.currency), c.text) << c.value;
    }
}

TEST(StringFormatting, DatesDurationsAndTruncation)
{
    const char* zone = std::getenv("TZ");
    // Copied because the text getenv points to may change once TZ is set.
    const std::string previous = zone ? zone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    StringTable table;
    const std::pair<std::int32_t, const char*> dates[] = {
        {StringTable::LANG_DE, "14.11.2023"}, {StringTable::LANG_BR, "14.11.2023"},
        {StringTable::LANG_FR, "14/11/2023"}, {StringTable::LANG_SP, "14/11/2023"},
        {StringTable::LANG_JP, "2023.11.14"}, {StringTable::LANG_CN, "2023.11.14"},
        {StringTable::LANG_EN, "11/14/2023"},
    };
    // A table without a language writes dates in the English order.
    EXPECT_STREQ(StringTable::FormatDate(1700000000, false), "11/14/2023");
    for (const auto& [language, text] : dates) {
        table.LoadLanguage(language);
        EXPECT_STREQ(StringTable::FormatDate(1700000000, false), text) << language;
    }
    // The last pair of the list left the table in English. 1700000000 is 22:13:20 on 14 November
    // 2023 in UTC, hence the fixed time zone.
    EXPECT_STREQ(StringTable::FormatDate(1700000000, true), "11/14/2023 22:13:20");
    // An unset TZ and an empty one mean different things to the C library, so the variable is
    // removed again if it was not there before.
    if (zone)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    // The texts start with a space. Without force, leading units that are zero are left out and
    // the first one shown is not padded: 3605 is 1 hour, 0 minutes and 5 seconds, " 1:00:05". With
    // force, all three units have two digits: 7322 = 2 * 3600 + 2 * 60 + 2 gives " 02:02:02".
    // Negative durations count as zero.
    const struct
    {
        std::int32_t seconds;
        bool force;
        const char* text;
    } durations[] = {
        {5, false, " 5"},         {65, false, " 1:05"},       {3605, false, " 1:00:05"},
        {5, true, " 00:00:05"},   {0, false, " 0"},           {600, false, " 10:00"},
        {36005, true, " 10:00:05"}, {7322, true, " 02:02:02"}, {-5, false, " 0"},
    };
    for (const auto& d : durations)
        EXPECT_STREQ(StringTable::FormatDuration(d.seconds, d.force), d.text) << d.seconds;

    // Five characters and the terminator: the limit passed to TruncateText does not count the
    // terminator, so a buffer needs one byte more.
    char out[6];
    EXPECT_STREQ(StringTable::TruncateText(out, "abcdefgh", 5), "abcde");
    EXPECT_STREQ(StringTable::TruncateText(out, "ab", 5), "ab");
    EXPECT_STREQ(StringTable::TruncateText(out, nullptr, 5), "");
    // A negative limit acts like zero and leaves an empty text.
    EXPECT_STREQ(StringTable::TruncateText(out, "abc", -3), "");
}

// A cut never splits a UTF-8 character; stray continuation bytes are cut as
// bytes once three have been stepped over.
TEST(StringTableCut, ACutStopsAtACharacterBoundary)
{
    const struct
    {
        const char* text;
        // The limit counts bytes, not characters. When the byte at the limit continues a
        // character, the cut moves back by up to three bytes: for the four-byte character after
        // "a", 4 goes back to 1. Five stray continuation bytes cut at 4 also stop at 1, so one of
        // them remains.
        std::size_t bytes;
        const char* cut;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"ab\xC3\xA9", 3, "ab"},             // é would be split
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
        {"a\xE2\x82\xAC", 2, "a"},          // €
        {"a\xF0\x9F\x98\x80z", 4, "a"},     // a four-byte character
        {"\x80\x80\x80\x80\x80", 4, "\x80"}, // stray continuation bytes
        {"\xC3\xA9", 1, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        StringTable::CutAtCharacter(text, c.bytes);
        EXPECT_EQ(text, c.cut) << c.text << " at " << c.bytes;
    }
}

} // namespace
