/*
 * Checks OptionsFrame, which moves between the in-game option pages' buttons, the back button and
 * the credits, and opens the pages. Each FrameCase row builds a fresh Scene, lets the row alter
 * it, sends one key, and compares the ordered movie log, the focus and all page flags. Focus
 * values 0 to 6 are buttons, 123 is the back button and 111 the credits. A second table sends the
 * exit key to the frame and to each in-game page's handler, and the last test follows the keys
 * from the frame into a page and back.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "keynav/AdvancedOptions.h"
#include "keynav/ControlsMenu.h"
#include "keynav/GyroAndHelpMenus.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/OptionLists.h"
#include "keynav/OptionsFrame.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace optionsframetest {
namespace {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;
using Flags = std::array<bool, KeyNavigationState::kInGameOptionPageCount>;

const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kCredits = "root.right_infos.credits_mc";
const char* const kPages[] = {"menu_advanced", "menu_controls", "menu_sounds",
                              "menu_help",     "menu_gyro",     "menu_cheats"};
// The text colour by which the tick recognises a back button that needs no reset. The scene starts
// with 0xFFFFFF, so by default the button is not at rest.
constexpr std::int32_t kDisabledBackColor = 0xD0D0D0;

// Each page has its own copy of the button column, so a path needs both the page and the number:
// Button("menu_sounds", 3) is "root.menu_sounds.mc_btns.opt3_btn".
std::string Button(const std::string& page, int n) { return "root." + page + ".mc_btns.opt" + std::to_string(n) + "_btn"; }
// The shown page of most rows.
std::string Opt(int n) { return Button("menu_sounds", n); }
// Whether buttons 5 and 6 can be entered is read from the advanced page's column, even while
// another page is shown, so these paths differ from Opt's.
std::string Advanced(int n) { return Button("menu_advanced", n); }
std::string Title(const std::string& page) { return "root." + page + ".mc_title.title_lbl.tf"; }
std::string Red(const std::string& page) { return "set " + Title(page) + " textColor 16711680"; }
std::string Alpha(int n) { return "get " + Advanced(n) + " alpha"; }

// Makes an alpha that is not a number, for the row that expects such a button to be refused.
vantle::ASValue Text(const char* text)
{
    vantle::ASValue value;
    value.setString(text);
    return value;
}

// The empty braces clear every flag before one is set; without them the others would hold
// indeterminate values. The page must be a valid index, as the array access is unchecked.
Flags Only(std::int32_t page)
{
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

// Six pages, each with its own column of seven buttons whose alpha is 1;
// the back button with its label; the credits display shown. Every clip at
// frame 1.
struct Scene
{
    Scene() : host(&movie)
    {
        for (const char* page : kPages) {
            movie.Add(std::string("root.") + page);
            movie.Add(std::string("root.") + page + ".mc_btns");
            movie.Add(Title(page));
            // An alpha of 1 makes buttons 5 and 6 reachable unless a row's prepare step changes
            // it.
            for (int n = 0; n < OptionsFrame::kButtons; ++n)
                movie.Add(Button(page, n)).members["alpha"] = Number(1);
        }
        movie.Add(kBack);
        movie.Add(kBackText).members["textColor"] = Number(0xFFFFFF);
        movie.Add(kCredits);
        state.Init();
    }

    // Members are built in the order they are declared, so the movie stands before the host and
    // already exists when the host receives its address.
    RecordingMenuMovie movie;
    FakeKeyNavHost host;
    KeyNavigationState state;
};

// One key press on the frame: the starting focus, gyroscope support and flags, a change to the
// scene, the key, and then the expected log, focus and flags. The focus and the key are separate
// number ranges that overlap: 123 as a focus is the back button, while 123 as a key is one of the
// two back keys.
struct FrameCase
{
    const char* name;
    std::int32_t focus;
    // Decides which page a button opens. With a gyroscope, button 2 opens the gyro page and
    // sounds, help and cheats sit on 4, 5 and 6; without one they sit on 3, 4 and 5.
    bool gyroscope;
    Flags flags;
    // What the row changes in the scene before the key.
    void (*prepare)(RecordingMenuMovie& movie);
    std::int32_t key;
    Log log;
    std::int32_t endFocus;
    Flags endFlags;
    // The page shown beside the frame, passed to the handler. The default matches the page that
    // Opt builds its paths for, so a row that names another page has to spell its button path with
    // Button.
    const char* menuName = "menu_sounds";
};

// GoogleTest finds this function through the namespace of FrameCase and prints the row's name in
// its messages instead of the raw bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }
std::string CaseName(const testing::TestParamInfo<FrameCase>& info) { return info.param.name; }

// For rows that leave the scene as built. The test calls prepare without a null check, so a row
// must always supply a function.
void Nothing(RecordingMenuMovie&) {}

class OptionsFrameKeys : public testing::TestWithParam<FrameCase>
{
};

// Each row runs twice, with the page flag argument clear and set: it must
// make no difference.
TEST_P(OptionsFrameKeys, MoveSelectAndRedraw)
{
    const FrameCase& c = GetParam();
    for (bool pageEntered : {false, true}) {
        SCOPED_TRACE(pageEntered ? "pageEntered set" : "pageEntered clear");
        // Built anew for each pass, so the second run starts with an empty log and does not
        // inherit the focus or flags left by the first.
        Scene scene;
        c.prepare(scene.movie);
        scene.host.gyroscopeSupported = c.gyroscope;
        scene.state.m_inGameOptionsFrameFocus = c.focus;
        scene.state.m_inGameOptionPageEntered = c.flags;

        OptionsFrame(scene.state, scene.host).NavigateOptionsFrameInGame(c.key, c.menuName, pageEntered);

        EXPECT_EQ(c.log, scene.movie.Take());
        EXPECT_EQ(c.endFocus, scene.state.m_inGameOptionsFrameFocus);
        EXPECT_EQ(c.endFlags, scene.state.m_inGameOptionPageEntered);
    }
}

constexpr bool kGyro = true;
constexpr bool kNoGyro = false;
const Flags kNone{};
constexpr std::int32_t kAdvancedPage = KeyNavigationState::kInGameAdvancedPage;

// Expected log for opening a page: the release on the shown page's button, then the red title of
// the page being opened. The two are given separately because gyroscope support shifts pages along
// the buttons.
Log SelectPage(int n, const std::string& titlePage) { return {Event(Opt(n), "release"), Red(titlePage)}; }

// From top to bottom the focus order is credits (111), back button (123), then buttons 0 to 6,
// with no wrapping. Moving between buttons plays "focus_out" on the old one and "pressed" on the
// new one; the back button and the credits use frames 24 and 29 instead. Credits are entered only
// if visible, and buttons 5 and 6 only if their alpha in the advanced column is above 0 in single
// precision. A refused move logs just the question and keeps the focus.
INSTANTIATE_TEST_SUITE_P(
    Moves, OptionsFrameKeys,
    testing::Values(
        FrameCase{"UpFrom3", 3, kGyro, kNone, Nothing, 19, {Play(Opt(3), "focus_out"), Play(Opt(2), "pressed")}, 2,
                  kNone},
        FrameCase{"UpPadFrom0", 0, kGyro, kNone, Nothing, 36, {Play(Opt(0), "focus_out"), Stop(kBack, "29")}, 123,
                  kNone},
        FrameCase{"UpFromBackToShownCredits", 123, kGyro, kNone, Nothing, 19,
                  {Visible(kCredits), Stop(kBack, "24"), Play(kCredits, "29")}, 111, kNone},
        FrameCase{"UpFromBackCreditsHidden", 123, kGyro, kNone,
                  [](RecordingMenuMovie& m) { m.Hide(kCredits); }, 19, {Visible(kCredits)}, 123, kNone},
        FrameCase{"UpFromBackCreditsMissing", 123, kGyro, kNone,
                  [](RecordingMenuMovie& m) { m.Remove(kCredits); }, 36, {Visible(kCredits)}, 123, kNone},
        FrameCase{"UpOnCredits", 111, kGyro, kNone, Nothing, 19, {}, 111, kNone},
        FrameCase{"DownPadFromCredits", 111, kGyro, kNone, Nothing, 38, {Play(kCredits, "24"), Stop(kBack, "29")},
                  123, kNone},
        FrameCase{"DownFromBack", 123, kGyro, kNone, Nothing, 20, {Stop(kBack, "24"), Play(Opt(0), "pressed")}, 0,
                  kNone},
        FrameCase{"DownFrom3AsksNoAlpha", 3, kGyro, kNone, Nothing, 20,
                  {Play(Opt(3), "focus_out"), Play(Opt(4), "pressed")}, 4, kNone},
        FrameCase{"DownFrom4Opaque", 4, kGyro, kNone, Nothing, 38,
                  {Alpha(5), Play(Opt(4), "focus_out"), Play(Opt(5), "pressed")}, 5, kNone},
        // The shown page's own button 5 is opaque; only the advanced
        // column's counts.
        FrameCase{"DownFrom4Transparent", 4, kGyro, kNone,
                  [](RecordingMenuMovie& m) { m.Find(Advanced(5))->members["alpha"] = Number(0); }, 20, {Alpha(5)}, 4,
                  kNone},
        FrameCase{"DownFrom4NaN", 4, kGyro, kNone,
                  [](RecordingMenuMovie& m) {
                      // A comparison with NaN is false, so the test for an alpha above 0 fails and
                      // the focus stays on button 4, as with an alpha of 0.
                      m.Find(Advanced(5))->members["alpha"] = Number(std::numeric_limits<double>::quiet_NaN());
                  },
                  20, {Alpha(5)}, 4, kNone},
        FrameCase{"DownFrom4Undefined", 4, kGyro, kNone,
                  [](RecordingMenuMovie& m) { m.Find(Advanced(5))->members.clear(); }, 20, {Alpha(5)}, 4, kNone},
        FrameCase{"DownFrom4Text", 4, kGyro, kNone,
                  [](RecordingMenuMovie& m) { m.Find(Advanced(5))->members["alpha"] = Text("visible"); }, 20,
                  {Alpha(5)}, 4, kNone},
        // Above 0 as a double, 0 in single precision.
        FrameCase{"DownFrom4BelowFloat", 4, kGyro, kNone,
                  [](RecordingMenuMovie& m) { m.Find(Advanced(5))->members["alpha"] = Number(1e-50); }, 20,
                  {Alpha(5)}, 4, kNone},
        // Beyond the single-precision range: as good as infinite.
        FrameCase{"DownFrom4Huge", 4, kGyro, kNone,
                  [](RecordingMenuMovie& m) { m.Find(Advanced(5))->members["alpha"] = Number(1e300); }, 20,
                  {Alpha(5), Play(Opt(4), "focus_out"), Play(Opt(5), "pressed")}, 5, kNone},
        FrameCase{"DownFrom5Opaque", 5, kGyro, kNone, Nothing, 20,
                  {Alpha(6), Play(Opt(5), "focus_out"), Play(Opt(6), "pressed")}, 6, kNone},
        FrameCase{"DownFrom5Transparent", 5, kGyro, kNone,
                  [](RecordingMenuMovie& m) { m.Find(Advanced(6))->members["alpha"] = Number(-0.5); }, 20, {Alpha(6)},
                  5, kNone},
        FrameCase{"DownOn6", 6, kGyro, kNone, Nothing, 20, {}, 6, kNone},
        // A focus outside the order moves nowhere.
        FrameCase{"UpOutside", 57, kGyro, kNone, Nothing, 19, {}, 57, kNone},
        FrameCase{"DownOutside", -3, kGyro, kNone, Nothing, 20, {}, -3, kNone}),
    CaseName);

// Opening a page leaves its flag as the only one set: button 1 starts with the cheats flag and
// ends with just the controls flag. Button 3 with a gyroscope and button 2 without one send the
// release but open nothing and keep the flags. Button 6 without a gyroscope, the back button and
// the credits clear all flags. The focus stays where it was in each row, so the keys can return to
// the same button.
INSTANTIATE_TEST_SUITE_P(
    Select, OptionsFrameKeys,
    testing::Values(
        // opt0 paints the title of the page it is called beside.
        FrameCase{"Opt0Advanced", 0, kGyro, kNone, Nothing, 23,
                  {Event(Button("menu_controls", 0), "release"), Red("menu_controls")}, 0, Only(kAdvancedPage),
                  "menu_controls"},
        FrameCase{"Opt1ControlsNoGyroPad", 1, kNoGyro, Only(KeyNavigationState::kInGameCheatsPage), Nothing, 55,
                  SelectPage(1, "menu_controls"), 1, Only(KeyNavigationState::kInGameControlsPage)},
        FrameCase{"Opt2Gyro", 2, kGyro, kNone, Nothing, 23, SelectPage(2, "menu_gyro"), 2,
                  Only(KeyNavigationState::kInGameGyroPage)},
        FrameCase{"Opt2PressOnlyNoGyro", 2, kNoGyro, All(), Nothing, 23, {Event(Opt(2), "release")}, 2, All()},
        FrameCase{"Opt3PressOnlyGyro", 3, kGyro, All(), Nothing, 55, {Event(Opt(3), "release")}, 3, All()},
        FrameCase{"Opt3SoundsNoGyro", 3, kNoGyro, kNone, Nothing, 23, SelectPage(3, "menu_sounds"), 3,
                  Only(KeyNavigationState::kInGameSoundsPage)},
        FrameCase{"Opt4SoundsGyro", 4, kGyro, kNone, Nothing, 23, SelectPage(4, "menu_sounds"), 4,
                  Only(KeyNavigationState::kInGameSoundsPage)},
        FrameCase{"Opt4HelpNoGyro", 4, kNoGyro, kNone, Nothing, 23, SelectPage(4, "menu_help"), 4,
                  Only(KeyNavigationState::kInGameHelpPage)},
        FrameCase{"Opt5HelpGyro", 5, kGyro, kNone, Nothing, 23, SelectPage(5, "menu_help"), 5,
                  Only(KeyNavigationState::kInGameHelpPage)},
        FrameCase{"Opt5CheatsNoGyro", 5, kNoGyro, kNone, Nothing, 23, SelectPage(5, "menu_cheats"), 5,
                  Only(KeyNavigationState::kInGameCheatsPage)},
        FrameCase{"Opt6CheatsGyro", 6, kGyro, Only(kAdvancedPage), Nothing, 23, SelectPage(6, "menu_cheats"), 6,
                  Only(KeyNavigationState::kInGameCheatsPage)},
        FrameCase{"Opt6PressAndResetNoGyro", 6, kNoGyro, All(), Nothing, 23, {Event(Opt(6), "release")}, 6, kNone},
        FrameCase{"BackButton", 123, kGyro, All(), Nothing, 23, {Event(kBack, "release"), Stop(kBack, "24")}, 123,
                  kNone},
        FrameCase{"CreditsPad", 111, kGyro, All(), Nothing, 55, {Event(kCredits, "tap")}, 111, kNone},
        FrameCase{"Outside", 9, kGyro, All(), Nothing, 23, {}, 9, All()}),
    CaseName);

// Builds the log of one frame tick. Each unfocused item is asked for its state and sent to frame
// 24 unless it is listed in atRest; the focused item is handled last and not asked. Tick(2, {111,
// 123, 4}) gives one query each for the credits, the back button and button 4, a query and a stop
// for buttons 0, 1, 3, 5 and 6, and finally button 2 stopped at 19: 14 entries.
Log Tick(std::int32_t focus, std::initializer_list<int> atRest)
{
    auto resting = [&](int n) {
        for (int each : atRest)
            if (each == n)
                return true;
        return false;
    };
    Log log;
    if (focus != 111) {
        log.push_back(Frame(kCredits));
        if (!resting(111))
            log.push_back(Stop(kCredits, "24"));
    }
    // The back button's state is read from its label's colour, not from its frame as with the
    // other items.
    if (focus != 123) {
        log.push_back("get " + kBackText + " textColor");
        if (!resting(123))
            log.push_back(Stop(kBack, "24"));
    }
    for (int n = 0; n < OptionsFrame::kButtons; ++n) {
        if (focus == n)
            continue;
        log.push_back(Frame(Opt(n)));
        if (!resting(n))
            log.push_back(Stop(Opt(n), "24"));
    }
    // A focused button rests on frame 19, but the back button and the credits on 29. A focus such
    // as 40 matches no branch: every item is then reset and none is highlighted.
    if (focus >= 0 && focus < OptionsFrame::kButtons)
        log.push_back(Stop(Opt(focus), "19"));
    else if (focus == 123)
        log.push_back(Stop(kBack, "29"));
    else if (focus == 111)
        log.push_back(Stop(kCredits, "29"));
    return log;
}

// Back releases the back button and clears the flags, except while the advanced page's flag is
// set, when the frame logs nothing and keeps the flag. Exit has no such exception: it clears all
// flags, the advanced one included, and releases twice.
INSTANTIATE_TEST_SUITE_P(
    BackExitAndTick, OptionsFrameKeys,
    testing::Values(
        FrameCase{"Back", 4, kGyro, Only(KeyNavigationState::kInGameSoundsPage), Nothing, 87,
                  {Event(kBack, "release"), Stop(kBack, "24")}, 4, kNone},
        FrameCase{"BackPadWhileAdvancedEntered", 4, kGyro, Only(kAdvancedPage), Nothing, 123, {}, 4,
                  Only(kAdvancedPage)},
        FrameCase{"ExitReleasesTwice", 2, kGyro, All(), Nothing, 109, {Event(kBack, "release"), Event(kBack, "release")},
                  2, kNone},
        FrameCase{"TickOnBack", 123, kGyro, kNone, Nothing, 555, Tick(123, {}), 123, kNone},
        // Items already at rest (frame 23, or the back button greyed out)
        // are left as they are; alpha is not asked.
        FrameCase{"TickOnButtonItemsAtRest", 2, kGyro, kNone,
                  [](RecordingMenuMovie& m) {
                      m.Find(kCredits)->frame = 23;
                      m.Find(kBackText)->members["textColor"] = Number(kDisabledBackColor);
                      m.Find(Opt(4))->frame = 23;
                      // Transparent in the advanced column, yet the expected log still resets
                      // button 5 and holds no alpha query: the alpha matters only when moving
                      // down.
                      m.Find(Advanced(5))->members["alpha"] = Number(0);
                  },
                  555, Tick(2, {111, 123, 4}), 2, kNone},
        FrameCase{"TickOnCreditsWithMissingClips", 111, kGyro, kNone,
                  [](RecordingMenuMovie& m) {
                      // With the label gone there is no colour to match the greyed-out one, so the
                      // back button is still sent to frame 24. The missing button 6 below is
                      // likewise still asked for its frame and then stopped.
                      m.Remove(kBackText);
                      m.Remove(Opt(6));
                  },
                  555, Tick(111, {}), 111, kNone},
        FrameCase{"TickOutsideFocusesNothing", 40, kGyro, kNone, Nothing, 555, Tick(40, {}), 40, kNone},
        FrameCase{"OtherKeysNothing", 3, kGyro, All(), Nothing, 22, {}, 3, All()}),
    CaseName);

// Every key is ignored while no menu is on top; the page flags stay.
TEST(OptionsFrame, DoesNothingWithoutATopMenu)
{
    FakeKeyNavHost host;
    KeyNavigationState state;
    state.Init();
    // All flags are set and the focus sits mid-column, so that a handled move, select, back or
    // exit would change something the checks below can see.
    state.m_inGameOptionPageEntered = All();
    state.m_inGameOptionsFrameFocus = 3;
    for (std::int32_t key : {19, 20, 23, 87, 109, 555})
        OptionsFrame(state, host).NavigateOptionsFrameInGame(key, "menu_sounds", false);
    EXPECT_EQ(All(), state.m_inGameOptionPageEntered);
    EXPECT_EQ(3, state.m_inGameOptionsFrameFocus);
}

// The exit key of the frame and of every in-game page: all in-game page
// flags cleared, then two releases of the back button, each on the top
// menu found afresh, so the second one reaches the screen the first one
// opened.
struct ExitCase
{
    const char* name;
    // Brings handlers of different classes and argument lists to one signature, so a single test
    // body can run them all. The table's lambdas capture nothing and therefore convert to this
    // plain pointer.
    void (*run)(KeyNavigationState& state, KeyNavHost& host, std::int32_t key);
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class ExitKey : public testing::TestWithParam<ExitCase>
{
};

// A movie whose back button's release puts the next screen on top.
class LeavingMovie : public RecordingMenuMovie
{
public:
    // Keeps references to both, so the host and the next screen must outlive this movie.
    LeavingMovie(FakeKeyNavHost& host, MenuClipPort& next) : m_host(host), m_next(next) {}
    void DispatchEvent(const char* path, const char* type) override
    {
        // Recorded before the switch of screens, so the release that opens the next screen is
        // logged on this one. A later lookup of the top menu then finds the next screen.
        RecordingMenuMovie::DispatchEvent(path, type);
        // Wrapping the arguments in std::string compares their text; comparing the character
        // pointers directly would compare addresses.
        if (std::string(path) == "root.back_btn" && std::string(type) == "release")
            m_host.top = &m_next;
    }

private:
    FakeKeyNavHost& m_host;
    MenuClipPort& m_next;
};

TEST_P(ExitKey, ClearsEveryInGameFlagAndReleasesTwoBackButtons)
{
    RecordingMenuMovie pauseMenu;
    FakeKeyNavHost host;
    LeavingMovie options(host, pauseMenu);
    // Set afterwards because the options movie needs the host to exist before it can be built.
    host.top = &options;
    KeyNavigationState state;
    state.Init();
    state.m_inGameOptionPageEntered = All();
    // The focus fields get values other than 0, so a handler that reset one of them on exit would
    // differ from the copy taken below.
    state.m_inGameControlsRowFocus = 3;
    state.m_inGameSoundsListFocus = 1;
    state.m_inGameCheatsListFocus = 5;
    state.m_inGameOptionsFrameFocus = 4;
    state.m_inGameAdvancedListFocus = 2;
    state.m_inGameGyroRowFocus = 1;
    const KeyNavigationState before = state;

    GetParam().run(state, host, 109);

    // One release on each screen proves the second lookup. Had the handler kept the first menu it
    // found, this log would hold two releases and the pause menu's none.
    EXPECT_EQ(Log{Event(kBack, "release")}, options.Take());
    EXPECT_EQ(Log{Event(kBack, "release")}, pauseMenu.Take());
    EXPECT_EQ(kNone, state.m_inGameOptionPageEntered);
    EXPECT_EQ(before.m_inGameControlsRowFocus, state.m_inGameControlsRowFocus);
    EXPECT_EQ(before.m_inGameSoundsListFocus, state.m_inGameSoundsListFocus);
    EXPECT_EQ(before.m_inGameCheatsListFocus, state.m_inGameCheatsListFocus);
    EXPECT_EQ(before.m_inGameOptionsFrameFocus, state.m_inGameOptionsFrameFocus);
    EXPECT_EQ(before.m_inGameAdvancedListFocus, state.m_inGameAdvancedListFocus);
    EXPECT_EQ(before.m_inGameGyroRowFocus, state.m_inGameGyroRowFocus);
}

// The frame and the six page handlers are held to the same exit behaviour, so a page that gains
// its own exit path has to keep to it as well.
INSTANTIATE_TEST_SUITE_P(
    InGame, ExitKey,
    testing::Values(
        ExitCase{"Frame",
                 [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
                     OptionsFrame(s, h).NavigateOptionsFrameInGame(k, "menu_help", false);
                 }},
        ExitCase{"Controls",
                 [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
                     ControlsMenu(s, h).NavigateMenuControlsInGame(k);
                 }},
        ExitCase{"Help",
                 [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
                     GyroAndHelpMenus(s, h).NavigateMenuHelpInGame(k);
                 }},
        ExitCase{"Sounds",
                 [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
                     OptionLists(s, h).NavigateMenuSoundsInGame(k);
                 }},
        ExitCase{"Cheats",
                 [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
                     OptionLists(s, h).NavigateMenuCheatsInGame(k);
                 }},
        ExitCase{"Advanced",
                 [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
                     AdvancedOptions(s, h).NavigateMenuAdvancedInGame(k);
                 }},
        ExitCase{"Gyro",
                 [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
                     GyroAndHelpMenus(s, h).NavigateMenuGyroInGame(k);
                 }}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// Selecting a page's button hands it the keys: the frame's page flag is
// what the page's handler then answers its back keys on, and once it has
// cleared it the frame's focus is still on the button.
TEST(OptionsFrame, HandsTheKeysToThePageAndBack)
{
    Scene scene;
    scene.host.gyroscopeSupported = true;
    scene.state.m_inGameOptionsFrameFocus = 1;
    OptionsFrame(scene.state, scene.host).NavigateOptionsFrameInGame(23, "menu_advanced", false);
    // Stops the test here if the page was not opened, since the back key below is answered only
    // while this flag is set.
    ASSERT_TRUE(scene.state.m_inGameOptionPageEntered[KeyNavigationState::kInGameControlsPage]);
    // Removes the entries of the select key, so that the first entry read below belongs to the
    // back key.
    scene.movie.Take();

    ControlsMenu(scene.state, scene.host).NavigateMenuControlsInGame(123);

    EXPECT_FALSE(scene.state.m_inGameOptionPageEntered[KeyNavigationState::kInGameControlsPage]);
    // Only the first entry is compared: the controls title returns to white, 16777215 being
    // 0xFFFFFF, after the frame had painted it red on opening.
    EXPECT_EQ("set " + Title("menu_controls") + " textColor 16777215", scene.movie.Take().front());
    EXPECT_EQ(1, scene.state.m_inGameOptionsFrameFocus);
}

} // namespace
} // namespace optionsframetest
