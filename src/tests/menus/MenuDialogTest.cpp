// The dialogue subtitles on a real HUD movie: a line's time by its stored
// length, a start part-way through, the show animation only for a new
// speaker or a hidden panel, the speaker's portrait and name, the cutscene
// panel, pause and resume, the movie's "StopDialog", and the glyph swap of
// the line and name fields.

#include "menus/MenuDialog.h"
#include "menus/MenuManager.h"
#include "hud/Hud.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/HudStatesMovie.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"

#include "contentkit/LanguageWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menu_dialog_test {

using gametest::HudStatesMovie;
using gametest::MenuTestFiles;

// Lines by string id (pack 1): their stored lengths in bytes.
constexpr std::int32_t kLines = 1 << 16;
std::int32_t Line(std::int32_t entry) { return kLines | entry; }

// A 40-character Japanese line: 120 bytes.
std::string Japanese()
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "\xE3\x81\x82";
    return text;
}

std::string LanguageFile()
{
    // Speaker names: every key but NAME_3.
    contentkit::LanguagePack names{"HUD", {}};
    for (int i = 1; i <= 8; ++i)
        if (i != 3)
            names.entries.push_back({"NAME_" + std::to_string(i), "Speaker " + std::to_string(i)});
    const auto bytes = contentkit::BuildLanguageFile(
        {names, gametest::SparseLanguagePack("Lines", 8,
                                             {{0, std::string(9, 'a')},
                                              {1, std::string(10, 'b')},
                                              {2, std::string(80, 'c')},
                                              {3, std::string(150, 'd')},
                                              {4, std::string(151, 'e')},
                                              {5, Japanese()},
                                              {6, "Hold | the line"}})});
    return std::string(bytes.begin(), bytes.end());
}

struct MenuDialogTest : testing::Test
{
    MenuTestFiles files{{},
                        {{"text_en_lang", LanguageFile()},
                         {"hud_name_en_glyph", "NAMES"},
                         {"outpost_vfx_en_glyph", "LINES"},
                         {"outpost_lvl_data", "level"}}};
    StringTable strings;
    Gameplay gameplay;
    MenuManager menus;
    std::unique_ptr<HudStatesMovie> movie;
    MenuDialog* dialog = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        gameplay.m_currentWorldId = files.NamedId("outpost_lvl_data");
        Hud::s_playerInCutscene = false;
        movie = std::make_unique<HudStatesMovie>(menus);
        dialog = movie->dialog;
        ASSERT_TRUE(dialog->IsAttached());
    }
    void TearDown() override { Hud::s_playerInCutscene = false; }

    std::string Html(const std::string& path) { return movie->Html("DIALOG." + path); }
    // Whether the state's clip is at its "show" segment (frames 0 to 4).
    bool Showing() { return movie->Visible("DIALOG") && movie->Frame("DIALOG") < 5; }
    bool Hiding() { return movie->Frame("DIALOG") >= 5; }
};

TEST_F(MenuDialogTest, ANewStateIsHiddenWithoutALine)
{
    EXPECT_FALSE(movie->Visible("DIALOG"));
    EXPECT_EQ(-1, dialog->GetLineId());
    EXPECT_FALSE(dialog->IsPlaying());
    // A resume before any line keeps it hidden.
    dialog->Resume();
    EXPECT_FALSE(movie->Visible("DIALOG"));
}

TEST_F(MenuDialogTest, ALineStaysUpForATimeThatFollowsItsStoredBytes)
{
    const struct
    {
        std::int32_t entry;
        std::int32_t duration;
    } cases[] = {{0, 3000}, {1, 3000}, {2, 7000}, {3, 11000}, {4, 11000},
                 // Bytes, not characters: 3000 + 8000 x 110 / 140.
                 {5, 9285}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        dialog->PlayLine(Line(c.entry), -1);
        EXPECT_EQ(c.duration, dialog->GetDuration());
        EXPECT_EQ(0, dialog->GetElapsed());
        dialog->Update(c.duration - 1);
        EXPECT_TRUE(dialog->IsPlaying());
        EXPECT_FALSE(Hiding());
        dialog->Update(1);
        EXPECT_FALSE(dialog->IsPlaying());
        EXPECT_TRUE(Hiding()) << "the hide animation plays";
    }
    // The line's text is written to the line and its shadow, made ready for
    // the movie; it stays after the line is over.
    EXPECT_EQ(Japanese(), Html("mc_dialog.text_dialog"));
    dialog->PlayLine(Line(6), -1);
    EXPECT_EQ("Hold \x11 the line", Html("mc_dialog.text_dialog"));
    EXPECT_EQ("Hold \x11 the line", Html("mc_dialog.text_dialog_shadow"));
    // After the hide has played, the movie's frame hides the state.
    dialog->Stop();
    movie->Step(6);
    EXPECT_FALSE(movie->Visible("DIALOG"));
}

