/*
 * Sends key codes to PauseMenu::NavigatePauseRow and compares the complete, ordered log of a
 * recording movie, queries included, with the log a case expects. Focus values live in
 * KeyNavigationState, which outlasts the PauseMenu object built for each key, so they can be
 * checked afterwards. Focus 0 to 5 is a row button, 123 the back button and 111 the credits
 * display; other values count as outside. The last test sends the same codes through the
 * application to a built movie and compares clip frames with label frames instead of a log.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/PauseMenu.h"
#include "support/ApplicationFixture.h"
#include "support/ButtonRowMovie.h"
#include "support/FakeKeyNavHost.h"
#include "support/MovieSession.h"
#include "support/RecordingMenuMovie.h"
#include "support/HandedMovie.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

namespace pausemenutest {
namespace {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kCredits = "root.right_infos.credits_mc";

std::string Btn(int n) { return "root.btn" + std::to_string(n); }
std::string Alpha(int n) { return "get " + Btn(n) + " alpha"; }

// The pause menu: six buttons whose alpha is 1, the back button with its
// label, the credits display; every clip shown at frame 1.
struct Scene
{
    // The host receives the address of a sibling member, so the movie has to be declared before it
    // and a scene is used in place, not copied.
    Scene() : host(&movie)
    {
        movie.AddRow(6);
        // The alpha goes straight into the member map, which leaves no log entry: a case such as
        // LeftOn0 expects an empty log.
        for (int n = 0; n < 6; ++n)
            movie.Find(Btn(n))->members["alpha"] = Number(1);
        movie.Add(kBack);
        movie.Add(kBackText);
        movie.Add(kCredits);
        // Tests assign their pause focus after this constructor has run, so their value replaces
        // whatever Init leaves there.
        state.Init();
    }

    RecordingMenuMovie movie;
    FakeKeyNavHost host;
    KeyNavigationState state;
};

struct PauseCase
{
    const char* name;
    std::int32_t focus;
    // Runs before the key is sent. A plain function pointer accepts free functions and lambdas
    // without captures, so the button to change is written into the lambda's body.
    void (*prepare)(RecordingMenuMovie& movie);
    std::int32_t key;
    // The whole log, in order. A query such as "visible" or "get" counts as an entry, so asking
    // more or less often than before fails the case even when the focus ends up right.
    Log log;
    std::int32_t endFocus;
};

// GoogleTest finds this overload through the argument's namespace and shows the case's name on
// failure instead of its raw bytes.
void PrintTo(const PauseCase& c, std::ostream* out) { *out << c.name; }
// The name becomes part of the test's identifier, so it must be unique within its instantiation
// and hold no spaces or punctuation.
std::string CaseName(const testing::TestParamInfo<PauseCase>& info) { return info.param.name; }

void Nothing(RecordingMenuMovie&) {}
template <int N>
void AlphaOf(RecordingMenuMovie& m, const vantle::ASValue& value)
{
    // The result of Find is dereferenced directly, so the button must still be in the movie when
    // this runs.
    m.Find(Btn(N))->members["alpha"] = value;
}

class PauseRowKeys : public testing::TestWithParam<PauseCase>
{
};

// The main menu's focus is the frame's, not a key's: no key but the two
// ticks touches it.
TEST_P(PauseRowKeys, MovePressAndLeave)
{
    const PauseCase& c = GetParam();
    Scene scene;
    c.prepare(scene.movie);
    // Set after prepare and before the key, so the case's focus is the one the key acts on.
    scene.state.m_pauseRowFocus = c.focus;
    // 4 is only a marker: it must still be there after the key, whatever the pause row did.
    scene.state.m_mainMenuFocus = 4;

    PauseMenu(scene.state, scene.host).NavigatePauseRow(c.key);

    EXPECT_EQ(c.log, scene.movie.Take());
    EXPECT_EQ(c.endFocus, scene.state.m_pauseRowFocus);
    EXPECT_EQ(4, scene.state.m_mainMenuFocus);
}

// A step plays the button being left to "focus_out" first and then the new one to "43"; the
// expected logs depend on that order.
Log Move(int from, int to) { return {Play(Btn(from), "focus_out"), Play(Btn(to), "43")}; }
// The step as it looks when the target is button 4 or 5: its alpha is read before anything plays.
// Moved(3, 4) is the alpha read of button 4, "focus_out" on button 3, then "43" on button 4.
Log Moved(int from, int to)
{
    Log log{Alpha(to)};
    for (const std::string& line : Move(from, to))
        log.push_back(line);
    return log;
}
// Pressing back sends two releases, the back button's first and button 0's second. The constant is
// built from kBack, so it must stay below it: constants in one file are initialised in the order
// they are written.
const Log kPressBack = {Event(kBack, "release"), Event(Btn(0), "release")};

// Codes 21 and 39 step left, 22 and 37 step right, and the row does not wrap at 0 or 5. Alpha
// matters only for entering buttons 4 and 5: the step from 2 to 3 succeeds with alpha 0 and logs
// no read. A refused step logs the read alone and keeps the focus. NaN is refused like 0, because
// no comparison with it holds, and a missing button is refused too.
INSTANTIATE_TEST_SUITE_P(
    Row, PauseRowKeys,
    testing::Values(
        PauseCase{"LeftOn0", 0, Nothing, 21, {}, 0},
        PauseCase{"LeftPadFrom3", 3, Nothing, 39, Move(3, 2), 2},
        PauseCase{"LeftFrom5", 5, Nothing, 21, Move(5, 4), 4},
        PauseCase{"RightFrom0AsksNothing", 0, Nothing, 22, Move(0, 1), 1},
        PauseCase{"RightPadFrom2AsksNothing", 2, [](RecordingMenuMovie& m) { AlphaOf<3>(m, Number(0)); }, 37,
                  Move(2, 3), 3},
        PauseCase{"RightFrom3Opaque", 3, Nothing, 22, Moved(3, 4), 4},
        PauseCase{"RightFrom3Transparent", 3, [](RecordingMenuMovie& m) { AlphaOf<4>(m, Number(0)); }, 22,
                  {Alpha(4)}, 3},
        PauseCase{"RightFrom3AlphaMissing", 3, [](RecordingMenuMovie& m) { m.Find(Btn(4))->members.clear(); }, 22,
                  {Alpha(4)}, 3},
        PauseCase{"RightFrom3AlphaNaN", 3,
                  [](RecordingMenuMovie& m) { AlphaOf<4>(m, Number(std::numeric_limits<double>::quiet_NaN())); }, 22,
                  {Alpha(4)}, 3},
        // Above 0 as a double, 0 once narrowed to single precision.
        PauseCase{"RightFrom3AlphaBelowFloat", 3, [](RecordingMenuMovie& m) { AlphaOf<4>(m, Number(1e-50)); }, 22,
                  {Alpha(4)}, 3},
        PauseCase{"RightFrom4Opaque", 4, Nothing, 37, Moved(4, 5), 5},
        PauseCase{"RightFrom4ButtonMissing", 4, [](RecordingMenuMovie& m) { m.Remove(Btn(5)); }, 22, {Alpha(5)}, 4},
        PauseCase{"RightOn5", 5, Nothing, 22, {}, 5},
        PauseCase{"LeftRightOffTheRow", 123, Nothing, 22, {}, 123}),
    CaseName);

// Codes 19 and 36 go up from the row to the back button and then to the credits; 20 and 38 come
// back down. The column left is not remembered: up from button 2 gives 123, and down from there
// gives 0. Missing credits do not stop the move, as the same two calls are logged and the focus
// still becomes 111.
INSTANTIATE_TEST_SUITE_P(
    UpDown, PauseRowKeys,
    testing::Values(
        PauseCase{"UpFrom2", 2, Nothing, 19, {Play(Btn(2), "focus_out"), Stop(kBack, "29")}, 123},
        PauseCase{"UpPadFromBack", 123, Nothing, 36, {Stop(kBack, "24"), Play(kCredits, "29")}, 111},
        PauseCase{"UpFromBackCreditsMissing", 123, [](RecordingMenuMovie& m) { m.Remove(kCredits); }, 19,
                  {Stop(kBack, "24"), Play(kCredits, "29")}, 111},
        PauseCase{"UpOnCredits", 111, Nothing, 19, {}, 111},
        PauseCase{"DownFromCredits", 111, Nothing, 20, {Stop(kCredits, "24"), Stop(kBack, "29")}, 123},
        // Button 0 starts from "24", not from its focused frame.
        PauseCase{"DownPadFromBack", 123, Nothing, 38, {Stop(kBack, "24"), Play(Btn(0), "24")}, 0},
        PauseCase{"DownOnTheRow", 3, Nothing, 20, {}, 3},
        PauseCase{"UpOutside", 9, Nothing, 19, {}, 9}),
    CaseName);

// Codes 23 and 55 confirm. Buttons 3 to 5 are asked whether they are visible first, and a hidden
// or missing one gets no release, while button 2 is released even when hidden. Codes 87 and 123
// press back from any focus, even 77, without moving it; 123 as a key is unrelated to 123 as a
// focus.
INSTANTIATE_TEST_SUITE_P(
    PressAndBack, PauseRowKeys,
    testing::Values(
        PauseCase{"Confirm2", 2, [](RecordingMenuMovie& m) { m.Hide(Btn(2)); }, 23, {Event(Btn(2), "release")}, 2},
        PauseCase{"ConfirmPad3Shown", 3, Nothing, 55, {Visible(Btn(3)), Event(Btn(3), "release")}, 3},
        PauseCase{"Confirm4Hidden", 4, [](RecordingMenuMovie& m) { m.Hide(Btn(4)); }, 23, {Visible(Btn(4))}, 4},
        PauseCase{"Confirm5Missing", 5, [](RecordingMenuMovie& m) { m.Remove(Btn(5)); }, 23, {Visible(Btn(5))}, 5},
        PauseCase{"ConfirmCredits", 111, Nothing, 23, {Event(kCredits, "tap")}, 111},
        PauseCase{"ConfirmBack", 123, Nothing, 55, kPressBack, 123},
        PauseCase{"ConfirmOutside", -1, Nothing, 23, {}, -1},
        PauseCase{"BackFromARowButton", 4, Nothing, 87, kPressBack, 4},
        PauseCase{"BackPadFromCredits", 111, Nothing, 123, kPressBack, 111},
        PauseCase{"BackOutside", 77, Nothing, 87, kPressBack, 77},
        PauseCase{"OtherCodes", 2, Nothing, 102, {}, 2},
        PauseCase{"SplashOnlyCode", 2, Nothing, 99, {}, 2}),
    CaseName);

// Start and exit press button 0 and forget both keys' releases, and only
// theirs, whatever has the focus.
TEST(PauseRowStartAndExit, PressTheFirstButtonAndForgetTheirReleases)
{
    for (const std::int32_t key : {108, 109}) {
        for (const std::int32_t focus : {0, 4, 111, 123}) {
            SCOPED_TRACE(testing::Message() << key << " on " << focus);
            Scene scene;
            // 23 is a bystander. Either key must leave exactly {23}, so erasing only the pressed
            // code fails, and so does emptying the set.
            scene.host.keysReleased = {23, 108, 109};
            scene.state.m_pauseRowFocus = focus;
            PauseMenu(scene.state, scene.host).NavigatePauseRow(key);
            EXPECT_EQ(Log{Event(Btn(0), "release")}, scene.movie.Take());
            EXPECT_EQ(std::set<std::int32_t>{23}, scene.host.keysReleased);
            EXPECT_EQ(focus, scene.state.m_pauseRowFocus);
        }
    }
}

// The frame tick, with buttons 1 and 4 and the credits display already at
// rest: the main menu's idle focus goes back to its default, the items at
// rest are left alone and the focused one is highlighted untested.
struct TickCase
{
    const char* name;
    std::int32_t focus;
    std::int32_t mainMenuFocus;
    Log log;
    // Differs from mainMenuFocus only for -1, which the tick turns into 2; 0, 2 and 5 stay as they
    // were.
    std::int32_t endMainMenuFocus;
};

void PrintTo(const TickCase& c, std::ostream* out) { *out << c.name; }

// Builds the row's part of a tick log: a frame read for each unfocused button, followed by a stop
// at "51" unless it is already at rest. RowRest(4) gives five reads and four stops, since button 4
// is skipped and button 1 is only read. With -1 no button is skipped.
Log RowRest(std::int32_t focus)
{
    Log log;
    for (int n = 0; n < 6; ++n) {
        if (n == focus)
            continue;
        log.push_back(Frame(Btn(n)));
        // Buttons 1 and 4 are the ones the test places at frame 50; the two places must change
        // together.
        if (n != 1 && n != 4)
            log.push_back(Stop(Btn(n), "51"));
    }
    return log;
}

// The left log is taken by value, so it can be extended and returned while the caller's own stays
// unchanged.
Log Join(Log a, const Log& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PauseRowTick : public testing::TestWithParam<TickCase>
{
};

TEST_P(PauseRowTick, RestsWhatIsNotAtRestAndHighlightsTheFocus)
{
    const TickCase& c = GetParam();
    Scene scene;
    // Frame 50 for a row button and 23 for the credits are what the tick accepts as at rest: their
    // reads are followed by no stop. The back label keeps its starting frame, so the back button
    // is stopped at "24".
    scene.movie.Find(Btn(1))->frame = 50;
    scene.movie.Find(Btn(4))->frame = 50;
    scene.movie.Find(kCredits)->frame = 23;
    scene.state.m_pauseRowFocus = c.focus;
    scene.state.m_mainMenuFocus = c.mainMenuFocus;

    PauseMenu(scene.state, scene.host).NavigatePauseRow(555);

    EXPECT_EQ(c.log, scene.movie.Take());
    EXPECT_EQ(c.focus, scene.state.m_pauseRowFocus);
    EXPECT_EQ(c.endMainMenuFocus, scene.state.m_mainMenuFocus);
}

// The log order is credits, back button, row, then the highlight. The focused item's frame is not
// read, which is why OnBack has no entry for the back label. A row button is highlighted at "43",
// the back button and credits at "29"; focus 8 matches nothing, so the others are rested and
// nothing is lit.
INSTANTIATE_TEST_SUITE_P(
    Table, PauseRowTick,
    testing::Values(
        TickCase{"OnButton4WhileIdle", 4, -1,
                 Join({Frame(kCredits), Frame(kBackText), Stop(kBack, "24")}, Join(RowRest(4), {Stop(Btn(4), "43")})),
                 2},
        TickCase{"OnBack", 123, 0, Join({Frame(kCredits)}, Join(RowRest(-1), {Stop(kBack, "29")})), 0},
        TickCase{"OnCredits", 111, 2,
                 Join({Frame(kBackText), Stop(kBack, "24")}, Join(RowRest(-1), {Stop(kCredits, "29")})), 2},
        TickCase{"OutsideHighlightsNothing", 8, 5,
                 Join({Frame(kCredits), Frame(kBackText), Stop(kBack, "24")}, RowRest(-1)), 5}),
    [](const testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

// The menu tick plays the focused item out (buttons 3 to 5 only while
// shown) and ends the frame's menu ticks, whatever the main menu's focus.
TEST(PauseRowMenuTick, PlaysTheFocusOutAndIdlesTheMainMenu)
{
    // The hidden rows show who is asked: 111 and 2 play out unasked although hidden, while 5 logs
    // the visibility query and stops there. Focus 6 lies just past the row and logs nothing.
    const struct
    {
        std::int32_t focus;
        bool hidden;
        Log log;
    } cases[] = {
        {123, false, {Play(kBack, "focus_out")}},
        {111, true, {Play(kCredits, "focus_out")}},
        {2, true, {Play(Btn(2), "focus_out")}},
        {4, false, {Visible(Btn(4)), Play(Btn(4), "focus_out")}},
        {5, true, {Visible(Btn(5))}},
        {6, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        Scene scene;
        if (c.hidden) {
            scene.movie.Hide(kBack);
            scene.movie.Hide(kCredits);
            scene.movie.Hide(Btn(c.focus));
        }
        scene.state.m_pauseRowFocus = c.focus;
        // Starts away from -1, so the value checked below can only come from the tick.
        scene.state.m_mainMenuFocus = 3;
        PauseMenu(scene.state, scene.host).NavigatePauseRow(666);
        EXPECT_EQ(c.log, scene.movie.Take());
        EXPECT_EQ(-1, scene.state.m_mainMenuFocus);
        EXPECT_EQ(c.focus, scene.state.m_pauseRowFocus);
    }
}

TEST(PauseRow, DoesNothingWithoutATopMenu)
{
    // Built without a movie, which is how this host stands for having no top menu.
    FakeKeyNavHost host;
    host.keysReleased = {108, 109};
    KeyNavigationState state;
    state.Init();
    // One state goes through all the keys, so a single check at the end is enough. With a movie,
    // 19, 20, 21 and 22 would take focus 3 to 123, 0, 0 and 1, not back to 3.
    state.m_pauseRowFocus = 3;
    state.m_mainMenuFocus = -1;
    for (std::int32_t key : {19, 20, 21, 22, 23, 87, 108, 109, 555, 666})
        PauseMenu(state, host).NavigatePauseRow(key);
    EXPECT_EQ(3, state.m_pauseRowFocus);
    EXPECT_EQ(-1, state.m_mainMenuFocus);
    EXPECT_EQ((std::set<std::int32_t>{108, 109}), host.keysReleased);
}

// The application drives the pause menu of its current component movie, a
// built row of six buttons, through its own host: the row walked right as
// long as the buttons are opaque, the frame tick resting the others, and
// the exit key forgetting the application's own released flags.
TEST(PauseRowApplication, TheRowOfABuiltMovieThroughTheApplicationsHost)
{
    // Declared first, so it is destroyed last, after the application, the effect and the session
    // that run under it.
    gametest::StandinScope standins;
    vantle_test::MovieSession session;
    session.host.files["pause.swf"] = gametest::BuildButtonRowMovie({"btn0", "btn1", "btn2", "btn3", "btn4", "btn5"});
    vantle::RenderFX fx;
    fx.load("pause.swf", nullptr);
    MenuManager* menus = MenuManager::GetInstance();
    // The same index must go into m_currentMovie below, as that is how the application reaches
    // this movie.
    MenuManager::Movie& entry = menus->m_movies[7];
    gametest::HandMovie(entry, fx);
    entry.component = true;
    menus->m_currentMovie = 7;
    fx.find("root.btn5").setAlpha(0.0f);
    // Frames are compared with the movie's own label frames, so the test holds no frame numbers
    // that depend on how the movie is built.
    const auto frame = [&fx](const char* path) { return fx.find(path).getCurrentFrame(); };
    const auto label = [&fx](const char* path, const char* name) { return fx.find(path).getLabelFrame(name); };

    gametest::TestApplication app;
    app.FocusPauseRowFirstButton();
    // Five steps for four moves: the focus goes 0, 1, 2, 3, 4, and the fifth is refused because
    // button 5 has alpha 0.
    for (int n = 0; n < 5; ++n)
        app.NavigatePauseRow(22);
    EXPECT_EQ(4, app.m_keyNavigation.m_pauseRowFocus) << "button 5 is transparent";
    EXPECT_EQ(label("root.btn4", "43"), frame("root.btn4"));
    EXPECT_EQ(label("root.btn3", "focus_out"), frame("root.btn3"));

    // Button 3 stood at "focus_out" until now; the tick brings it to "51" with the other unfocused
    // buttons, while button 4 keeps its highlight.
    app.NavigatePauseRow(555);
    for (const char* rest : {"root.btn0", "root.btn1", "root.btn2", "root.btn3", "root.btn5"})
        EXPECT_EQ(label(rest, "51"), frame(rest)) << rest;
    EXPECT_EQ(label("root.btn4", "43"), frame("root.btn4"));

    // All three flags are raised so that the exit key has to clear 108 as well as its own 109, and
    // leave 23 raised.
    app.m_keysReleased[108] = true;
    app.m_keysReleased[109] = true;
    app.m_keysReleased[23] = true;
    app.NavigatePauseRow(109);
    EXPECT_FALSE(app.m_keysReleased[108]);
    EXPECT_FALSE(app.m_keysReleased[109]);
    EXPECT_TRUE(app.m_keysReleased[23]);
}

} // namespace
} // namespace pausemenutest
