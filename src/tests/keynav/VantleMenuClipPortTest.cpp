#include <gtest/gtest.h>

#include <string>

#include "keynav/ButtonRows.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/VantleMenuClipPort.h"
#include "support/ApplicationFixture.h"
#include "support/ButtonRowMovie.h"
#include "support/MovieSession.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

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
        entry.fx = &fx;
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

// An event sent to the clip a script value refers to, as a list's row is
// tapped: it reaches that clip's listeners; a value that is no clip takes
// nothing.
TEST_F(VantleMenuClipPortTest, DispatchEventToReachesTheClipAValueNames)
{
    struct Heard
    {
        static void Count(const vantle::ASNativeEventState& state) { ++*static_cast<int*>(state.userData); }
    };
    int taps = 0;
    vantle::CharacterHandle row = fx.find("root.btn2");
    ASSERT_TRUE(row.isValid());
    row.addEventListener(vantle::String("tap"), &Heard::Count, &taps, false, 0);
    VantleMenuClipPort port(&fx);
    port.DispatchEventTo(row.toASValue(), "tap");
    EXPECT_EQ(1, taps);
    port.DispatchEventTo(vantle::ASValue(), "tap");
    port.DispatchEventTo(vantle::ASValue(2.0), "tap");
    port.DispatchEventTo(row.toASValue(), "release");
    EXPECT_EQ(1, taps);
}

} // namespace