TEST_F(MenuDialogTest, ALineStartsPartWayThroughItsTime)
{
    dialog->PlayLine(Line(2), 2000);
    dialog->Update(4999);
    EXPECT_TRUE(dialog->IsPlaying());
    dialog->Update(1);
    EXPECT_FALSE(dialog->IsPlaying());

    // A start at or beyond the line's time ends it at the next update, even
    // one at the top of the range.
    for (const std::int32_t start : {7000, 2147483647}) {
        SCOPED_TRACE(start);
        dialog->PlayLine(Line(2), start);
        EXPECT_TRUE(dialog->IsPlaying());
        dialog->Update(16);
        EXPECT_FALSE(dialog->IsPlaying());
    }

    // The time does not run while the state is not updated, nor while it is
    // not attached.
    dialog->PlayLine(Line(0), -1);
    movie->Step(200);
    EXPECT_TRUE(dialog->IsPlaying());
    MenuDialog loose;
    loose.PlayLine(Line(0), -1);
    loose.Update(5000);
    EXPECT_EQ(0, loose.GetElapsed());
}

TEST_F(MenuDialogTest, TheShowAnimationPlaysOnlyForANewSpeakerOrAHiddenPanel)
{
    dialog->SetSpeaker(1);
    dialog->PlayLine(Line(1), -1);
    ASSERT_TRUE(Showing());
    movie->Step(3);
    const std::int32_t frame = movie->Frame("DIALOG");
    ASSERT_GT(frame, 0);

    // The same speaker with the panel up: the animation is not replayed.
    dialog->SetSpeaker(1);
    dialog->PlayLine(Line(2), -1);
    EXPECT_EQ(frame, movie->Frame("DIALOG"));
    EXPECT_EQ(7000, dialog->GetDuration()) << "the new line restarts the time";

    // Another speaker: "show" again.
    dialog->SetSpeaker(2);
    dialog->PlayLine(Line(1), -1);
    EXPECT_EQ(0, movie->Frame("DIALOG"));

    // The same speaker once the panel has gone: "show" again.
    movie->Step(3);
    dialog->Stop();
    movie->Step(6);
    ASSERT_FALSE(movie->Visible("DIALOG"));
    dialog->PlayLine(Line(1), -1);
    EXPECT_TRUE(Showing());
}

