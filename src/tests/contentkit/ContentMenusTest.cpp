// The menu pages as the content tool makes them from assets/game/menus: the
// main-menu state's first movie is the made main menu, a script movie of the
// pages; every clip of its description lies under its path where the source
// places it, with its text (a label's in English), the hidden pages hidden;
// a click on each button raises the button's event with its request's fields
// (the texts typed into its text inputs among them) on the movie's stage and
// shows the page it names in place of its own.
// The campaign page asks the game for its chapters when it is shown and
// names, locks and hides its chapters' buttons as the answer says. The
// keys go through a page's buttons: the arrows, Return, the back key.
// The game's push of the local-network page presses the main page's
// Multiplayer button. The match's results page asks each time the game
// shows it, names its rows, marks the player's and shows the outcome the
// answer gives; its Continue leaves the match. The logo state's movie shows
// the maker's name and holds no video clip to wait for; the preloading movie
// is made and shows nothing.

#include <gtest/gtest.h>

#include "brum/CoreEvent.h"
#include "contentkit/MadeContent.h"
#include "menus/EventAnswer.h"
#include "menus/MenuFlashBase.h"
#include "multiplayer/Comms.h"
#include "shell/PreloadingState.h"
#include "shell/VantorelLogoState.h"
#include "support/MovieSession.h"
#include "text/FieldLines.h"
#include "vantle/core/array.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/TextGlyph.h"
#include "vantle/text/TextRecord.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The made movie of the main-menu state's first movie.
constexpr const char* kMovie = "main";

// A request's fields as the handlers read them: numbers (whole or not) and
// texts, each written out.
using Fields = std::map<std::string, std::string>;

std::string Written(double number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", number);
    return text;
}

struct Heard
{
    std::string type;
    Fields data;
    std::map<std::string, std::string> texts;
};
std::vector<Heard> s_heard;
// The request fields the next click's event should carry: the button's
// own, and the texts of text inputs.
std::vector<std::string> s_dataFields;
std::vector<std::string> s_textFields;

void Hear(const vantle::ASNativeEventState& state)
{
    Heard heard{state.type.c_str(), {}, {}};
    vantle::ASValue data;
    if (state.event.getMember(vantle::String("data"), &data) && data.isObject()) {
        for (const std::string& field : s_dataFields) {
            vantle::ASValue value;
            if (!data.getMember(vantle::String(field.c_str()), &value) || value.isUndefined())
                continue;
            heard.data[field] = value.isString() ? std::string("text ") + value.toCStr() : Written(value.toNumber());
        }
        for (const std::string& field : s_textFields) {
            vantle::ASValue value;
            if (data.getMember(vantle::String(field.c_str()), &value) && value.isString())
                heard.texts[field] = value.toString().c_str();
        }
    }
    s_heard.push_back(heard);
}

// The chapters the campaign page's question is answered with: each one's
// name and whether it is locked.
std::vector<std::pair<std::string, bool>> s_chapters;

void AnswerChapters(const vantle::ASNativeEventState& state)
{
    s_heard.push_back({state.type.c_str(), {}, {}});
    vantle::Player* player = state.fx->getPlayer();
    vantle::ASArray* list = vantle::ASArray::create(player);
    vantle::ASValue data;
    data.setObject(list);
    for (const auto& [name, locked] : s_chapters) {
        auto* entry = new vantle::ASObject(player);
        vantle::ASValue value;
        value.setObject(entry);
        vantle::ASValue text, lock;
        text.setString(vantle::String(name.c_str()));
        lock.setBool(locked);
        entry->setMember(vantle::String("name"), text);
        entry->setMember(vantle::String("locked"), lock);
        list->pushBack(value);
    }
    EventAnswer answer(state);
    answer.SetData(data);
    answer.Succeed("CAMPAIGN_MAPS_READY");
}

// The results the results page's question is answered with: whether the
// player won, and a row a player.
struct ResultRow
{
    std::string name;
    std::int32_t kills, deaths, xp;
    bool you;
};
bool s_won = false;
std::vector<ResultRow> s_rows;

void AnswerResults(const vantle::ASNativeEventState& state)
{
    s_heard.push_back({state.type.c_str(), {}, {}});
    vantle::Player* player = state.fx->getPlayer();
    vantle::ASArray* list = vantle::ASArray::create(player);
    vantle::ASValue players;
    players.setObject(list);
    for (const ResultRow& row : s_rows) {
        auto* entry = new vantle::ASObject(player);
        vantle::ASValue value, name, you;
        value.setObject(entry);
        name.setString(vantle::String(row.name.c_str()));
        you.setBool(row.you);
        entry->setMember(vantle::String("name"), name);
        entry->setMember(vantle::String("isYou"), you);
        for (const auto& [field, number] : {std::pair<const char*, std::int32_t>{"stat1", row.kills},
                                            {"stat2", row.deaths}, {"stat4", row.xp}}) {
            vantle::ASValue stat;
            stat.setNumber(number);
            entry->setMember(vantle::String(field), stat);
        }
        list->pushBack(value);
    }
    EventAnswer answer(state);
    answer.SetBool("hasWon", s_won);
    answer.SetValue("players", players);
    answer.Succeed("END_MATCH_RESULTS_READY");
}

