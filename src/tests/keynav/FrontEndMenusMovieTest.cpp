#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "menus/MenuManager.h"
#include "support/ApplicationFixture.h"
#include "support/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/HandedMovie.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASNativeEventState.h"

namespace frontendmenusmovietest {

// A menu movie by paths from the root: every clip a sprite of its own on
// the buttons' 40-frame timeline ("focus_out" on frame index 19, "24" on 23,
// "29" on 28), its children placed on its first frame; the texts are edit
// texts.
vantle_test::Bytes BuildLabelledMovie(std::vector<std::string> clips, const std::vector<std::string>& texts, bool as3)
{
    using vantle_test::BitWriter;
    constexpr std::uint16_t kText = 1;
    constexpr std::uint16_t kFrames = 40;
    const auto ownerOf = [](const std::string& path) {
        const std::size_t dot = path.rfind('.');
        return dot == std::string::npos ? std::string() : path.substr(0, dot);
    };
    const auto nameOf = [](const std::string& path) {
        const std::size_t dot = path.rfind('.');
        return dot == std::string::npos ? path : path.substr(dot + 1);
    };
    const auto depthOf = [](const std::string& path) { return std::count(path.begin(), path.end(), '.'); };
    // Deeper clips first: a sprite is defined before its owner places it.
    std::stable_sort(clips.begin(), clips.end(),
                     [&depthOf](const std::string& a, const std::string& b) { return depthOf(a) > depthOf(b); });
    std::map<std::string, std::uint16_t> ids;
    for (std::size_t i = 0; i < clips.size(); ++i)
        ids[clips[i]] = static_cast<std::uint16_t>(100 + i);

    BitWriter out;
    vantle_test::writeMovieHeader(out, 1024 * 20, 768 * 20, 30 << 8, 1);
    if (as3)
        vantle_test::writeFileAttributes(out, 0x08);
    vantle_test::EditTextTag field;
    field.id = kText;
    vantle_test::writeTag(out, 37, vantle_test::defineEditTextBody(field));
    const auto placeChildren = [&](BitWriter& into, const std::string& owner) {
        std::uint16_t depth = 1;
        const auto place = [&](std::uint16_t id, const std::string& path) {
            const std::string name = nameOf(path);
            vantle_test::PlaceRecord record;
            record.depth = depth++;
            record.characterId = id;
            record.name = name.c_str();
            vantle_test::writePlaceObject2(into, record);
        };
        for (const std::string& clip : clips)
            if (ownerOf(clip) == owner)
                place(ids[clip], clip);
        for (const std::string& text : texts)
            if (ownerOf(text) == owner)
                place(kText, text);
    };
    for (const std::string& clip : clips) {
        BitWriter frames;
        placeChildren(frames, clip);
        for (std::uint16_t frame = 0; frame < kFrames; ++frame) {
            const char* label = frame == 19 ? "focus_out" : frame == 23 ? "24" : frame == 28 ? "29" : nullptr;
            if (label != nullptr)
                vantle_test::writeFrameLabel(frames, label);
            vantle_test::writeShowFrame(frames);
        }
        vantle_test::writeTag(frames, 0, {});
        vantle_test::writeDefineSprite(out, ids[clip], kFrames, frames.bytes());
    }
    placeChildren(out, "");
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false);
}

// Counts the events of one type a clip is sent.
void CountEvents(vantle::CharacterHandle clip, const char* type, std::int32_t* count)
{
    ASSERT_TRUE(clip.isValid());
    clip.addEventListener(
        vantle::String(type), [](const vantle::ASNativeEventState& state) { ++*static_cast<std::int32_t*>(state.userData); },
        count, false, 0);
}