TEST_F(MenuDialogTest, TheSpeakerChoosesThePortraitAndTheName)
{
    const std::vector<std::string> namePaths = {"mc_dialog.text_charName", "mc_dialogCS.text_charName",
                                                "mc_dialog.textName_shadow.text_charName_shadow",
                                                "mc_dialogCS.textName_shadow.text_charName_shadow"};
    const struct
    {
        std::int32_t speaker;
        std::int32_t frame;
        std::string name;
    } cases[] = {
        {0, 0, "Speaker 1"},
        {4, 4, "Speaker 5"},
        // Beyond the panel's five frames: the last portrait, the name of
        // the number as given.
        {7, 4, "Speaker 8"},
        // A negative frame from a level script: the first portrait, and no
        // name ("NAME_0" does not exist).
        {-3, 0, "Speaker 8"},
        // A missing key changes no text.
        {2, 2, "Speaker 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speaker);
        dialog->SetSpeaker(c.speaker);
        EXPECT_EQ(c.frame, movie->Frame("DIALOG.mc_dialog"));
        EXPECT_EQ(c.frame, movie->Frame("DIALOG.mc_dialogCS"));
        for (const std::string& path : namePaths)
            EXPECT_EQ(c.name, Html(path)) << path;
    }
}

TEST_F(MenuDialogTest, APanelWithoutPortraitsKeepsItsFrameAndStillNamesTheSpeaker)
{
    movie.reset();
    movie = std::make_unique<HudStatesMovie>(menus, 1);
    dialog = movie->dialog;
    dialog->SetSpeaker(3);
    EXPECT_EQ(0, movie->Frame("DIALOG.mc_dialog"));
    EXPECT_EQ("Speaker 4", Html("mc_dialog.text_charName"));
}

TEST_F(MenuDialogTest, ACutsceneLineGoesToTheCutscenePanel)
{
    for (const bool cutscene : {true, false}) {
        SCOPED_TRACE(cutscene);
        Hud::s_playerInCutscene = cutscene;
        dialog->PlayLine(Line(cutscene ? 1 : 2), -1);
        EXPECT_EQ(cutscene, movie->Visible("DIALOG.mc_dialogCS"));
        EXPECT_EQ(!cutscene, movie->Visible("DIALOG.mc_dialog"));
        const std::string shown = cutscene ? "mc_dialogCS" : "mc_dialog";
        EXPECT_EQ(std::string(cutscene ? 10 : 80, cutscene ? 'b' : 'c'), Html(shown + ".text_dialog"));
    }
    // Only the panel in use got the second line.
    EXPECT_EQ(std::string(10, 'b'), Html("mc_dialogCS.text_dialog"));
}

TEST_F(MenuDialogTest, PauseHidesAndResumeShowsALineUnlessSuppressed)
{
    dialog->PlayLine(Line(2), -1);
    movie->Step(2);
    const std::int32_t frame = movie->Frame("DIALOG");
    dialog->Pause();
    EXPECT_FALSE(movie->Visible("DIALOG"));
    EXPECT_FALSE(dialog->IsPaused()) << "only hidden: the base's pause is not taken";
    EXPECT_EQ(frame, movie->Frame("DIALOG"));
    dialog->Resume();
    EXPECT_TRUE(movie->Visible("DIALOG"));

    // The HUD's reset after a checkpoint reload keeps it hidden until the
    // next line.
    dialog->SetSuppressed(true);
    dialog->Pause();
    dialog->Resume();
    EXPECT_FALSE(movie->Visible("DIALOG"));
    dialog->PlayLine(Line(2), -1);
    dialog->Pause();
    dialog->Resume();
    EXPECT_TRUE(movie->Visible("DIALOG"));
}

TEST_F(MenuDialogTest, TheMoviesStopDialogDoesNotStopTheLine)
{
    dialog->PlayLine(Line(2), -1);
    dialog->OnCommand("StopDialog", "");
    EXPECT_TRUE(dialog->IsPlaying());
    EXPECT_TRUE(Showing());
}

TEST_F(MenuDialogTest, AGlyphSwapShowsTheGlyphTextsAndGivesTheFieldsTheirTextsBack)
{
    movie->Clip("DIALOG.mc_dialog.text_dialog").setHtmlText(vantle::String("<b>line</b>"));
    movie->Clip("DIALOG.mc_dialogCS.text_dialog").setText(vantle::String("plain line"));
    movie->Clip("DIALOG.mc_dialog.text_charName").setHtmlText(vantle::String("Ada"));
    movie->Clip("DIALOG.mc_dialogCS.text_charName").setHtmlText(vantle::String("Bo"));

    auto store = std::make_unique<MenuBase::TextStore>();
    dialog->SwapGlyphTexts(*store, true);
    EXPECT_EQ(4, store->flagIndex);
    EXPECT_EQ("LINES", Html("mc_dialog.text_dialog"));
    EXPECT_EQ("LINES", Html("mc_dialogCS.text_dialog"));
    EXPECT_EQ("NAMES", Html("mc_dialog.text_charName"));
    EXPECT_EQ("NAMES", Html("mc_dialogCS.text_charName"));
    // Kept in the order: the cutscene line, the line, the cutscene name,
    // the name.
    std::vector<std::string> kept;
    std::string text;
    MenuBase::TextStore::Kind kind;
    store->Rewind();
    while (store->Take(text, kind))
        kept.push_back(text);
    EXPECT_EQ((std::vector<std::string>{"plain line", "<b>line</b>", "Bo", "Ada"}), kept);

    store->Rewind();
    dialog->SwapGlyphTexts(*store, false);
    EXPECT_EQ("<b>line</b>", Html("mc_dialog.text_dialog"));
    EXPECT_EQ("plain line", Html("mc_dialogCS.text_dialog"));
    EXPECT_EQ("Ada", Html("mc_dialog.text_charName"));
    EXPECT_EQ("Bo", Html("mc_dialogCS.text_charName"));
}

} // namespace menu_dialog_test