// The mission page's question answered with the mission's name and
// briefing.
void AnswerLoadingData(const vantle::ASNativeEventState& state)
{
    s_heard.push_back({state.type.c_str(), {}, {}});
    EventAnswer answer(state);
    answer.SetText("mapName", "Outpost");
    answer.SetText("desc", "Two guards hold the outpost.");
    answer.Succeed("LOADING_DATA_READY");
}

Fields FieldsOf(const HudSpec::Clip& button)
{
    Fields fields;
    for (const HudSpec::Field& field : button.data)
        fields[field.name] = field.kind == HudSpec::Field::Kind::kText     ? "text " + field.text
                             : field.kind == HudSpec::Field::Kind::kNumber ? Written(field.number)
                                                                             : Written(field.whole);
    return fields;
}

class MadeMenus : public gametest::MadeContent
{
protected:
    void SetUp() override
    {
        MadeContent::SetUp();
        if (HasFatalFailure())
            return;
        session.host.files["main.swf"] = Resource("movie_main_swf");
        ASSERT_FALSE(session.host.files["main.swf"].empty());
        // A component movie, as the main-menu state loads it.
        fx.load("main.swf", nullptr);
        ASSERT_NE(fx.getRoot(), nullptr);
        fx.setViewport(0, 0, 960, 640, 0);
        fx.setMode(vantle::RenderFX::MODE_FLASH_INPUT);
        fx.update(0, 0);
        fx.update(40, 0);
        s_heard.clear();
    }

    // The multiplayer page's handler holds a local match's secret for the
    // run: this fixture's clicks end with none held.
    void TearDown() override
    {
        Comms::SetLocalMatchSecret({});
        MadeContent::TearDown();
    }

    std::vector<const HudSpec::Clip*> Clips() const
    {
        std::vector<const HudSpec::Clip*> clips;
        for (const HudSpec::Clip& clip : m_sources.hud.clips)
            if (clip.movie == kMovie)
                clips.push_back(&clip);
        return clips;
    }
    const HudSpec::Clip* Find(const std::string& id) const
    {
        for (const HudSpec::Clip& clip : m_sources.hud.clips)
            if (clip.id == id)
                return &clip;
        return nullptr;
    }
    const HudSpec::Clip* PageOf(const HudSpec::Clip& clip) const
    {
        const HudSpec::Clip* at = &clip;
        while (!at->parent.empty())
            at = Find(at->parent);
        return at;
    }
    vantle::CharacterHandle Handle(const HudSpec::Clip& clip)
    {
        return fx.find(HudMovieMaker::ClipPath(m_sources.hud, clip.id).c_str());
    }
    // The middle of a clip's first rectangle on the stage.
    std::pair<std::int32_t, std::int32_t> Middle(const HudSpec::Clip& clip) const
    {
        std::int32_t x = clip.rects.front().x + clip.rects.front().width / 2;
        std::int32_t y = clip.rects.front().y + clip.rects.front().height / 2;
        for (const HudSpec::Clip* at = &clip; at != nullptr; at = at->parent.empty() ? nullptr : Find(at->parent)) {
            x += at->x;
            y += at->y;
        }
        return {x, y};
    }
    void Click(std::int32_t x, std::int32_t y) { Click(fx, x, y); }
    static void Click(vantle::RenderFX& movie, std::int32_t x, std::int32_t y)
    {
        vantle::RenderFX::PointerInput pointer;
        pointer.x = static_cast<float>(x);
        pointer.y = static_cast<float>(y);
        for (const bool down : {true, false}) {
            pointer.buttonDown = down;
            movie.onInput(pointer, 0);
            movie.update(40, 0);
        }
    }
    // A click in the middle of a button of another movie: what it raised
    // is heard afresh.
    void Press(vantle::RenderFX& movie, const char* id)
    {
        const HudSpec::Clip* button = Find(id);
        ASSERT_NE(button, nullptr) << id;
        const auto [x, y] = Middle(*button);
        s_heard.clear();
        Click(movie, x, y);
    }
    // A made movie of the menus, by its name, loaded and past its first
    // frame.
    void LoadMade(MenuFlashBase& movie, const std::string& name)
    {
        const std::string file = name + ".swf";
        session.host.files[file] = Resource(("movie_" + name + "_swf").c_str());
        ASSERT_FALSE(session.host.files[file].empty()) << name;
        movie.load(file.c_str(), nullptr);
        ASSERT_NE(movie.getRoot(), nullptr) << name;
        movie.setViewport(0, 0, 960, 640, 0);
        movie.update(0, 0);
        movie.update(40, 0);
    }
    // The match's in-game menu movie, loaded and past its first frame.
    void LoadMatchMovie(MenuFlashBase& match)
    {
        session.host.files["match.swf"] = Resource("movie_match_swf");
        ASSERT_FALSE(session.host.files["match.swf"].empty());
        match.load("match.swf", nullptr);
        ASSERT_NE(match.getRoot(), nullptr);
        match.setViewport(0, 0, 960, 640, 0);
        match.setMode(vantle::RenderFX::MODE_FLASH_INPUT);
        match.update(0, 0);
        match.update(40, 0);
    }
    // A key of the framework's codes pressed and let go.
    void Key(std::uint32_t code)
    {
        for (const bool down : {true, false}) {
            brum::KeyEvent key;
            key.type = static_cast<std::uint16_t>(down ? brum::IET_KEY_PRESSED : brum::IET_KEY_RELEASED);
            key.keyCode = code;
            fx.handleInputEvent(key);
            fx.update(40, 0);
        }
    }
    std::string English(std::int32_t id) const
    {
        for (const ContentSources::Language& language : m_sources.languages)
            if (language.name == "en")
                return language.packs.at(static_cast<std::size_t>(id >> 16))
                    .entries.at(static_cast<std::size_t>(id & 0xFFFF))
                    .second;
        return "(none)";
    }

