/*
 * Sends key codes to the options frame of the main menu and checks the movie operations, the
 * frame's focus and the page-entered flags that result. Tables of FrameCase rows feed one
 * parameterized test: each row gets a fresh Scene, sets the state, sends one key and compares the
 * recorded log in order. Small helpers build the expected logs, so a changed label or order shows
 * up as a log mismatch. The tests after the tables cover a host with no movie, the handover to
 * AdvancedOptions and back, and a built movie driven through the application's own host.
 */
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "keynav/AdvancedOptions.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/MainMenuOptionsFrame.h"
#include "support/ApplicationFixture.h"
#include "support/FakeKeyNavHost.h"
#include "support/MenuTestMovie.h"
#include "support/MovieSession.h"
#include "support/RecordingMenuMovie.h"
#include "support/HandedMovie.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

namespace mainmenuoptionsframetest {
namespace {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;
using S = KeyNavigationState;
using Flags = std::array<bool, S::kOptionPageCount>;

const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kCredits = "root.right_infos.credits_mc";
// Only decides which clips Scene adds; it is not indexed by the page constants of
// KeyNavigationState.
const char* const kPages[] = {"menu_advanced", "menu_controls", "menu_sounds", "menu_help",
                              "menu_language", "menu_gyro",     "menu_cheats"};

// n counts from 0, so Tab("menu_sounds", 3) is the fourth tab, root.menu_sounds.mc_btns.opt3_btn.
std::string Tab(const std::string& page, int n) { return "root." + page + ".mc_btns.opt" + std::to_string(n) + "_btn"; }
// The shown page of most rows.
std::string Opt(int n) { return Tab("menu_sounds", n); }
std::string Title(const std::string& page) { return "root." + page + ".mc_title.title_lbl.tf"; }
// 16711680 is 0xFF0000. Logs are compared as strings, so the spelling has to match what the
// recording movie writes when a member is set.
std::string Red(const std::string& path) { return "set " + path + " textColor 16711680"; }
std::string Alpha(int n) { return "get " + Opt(n) + " alpha"; }

// page indexes the array and must lie in 0 to kOptionPageCount - 1, because operator[] does not
// check it.
Flags Only(std::int32_t page)
{
    // The braces set every entry to false; without them the entries other than page would be
    // indeterminate.
    Flags flags{};
    flags[static_cast<std::size_t>(page)] = true;
    return flags;
}
Flags All()
{
    Flags flags;
    flags.fill(true);
    return flags;
}
const Flags kNone{};

// Seven pages, each with its column of nine tabs whose alpha is 1 and its
// title; the back button with its label; the credits display shown. Every
// clip at frame 1.
struct Scene
{
    Scene() : host(&movie)
    {
        for (const char* page : kPages) {
            movie.Add(std::string("root.") + page);
            movie.Add(Title(page));
            // An alpha of 1 lets the down key move onto tabs 5 to 8; rows that need a refusal
            // change it in prepare.
            for (int n = 0; n < MainMenuOptionsFrame::kTabs; ++n)
                movie.Add(Tab(page, n)).members["alpha"] = Number(1);
        }
        // Confirming tab 1 is expected to turn this text red, so it has to exist alongside the
        // seven page titles.
        movie.Add("root.menu_sounds.mc_panel.mc_title.title_lbl.tf");
        movie.Add(kBack);
        movie.Add(kBackText);
        movie.Add(kCredits);
        state.Init();
    }