// A built movie played by the movie player, in a menu-manager entry under
// a key; the current component movie unless told otherwise.
class FrontEndMenusMovieTest : public testing::Test
{
protected:
    void Load(const vantle_test::Bytes& movie, std::int32_t key, bool current)
    {
        session.host.files["menu.swf"] = movie;
        fx.load("menu.swf", nullptr);
        MenuManager* menus = MenuManager::GetInstance();
        MenuManager::Movie& entry = menus->m_movies[key];
        gametest::HandMovie(entry, fx);
        entry.component = true;
        if (current)
            menus->m_currentMovie = key;
    }
    std::int32_t Frame(const char* path) { return fx.find(path).getCurrentFrame(); }
    double Member(const char* path, const char* name) { return fx.find(path).getMember(vantle::String(name)).toNumber(); }

    gametest::StandinScope standins;
    vantle_test::MovieSession session;
    vantle::RenderFX fx;
};

// The multiplayer start menu's first rows through the application's own
// host: down to the online button, its press, up to the back button and on
// to the credits display, which takes the press as a tap.
TEST_F(FrontEndMenusMovieTest, MultiplayerStartRowsOnAPlayedMovie)
{
    Load(BuildLabelledMovie({"menu_mpStart", "menu_mpStart.online_btn", "menu_mpStart.wifi_btn", "back_btn",
                             "right_infos", "right_infos.credits_mc"},
                            {"menu_mpStart.online_btn.txt", "menu_mpStart.wifi_btn.txt", "back_btn.txt"}, false),
         7, true);
    std::int32_t released = 0;
    std::int32_t tapped = 0;
    CountEvents(fx.find("root.menu_mpStart.online_btn"), "release", &released);
    CountEvents(fx.find("root.right_infos.credits_mc"), "tap", &tapped);

    gametest::TestApplication app;
    ASSERT_EQ(123, app.m_keyNavigation.m_mpStartFocus);
    app.NavigateMenuMpStart(38);
    EXPECT_EQ(0, app.m_keyNavigation.m_mpStartFocus);
    EXPECT_EQ(23, Frame("root.back_btn"));
    EXPECT_EQ(28, Frame("root.menu_mpStart.online_btn"));
    EXPECT_EQ(16711680.0, Member("root.menu_mpStart.online_btn.txt", "textColor"));
    app.NavigateMenuMpStart(55);
    EXPECT_EQ(1, released);

    app.NavigateMenuMpStart(19);
    EXPECT_EQ(19, Frame("root.menu_mpStart.online_btn"));
    EXPECT_EQ(13684944.0, Member("root.menu_mpStart.online_btn.txt", "textColor"));
    EXPECT_EQ(28, Frame("root.back_btn"));
    app.NavigateMenuMpStart(36);
    EXPECT_EQ(111, app.m_keyNavigation.m_mpStartFocus);
    EXPECT_EQ(23, Frame("root.back_btn"));
    EXPECT_EQ(28, Frame("root.right_infos.credits_mc"));
    app.NavigateMenuMpStart(23);
    EXPECT_EQ(1, tapped);

    // The frame tick sets the lit wifi button back to "focus_out".
    fx.find("root.menu_mpStart.wifi_btn").gotoAndStop(28);
    app.NavigateMenuMpStart(555);
    EXPECT_EQ(19, Frame("root.menu_mpStart.wifi_btn"));
    EXPECT_EQ(28, Frame("root.right_infos.credits_mc"));
}