    vantle_test::MovieSession session;
    MenuFlashBase fx;
};

TEST_F(MadeMenus, TheMainMenuStateLoadsTheMainMenuMovie)
{
    const auto state = std::find_if(m_sources.states.begin(), m_sources.states.end(),
                                    [](const contentkit::StateSpec& s) { return s.type == 3; });
    ASSERT_NE(state, m_sources.states.end());
    ASSERT_GE(state->extra.size(), 4u);
    std::int32_t first = 0;
    std::memcpy(&first, state->extra.data(), sizeof first);
    EXPECT_EQ(first, FileManager::s_mgr->FindFile("movie_main_swf"));
    EXPECT_TRUE(HudMovieMaker::HasButtons(m_sources.hud, kMovie));
    EXPECT_TRUE(fx.getPlayer()->isAS3());
}

TEST_F(MadeMenus, EveryClipLiesWhereItsSourcePlacesItWithItsText)
{
    ASSERT_FALSE(Clips().empty());
    for (const HudSpec::Clip* clip : Clips()) {
        SCOPED_TRACE(clip->id);
        vantle::CharacterHandle handle = Handle(*clip);
        ASSERT_TRUE(handle.isValid());
        // Pages start as their source says; the clips on them are shown.
        EXPECT_EQ(clip->visible, handle.isVisible());
        const auto place = handle.getPosition();
        EXPECT_EQ(static_cast<float>(clip->x), place.x);
        EXPECT_EQ(static_cast<float>(clip->y), place.y);
        if (!clip->hasText)
            continue;
        vantle::CharacterHandle text = fx.find((HudMovieMaker::ClipPath(m_sources.hud, clip->id) + "." +
                                                clip->textName).c_str());
        ASSERT_TRUE(text.isEditText());
        EXPECT_EQ(clip->label >= 0 ? English(clip->label) : clip->text, std::string(text.getText().c_str()));
    }
    // The labels are the string packs' texts.
    const HudSpec::Clip* quit = Find("btn_exit");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ("Quit", quit->text);
}