    // Declared before host, which is given its address, so the movie exists first and is destroyed
    // after the host.
    RecordingMenuMovie movie;
    FakeKeyNavHost host;
    S state;
};

// One row: the state before the key, the key, then what must hold afterwards. Rows use aggregate
// initialization, so the order of the fields is the order of the values in each row.
struct FrameCase
{
    const char* name;
    // Tabs are 0 to 8, the back button is 123 and the credits display is 111. Other values, such
    // as 9 or -4 in the rows, match no item, and the keys tried on them do nothing.
    std::int32_t focus;
    bool gyroscope;
    Flags flags;
    // Runs on the fresh movie before the key, to hide, remove or change clips. It is a plain
    // function pointer, so a lambda fits only if it captures nothing.
    void (*prepare)(RecordingMenuMovie& movie);
    // 19 and 36 are up, 20 and 38 down, 23 and 55 confirm, 87 and 123 back; 555 is the frame tick
    // and 666 the menu tick. The number 123 thus means a key here but the back button in focus.
    std::int32_t key;
    Log log;
    std::int32_t endFocus;
    Flags endFlags;
    // With true, the page holds the keys and the frame must ignore them: the row that sets it
    // sends back key 123 and expects an empty log and unchanged flags. The default lets the other
    // rows leave it out.
    bool pageEntered = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FrameCase; a failure then shows the row's name instead of raw bytes.
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }
// GoogleTest accepts only letters, digits and underscores here, and the names within one
// instantiation must be unique.
std::string CaseName(const testing::TestParamInfo<FrameCase>& info) { return info.param.name; }

void Nothing(RecordingMenuMovie&) {}

class MainMenuOptionsFrameKeys : public testing::TestWithParam<FrameCase>
{
};

// No key touches the main menu's focus, nor the page's own focus fields,
// nor the in-game page flags.
TEST_P(MainMenuOptionsFrameKeys, MoveConfirmAndRedraw)
{
    const FrameCase& c = GetParam();
    Scene scene;
    c.prepare(scene.movie);
    scene.host.gyroscopeSupported = c.gyroscope;
    scene.state.m_optionsFrameFocus = c.focus;
    scene.state.m_optionPageEntered = c.flags;
    scene.state.m_mainMenuFocus = -1;
    scene.state.m_advancedListFocus = 3;
    scene.state.m_inGameOptionPageEntered[S::kInGameAdvancedPage] = true;

    // The shown page is menu_sounds in each row, so the tabs are looked up under it, whichever
    // page a confirmed tab opens.
    MainMenuOptionsFrame(scene.state, scene.host).NavigateOptionsFrame(c.key, "menu_sounds", c.pageEntered);

    // The whole log is compared, so an extra query fails a row just as a missing operation does.
    EXPECT_EQ(c.log, scene.movie.Take());
    EXPECT_EQ(c.endFocus, scene.state.m_optionsFrameFocus);
    EXPECT_EQ(c.endFlags, scene.state.m_optionPageEntered);
    EXPECT_EQ(-1, scene.state.m_mainMenuFocus);
    EXPECT_EQ(3, scene.state.m_advancedListFocus);
    EXPECT_TRUE(scene.state.m_inGameOptionPageEntered[S::kInGameAdvancedPage]);
}

// The item being left plays its label before the item being reached.
Log Move(int from, int to) { return {Play(Opt(from), "focus_out"), Play(Opt(to), "pressed")}; }
// Like Move, but the target's alpha is read first: Moved(4, 5) is the alpha query on opt5,
// focus_out on opt4, then pressed on opt5. A refused move logs the query alone.
Log Moved(int from, int to)
{
    Log log{Alpha(to)};
    for (const std::string& line : Move(from, to))
        log.push_back(line);
    return log;
}

// From top to bottom the focus runs through credits 111, back button 123 and tabs 0 to 8, with no
// wrap at either end. Going up to the credits display needs it visible. From tab 4 on, down needs
// the next tab to be opaque: an alpha of 0, a missing tab and NaN each leave the focus where it
// was.
INSTANTIATE_TEST_SUITE_P(
    Moves, MainMenuOptionsFrameKeys,
    testing::Values(
        FrameCase{"UpFrom3", 3, false, kNone, Nothing, 19, Move(3, 2), 2, kNone},
        FrameCase{"UpPadFrom8", 8, false, kNone, Nothing, 36, Move(8, 7), 7, kNone},
        FrameCase{"UpFrom0", 0, false, kNone, Nothing, 19, {Play(Opt(0), "focus_out"), Stop(kBack, "29")}, 123,
                  kNone},
        FrameCase{"UpFromBackToShownCredits", 123, false, kNone, Nothing, 19,
                  {Visible(kCredits), Stop(kBack, "24"), Play(kCredits, "29")}, 111, kNone},
        FrameCase{"UpFromBackCreditsHidden", 123, false, kNone, [](RecordingMenuMovie& m) { m.Hide(kCredits); }, 36,
                  {Visible(kCredits)}, 123, kNone},
        FrameCase{"UpOnCredits", 111, false, kNone, Nothing, 19, {}, 111, kNone},
        FrameCase{"DownFromCredits", 111, false, kNone, Nothing, 20, {Play(kCredits, "24"), Stop(kBack, "29")}, 123,
                  kNone},
        FrameCase{"DownPadFromBack", 123, false, kNone, Nothing, 38, {Stop(kBack, "24"), Play(Opt(0), "pressed")}, 0,
                  kNone},
        // Tabs 1 to 4 take the focus whatever their alpha.
        FrameCase{"DownFrom3AsksNothing", 3, false, kNone,
                  [](RecordingMenuMovie& m) { m.Find(Opt(4))->members["alpha"] = Number(0); }, 20, Move(3, 4), 4,
                  kNone},
        FrameCase{"DownFrom4Opaque", 4, false, kNone, Nothing, 20, Moved(4, 5), 5, kNone},
        FrameCase{"DownFrom4Transparent", 4, false, kNone,
                  [](RecordingMenuMovie& m) { m.Find(Opt(5))->members["alpha"] = Number(0); }, 20, {Alpha(5)}, 4,
                  kNone},
        FrameCase{"DownFrom6TabMissing", 6, false, kNone, [](RecordingMenuMovie& m) { m.Remove(Opt(7)); }, 38,
                  {Alpha(7)}, 6, kNone},
        FrameCase{"DownFrom7NaN", 7, false, kNone,
                  [](RecordingMenuMovie& m) {
                      // NaN compares false with every limit, so this row tells a check that alpha
                      // is above a limit from one that merely rules out 0.
                      m.Find(Opt(8))->members["alpha"] = Number(std::numeric_limits<double>::quiet_NaN());
                  },
                  20, {Alpha(8)}, 7, kNone},
        FrameCase{"DownFrom7Opaque", 7, false, kNone, Nothing, 20, Moved(7, 8), 8, kNone},
        FrameCase{"DownOn8", 8, false, kNone, Nothing, 20, {}, 8, kNone},
        FrameCase{"DownOutside", 9, false, kNone, Nothing, 20, {}, 9, kNone},
        FrameCase{"LeftNothing", 2, false, All(), Nothing, 21, {}, 2, All()},
        FrameCase{"RightPadNothing", 2, false, All(), Nothing, 37, {}, 2, All()},
        FrameCase{"MenuTickNothing", 2, false, All(), Nothing, 666, {}, 2, All()},
        FrameCase{"ExitNothing", 2, false, All(), Nothing, 109, {}, 2, All()}),
    CaseName);

constexpr bool kGyro = true;
constexpr bool kNoGyro = false;
const std::string kShownPanelTitle = "root.menu_sounds.mc_panel.mc_title.title_lbl.tf";

// The release of the tab comes first, then the title turns red. Without a title the log ends after
// the release, as for tabs 0 and 8. pressed can differ from the focused tab: focus 7 without a
// gyroscope expects Confirm(8).
Log Confirm(int pressed, const std::string& title = {})
{
    Log log{Event(Opt(pressed), "release")};
    if (!title.empty())
        log.push_back(Red(title));
    return log;
}

// A gyroscope puts its page at tab 3 and moves the next three along: sounds goes from tab 3 to 4,
// help from 4 to 5 and language from 5 to 6. Flags left over are cleared before a page is marked,
// so Tab1Advanced starts with the cheats flag and ends with the advanced flag alone. A focus that
// matches no item leaves the flags as they were.
INSTANTIATE_TEST_SUITE_P(
    Confirm, MainMenuOptionsFrameKeys,
    testing::Values(
        FrameCase{"Tab0ClearsEveryFlag", 0, kNoGyro, All(), Nothing, 23, Confirm(0), 0, kNone},
        // The title marked is the one under the shown page's panel, not the
        // advanced page's.
        FrameCase{"Tab1Advanced", 1, kNoGyro, Only(S::kCheatsPage), Nothing, 55, Confirm(1, kShownPanelTitle), 1,
                  Only(S::kAdvancedPage)},
        FrameCase{"Tab1AdvancedGyro", 1, kGyro, kNone, Nothing, 23, Confirm(1, kShownPanelTitle), 1,
                  Only(S::kAdvancedPage)},
        FrameCase{"Tab2Controls", 2, kGyro, kNone, Nothing, 23, Confirm(2, Title("menu_controls")), 2,
                  Only(S::kControlsPage)},
        FrameCase{"Tab3Sounds", 3, kNoGyro, kNone, Nothing, 23, Confirm(3, Title("menu_sounds")), 3,
                  Only(S::kSoundsPage)},
        FrameCase{"Tab3Gyro", 3, kGyro, kNone, Nothing, 23, Confirm(3, Title("menu_gyro")), 3, Only(S::kGyroPage)},
        FrameCase{"Tab4Help", 4, kNoGyro, kNone, Nothing, 23, Confirm(4, Title("menu_help")), 4, Only(S::kHelpPage)},
        FrameCase{"Tab4SoundsGyro", 4, kGyro, kNone, Nothing, 23, Confirm(4, Title("menu_sounds")), 4,
                  Only(S::kSoundsPage)},
        FrameCase{"Tab5Language", 5, kNoGyro, kNone, Nothing, 23, Confirm(5, Title("menu_language")), 5,
                  Only(S::kLanguagePage)},
        FrameCase{"Tab5HelpGyro", 5, kGyro, kNone, Nothing, 23, Confirm(5, Title("menu_help")), 5,
                  Only(S::kHelpPage)},
        FrameCase{"Tab6NoPage", 6, kNoGyro, All(), Nothing, 23, Confirm(6), 6, kNone},
        FrameCase{"Tab6LanguageGyro", 6, kGyro, kNone, Nothing, 23, Confirm(6, Title("menu_language")), 6,
                  Only(S::kLanguagePage)},
        // Without a gyroscope tab 7 presses tab 8 and opens the cheats page.
        FrameCase{"Tab7PressesTab8", 7, kNoGyro, kNone, Nothing, 23, Confirm(8), 7, Only(S::kCheatsPage)},
        FrameCase{"Tab7NoPageGyro", 7, kGyro, All(), Nothing, 23, Confirm(7), 7, kNone},
        FrameCase{"Tab8Cheats", 8, kGyro, kNone, Nothing, 55, Confirm(8), 8, Only(S::kCheatsPage)},
        FrameCase{"BackButton", 123, kNoGyro, All(), Nothing, 23, {Event(kBack, "release"), Stop(kBack, "24")}, 123,
                  kNone},
        FrameCase{"Credits", 111, kGyro, All(), Nothing, 23, {Event(kCredits, "tap")}, 111, kNone},
        FrameCase{"Outside", -4, kGyro, All(), Nothing, 23, {}, -4, All()},
        FrameCase{"Back", 5, kNoGyro, Only(S::kCreditsPage), Nothing, 87, {Event(kBack, "release"), Stop(kBack, "24")},
                  5, kNone},
        FrameCase{"BackPadWhileThePageHoldsTheKeys", 5, kNoGyro, All(), Nothing, 123, {}, 5, All(), true}),
    CaseName);

// The frame tick with tab 5 and the credits display already at rest: the
// items at rest are left alone, tab 8 is never touched, and the focused item
// is highlighted untested.
Log Tick(std::int32_t focus)
{
    // The order is credits display, back button, tabs 0 to 7 without the focused item, then the
    // highlight. Focus 2 gives 17 lines: 3 for the credits display and the back button, 13 for
    // seven tabs of which tab 5 gets no stop, and 1 highlight.
    Log log;
    if (focus != 111)
        log.push_back(Frame(kCredits));
    // The frame is read from the label clip, while the stop goes to the button itself.
    if (focus != 123) {
        log.push_back(Frame(kBackText));
        log.push_back(Stop(kBack, "24"));
    }
    for (int n = 0; n < 8; ++n) {
        if (n == focus)
            continue;
        log.push_back(Frame(Opt(n)));
        if (n != 5)
            log.push_back(Stop(Opt(n), "24"));
    }
    // Focus 8 matches no branch, so a tick there ends without a highlight.
    if (focus >= 0 && focus < 8)
        log.push_back(Stop(Opt(focus), "19"));
    else if (focus == 123)
        log.push_back(Stop(kBack, "29"));
    else if (focus == 111)
        log.push_back(Stop(kCredits, "29"));
    return log;
}

// Clips start at frame 1, and an unfocused one is stopped at label 24 unless it is already at
// frame 23. The two clips moved here must stay in step with the exceptions written into Tick.
void AtRest(RecordingMenuMovie& m)
{
    m.Find(kCredits)->frame = 23;
    m.Find(Opt(5))->frame = 23;
}

// The tick changes neither focus nor flags. OnTab5 focuses a tab already resting at frame 23 and
// still expects its stop at 19, with no frame query before it.
INSTANTIATE_TEST_SUITE_P(
    Tick, MainMenuOptionsFrameKeys,
    testing::Values(FrameCase{"OnTab2", 2, kNoGyro, kNone, AtRest, 555, Tick(2), 2, kNone},
                    FrameCase{"OnTab5", 5, kNoGyro, kNone, AtRest, 555, Tick(5), 5, kNone},
                    FrameCase{"OnTab8", 8, kNoGyro, kNone, AtRest, 555, Tick(8), 8, kNone},
                    FrameCase{"OnBack", 123, kNoGyro, kNone, AtRest, 555, Tick(123), 123, kNone},
                    FrameCase{"OnCredits", 111, kNoGyro, All(), AtRest, 555, Tick(111), 111, All()}),
    CaseName);

// The host is built without a movie. With one, up would move the focus from 3 to 2 and back would
// clear the flags, so the unchanged state shows that the missing movie stops the keys.
TEST(MainMenuOptionsFrame, DoesNothingWithoutATopMenu)
{
    FakeKeyNavHost host;
    S state;
    state.Init();
    state.m_optionPageEntered = All();
    state.m_optionsFrameFocus = 3;
    for (std::int32_t key : {19, 20, 23, 87, 555})
        MainMenuOptionsFrame(state, host).NavigateOptionsFrame(key, "menu_sounds", false);
    EXPECT_EQ(All(), state.m_optionPageEntered);
    EXPECT_EQ(3, state.m_optionsFrameFocus);
}

// Confirming the advanced tab hands the page the keys; its back key hands
// them back, and the frame's focus is still on the tab.
TEST(MainMenuOptionsFrame, HandsTheKeysToThePageAndBack)
{
    Scene scene;
    scene.state.m_optionsFrameFocus = 1;
    MainMenuOptionsFrame(scene.state, scene.host).NavigateOptionsFrame(23, "menu_advanced", false);
    // An assertion, because the second half proves nothing unless the confirm has set the flag
    // that back must clear.
    ASSERT_EQ(Only(S::kAdvancedPage), scene.state.m_optionPageEntered);

    // 123 is the back key here, not the focus value of the back button.
    AdvancedOptions(scene.state, scene.host).NavigateMenuAdvanced(123);

    EXPECT_EQ(kNone, scene.state.m_optionPageEntered);
    EXPECT_EQ(1, scene.state.m_optionsFrameFocus);
}

// The application drives the options frame of its current component
// movie, a built sounds page with its nine tabs, through its own host: down
// the column while the next tab is opaque, and the advanced tab (the same
// with or without a gyroscope) marking the title under the shown page's
// panel.
TEST(MainMenuOptionsFrameApplication, TheTabsOfABuiltPageThroughTheApplicationsHost)
{
    gametest::StandinScope standins;
    vantle_test::MovieSession session;
    gametest::MenuTestMovieSpec spec;
    spec.states = {"menu_sounds"};
    for (int n = 0; n < MainMenuOptionsFrame::kTabs; ++n)
        spec.clips.push_back("menu_sounds.mc_btns.opt" + std::to_string(n) + "_btn");
    spec.clips.push_back("back_btn");
    spec.texts = {"menu_sounds.mc_panel.mc_title.title_lbl.tf"};
    // Stored under the name that load is given below, so it has to be in place before that call.
    session.host.files["options.swf"] = gametest::BuildMenuTestMovie(spec);
    vantle::RenderFX fx;
    fx.load("options.swf", nullptr);
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie& entry = menus->m_movies[7];
    gametest::HandMovie(entry, fx);
    entry.component = true;
    // Must name the same slot as entry, or the application would drive another movie.
    menus->m_currentMovie = 7;
    // Tab 8 is the last tab the loop adds. Stopping here keeps a failed load from showing up later
    // as wrong focus values.
    ASSERT_TRUE(fx.find(Opt(8).c_str()).isValid());
    fx.find(Opt(6).c_str()).setAlpha(0.0f);

    gametest::TestApplication app;
    // Even from the credits display at 111, tab 5 is seven presses away (123, then 0 to 5), so at
    // least the eighth press has to be refused at tab 6.
    for (int n = 0; n < 8; ++n)
        app.NavigateOptionsFrame(20, "menu_sounds", false);
    EXPECT_EQ(5, app.m_keyNavigation.m_optionsFrameFocus) << "tab 6 is transparent";
    fx.find(Opt(6).c_str()).setAlpha(1.0f);
    app.NavigateOptionsFrame(20, "menu_sounds", false);
    EXPECT_EQ(6, app.m_keyNavigation.m_optionsFrameFocus);

    // Five ups bring the focus from tab 6 to tab 1, the advanced tab; up asks for no alpha on the
    // way.
    for (int n = 0; n < 5; ++n)
        app.NavigateOptionsFrame(19, "menu_sounds", false);
    ASSERT_EQ(1, app.m_keyNavigation.m_optionsFrameFocus);
    app.NavigateOptionsFrame(23, "menu_sounds", false);
    EXPECT_EQ(Only(S::kAdvancedPage), app.m_keyNavigation.m_optionPageEntered);
    // Read back from the loaded movie, since no log records the operations here.
    EXPECT_EQ(16711680, fx.find(kShownPanelTitle.c_str()).getMember(vantle::String("textColor")).toInt());

    // The menu has no credits display: up stops on the back button.
    app.NavigateOptionsFrame(19, "menu_sounds", false);
    app.NavigateOptionsFrame(19, "menu_sounds", false);
    // The two ups before this went from tab 1 to tab 0 and on to the back button, so this press is
    // the one that has nowhere to go.
    app.NavigateOptionsFrame(36, "menu_sounds", false);
    EXPECT_EQ(123, app.m_keyNavigation.m_optionsFrameFocus);
}

} // namespace
} // namespace mainmenuoptionsframetest
