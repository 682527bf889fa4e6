// A menu state's texts on a real movie: fields named by string id or by
// key of the menu pack, in the language's font size; glyph texts swapped in
// and the fields' own texts given back; fields laid out again and emptied;
// glyph text resources by language and by level.

#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/ConsoleCapture.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"

#include "contentkit/LanguageWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace menu_texts_test {

using gametest::BuildMenuTestMovie;
using gametest::MenuTestFiles;

// Checks how MenuBase fills the text fields of a real movie from language packs and glyph
// resources. Script members on the fields choose the text: "ID" for LocalizeTexts, "glyph" for
// SwapGlyphTexts. The swap saves texts into a TextStore, which has to be rewound before the
// restoring pass reads them in the same order. The string table and the settings each hold a
// language, and the tests change one without the other to show which of them decides what.
constexpr std::int32_t kMenus = 3;

// The languages differ only in the quit text. Pack order matters, since a numeric id holds the
// pack's index in its upper 16 bits: Game is at index 4 and Menu at 5.
std::string LanguageFile(const char* quit)
{
    contentkit::LanguagePack menu{"Menu", {{"title_key", "Mission"}, {"", "Nameless"}, {"other", "Other"}}};
    const auto bytes = contentkit::BuildLanguageFile(
        {gametest::SparseLanguagePack("P0", 1, {}), gametest::SparseLanguagePack("P1", 1, {}),
         gametest::SparseLanguagePack("P2", 1, {}), gametest::SparseLanguagePack("P3", 1, {}),
         gametest::SparseLanguagePack("Game", 376, {{371, quit}}), menu});
    return std::string(bytes.begin(), bytes.end());
}

struct MenuTextsTest : testing::Test
{
    // Glyph resources are named by base name, language and "_glyph", so "hud_name" in English is
    // "hud_name_en_glyph". The level's own texts put the part of the level's name before "_lvl" in
    // front.
    MenuTestFiles files{
        {{kMenus, BuildMenuTestMovie({{"menu_T", "menu_G"},
                                      {},
                                      {"menu_T.number", "menu_T.key", "menu_T.nan", "menu_T.object",
                                       "menu_T.unknownId", "menu_T.unknownKey", "menu_T.none", "menu_T.box.deep",
                                       "menu_G.html", "menu_G.plain", "menu_G.box.deep", "menu_G.empty",
                                       "menu_G.number", "menu_G.vfx"}})}},
        {{"text_en_lang", LanguageFile("Quit : now?")},
         {"text_fr_lang", LanguageFile("Quitter")},
         {"hud_name_en_glyph", "ABC"},
         {"hud_name_fr_glyph", std::string("\xC3\xA9\xC3\xA8", 4)},
         {"ch2_vfx_fr_glyph", "VFX"},
         {"ch2_lvl03_data", "level"},
         {"long_en_glyph", std::string(5000, 'g')}}};
    MenuManager menus{nullptr, true};
    StringTable strings;
    GameSettings settings;

    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        // The settings' language picks the font size, while the texts come from the table loaded
        // above, so both are set to English at the start.
        settings.language = StringTable::LANG_EN;
        menus.LoadMovie(kMenus, false, true, true, false);
        ASSERT_NE(nullptr, menus.GetMovie(kMenus)->menuMovie);
    }
    MenuBase* State(const char* name) { return menus.FindState(name, kMenus); }
    vantle::CharacterHandle Field(const char* path) { return menus.GetMovie(kMenus)->Player()->find(path); }
    void SetMember(const char* path, const char* member, const vantle::ASValue& value)
    {
        Field(path).setMember(vantle::String(member), value);
    }
    static vantle::ASValue Number(double number)
    {
        vantle::ASValue value;
        value.setNumber(number);
        return value;
    }
    static vantle::ASValue Text(const char* text)
    {
        vantle::ASValue value;
        value.setString(vantle::String(text));
        return value;
    }
    // Html and Plain read two different texts of a field: one written as HTML reads back empty
    // through Plain. The tests use this to see in which way a text was restored.
    std::string Html(const char* path) { return Field(path).getHtmlText().c_str(); }
    std::string Plain(const char* path) { return Field(path).getText().c_str(); }
};