TEST_F(MadeMenus, EachButtonRaisesItsEventWithItsFieldsAndShowsItsPage)
{
    std::vector<std::string> names;
    for (const HudSpec::Clip* clip : Clips())
        if (!clip->event.empty() && std::find(names.begin(), names.end(), clip->event) == names.end())
            names.push_back(clip->event);
    for (const std::string& name : names)
        fx.getStageHandle().addEventListener(vantle::String(name.c_str()), &Hear, nullptr, false, 0);
    int buttons = 0;
    for (const HudSpec::Clip* button : Clips()) {
        if (button->event.empty())
            continue;
        SCOPED_TRACE(button->id);
        ++buttons;
        // The button's page is the one shown.
        const HudSpec::Clip* page = PageOf(*button);
        for (const HudSpec::Clip* clip : Clips())
            if (clip->parent.empty())
                Handle(*clip).setVisible(clip == page);
        s_heard.clear();
        s_dataFields.clear();
        s_textFields.clear();
        for (const HudSpec::Field& field : button->data)
            s_dataFields.push_back(field.name);
        // What a player typed into each input the request carries.
        std::map<std::string, std::string> texts;
        for (const auto& [field, input] : button->textData) {
            const HudSpec::Clip* source = Find(input);
            ASSERT_NE(source, nullptr);
            const std::string typed = "7K2M-" + field;
            fx.find((HudMovieMaker::ClipPath(m_sources.hud, input) + "." + source->textName).c_str())
                .setText(vantle::String(typed.c_str()));
            s_textFields.push_back(field);
            texts[field] = typed;
        }
        const auto [x, y] = Middle(*button);
        Click(x, y);
        ASSERT_EQ(1u, s_heard.size());
        EXPECT_EQ(button->event, s_heard[0].type);
        EXPECT_EQ(FieldsOf(*button), s_heard[0].data);
        EXPECT_EQ(texts, s_heard[0].texts);
        const HudSpec::Clip* shown = button->shows.empty() ? page : Find(button->shows);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(Handle(*shown).isVisible());
        EXPECT_EQ(shown == page, Handle(*page).isVisible());
    }
    EXPECT_GE(buttons, 4);
    // The join button carries the code input's text.
    const HudSpec::Clip* join = Find("btn_join");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(1u, join->textData.size());
    // The settings page's sliders send fractions, its language row a code.
    const HudSpec::Clip* half = Find("btn_music_50");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ((Fields{{"optionID", "8"}, {"value", "0.5"}}), FieldsOf(*half));
    const HudSpec::Clip* english = Find("btn_language_en");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ((Fields{{"id", "text en"}}), FieldsOf(*english));
    // The window's switch sends its choice, a key's button its action.
    const HudSpec::Clip* full = Find("btn_full_screen");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ((Fields{{"value", "1"}}), FieldsOf(*full));
    const HudSpec::Clip* fire = Find("btn_bind_fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ((Fields{{"action", "text fire"}}), FieldsOf(*fire));
    // A click off every button raises nothing.
    s_heard.clear();
    Click(10, 10);
    EXPECT_TRUE(s_heard.empty());
}

TEST_F(MadeMenus, TheCampaignPageNamesAndLocksItsChaptersAsTheGameAnswers)
{
    fx.getStageHandle().addEventListener(vantle::String("ASK_FOR_CAMPAIGN_MAPS"), &AnswerChapters, nullptr, false, 0);
    fx.getStageHandle().addEventListener(vantle::String("ON_START_SPECIFIC_MAP"), &Hear, nullptr, false, 0);
    s_dataFields = {"mapID", "diff"};
    s_textFields.clear();
    const HudSpec::Clip* campaign = Find("btn_campaign");
    const HudSpec::Clip* back = Find("btn_campaign_back");
    const HudSpec::Clip* page = Find("page_campaign");
    const HudSpec::Clip* chapters[] = {Find("btn_chapter_0"), Find("btn_chapter_1")};
    ASSERT_TRUE(campaign && back && page && chapters[0] && chapters[1]);
    const auto text = [&](const HudSpec::Clip& clip) {
        return std::string(
            fx.find((HudMovieMaker::ClipPath(m_sources.hud, clip.id) + "." + clip.textName).c_str()).getText().c_str());
    };
    const auto click = [&](const HudSpec::Clip& clip) {
        const auto [x, y] = Middle(clip);
        Click(x, y);
    };

    // Shown, the page asks once; the second chapter is locked: dimmed, and
    // a click on it starts nothing, while the first starts its chapter.
    s_chapters = {{"First", false}, {"Second", true}};
    click(*campaign);
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ("ASK_FOR_CAMPAIGN_MAPS", s_heard[0].type);
    ASSERT_TRUE(Handle(*page).isVisible());
    EXPECT_EQ("First", text(*chapters[0]));
    EXPECT_EQ("Second", text(*chapters[1]));
    EXPECT_FLOAT_EQ(1.0f, Handle(*chapters[0]).getAlpha());
    EXPECT_LT(Handle(*chapters[1]).getAlpha(), 0.5f);
    EXPECT_TRUE(Handle(*chapters[1]).isVisible());
    s_heard.clear();
    click(*chapters[1]);
    EXPECT_TRUE(s_heard.empty());
    click(*chapters[0]);
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ("ON_START_SPECIFIC_MAP", s_heard[0].type);
    EXPECT_EQ((Fields{{"mapID", "0"}, {"diff", "1"}}), s_heard[0].data);

    // Shown again, it asks again: a campaign of one chapter hides the
    // second's button, and the first, unlocked, takes its new name.
    s_chapters = {{"Only", false}};
    click(*back);
    s_heard.clear();
    click(*campaign);
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ("Only", text(*chapters[0]));
    EXPECT_FALSE(Handle(*chapters[1]).isVisible());
    // Unlocked again, the second chapter starts.
    s_chapters = {{"One", false}, {"Two", false}};
    click(*back);
    click(*campaign);
    EXPECT_TRUE(Handle(*chapters[1]).isVisible());
    EXPECT_FLOAT_EQ(1.0f, Handle(*chapters[1]).getAlpha());
    s_heard.clear();
    click(*chapters[1]);
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ((Fields{{"mapID", "1"}, {"diff", "1"}}), s_heard[0].data);
}

// On the campaign page a locked chapter takes the focus but Return on it
// starts nothing; the arrows go round the page (up from the first button
// to Back); the back key, and the menu's back button (a controller's B),
// press Back whatever has the focus.
TEST_F(MadeMenus, TheKeysGoThroughAPagesButtonsAndTheBackKeyPressesItsBack)
{
    constexpr std::uint32_t kUp = 19, kDown = 20, kReturn = 23, kBack = 54, kBackButton = 123;
    fx.getStageHandle().addEventListener(vantle::String("ASK_FOR_CAMPAIGN_MAPS"), &AnswerChapters, nullptr, false, 0);
    for (const char* name : {"ON_START_SPECIFIC_MAP", "GO_BACK_TO_MM", "ON_ENTERING_CAMPAIGN"})
        fx.getStageHandle().addEventListener(vantle::String(name), &Hear, nullptr, false, 0);
    const HudSpec::Clip* main = Find("page_main");
    const HudSpec::Clip* page = Find("page_campaign");
    const HudSpec::Clip* second = Find("btn_chapter_1");
    ASSERT_TRUE(main && page && second);
    s_chapters = {{"First", false}, {"Second", true}};
    // Down once: Campaign, the main page's first button; Return goes in.
    Key(kDown);
    s_heard.clear();
    Key(kReturn);
    ASSERT_TRUE(Handle(*page).isVisible());
    ASSERT_FALSE(s_heard.empty());
    EXPECT_EQ("ON_ENTERING_CAMPAIGN", s_heard[0].type);
    // Down twice: the second chapter, locked, drawn larger; Return on it
    // raises nothing.
    Key(kDown);
    Key(kDown);
    EXPECT_GT(Handle(*second).getMember(vantle::String("scaleX")).toNumber(), 1.0);
    s_heard.clear();
    Key(kReturn);
    EXPECT_TRUE(s_heard.empty());
    // Up twice, round the page: Back; Return leaves for the main page.
    Key(kUp);
    Key(kUp);
    Key(kReturn);
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ("GO_BACK_TO_MM", s_heard[0].type);
    EXPECT_TRUE(Handle(*main).isVisible());
    // In again, the back key leaves with no button focused.
    Key(kDown);
    Key(kReturn);
    ASSERT_TRUE(Handle(*page).isVisible());
    s_heard.clear();
    Key(kBack);
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ("GO_BACK_TO_MM", s_heard[0].type);
    EXPECT_FALSE(Handle(*page).isVisible());
    // The menu's back button (a controller's B) leaves as the back key does.
    Key(kDown);
    Key(kReturn);
    ASSERT_TRUE(Handle(*page).isVisible());
    s_heard.clear();
    Key(kBackButton);
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ("GO_BACK_TO_MM", s_heard[0].type);
    EXPECT_FALSE(Handle(*page).isVisible());
}

// The game's push of the local-network page, as it sends it when a local
// match is left, presses Multiplayer: its event is raised and its page
// shown.
TEST_F(MadeMenus, TheLocalNetworkPushPressesMultiplayer)
{
    fx.getStageHandle().addEventListener(vantle::String("ON_ENTERING_MULTIPLAYER"), &Hear, nullptr, false, 0);
    const HudSpec::Clip* main = Find("page_main");
    const HudSpec::Clip* multiplayer = Find("page_multiplayer");
    ASSERT_TRUE(main && multiplayer);
    EventAnswer::Push(&fx, "PUSH_WIFI");
    fx.update(40, 0);
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ("ON_ENTERING_MULTIPLAYER", s_heard[0].type);
    EXPECT_TRUE(Handle(*multiplayer).isVisible());
    EXPECT_FALSE(Handle(*main).isVisible());
}

TEST_F(MadeMenus, TheResultsPageAsksWhenShownAndShowsTheRowsAndTheOutcome)
{
    MenuFlashBase match;
    LoadMatchMovie(match);
    match.getStageHandle().addEventListener(vantle::String("ASK_FOR_END_MATCH_RESULTS"), &AnswerResults, nullptr,
                                            false, 0);
    match.getStageHandle().addEventListener(vantle::String("RETURN_TO_MM_FROM_INGAME"), &Hear, nullptr, false, 0);
    const auto clip = [&](const char* path) { return match.find(path); };
    const auto text = [&](const char* path) {
        return std::string(match.find((std::string(path) + ".lbl").c_str()).getText().c_str());
    };
    vantle::CharacterHandle page = clip("menu_report");
    ASSERT_TRUE(page.isValid());
    EXPECT_FALSE(page.isVisible());
    s_heard.clear();

    // Shown by the game (as a pushed menu is), the page asks once and
    // shows each row the answer has, the player's marked.
    s_won = true;
    s_rows = {{"Ada", 1, 0, 600, true}, {"Bo", 0, 1, 0, false}};
    page.setVisible(true);
    for (int frame = 0; frame < 3; ++frame)
        match.update(40, 0);
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ("ASK_FOR_END_MATCH_RESULTS", s_heard[0].type);
    EXPECT_TRUE(clip("menu_report.report_won").isVisible());
    EXPECT_FALSE(clip("menu_report.report_lost").isVisible());
    EXPECT_EQ("Ada", text("menu_report.row_0.row_0_name"));
    EXPECT_EQ("1", text("menu_report.row_0.row_0_kills"));
    EXPECT_EQ("0", text("menu_report.row_0.row_0_deaths"));
    EXPECT_EQ("600", text("menu_report.row_0.row_0_xp"));
    EXPECT_TRUE(clip("menu_report.row_0.row_0_you").isVisible());
    EXPECT_EQ("Bo", text("menu_report.row_1.row_1_name"));
    EXPECT_EQ("1", text("menu_report.row_1.row_1_deaths"));
    EXPECT_FALSE(clip("menu_report.row_1.row_1_you").isVisible());
    EXPECT_TRUE(clip("menu_report.row_1").isVisible());
    EXPECT_FALSE(clip("menu_report.row_2").isVisible());
    EXPECT_FALSE(clip("menu_report.row_3").isVisible());

    // Hidden and shown again, it asks again: a lost match of three.
    page.setVisible(false);
    match.update(40, 0);
    s_won = false;
    s_rows = {{"Bo", 2, 0, 700, false}, {"Cy", 1, 1, 100, false}, {"Ada", 0, 2, 0, true}};
    page.setVisible(true);
    match.update(40, 0);
    match.update(40, 0);
    ASSERT_EQ(2u, s_heard.size());
    EXPECT_FALSE(clip("menu_report.report_won").isVisible());
    EXPECT_TRUE(clip("menu_report.report_lost").isVisible());
    EXPECT_TRUE(clip("menu_report.row_2").isVisible());
    EXPECT_TRUE(clip("menu_report.row_2.row_2_you").isVisible());
    EXPECT_FALSE(clip("menu_report.row_0.row_0_you").isVisible());
    EXPECT_EQ("700", text("menu_report.row_0.row_0_xp"));

    // The back key leaves the match, as Continue does.
    s_heard.clear();
    for (const bool down : {true, false}) {
        brum::KeyEvent key;
        key.type = static_cast<std::uint16_t>(down ? brum::IET_KEY_PRESSED : brum::IET_KEY_RELEASED);
        key.keyCode = 54;
        match.handleInputEvent(key);
        match.update(40, 0);
    }
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ("RETURN_TO_MM_FROM_INGAME", s_heard[0].type);
    Press(match, "btn_continue");
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ("RETURN_TO_MM_FROM_INGAME", s_heard[0].type);
}

// The match's own menu, pushed by the pause keys: hidden until then, it
// says it is the match's menu (the match goes on under it), and no word of
// it says that play stopped; its Leave match leaves the match as the
// results' Continue does.
TEST_F(MadeMenus, TheMatchMenuGoesBackToOrLeavesTheMatch)
{
    MenuFlashBase match;
    LoadMatchMovie(match);
    match.getStageHandle().addEventListener(vantle::String("RETURN_TO_MM_FROM_INGAME"), &Hear, nullptr, false, 0);
    vantle::CharacterHandle page = match.find("menu_pause");
    ASSERT_TRUE(page.isValid());
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ("MATCH MENU", std::string(match.find("menu_pause.match_menu_title.lbl").getText().c_str()));
    EXPECT_EQ("Back to the match", std::string(match.find("menu_pause.btn0.lbl").getText().c_str()));
    EXPECT_EQ("Leave match", std::string(match.find("menu_pause.btn1.lbl").getText().c_str()));
    for (const char* label : {"menu_pause.match_menu_title.lbl", "menu_pause.btn0.lbl", "menu_pause.btn1.lbl"}) {
        std::string text = match.find(label).getText().c_str();
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* stopped : {"pause", "resume"})
            EXPECT_EQ(std::string::npos, text.find(stopped)) << label << ": " << text;
    }
    page.setVisible(true);
    match.update(40, 0);
    Press(match, "match_leave");
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ("RETURN_TO_MM_FROM_INGAME", s_heard[0].type);
}

