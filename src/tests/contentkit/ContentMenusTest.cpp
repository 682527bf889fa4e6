// The menu pages as the content tool makes them from assets/game/menus: the
// main-menu state's first movie is the made main menu, a script movie of the
// pages; every clip of its description lies under its path where the source
// places it, with its text (a label's in English), the hidden pages hidden;
// a click on each button raises the button's event with its request's fields
// (the texts typed into its text inputs among them) on the movie's stage and
// shows the page it names in place of its own.

#include <gtest/gtest.h>

#include "contentkit/MadeContent.h"
#include "menus/MenuFlashBase.h"
#include "multiplayer/Comms.h"
#include "support/MovieSession.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The made movie of the main-menu state's first movie.
constexpr const char* kMovie = "main";

struct Heard
{
    std::string type;
    std::map<std::string, std::int32_t> data;
    std::map<std::string, std::string> texts;
};
std::vector<Heard> s_heard;
// The request fields the next click's event should carry: whole numbers,
// and the texts of text inputs.
std::vector<std::string> s_numberFields;
std::vector<std::string> s_textFields;

void Hear(const vantle::ASNativeEventState& state)
{
    Heard heard{state.type.c_str(), {}, {}};
    vantle::ASValue data;
    if (state.event.getMember(vantle::String("data"), &data) && data.isObject()) {
        for (const std::string& field : s_numberFields) {
            vantle::ASValue value;
            if (data.getMember(vantle::String(field.c_str()), &value) && !value.isUndefined())
                heard.data[field] = value.toInt();
        }
        for (const std::string& field : s_textFields) {
            vantle::ASValue value;
            if (data.getMember(vantle::String(field.c_str()), &value) && value.isString())
                heard.texts[field] = value.toString().c_str();
        }
    }
    s_heard.push_back(heard);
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
    void Click(std::int32_t x, std::int32_t y)
    {
        vantle::RenderFX::PointerInput pointer;
        pointer.x = static_cast<float>(x);
        pointer.y = static_cast<float>(y);
        for (const bool down : {true, false}) {
            pointer.buttonDown = down;
            fx.onInput(pointer, 0);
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
        s_numberFields.clear();
        s_textFields.clear();
        for (const auto& field : button->data)
            s_numberFields.push_back(field.first);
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
        const std::map<std::string, std::int32_t> fields(button->data.begin(), button->data.end());
        EXPECT_EQ(fields, s_heard[0].data);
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
    // A click off every button raises nothing.
    s_heard.clear();
    Click(10, 10);
    EXPECT_TRUE(s_heard.empty());
}

} // namespace
