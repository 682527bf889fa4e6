/*
 * Checks how MainMenu::NavigateMenuStartThree moves the focus between four fixed buttons and three
 * service buttons, presses the focused one and answers the two ticks. Scene joins a recording
 * movie, a fake host and the navigation state; a bit mask chooses which service buttons are
 * visible and whether GameCircle is active. A table covers single keys, each in a new Scene. The
 * later tests cover GameCircle while inactive, sequences in which one key's result matters to the
 * next, and a host with no movie.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/MainMenu.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {
namespace main_menu {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kOpt0 = "root.menu_startThree.options_mc.opt0";
const std::string kOpt2 = "root.menu_startThree.options_mc.opt2";
const std::string kBtn0 = "root.menu_startThree.btn0";
const std::string kBtn1 = "root.menu_startThree.btn1";
const std::string kOrbnet = "root.menu_startThree.orbnet_btn";
const std::string kXpr = "root.menu_startThree.xpr_btn";
const std::string kGameCircle = "root.menu_startThree.game_circle_btn";


// Which service buttons the movie shows, and whether the GameCircle
// service is active.
enum Shown : unsigned { kNone = 0, kShowOrbnet = 1, kShowXpr = 2, kShowGameCircle = 4, kActive = 8 };

// The state starts from Init, and tests set the focus afterwards. Visibility and service activity
// are fixed by the mask at construction, but a test can still change the movie or the host between
// keys.
struct Scene
{
    explicit Scene(unsigned shown) : host(&movie)
    {
        // The clips are added first because the lines below look up the service buttons to set
        // their visibility.
        for (const std::string* path : {&kOpt0, &kOpt2, &kBtn0, &kBtn1, &kOrbnet, &kXpr, &kGameCircle})
            movie.Add(*path);
        movie.Find(kOrbnet)->visible = (shown & kShowOrbnet) != 0;
        movie.Find(kXpr)->visible = (shown & kShowXpr) != 0;
        movie.Find(kGameCircle)->visible = (shown & kShowGameCircle) != 0;
        // Kept apart from visibility: kShowGameCircle without kActive gives a button that is on
        // screen but cannot be reached.
        host.gameCircleActive = (shown & kActive) != 0;
        state.Init();
    }
    // Builds a new MainMenu for each key, so the focus lasts from one key to the next through
    // state and not through the menu object.
    void Key(std::int32_t key) { MainMenu(state, host).NavigateMenuStartThree(key); }

    // Declared before host, which is given its address, so the movie outlives the host.
    RecordingMenuMovie movie;
    FakeKeyNavHost host;
    KeyNavigationState state;
};

struct Row
{
    const char* name;
    // 0 is opt0, 1 opt2, 2 btn0, 3 btn1, 4 Orbnet, 5 XPR, 6 GameCircle and -1 no focus; note that
    // 1 goes with opt2. While GameCircle is inactive, focus 6 ignores the keys tried and the frame
    // tick, but the menu tick still resets it to -1.
    std::int32_t focus;
    unsigned shown;
    std::int32_t key;
    // Fixed buttons leave with focus_out and service buttons with 26, except at the menu tick,
    // which plays focus_out on XPR too. Play and Stop are different entries: left onto XPR expects
    // Play at 32, right onto it expects Stop at 32.
    Log log;
    std::int32_t endFocus;
    // 123 is the value after Init. Select and the menu tick set it to 0 when the focus is on btn0;
    // the other rows leave it alone.
    std::int32_t endCampaignFocus; // from 123
};

// One row per (start focus, shown services, key): the operations in order
// (the candidates asked, the leaving label, the arriving label) and where
// the focus and the campaign menu's focus end.
TEST(MainMenu, KeysMoveThePressAndTheTicks)
{
    // The order in which service buttons are asked depends on the key. Left from opt0 asks an
    // active GameCircle first and otherwise Orbnet, then XPR; right from opt2 asks XPR, then
    // Orbnet. In these two moves the first visible button takes the focus and the rest are not
    // asked, so with GameCircle active and shown the log has no query for Orbnet. With no service
    // shown both moves end on btn0, focus 2.
    const Row rows[] = {
        // Left along the row.
        {"left from opt0, no service shown", 0, kNone, 21,
         {Visible(kOrbnet), Visible(kXpr), Play(kOpt0, "focus_out"), Play(kBtn0, "focus_in")}, 2, 123},
        {"left from opt0, GameCircle inactive, Orbnet shown", 0, kShowOrbnet | kShowGameCircle, 39,
         {Visible(kOrbnet), Play(kOpt0, "focus_out"), Play(kOrbnet, "32")}, 4, 123},
        {"left from opt0, GameCircle active and shown", 0, kShowGameCircle | kActive | kShowOrbnet, 21,
         {Visible(kGameCircle), Play(kOpt0, "focus_out"), Play(kGameCircle, "32")}, 6, 123},
        {"left from opt2", 1, kNone, 39, {Play(kOpt2, "focus_out"), Play(kOpt0, "focus_in")}, 0, 123},
        {"left from btn1", 3, kNone, 21, {Play(kBtn1, "focus_out"), Play(kOpt2, "focus_in")}, 1, 123},
        {"left from Orbnet, XPR hidden", 4, kShowOrbnet, 21,
         {Visible(kXpr), Play(kOrbnet, "26"), Play(kOpt2, "focus_in")}, 1, 123},
        {"left from Orbnet, XPR shown", 4, kShowOrbnet | kShowXpr, 39,
         {Visible(kXpr), Play(kOrbnet, "26"), Play(kXpr, "32")}, 5, 123},
        {"left from XPR", 5, kShowXpr, 21, {Play(kXpr, "26"), Play(kOpt2, "focus_in")}, 1, 123},
        {"left without a focus", -1, kNone, 21, {}, -1, 123},
        // Right along the row: the service buttons' labels are stopped.
        {"right from opt0", 0, kNone, 22, {Play(kOpt0, "focus_out"), Play(kOpt2, "focus_in")}, 1, 123},
        {"right from opt2, no service shown", 1, kNone, 37,
         {Visible(kXpr), Visible(kOrbnet), Play(kOpt2, "focus_out"), Play(kBtn0, "pressed")}, 2, 123},
        {"right from opt2, XPR hidden, Orbnet shown", 1, kShowOrbnet, 22,
         {Visible(kXpr), Visible(kOrbnet), Play(kOpt2, "focus_out"), Stop(kOrbnet, "32")}, 4, 123},
        {"right from opt2, XPR shown", 1, kShowXpr | kShowOrbnet, 37,
         {Visible(kXpr), Play(kOpt2, "focus_out"), Stop(kXpr, "32")}, 5, 123},
        {"right from btn0", 2, kNone, 22, {Play(kBtn0, "focus_out"), Play(kOpt0, "focus_in")}, 0, 123},
        {"right from XPR, Orbnet hidden", 5, kShowXpr, 37,
         {Visible(kOrbnet), Stop(kXpr, "26"), Play(kOpt0, "focus_in")}, 0, 123},
        {"right from Orbnet, GameCircle inactive", 4, kShowOrbnet | kShowGameCircle, 22,
         {Stop(kOrbnet, "26"), Play(kOpt0, "focus_in")}, 0, 123},
        {"right from GameCircle, active", 6, kShowGameCircle | kActive, 22,
         {Stop(kGameCircle, "26"), Play(kOpt0, "focus_in")}, 0, 123},
        // Up: the lower row reaches btn1 pressed, btn1 reaches btn0.
        {"up from opt0", 0, kNone, 19, {Play(kOpt0, "focus_out"), Play(kBtn1, "pressed")}, 3, 123},
        {"up from opt2", 1, kNone, 36, {Play(kOpt2, "focus_out"), Play(kBtn1, "pressed")}, 3, 123},
        {"up from Orbnet", 4, kShowOrbnet, 19, {Play(kOrbnet, "26"), Play(kBtn1, "pressed")}, 3, 123},
        {"up from XPR", 5, kShowXpr, 36, {Play(kXpr, "26"), Play(kBtn1, "pressed")}, 3, 123},
        {"up from btn1", 3, kNone, 19, {Play(kBtn1, "focus_out"), Play(kBtn0, "focus_in")}, 2, 123},
        {"up from btn0", 2, kNone, 19, {}, 2, 123},
        // Down: btn0 to btn1, btn1 into the row.
        {"down from btn0", 2, kNone, 20, {Play(kBtn0, "focus_out"), Play(kBtn1, "focus_in")}, 3, 123},
        {"down from btn1, no service shown", 3, kNone, 38,
         {Visible(kOrbnet), Visible(kXpr), Play(kBtn1, "focus_out"), Play(kOpt2, "focus_in")}, 1, 123},
        {"down from btn1, GameCircle shown but inactive", 3, kShowGameCircle, 20,
         {Visible(kOrbnet), Visible(kXpr), Play(kBtn1, "focus_out"), Play(kOpt2, "focus_in")}, 1, 123},
        {"down from btn1, XPR shown", 3, kShowXpr, 20,
         {Visible(kOrbnet), Visible(kXpr), Play(kBtn1, "focus_out"), Play(kXpr, "32")}, 5, 123},
        {"down from opt0", 0, kNone, 20, {}, 0, 123},
        // Select: the press of the focused button; btn0 also readies the
        // campaign menu.
        {"select opt0", 0, kNone, 23, {Event(kOpt0, "release")}, 0, 123},
        {"select opt2", 1, kNone, 55, {Event(kOpt2, "release")}, 1, 123},
        {"select btn0", 2, kNone, 23, {Event(kBtn0, "release")}, 2, 0},
        {"select btn1", 3, kNone, 55, {Event(kBtn1, "release")}, 3, 123},
        {"select Orbnet", 4, kShowOrbnet, 23, {Event(kOrbnet, "tap")}, 4, 123},
        {"select XPR", 5, kShowXpr, 55, {Event(kXpr, "tap")}, 5, 123},
        {"select without a focus", -1, kNone, 23, {}, -1, 123},
        {"select GameCircle, inactive", 6, kShowGameCircle, 55, {}, 6, 123},
        {"up from GameCircle, inactive", 6, kShowGameCircle, 19, {}, 6, 123},
        {"left from GameCircle, inactive", 6, kShowGameCircle | kShowOrbnet, 21, {}, 6, 123},
        // The ticks.
        {"frame tick without a focus", -1, kNone, 555, {Stop(kBtn0, "26")}, 2, 123},
        {"frame tick on opt0", 0, kNone, 555, {Stop(kOpt0, "43")}, 0, 123},
        {"frame tick on Orbnet", 4, kShowOrbnet, 555, {Stop(kOrbnet, "32")}, 4, 123},
        {"frame tick on GameCircle, inactive", 6, kShowGameCircle, 555, {}, 6, 123},
        {"menu tick on btn0", 2, kNone, 666, {Play(kBtn0, "focus_out")}, -1, 0},
        {"menu tick on XPR", 5, kShowXpr, 666, {Play(kXpr, "focus_out")}, -1, 123},
        {"menu tick on GameCircle, inactive", 6, kShowGameCircle, 666, {}, -1, 123},
        {"menu tick without a focus", -1, kNone, 666, {}, -1, 123},
        {"back does nothing", 3, kNone, 123, {}, 3, 123},
    };
    for (const Row& row : rows) {
        // All rows share one test body, so this trace is what names the row that failed.
        SCOPED_TRACE(row.name);
        // A new Scene for each row gives an empty log and an initial campaign focus, so the rows
        // do not depend on their order.
        Scene scene(row.shown);
        scene.state.m_mainMenuFocus = row.focus;
        scene.Key(row.key);
        EXPECT_EQ(row.log, scene.movie.Take());
        EXPECT_EQ(row.endFocus, scene.state.m_mainMenuFocus);
        EXPECT_EQ(row.endCampaignFocus, scene.state.m_campaignMenuFocus);
    }
}

// Without the service, no key from any button reaches GameCircle, even
// while the movie shows its button and hides the others.
TEST(MainMenu, GameCircleIsNeverReachedWhileInactive)
{
    // -1 to 5 stand for no focus and the six other buttons; 6 is left out because it is GameCircle
    // itself. Seven starts and ten keys make 70 scenes.
    for (std::int32_t from = -1; from <= 5; ++from)
        for (const std::int32_t key : {19, 20, 21, 22, 36, 37, 38, 39, 555, 23}) {
            SCOPED_TRACE(std::to_string(from) + " key " + std::to_string(key));
            // With Orbnet and XPR hidden, neither can take the focus ahead of GameCircle, so a
            // move that ignored the inactive service could land on 6.
            Scene scene(kShowGameCircle);
            scene.state.m_mainMenuFocus = from;
            scene.Key(key);
            EXPECT_NE(6, scene.state.m_mainMenuFocus);
            // Stricter than the focus check: merely asking whether the button is visible logs its
            // path and fails here.
            for (const std::string& line : scene.movie.Take())
                EXPECT_EQ(std::string::npos, line.find(kGameCircle)) << line;
        }
}

// The frame tick brings the focus back on btn0 once and then only keeps it
// lit; the menu tick clears it, after which a select presses nothing.
TEST(MainMenu, TicksKeepAndClearTheHighlight)
{
    Scene scene(kNone);
    scene.state.m_mainMenuFocus = -1;
    // This tick moves the focus from -1 to 2 and stops btn0 at 26; the second finds 2 already set
    // and repeats the same stop.
    scene.Key(555);
    scene.Key(555);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Log{Stop(kBtn0, "26"), Stop(kBtn0, "26")}), scene.movie.Take());
    EXPECT_EQ(2, scene.state.m_mainMenuFocus);

    scene.Key(666);
    scene.Key(23);
    EXPECT_EQ((Log{Play(kBtn0, "focus_out")}), scene.movie.Take());
    EXPECT_EQ(-1, scene.state.m_mainMenuFocus);
    // The 0 comes from the menu tick on btn0. The select that follows finds no focus and, as the
    // table shows, would leave the campaign focus alone.
    EXPECT_EQ(0, scene.state.m_campaignMenuFocus);
}

// A focused service button that the movie hides keeps the focus: it still
// takes the select, and the next move starts from it.
TEST(MainMenu, AHiddenFocusedServiceButtonKeepsTheFocus)
{
    Scene scene(kShowXpr);
    scene.state.m_mainMenuFocus = 1;
    // Right from opt2 asks XPR first, finds it visible and moves the focus from 1 to 5.
    scene.Key(22);
    ASSERT_EQ(5, scene.state.m_mainMenuFocus);
    scene.movie.Hide(kXpr);
    // Drops the entries of the first move, so the next comparison sees only the two keys below.
    scene.movie.Take();

    scene.Key(55);
    scene.Key(21);
    // No visibility query is expected: neither the press nor the move away asks whether the
    // focused button is still shown.
    EXPECT_EQ((Log{Event(kXpr, "tap"), Play(kXpr, "26"), Play(kOpt2, "focus_in")}), scene.movie.Take());
    EXPECT_EQ(1, scene.state.m_mainMenuFocus);
}

// With no movie on top nothing changes, the ticks included.
TEST(MainMenu, NoMovieOnTopChangesNothing)
{
    Scene scene(kNone);
    // Replaces the pointer that Scene gave the host. The movie object still exists, so its log can
    // show that nothing reached it.
    scene.host.top = nullptr;
    scene.state.m_mainMenuFocus = -1;
    for (const std::int32_t key : {555, 22, 23})
        scene.Key(key);
    // With the movie on top, the menu tick would turn this focus into -1 and the campaign focus
    // into 0, so both values checked below would differ.
    scene.state.m_mainMenuFocus = 2;
    scene.Key(666);
    EXPECT_EQ(2, scene.state.m_mainMenuFocus);
    EXPECT_EQ(123, scene.state.m_campaignMenuFocus);
    EXPECT_TRUE(scene.movie.Take().empty());
}

} // namespace main_menu
} // namespace