// The join's search page waits hidden until the game shows it in the
// multiplayer page's place; it says that it looks for the match, and its
// Cancel, by a click, the back key or a controller's back button, raises
// the join's cancel.
TEST_F(MadeMenus, TheJoinSearchPageSaysSoAndCancelsByClickAndBackKey)
{
    constexpr std::uint32_t kBack = 54, kBackButton = 123;
    fx.getStageHandle().addEventListener(vantle::String("ON_CANCEL_JOIN"), &Hear, nullptr, false, 0);
    const HudSpec::Clip* multiplayer = Find("page_multiplayer");
    const HudSpec::Clip* search = Find("page_join_search");
    ASSERT_TRUE(multiplayer && search);
    EXPECT_FALSE(Handle(*search).isVisible());
    EXPECT_EQ("Looking for the match…",
              std::string(fx.find("page_join_search.join_search_text.lbl").getText().c_str()));
    EXPECT_EQ("Cancel", std::string(fx.find("page_join_search.btn_join_cancel.lbl").getText().c_str()));
    const std::pair<const char*, std::function<void()>> cancels[] = {
        {"back key", [&] { Key(kBack); }},
        {"back button", [&] { Key(kBackButton); }},
        {"click", [&] { Press(fx, "btn_join_cancel"); }},
    };
    for (const auto& [name, cancel] : cancels) {
        SCOPED_TRACE(name);
        Handle(*Find("page_main")).setVisible(false);
        Handle(*multiplayer).setVisible(false);
        Handle(*search).setVisible(true);
        fx.update(40, 0);
        s_heard.clear();
        cancel();
        ASSERT_EQ(1u, s_heard.size());
        EXPECT_EQ("ON_CANCEL_JOIN", s_heard[0].type);
    }
}

