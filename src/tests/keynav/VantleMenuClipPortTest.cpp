#include <gtest/gtest.h>

#include <string>

#include "keynav/ButtonRows.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/VantleMenuClipPort.h"
#include "support/ApplicationFixture.h"
#include "support/ButtonRowMovie.h"
#include "support/MenuTestMovie.h"
#include "support/MovieSession.h"
#include "support/HandedMovie.h"
#include "vantle/core/String.h"
#include "vantle/display/Character.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASNativeEventState.h"

namespace {

// A built menu movie with the lobby row's buttons "btn0".."btn5" ("btn4"
// without labels, "btn6" missing), played by the movie player and reached
// through the application's own host as the current component movie.
class VantleMenuClipPortTest : public testing::Test
{
protected:
    void SetUp() override
    {
        session.host.files["row.swf"] = gametest::BuildButtonRowMovie({"btn0", "btn1", "btn2", "btn3", "btn5"}, {"btn4"});
        fx.load("row.swf", nullptr);
        MenuManager* menus = MenuManager::GetInstance();
        MenuManager::Movie& entry = menus->m_movies[7];
        gametest::HandMovie(entry, fx);
        entry.component = true;
        menus->m_currentMovie = 7;
    }

    std::int32_t Frame(const char* path) { return fx.find(path).getCurrentFrame(); }
    std::int32_t LabelFrame(const char* path, const char* label) { return fx.find(path).getLabelFrame(label); }