// The military support tick on a played movie: the lit options take the
// single-precision 0.4 (the player keeps alpha at its own precision), the
// others 0.
TEST_F(FrontEndMenusMovieTest, MilitarySupportTickOnAPlayedMovie)
{
    std::vector<std::string> clips = {"menu_militarySupport", "menu_militarySupport.confirm_btn", "back_btn"};
    for (std::int32_t cell = 0; cell < 9; ++cell) {
        const std::string option =
            "menu_militarySupport.row" + std::to_string(cell / 3) + ".option" + std::to_string(cell % 3);
        clips.push_back("menu_militarySupport.row" + std::to_string(cell / 3));
        clips.push_back(option);
        clips.push_back(option + ".hover_mc");
    }
    std::sort(clips.begin(), clips.end());
    clips.erase(std::unique(clips.begin(), clips.end()), clips.end());
    Load(BuildLabelledMovie(clips, {"back_btn.txt"}, false), 7, true);
    fx.find("root.menu_militarySupport.row1").setMember(vantle::String("selected"), vantle::ASValue(2));
    std::int32_t tapped = 0;
    CountEvents(fx.find("root.menu_militarySupport.row0.option0"), "tap", &tapped);

    gametest::TestApplication app;
    app.m_keyNavigation.m_militarySupportFocus = 0;
    app.NavigateMenuMilitarySupport(555);
    const double lit = static_cast<double>(0.4f);
    EXPECT_EQ(0.4000000059604645, lit);
    for (std::int32_t cell = 0; cell < 9; ++cell) {
        const std::string hover = "root.menu_militarySupport.row" + std::to_string(cell / 3) + ".option" +
                                  std::to_string(cell % 3) + ".hover_mc";
        const bool on = cell == 0 || cell == 5 || cell == 6;
        EXPECT_NEAR(on ? lit : 0.0, Member(hover.c_str(), "alpha"), 1e-6) << cell;
    }
    EXPECT_EQ(23, Frame("root.back_btn"));
    EXPECT_EQ(23, Frame("root.menu_militarySupport.confirm_btn"));
    app.NavigateMenuMilitarySupport(23);
    EXPECT_EQ(1, tapped);
}

// The loading screen is the menu manager's resident movie, found by its
// key; the continue key taps its stage and takes the start key's release,
// the tick hides the shown badges. Keys 0 and -1 name no loading screen.
TEST_F(FrontEndMenusMovieTest, LoadingScreenThroughTheResidentMovie)
{
    Load(BuildLabelledMovie({"ts_anim", "ts_anim.mc_ts", "mc_moga", "mc_mogapro", "mc_xperia"}, {"ts_anim.mc_ts.tf"},
                            true),
         3, false);
    // A version-3 movie places its timeline's children on its first advance.
    fx.update(0, 1);
    vantle::CharacterHandle stage = fx.getStageHandle();
    ASSERT_TRUE(stage.isValid());
    std::int32_t mouseUps = 0;
    CountEvents(stage, "mouseUp", &mouseUps);
    MenuManager* menus = MenuManager::GetInstance();

    gametest::TestApplication app;
    for (const std::int32_t key : {0, -1}) {
        SCOPED_TRACE(key);
        menus->m_residentMovie = key;
        app.m_keysReleased[108] = true;
        app.NavigateMenuLoadingScreen(23);
        app.NavigateMenuLoadingScreen(666);
        EXPECT_EQ(0, mouseUps);
        EXPECT_FALSE(app.IsKeyReleased(108));
        EXPECT_TRUE(fx.find("mc_moga").isVisible());
    }

    menus->m_residentMovie = 3;
    app.m_keysReleased[108] = true;
    app.m_keysReleased[23] = true;
    app.NavigateMenuLoadingScreen(123);
    EXPECT_EQ(1, mouseUps);
    EXPECT_FALSE(app.IsKeyReleased(108));
    EXPECT_TRUE(app.IsKeyReleased(23));
    app.NavigateMenuLoadingScreen(87);
    EXPECT_EQ(1, mouseUps);

    app.m_xperiaDevice = 1;
    app.NavigateMenuLoadingScreen(555);
    EXPECT_TRUE(fx.find("mc_moga").isVisible());
    EXPECT_TRUE(fx.find("mc_mogapro").isVisible());
    EXPECT_FALSE(fx.find("mc_xperia").isVisible());
    app.m_xperiaDevice = 0;
    app.NavigateMenuLoadingScreen(555);
    EXPECT_FALSE(fx.find("mc_moga").isVisible());
    EXPECT_FALSE(fx.find("mc_mogapro").isVisible());
}

} // namespace frontendmenusmovietest