// The mission page is titled with the mission's name, over its briefing,
// as the game's loading data gives them.
TEST_F(MadeMenus, TheMissionPageIsTitledWithTheMissionsName)
{
    MenuFlashBase page;
    ASSERT_NO_FATAL_FAILURE(LoadMade(page, "briefing"));
    // Shown again, as the game shows it for each level it loads, the page
    // asks, and the answer fills it.
    page.getStageHandle().addEventListener(vantle::String("ASK_FOR_LOADING_DATA"), &AnswerLoadingData, nullptr,
                                           false, 0);
    s_heard.clear();
    vantle::CharacterHandle shown = page.find(HudMovieMaker::ClipPath(m_sources.hud, "page_loading").c_str());
    ASSERT_TRUE(shown.isValid());
    shown.setVisible(false);
    page.update(40, 0);
    shown.setVisible(true);
    for (int frame = 0; frame < 3; ++frame)
        page.update(40, 0);
    ASSERT_EQ(1u, s_heard.size());
    const auto text = [&](const char* id) {
        const HudSpec::Clip* clip = Find(id);
        if (clip == nullptr)
            return std::string("(no clip)");
        const std::string path = HudMovieMaker::ClipPath(m_sources.hud, id) + "." + clip->textName;
        return std::string(page.find(path.c_str()).getText().c_str());
    };
    EXPECT_EQ("Outpost", text("loading_title"));
    EXPECT_EQ("Two guards hold the outpost.", text("loading_briefing"));
    const HudSpec::Clip* title = Find("loading_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->label, -1) << "the title is no fixed label such as \"Loading\"";
}

// The logo state loads its movie by id and stays while the movie shows the
// clip "mc_video"; the made logo has no video, so it holds no such clip and
// the state goes on at its first update.
TEST_F(MadeMenus, TheLogoShowsTheMakersNameAndHoldsNoVideoClip)
{
    EXPECT_EQ(VantorelLogoState::kLogoMovie, FileManager::s_mgr->FindFile("movie_brand_swf"));
    MenuFlashBase logo;
    ASSERT_NO_FATAL_FAILURE(LoadMade(logo, "brand"));
    EXPECT_TRUE(logo.find("brand_page").isVisible());
    EXPECT_EQ("VANTOREL", std::string(logo.find("brand_page.brand_name.lbl").getText().c_str()));
    EXPECT_FALSE(logo.find("mc_video").isVisible());
}

TEST_F(MadeMenus, ThePreloadingMovieIsMadeAndShowsNothing)
{
    EXPECT_EQ(PreloadingState::kPreloadingMovie, FileManager::s_mgr->FindFile("movie_preload_swf"));
    session.host.files["preload.swf"] = Resource("movie_preload_swf");
    MenuFlashBase preload;
    preload.load("preload.swf", nullptr);
    ASSERT_NE(preload.getRoot(), nullptr);
    preload.update(0, 0);
    vantle::array<vantle::CharacterHandle> children;
    EXPECT_EQ(0, preload.getRootMovieHandle().getChildren(children));
}

} // namespace

