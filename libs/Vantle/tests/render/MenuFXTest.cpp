/*
 * Tests the stack of menu screens that MenuFX keeps, using a small movie with three screens built
 * in memory. Each RecordingState is bound by name to a clip of the movie and writes its callbacks
 * to s_menuLog, so a test can compare their exact order across screens. MenuFixture loads the
 * movie, adds the screens and then empties the log; take() returns the lines since the last look.
 * Hiding takes time: a screen that was popped or switched away plays its "hide" frames and
 * disappears in a later update, so those tests call settle() before they check visibility.
 */
#include "render/HostMovies.h"
#include "support/MovieSession.h"

#include "vantle/display/Character.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/MenuFX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantle::Character;
using vantle::CharacterHandle;
using vantle::MenuFX;
using vantle::RenderFX;
using namespace vantle_test;
namespace movies = vantle_test::host_movies;

namespace {

using Lines = std::vector<std::string>;
Lines s_menuLog;

// A screen that logs its callbacks as "<name> <callback>".
class RecordingState : public MenuFX::State
{
public:
    explicit RecordingState(const char* name)
        : MenuFX::State(name)
    {
    }
    void onAdded() override { log("onAdded"); }
    void onShow() override { log("onShow"); }
    void onHide() override { log("onHide"); }
    void onFocusIn() override { log("onFocusIn"); }
    void onFocusOut() override { log("onFocusOut"); }
    void updateTop(int, int) override { log("updateTop"); }
    // Logged without the "Default" of the method's name, so the expected lines read "A
    // updateCovered".
    void updateCoveredDefault(int, int) override { log("updateCovered"); }
    void onFSCommand(const char* command, const char*) override { log(std::string("command ") + command); }
    bool onBeforeEvent(const RenderFX::InputEvent&) override
    {
        log("onBeforeEvent");
        return allow;
    }
    // The answer of onBeforeEvent; a test sets it to false to let this screen veto an event.
    bool allow = true;

private:
    void log(const std::string& what) { s_menuLog.push_back(std::string(name.c_str()) + " " + what); }
};

// These ids share one movie with movies::SQUARE, which is 7, so they must differ from it as well
// as from each other.
enum : std::uint16_t
{
    BUTTON = 40,
    SCREEN_A = 41,
    SCREEN_B = 42,
    SCREEN_C = 43,
};

// Ends one frame of a screen. The label and the stop have to be written before the ShowFrame tag,
// because the tags up to it belong to that frame. A null label leaves the frame unnamed.
void menuFrame(BitWriter& nested, const char* label, bool stop)
{
    if (label)
        movies::writeLabel(nested, label);
    if (stop)
        movies::writeStop(nested);
    writeShowFrame(nested);
}

// A 400 x 300 version-8 menu movie with three screens at the origin:
//   "A" holds "btn_one"; frames "show" (0), "focus_out" (1), "focus_in"
//   (2), "hide" (3, stopping on 4);
//   "B" holds "btn_two"; frames "show" (0), "hide" (1, stopping on 2);
//   "C" holds no button and has no labels.
Bytes menuMovie()
{
    BitWriter out;
    writeMovieHeader(out, 400 * 20, 300 * 20, 30 << 8, 1);
    movies::defineSquare(out, movies::SQUARE);
    movies::defineSprite(out, BUTTON, {{movies::SQUARE, 1, nullptr}});
    {
        BitWriter nested;
        // Placed once, before the first ShowFrame, and never removed, so the button is there in
        // every frame of the screen.
        movies::place(nested, BUTTON, 1, "btn_one");
        menuFrame(nested, "show", true);
        menuFrame(nested, "focus_out", true);
        menuFrame(nested, "focus_in", true);
        // "hide" does not stop, so the clip plays on into the unnamed frame after it and stops
        // there. That stop is what tells that the hiding has finished.
        menuFrame(nested, "hide", false);
        menuFrame(nested, nullptr, true);
        writeTag(nested, 0, {});
        // The frame count has to match the menuFrame calls above: five here, three for "B".
        writeDefineSprite(out, SCREEN_A, 5, nested.bytes());
    }
    {
        BitWriter nested;
        movies::place(nested, BUTTON, 1, "btn_two");
        menuFrame(nested, "show", true);
        menuFrame(nested, "hide", false);
        menuFrame(nested, nullptr, true);
        writeTag(nested, 0, {});
        writeDefineSprite(out, SCREEN_B, 3, nested.bytes());
    }
    movies::defineSprite(out, SCREEN_C, {{movies::SQUARE, 1, nullptr}});
    movies::place(out, SCREEN_A, 1, "A");
    movies::place(out, SCREEN_B, 2, "B");
    movies::place(out, SCREEN_C, 3, "C");
    writeShowFrame(out);
    writeTag(out, 0, {});
    return movieFile(out.bytes(), false, 8);
}

struct MenuFixture
{
    explicit MenuFixture(std::int32_t mode)
    {
        session.host.files["menu.swf"] = menuMovie();
        fx.load("menu.swf", nullptr);
        fx.update(0, 0);
        // The mode is set before the screens are added, and the log is cleared after, so the
        // onAdded lines do not show up in the tests.
        fx.setMode(mode);
        for (RecordingState* state : {&a, &b, &c})
            fx.addState(state);
        s_menuLog.clear();
    }
    Lines take()
    {
        Lines lines;
        lines.swap(s_menuLog);
        return lines;
    }
    // Two frames: the first reaches a stop, the second sees it stopped.
    void settle()
    {
        // At 30 frames per second a frame lasts about 33.3 ms, so a step of 34 is just enough for
        // one.
        fx.update(34, 0);
        fx.update(34, 0);
    }