TEST_F(MenuTextsTest, FieldsShowTheirTextInTheLanguagesSize)
{
    // 262515 is 4 * 65536 + 371, so it means pack 4, entry 371: the quit text.
    SetMember("menu_T.number", "ID", Number(262515));
    // The pack's key is "title_key": keys match whatever their case.
    SetMember("menu_T.key", "ID", Text("TITLE_Key"));
    SetMember("menu_T.nan", "ID", Number(std::nan("")));
    vantle::ASValue flag;
    flag.setBool(true);
    SetMember("menu_T.object", "ID", flag);
    // Pack 15, entry 0; the language file has just six packs.
    SetMember("menu_T.unknownId", "ID", Number(15 << 16));
    SetMember("menu_T.unknownKey", "ID", Text("missing"));
    // Far beyond the range of a 32-bit id, so it must count as unknown and not be cut down to some
    // valid entry.
    SetMember("menu_T.box.deep", "ID", Number(1e30));
    for (const char* path : {"menu_T.unknownId", "menu_T.unknownKey", "menu_T.none", "menu_T.box.deep"})
        Field(path).setHtmlText(vantle::String("as it was"));

    const struct
    {
        std::uint32_t language;
        const char* open;
    } cases[] = {{StringTable::LANG_EN, "<font size='-0'>"},
                 {StringTable::LANG_JP, "<font size='-2'>"},
                 {StringTable::LANG_CN, "<font size='-2'>"},
                 {StringTable::LANG_KO, "<font size='-0'>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The string table stays English, so the words are the same in each round and only the
        // size changes.
        settings.language = c.language;
        // Runs on fields that already show the previous round's result. The text has to be built
        // from the ID again, or the font tags would pile up.
        State("menu_T")->LocalizeTexts();
        const std::string open = c.open;
        // The movies' typography: the space before ':' does not break.
        EXPECT_EQ(open + "Quit\xC2\xA0: now?</font>", Html("menu_T.number"));
        EXPECT_EQ(open + "Mission</font>", Html("menu_T.key"));
        // A NaN or a value of another kind is the empty key's text.
        EXPECT_EQ(open + "Nameless</font>", Html("menu_T.nan"));
        EXPECT_EQ(open + "Nameless</font>", Html("menu_T.object"));
        for (const char* path : {"menu_T.unknownId", "menu_T.unknownKey", "menu_T.none", "menu_T.box.deep"})
            EXPECT_EQ("as it was", Html(path)) << path;
    }
}

TEST_F(MenuTextsTest, AGlyphSwapShowsTheGlyphTextsAndGivesEveryFieldItsOwnTextBack)
{
    for (const char* path : {"menu_G.html", "menu_G.plain", "menu_G.box.deep"})
        SetMember(path, "glyph", Text("hud_name"));
    SetMember("menu_G.empty", "glyph", Text(""));
    // A number is no glyph name, so the field is passed over and its text is not saved.
    SetMember("menu_G.number", "glyph", Number(5));
    Field("menu_G.html").setHtmlText(vantle::String("<b>bold</b>"));
    Field("menu_G.plain").setText(vantle::String("a <b> c"));
    Field("menu_G.empty").setText(vantle::String("empty glyph"));
    Field("menu_G.number").setText(vantle::String("number glyph"));

    auto store = std::make_unique<MenuBase::TextStore>();
    // True saves each named field's text and shows the glyph text; false gives the saved texts
    // back.
    State("menu_G")->SwapGlyphTexts(*store, true);
    EXPECT_EQ(3, store->flagIndex) << "fields without a glyph name take no room";
    for (const char* path : {"menu_G.html", "menu_G.plain", "menu_G.box.deep"})
        EXPECT_EQ("ABC", Html(path)) << path;
    EXPECT_EQ("empty glyph", Plain("menu_G.empty"));
    EXPECT_EQ("number glyph", Plain("menu_G.number"));

    // Saving leaves the store at its end. Without the rewind the restoring pass would find nothing
    // to read.
    store->Rewind();
    State("menu_G")->SwapGlyphTexts(*store, false);
    EXPECT_EQ("<b>bold</b>", Html("menu_G.html"));
    // The text came back as HTML, so the plain text is empty.
    EXPECT_EQ("", Plain("menu_G.html"));
    EXPECT_EQ("a <b> c", Plain("menu_G.plain")) << "plain text stays plain";
    EXPECT_EQ("", Html("menu_G.box.deep"));
    // A second restore reads nothing past what was saved.
    State("menu_G")->SwapGlyphTexts(*store, false);
    EXPECT_EQ("<b>bold</b>", Html("menu_G.html"));
}

TEST_F(MenuTextsTest, AFullStoreSkipsAFieldInBothPassesAndLeavesItsText)
{
    // Two of these do not fit in the store together, but one and a short text do.
    const std::string large(10000, 'x');
    Field("menu_G.html").setHtmlText(vantle::String(large.c_str()));
    Field("menu_G.plain").setText(vantle::String(large.c_str()));
    Field("menu_G.box.deep").setText(vantle::String("small"));
    for (const char* path : {"menu_G.html", "menu_G.plain", "menu_G.box.deep"})
        SetMember(path, "glyph", Text("hud_name"));

    auto store = std::make_unique<MenuBase::TextStore>();
    gametest::ConsoleCapture console;
    State("menu_G")->SwapGlyphTexts(*store, true);
    // The second text does not fit: it keeps its text; the third still
    // fits and is swapped.
    EXPECT_EQ("ABC", Html("menu_G.html"));
    EXPECT_EQ(large, Plain("menu_G.plain"));
    EXPECT_EQ("ABC", Html("menu_G.box.deep"));
    store->Rewind();
    // This pass must skip the same field as the first did; otherwise menu_G.plain would take the
    // text saved for the field after it.
    State("menu_G")->SwapGlyphTexts(*store, false);
    EXPECT_EQ(large, Html("menu_G.html"));
    EXPECT_EQ(large, Plain("menu_G.plain"));
    EXPECT_EQ("small", Plain("menu_G.box.deep"));
}

TEST_F(MenuTextsTest, GlyphTextsComeFromTheLanguagesAndTheLevelsResources)
{
    // Only the table changes to French while the settings stay English, and the French glyph texts
    // are the ones that appear.
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_FR));
    vantle::CharacterHandle field = Field("menu_G.html");
    MenuBase* state = State("menu_G");
    state->SetGlyphText(field, "hud_name");
    EXPECT_EQ("\xC3\xA9\xC3\xA8", Html("menu_G.html"));
    // The glyph text goes in at %s, and %% gives a single percent sign, as in printf.
    state->SetGlyphText(field, "hud_name", "<b>%s</b> 100%%");
    EXPECT_EQ("<b>\xC3\xA9\xC3\xA8</b> 100%", Html("menu_G.html"));

    Gameplay gameplay;
    // The level is known by its resource's id. From "ch2_lvl03_data" the part "ch2" is kept, and
    // with "vfx" and French it makes "ch2_vfx_fr_glyph".
    gameplay.m_currentWorldId = files.NamedId("ch2_lvl03_data");
    vantle::CharacterHandle vfx = Field("menu_G.vfx");
    state->SetLevelGlyphText(vfx, "vfx");
    EXPECT_EQ("VFX", Html("menu_G.vfx"));
    // A level without "_lvl" in its name has no level glyph texts.
    vfx.setHtmlText(vantle::String("kept"));
    gameplay.m_currentWorldId = files.NamedId("hud_name_en_glyph");
    state->SetLevelGlyphText(vfx, "vfx");
    EXPECT_EQ("kept", Html("menu_G.vfx"));

    // A resource too long for a glyph text is cut.
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    // The long resource exists in English only, hence the change of language above. Its 5000 bytes
    // are cut to kGlyphTextBytes.
    state->SetGlyphText(field, "long");
    EXPECT_EQ(std::string(MenuBase::kGlyphTextBytes, 'g'), Html("menu_G.html"));
    state->SetGlyphText(field, "long", "%s!");
    // The formed text has a limit of its own, and the glyphs alone fill it: the "!" is cut off.
    EXPECT_EQ(std::string(MenuBase::kFormedTextBytes, 'g'), Html("menu_G.html"));
    // A missing one leaves the field.
    field.setHtmlText(vantle::String("kept"));
    state->SetGlyphText(field, "missing");
    EXPECT_EQ("kept", Html("menu_G.html"));
}

TEST_F(MenuTextsTest, ClearingEmptiesEveryFieldAndRefreshingKeepsTheTexts)
{
    Field("menu_T.number").setHtmlText(vantle::String("<b>x</b>"));
    // One field is written as HTML and one as plain text inside a nested clip, so clearing has to
    // handle both kinds and go below the state's direct children.
    Field("menu_T.box.deep").setText(vantle::String("y"));
    State("menu_T")->RefreshTexts();
    EXPECT_EQ("<b>x</b>", Html("menu_T.number"));
    State("menu_T")->ClearTexts();
    EXPECT_EQ("", Html("menu_T.number"));
    // Both readings are checked for the field written as plain text, so nothing may remain in
    // either.
    EXPECT_EQ("", Html("menu_T.box.deep"));
    EXPECT_EQ("", Plain("menu_T.box.deep"));
}

} // namespace menu_texts_test