// Every text of every page and of the HUD that the movies show, in each
// language the string packs give, as the movie player lays it out in the
// movies' font: its glyphs lie inside the text's box and its lines break
// between words. The labels, and the texts the game writes into the
// controls buttons, the rank line, the mission page and the objective.
class MadeMenuTexts : public gametest::MadeContent
{
protected:
    void SetUp() override
    {
        MadeContent::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(m_sources.hud.fonts.empty());
        const HudSpec::Font& font = m_sources.hud.fonts.front();
        session.host.files["menus.ttf"] = ReadFile(font.file);
        ASSERT_FALSE(session.host.files["menus.ttf"].empty()) << font.file;
        session.host.fonts[font.name] = {"menus.ttf"};
    }

    std::string Text(const ContentSources::Language& language, std::int32_t id) const
    {
        const auto pack = static_cast<std::size_t>(id >> 16);
        const auto entry = static_cast<std::size_t>(id & 0xFFFF);
        if (pack >= language.packs.size() || entry >= language.packs[pack].entries.size())
            return {};
        return language.packs[pack].entries[entry].second;
    }

    // A language's entry of a pack, by their names; empty when there is none.
    static std::string Entry(const ContentSources::Language& language, const char* pack, const std::string& name)
    {
        for (const contentkit::LanguagePack& at : language.packs)
            if (at.name == pack)
                for (const auto& [entry, text] : at.entries)
                    if (entry == name)
                        return text;
        return {};
    }