    MovieSession session;
    MenuFX fx;
    RecordingState a{"A"};
    RecordingState b{"B"};
    RecordingState c{"C"};
};

TEST(VantleMenuFX, AddedScreensStartHidden)
{
    MenuFixture f(104);
    for (MenuFX::State* state : {&f.a, &f.b, &f.c}) {
        EXPECT_TRUE(state->clip.isValid());
        EXPECT_FALSE(state->clip.isVisible());
        EXPECT_EQ(state->owner, &f.fx);
    }
    EXPECT_EQ(f.fx.findState("B"), &f.b);
    // Names are matched with case, so "b" does not find "B".
    EXPECT_EQ(f.fx.findState("b"), nullptr);
    // Adding a screen only makes it known; nothing is on the stack until a push or switch.
    EXPECT_EQ(f.fx.getTopState(), nullptr);
}

TEST(VantleMenuFX, PushCoversAndPopRestoresTheSavedFocus)
{
    MenuFixture f(104 | RenderFX::MODE_KEEP_FOCUS);
    f.fx.pushMenu("A");
    EXPECT_EQ(f.take(), (Lines{"A onShow", "A onFocusIn"}));
    EXPECT_TRUE(f.a.clip.isVisible());
    EXPECT_EQ(f.a.status, MenuFX::State::STATUS_OPENED);
    // The top screen's clip becomes the root handle; it changes with each push and pop below.
    EXPECT_EQ(f.fx.getRootHandle(), f.a.clip);
    CharacterHandle one = f.fx.find("btn_one");
    f.fx.setFocus(one, 0, false);
    EXPECT_EQ(f.take(), (Lines{"A onBeforeEvent"})); // the focus-in event's veto

    f.fx.pushMenu("B");
    // The covered screen loses focus before the new one shows. It gets no onHide, as it stays
    // visible underneath.
    EXPECT_EQ(f.take(), (Lines{"A onFocusOut", "B onShow", "B onFocusIn"}));
    EXPECT_EQ(f.a.clip.getCurrentFrame(), 1); // "focus_out"
    EXPECT_TRUE(f.a.clip.isVisible());
    EXPECT_EQ(f.a.status, MenuFX::State::STATUS_COVERED);
    EXPECT_EQ(f.a.savedFocus, one);
    EXPECT_EQ(f.fx.getRootHandle(), f.b.clip);
    EXPECT_TRUE(f.fx.isInStack(&f.a));

    // The covered, visible screen gets its own update.
    f.fx.update(0, 0);
    EXPECT_EQ(f.take(), (Lines{"B updateTop", "A updateCovered"}));

    f.fx.setFocus(f.fx.find("btn_two"), 0, false);
    // Throws away the line that setting the focus has logged, so the next check holds only what
    // popMenu causes.
    f.take();
    f.fx.popMenu();
    // Putting the saved focus back raises a focus event, which asks A through onBeforeEvent before
    // A is told onFocusIn.
    EXPECT_EQ(f.take(), (Lines{"B onFocusOut", "B onHide", "A onBeforeEvent", "A onFocusIn"}));
    EXPECT_EQ(f.a.clip.getCurrentFrame(), 2); // "focus_in"
    EXPECT_EQ(f.a.status, MenuFX::State::STATUS_BACK);
    EXPECT_EQ(f.b.status, MenuFX::State::STATUS_HIDING);
    EXPECT_EQ(f.fx.getFocus(0), one.getCharacter());
    EXPECT_EQ(f.fx.getRootHandle(), f.a.clip);

    // B's "hide" runs to its stop; a pending click (on a clip that keeps
    // playing) keeps it on screen.
    f.fx.getController(0)->pendingClick = f.fx.getRootMovieHandle().getCharacter();
    f.settle();
    EXPECT_TRUE(f.b.clip.isVisible());
    f.fx.getController(0)->pendingClick = nullptr;
    // With the click gone, a single update is enough: the clip already stands on its last frame,
    // so it is hidden at once.
    f.fx.update(34, 0);
    EXPECT_FALSE(f.b.clip.isVisible());
}

TEST(VantleMenuFX, PopWithoutKeepFocusClearsIt)
{
    MenuFixture f(104);
    f.fx.pushMenu("A");
    f.fx.setFocus(f.fx.find("btn_one"), 0, false);
    f.fx.pushMenu("B");
    // Neither bit 1 nor bit 2: the push clears the focus.
    EXPECT_EQ(f.fx.getFocus(0), nullptr);
    f.fx.popMenu();
    // Nothing was saved when "B" covered "A", so the pop has no focus to give back.
    EXPECT_EQ(f.fx.getFocus(0), nullptr);
}

TEST(VantleMenuFX, SwitchHidesTheOldScreenOnceItStops)
{
    MenuFixture f(104);
    f.fx.pushMenu("A");
    f.take();
    f.fx.switchMenu("B");
    EXPECT_EQ(f.take(), (Lines{"A onFocusOut", "A onHide", "B onShow", "B onFocusIn"}));
    // The old screen leaves the stack at once but stays visible while it plays out: "hide" is
    // frame 3, the first update of settle() reaches the stop on frame 4 and the second hides the
    // clip.
    EXPECT_FALSE(f.fx.isInStack(&f.a));
    EXPECT_EQ(f.fx.getStackSize(), 1);
    EXPECT_EQ(f.a.status, MenuFX::State::STATUS_HIDING);
    EXPECT_EQ(f.a.clip.getCurrentFrame(), 3); // "hide"
    EXPECT_TRUE(f.a.clip.isVisible());
    f.settle();
    EXPECT_EQ(f.a.clip.getCurrentFrame(), 4);
    EXPECT_FALSE(f.a.clip.isVisible());
    EXPECT_TRUE(f.b.clip.isVisible());
}

// With no screen left below to take over, the popped one still has to play out its "hide" and be
// removed from view by the updates.
TEST(VantleMenuFX, TheLastScreenPoppedLeavesOnceItsHideStops)
{
    MenuFixture f(104);
    f.fx.pushMenu("A");
    f.fx.popMenu();
    EXPECT_EQ(f.fx.getStackSize(), 0);
    EXPECT_EQ(f.a.status, MenuFX::State::STATUS_HIDING);
    EXPECT_TRUE(f.a.clip.isVisible());
    f.settle();
    EXPECT_FALSE(f.a.clip.isVisible());
}

TEST(VantleMenuFX, FlashModePlaysNoLabelsButShowsAndCalls)
{
    MenuFixture f(RenderFX::MODE_FLASH_INPUT);
    f.fx.pushMenu("A");
    f.fx.switchMenu("B");
    EXPECT_EQ(f.take(), (Lines{"A onShow", "A onFocusIn", "A onFocusOut", "A onHide", "B onShow", "B onFocusIn"}));
    // In this mode the callbacks run as usual, but no label is played, so both clips stay on frame
    // 0. That frame has a stop, so "A" counts as finished and settle() can hide it.
    EXPECT_EQ(f.a.clip.getCurrentFrame(), 0);
    EXPECT_EQ(f.b.clip.getCurrentFrame(), 0);
    EXPECT_TRUE(f.b.clip.isVisible());
    // The switched-away screen still leaves the screen.
    f.settle();
    EXPECT_FALSE(f.a.clip.isVisible());
}

TEST(VantleMenuFX, UnknownNamesAndEmptyStacksChangeNothing)
{
    MenuFixture f(104);
    // Popping an empty stack, pushing an unknown name and switching to a null name must all be
    // harmless.
    f.fx.popMenu();
    f.fx.pushMenu("missing");
    f.fx.switchMenu(nullptr);
    EXPECT_EQ(f.fx.getStackSize(), 0);
    f.fx.pushMenu("A");
    f.take();
    f.fx.pushMenu("missing");
    EXPECT_EQ(f.fx.getTopState(), &f.a);
    // The name is looked up before anything changes, so a failed push neither covers "A" nor calls
    // any of its callbacks.
    EXPECT_EQ(f.a.status, MenuFX::State::STATUS_OPENED);
    EXPECT_TRUE(f.take().empty());
    f.fx.clearStack();
    // Clearing calls onHide without the onFocusOut that a switch sends first, and the root handle
    // goes back to the movie's root.
    EXPECT_EQ(f.take(), (Lines{"A onHide"}));
    EXPECT_EQ(f.fx.getStackSize(), 0);
    EXPECT_EQ(f.fx.getRootHandle(), f.fx.getRootMovieHandle());
}

TEST(VantleMenuFX, FocusFirstButton)
{
    MenuFixture f(104);
    f.fx.pushMenu("A");
    f.fx.focusFirstButton();
    EXPECT_EQ(f.fx.getFocus(0), f.fx.find("btn_one").getCharacter());
    f.fx.switchMenu("C");
    f.fx.setFocus(f.fx.find("btn_one"), 0, false);
    f.fx.focusFirstButton();
    // "C" has no button, so the call leaves controller 0 without focus instead of keeping the
    // button set just before.
    EXPECT_EQ(f.fx.getFocus(0), nullptr);
}

TEST(VantleMenuFX, ListenerCallsGoToTheScreenOwningTheTarget)
{
    MenuFixture f(104);
    f.fx.pushMenu("A");
    f.fx.pushMenu("B");
    f.take();
    RenderFX::InputEvent event;
    // "btn_one" lies in "A", which is covered by "B". An event goes to the screen that holds its
    // target, not to the top one, so the false set on A is the answer.
    event.target = f.fx.find("btn_one").getCharacter();
    f.a.allow = false;
    EXPECT_FALSE(f.fx.onBeforeEvent(event));
    event.target = nullptr;
    // Without a target the top screen is asked, and B still allows events. Commands go to the top
    // screen too.
    EXPECT_TRUE(f.fx.onBeforeEvent(event));
    f.fx.onFSCommand("quit", "");
    EXPECT_EQ(f.take(), (Lines{"A onBeforeEvent", "B onBeforeEvent", "B command quit"}));
    EXPECT_EQ(f.fx.findStateOfHandle(f.fx.find("btn_two")), &f.b);
    EXPECT_EQ(f.fx.findStateOfHandle(f.fx.find("btn_one")), &f.a);
}

TEST(VantleMenuFX, RegisterStatesLogsMissingScreens)
{
    MovieSession session;
    session.host.files["menu.swf"] = menuMovie();
    MenuFX fx;
    fx.load("menu.swf", nullptr);
    fx.update(0, 0);
    // Disabled beforehand so that the last check can show registerStates turning the buttons of a
    // found screen back on.
    fx.find("btn_one").setEnabled(false);
    RecordingState a("A");
    RecordingState gone("Gone");
    MenuFX::State* const states[] = {&a, &gone};
    s_menuLog.clear();
    // Lines from loading are dropped, so the count of one below covers registerStates alone.
    session.host.lines.clear();
    fx.registerStates(states, 2);
    EXPECT_EQ(s_menuLog, (Lines{"A onAdded"}));
    // A screen whose clip is missing still gets its owner, but no valid clip and no onAdded call.
    EXPECT_EQ(gone.owner, &fx);
    EXPECT_FALSE(gone.clip.isValid());
    EXPECT_FALSE(a.clip.isVisible());
    ASSERT_EQ(session.host.lines.size(), 1u);
    EXPECT_EQ(session.host.lines[0].text, "menu Gone not found\n");
    EXPECT_TRUE(fx.find("btn_one").isEnabled());
}

} // namespace