    gametest::StandinScope standins;
    vantle_test::MovieSession session;
    vantle::RenderFX fx;
};

TEST_F(VantleMenuClipPortTest, ResetLobbyRowRestsEveryButtonThatHasTheLabel)
{
    ASSERT_TRUE(fx.find("root.btn0").isValid());
    ASSERT_FALSE(fx.find("root.btn6").isValid());
    gametest::TestApplication app;
    app.ResetLobbyRow();
    for (const char* path : {"root.btn0", "root.btn1", "root.btn2", "root.btn3", "root.btn5"}) {
        EXPECT_NE(-1, LabelFrame(path, "51")) << path;
        EXPECT_EQ(LabelFrame(path, "51"), Frame(path)) << path;
    }
    // The resting frame the tick tests is the one "51" names.
    EXPECT_EQ(50, Frame("root.btn0"));
    // A numeric label the clip lacks still names its frame number; a
    // named one it lacks leaves the clip where it is.
    EXPECT_EQ(50, Frame("root.btn4"));
    VantleMenuClipPort(&fx).GotoAndPlay("root.btn4", "focus_out");
    EXPECT_EQ(50, Frame("root.btn4"));

    // The frame tick reads the frames the player reports: the focused button
    // stops on "43", the others stay at rest.
    app.m_keyNavigation.m_lobbyRowFocus = 2;
    app.NavigateLobbyRow(555);
    EXPECT_EQ(LabelFrame("root.btn2", "43"), Frame("root.btn2"));
    EXPECT_EQ(LabelFrame("root.btn3", "51"), Frame("root.btn3"));
}

TEST_F(VantleMenuClipPortTest, OperationsOnMissingClipsDoNothing)
{
    VantleMenuClipPort port(&fx);
    EXPECT_TRUE(port.IsVisible("root.btn0"));
    EXPECT_FALSE(port.IsVisible("root.btn6"));
    EXPECT_EQ(0, port.GetCurrentFrame("root.btn6"));
    EXPECT_EQ(vantle::ASValue::UNDEFINED, port.GetMember("root.btn6", "textColor").getType());
    EXPECT_EQ(vantle::ASValue::UNDEFINED, port.InvokeMethod("root.btn6", "gotoAndStop", nullptr, 0).getType());
    port.SetMember("root.btn6", "textColor", vantle::ASValue(255.0));
    port.DispatchEvent("root.btn6", "release");
    port.GotoAndPlay("", "43");
    port.DispatchEvent("root.btn0", "release");

    port.SetTextColor("root.btn1", 0xFF0000);
    EXPECT_EQ(16711680.0, port.GetMember("root.btn1", "textColor").toNumber());

    // A script class the movie lacks reads undefined and takes nothing; the
    // stage takes an event.
    EXPECT_EQ(vantle::ASValue::UNDEFINED,
              port.GetClassMember("scriptsAKW.shared", "Overlay", "_isHijackedDialog").getType());
    EXPECT_EQ(vantle::ASValue::UNDEFINED, port.InvokeClassMethod("scriptsAKW.shared", "Overlay", "onBackTapped").getType());
    port.SetClassMember("scriptsAKW.shared", "Overlay", "_invalidBackKey", vantle::ASValue(0));
    port.DispatchStageEvent("mouseUp");

    // Without a movie every operation is a no-op.
    VantleMenuClipPort none;
    EXPECT_FALSE(none.IsVisible("root.btn0"));
    none.GotoAndStop("root.btn0", "51");
    EXPECT_FALSE(none.GetClassMember("scriptsAKW.shared", "Overlay", "_isHijackedDialog").toBool());
    none.SetClassMember("scriptsAKW.shared", "Overlay", "_invalidBackKey", vantle::ASValue(0));
    none.InvokeClassMethod("scriptsAKW.shared", "Overlay", "onBackTapped");
    none.DispatchStageEvent("mouseUp");

    // A movie entry that is no component movie is no top menu.
    MenuManager::GetInstance()->m_movies[7].component = false;
    gametest::TestApplication app;
    app.m_keyNavigation.m_pauseRowFocus = 3;
    app.FocusPauseRowFirstButton();
    EXPECT_EQ(3, app.m_keyNavigation.m_pauseRowFocus);
}

// A panel's children by position, text fields told apart from other clips;
// a member written into a child by its position; an event sent to the clip
// a script value refers to, and to nothing for a value that is no clip.
TEST(VantleMenuClipPortChildren, ChildrenByPositionAndEventsToAClipValue)
{
    gametest::StandinScope standins;
    vantle_test::MovieSession session;
    gametest::MenuTestMovieSpec spec;
    spec.states = {"menu_selectLevel"};
    spec.clips = {"menu_selectLevel.diff1_mc"};
    spec.texts = {"menu_selectLevel.label_tf"};
    session.host.files["panel.swf"] = gametest::BuildMenuTestMovie(spec);
    vantle::RenderFX fx;
    fx.load("panel.swf", nullptr);
    VantleMenuClipPort port(&fx);

    EXPECT_EQ((std::vector<bool>{false, true}), port.GetChildTextFields("root.menu_selectLevel"));
    EXPECT_TRUE(port.GetChildTextFields("root.missing").empty());
    EXPECT_TRUE(port.GetChildTextFields("root.menu_selectLevel.label_tf").empty());

    port.SetChildMember("root.menu_selectLevel", 1, "textColor", vantle::ASValue(255.0));
    EXPECT_EQ(255, port.GetMember("root.menu_selectLevel.label_tf", "textColor").toInt());
    for (const std::int32_t position : {-1, 2, 1 << 30})
        port.SetChildMember("root.menu_selectLevel", position, "textColor", vantle::ASValue(1.0));
    port.SetChildMember("root.missing", 0, "textColor", vantle::ASValue(1.0));
    EXPECT_EQ(255, port.GetMember("root.menu_selectLevel.label_tf", "textColor").toInt());

    std::int32_t taps = 0;
    vantle::CharacterHandle choice = fx.find("root.menu_selectLevel.diff1_mc");
    ASSERT_TRUE(choice.isValid());
    choice.addEventListener(
        vantle::String("tap"), [](const vantle::ASNativeEventState& state) { ++*static_cast<std::int32_t*>(state.userData); },
        &taps, false, 0);
    vantle::ASValue clip;
    clip.setObject(choice.getCharacter());
    port.DispatchEventTo(clip, "tap");
    vantle::ASValue text;
    text.setString("root.menu_selectLevel.diff1_mc");
    port.DispatchEventTo(text, "tap");
    port.DispatchEventTo(vantle::ASValue(), "tap");
    EXPECT_EQ(1, taps);
}

// The application drives the main menu of its current component movie
// through its own host, which has no GameCircle service: from btn1 down, a
// shown GameCircle button is passed over for opt2.
TEST(VantleMenuClipPortApplication, TheMainMenuThroughTheApplicationsHost)
{
    gametest::StandinScope standins;
    vantle_test::MovieSession session;
    gametest::MenuTestMovieSpec spec;
    spec.states = {"menu_startThree"};
    spec.clips = {"menu_startThree.btn0", "menu_startThree.btn1", "menu_startThree.game_circle_btn"};
    session.host.files["main.swf"] = gametest::BuildMenuTestMovie(spec);
    vantle::RenderFX fx;
    fx.load("main.swf", nullptr);
    ASSERT_TRUE(fx.find("root.menu_startThree.game_circle_btn").isVisible());
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie& entry = menus->m_movies[7];
    gametest::HandMovie(entry, fx);
    entry.component = true;
    menus->m_currentMovie = 7;

    gametest::TestApplication app;
    app.m_keyNavigation.m_mainMenuFocus = 3;
    app.NavigateMenuStartThree(20);
    EXPECT_EQ(1, app.m_keyNavigation.m_mainMenuFocus);

    // The menu tick on btn0 readies the campaign menu and clears the focus.
    app.m_keyNavigation.m_mainMenuFocus = 2;
    app.NavigateMenuStartThree(666);
    EXPECT_EQ(-1, app.m_keyNavigation.m_mainMenuFocus);
    EXPECT_EQ(0, app.m_keyNavigation.m_campaignMenuFocus);
}

} // namespace

// A clip exists whether it is shown or not; its alpha is its colour
// transform's multiplier, 0 for a path that names no clip.
TEST_F(VantleMenuClipPortTest, ExistenceAndAlphaOfClips)
{
    VantleMenuClipPort port(&fx);
    vantle::CharacterHandle button = fx.find("root.btn1");
    button.setVisible(false);
    button.setAlpha(0.25f);
    EXPECT_TRUE(port.Exists("root.btn1"));
    EXPECT_FALSE(port.IsVisible("root.btn1"));
    EXPECT_FLOAT_EQ(0.25f, port.GetAlpha("root.btn1"));
    EXPECT_FLOAT_EQ(1.0f, port.GetAlpha("root.btn0"));
    EXPECT_FALSE(port.Exists("root.btn6"));
    EXPECT_EQ(0.0f, port.GetAlpha("root.btn6"));
    EXPECT_FALSE(VantleMenuClipPort().Exists("root.btn0"));
    EXPECT_EQ(0.0f, VantleMenuClipPort().GetAlpha("root.btn0"));
}