    // The texts the game writes into a clip in a language, beside its label:
    // a controls button's row with every key name of the menu pack and with
    // the wait's prompt; the rank line with every rank title (a large rank
    // and experience); the mission page's name and briefing with every
    // level's; the HUD's objective and its markers with every objective and
    // step text of the levels.
    std::vector<std::string> Written(const ContentSources::Language& language, const HudSpec::Clip& clip,
                                     const std::string& label) const
    {
        std::vector<std::string> texts;
        const auto levelTexts = [&](const std::string& ending) {
            for (const contentkit::LanguagePack& pack : language.packs)
                if (pack.name == "levels")
                    for (const auto& [entry, text] : pack.entries)
                        if (entry.size() > ending.size() && entry.compare(entry.size() - ending.size(), ending.size(), ending) == 0)
                            texts.push_back(text);
        };
        if (clip.fills == "mapName")
            levelTexts("_name");
        if (clip.fills == "desc")
            levelTexts("_loading");
        if (clip.textName == "text_objective" || clip.objectiveMarker)
            for (const ContentSources::Level& level : m_sources.levels) {
                if (level.mission.name.empty())
                    continue;
                std::vector<std::int32_t> ids = level.mission.stepTexts;
                ids.push_back(level.mission.text);
                for (const std::int32_t id : ids)
                    if (id != 0)
                        texts.push_back(Text(language, id));
            }
        if (clip.event == "REBIND_KEY") {
            for (const contentkit::LanguagePack& pack : language.packs)
                if (pack.name == "menu")
                    for (const auto& [entry, text] : pack.entries)
                        if (entry.rfind("key_", 0) == 0 || entry == "press_a_key")
                            texts.push_back(label + ": " + text);
        }
        if (clip.id == "mp_rank") {
            const std::string line = Entry(language, "menu", "rank_line");
            for (const contentkit::LanguagePack& pack : language.packs)
                if (pack.name == "ranks")
                    for (const auto& [entry, title] : pack.entries) {
                        std::string text = line;
                        for (const auto& [mark, value] :
                             {std::pair<std::string, std::string>{"%d", "99"}, {"%s", title}, {"%d", "1234567"}})
                            if (const std::size_t at = text.find(mark); at != std::string::npos)
                                text.replace(at, mark.size(), value);
                        texts.push_back(text);
                    }
        }
        return texts;
    }

    // What of a laid-out field leaves its box or splits a word; empty when
    // nothing does. Glyphs reach from their baseline up by 0.75 of their
    // size (the capitals and accents of the font) and down by 0.24.
    static std::string Faults(vantle::EditTextCharacter& field)
    {
        std::string faults;
        const float width = field.m_bounds.xMax - field.m_bounds.xMin;
        const float height = field.m_bounds.yMax - field.m_bounds.yMin;
        for (const vantle::TextRecord& run : field.m_textRecords) {
            float x = run.m_xOffset;
            for (const vantle::TextGlyph& glyph : run.m_glyphs) {
                x += glyph.m_advance;
                if (glyph.m_code != 32 && glyph.m_code != 10 && x > width + 0.5f)
                    faults += " right edge";
            }
            if (run.m_glyphs.size() != 0 && run.m_xOffset < -0.5f)
                faults += " left edge";
            if (run.m_glyphs.size() != 0 && run.m_yOffset - 0.75f * run.m_textHeight < -0.5f)
                faults += " top edge";
            if (run.m_glyphs.size() != 0 && run.m_yOffset + 0.24f * run.m_textHeight > height + 0.5f)
                faults += " bottom edge";
        }
        const std::vector<std::string> lines = vantle_test::lineTexts(field);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (!lines[i].empty() && lines[i].back() != ' ' && lines[i].back() != '|')
                faults += " a word split after \"" + lines[i] + "\"";
        return faults;
    }

    vantle_test::MovieSession session;
};

TEST_F(MadeMenuTexts, EveryPagesTextsLieInsideTheirBoxesInEveryLanguage)
{
    std::vector<std::string> movies;
    for (const HudSpec::Movie& movie : m_sources.hud.movies)
        movies.push_back(movie.name);
    ASSERT_GE(movies.size(), 4u);
    ASSERT_GE(m_sources.languages.size(), 2u);
    std::int32_t checked = 0;
    for (const std::string& name : movies) {
        SCOPED_TRACE(name);
        const std::string file = name + ".swf";
        session.host.files[file] = Resource(("movie_" + name + "_swf").c_str());
        ASSERT_FALSE(session.host.files[file].empty());
        MenuFlashBase fx;
        fx.load(file.c_str(), nullptr);
        ASSERT_NE(fx.getRoot(), nullptr);
        fx.setViewport(0, 0, 960, 640, 0);
        fx.update(0, 0);
        for (const HudSpec::Clip& clip : m_sources.hud.clips) {
            if (clip.movie != name || !clip.hasText)
                continue;
            SCOPED_TRACE(clip.id);
            vantle::CharacterHandle handle =
                fx.find((HudMovieMaker::ClipPath(m_sources.hud, clip.id) + "." + clip.textName).c_str());
            ASSERT_TRUE(handle.isEditText());
            auto* field = static_cast<vantle::EditTextCharacter*>(handle.getCharacter());
            for (const ContentSources::Language& language : m_sources.languages) {
                const std::string label = clip.label >= 0 ? Text(language, clip.label) : std::string();
                std::vector<std::string> texts = Written(language, clip, label);
                if (!label.empty())
                    texts.push_back(label);
                // Every text the content shows is there in each language.
                for (const std::string& text : texts)
                    EXPECT_FALSE(text.empty()) << language.name << ": a text of " << clip.id << " is empty";
                for (const std::string& text : texts) {
                    handle.setText(vantle::String(text.c_str()));
                    EXPECT_EQ("", Faults(*field)) << language.name << ": \"" << text << "\"";
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 40);
}
