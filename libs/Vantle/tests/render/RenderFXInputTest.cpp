/*
 * Feeds mouse, touch, key and direct pointer input to a RenderFX playing small movies built in
 * memory, and compares the exact order of what comes out. The listener, the script methods and the
 * event callbacks all append to s_log, so one list shows how they interleave. Tests empty that
 * list before each step they check, since setup and earlier input write to it too. The first half
 * uses a version-8 movie with two buttons under different input modes; the second uses a
 * version-10 movie to follow events through nested clips and to check keys.
 */
#include "render/HostMovies.h"
#include "support/MovieSession.h"

#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASKeyboardEvent.h"
#include "vantle/script/ASMouseEvent.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

#include <brum/CoreEvent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using vantle::Character;
using vantle::CharacterHandle;
using vantle::RenderFX;
using vantle::String;
using namespace vantle_test;
namespace movies = vantle_test::host_movies;

namespace {

// What the movie's handler methods and the host's listener saw, in order.
std::vector<std::string> s_log;

// Installed under every name in kMethods, so it tells the calls apart by the name in the call
// record. A press on btn_a gives "btn_a.onPress"; a call without an object or a name gives "-" or
// "?" instead of reading a null pointer.
void recordMethod(const vantle::FunctionCall& fn)
{
    const char* who = fn.thisPtr ? static_cast<Character*>(fn.thisPtr)->getName().c_str() : "-";
    s_log.push_back(std::string(who) + "." + (fn.name ? fn.name : "?"));
}

// Move (#12) and click (#7) have no method here, so in the expected logs they appear as a listener
// line alone.
const char* const kMethods[] = {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver",
    "onDragOut", "on_focus_in", "on_focus_out", "on_clicked"};

// Logs the kinds it sees as "#kind name"; vetoes one kind when asked.
class RecordingListener : public RenderFX::EventListener
{
public:
    void onInputEvent(RenderFX::InputEvent& event, int) override
    {
        // The number is the raw event kind, so "#3 btn_a" is a press on btn_a. The listener is
        // told before the script method, which is why its line comes first in each pair.
        s_log.push_back("#" + std::to_string(event.kind) + " " + event.target->getName().c_str());
    }
    // Returning false stops the event before onInputEvent and the script method, so a vetoed kind
    // leaves no line at all. The default -1 vetoes nothing.
    bool onBeforeEvent(const RenderFX::InputEvent& event) override { return event.kind != veto; }
    int veto = -1;
};

// Character ids inside the movie files. Both movies use them: in pointerMovie LABELLED is the
// outer clip and PLAIN the button inside it.
enum : std::uint16_t
{
    LABELLED = 20,
    PLAIN = 21,
};

// Places the character at depth with a translation in pixels.
void placeAt(BitWriter& out, std::uint16_t id, std::uint16_t depth, const char* name, int x, int y)
{
    MatrixRecord at;
    // Movie coordinates are in twips, 20 to the pixel, so x = 100 is stored as 2000.
    at.translateX = x * 20;
    at.translateY = y * 20;
    PlaceRecord record;
    record.depth = depth;
    record.characterId = id;
    record.name = name;
    // The record only points at the matrix, which therefore has to live until the record is
    // written.
    record.matrix = &at;
    writePlaceObject2(out, record);
}

// A 400 x 300 version-8 movie with two 10 x 10 pixel button clips:
// "btn_a" at (0, 0) with the frames "pressed" (stops) and "released" (two
// frames, stopping at the end), and "btn_b" at (100, 0) without labels.
Bytes buttonMovie()
{
    BitWriter out;
    // The frame rate is 8.8 fixed point: 30 << 8 means 30 frames a second. The size is in twips.
    writeMovieHeader(out, 400 * 20, 300 * 20, 30 << 8, 1);
    movies::defineSquare(out, movies::SQUARE);
    {
        // Counted from zero, the frames are: 0 unlabelled and stopped, 1 "pressed" and stopped, 2
        // "released" and playing on, 3 stopped. The tests check these numbers, so adding a frame
        // here changes what they expect.
        BitWriter nested;
        movies::place(nested, movies::SQUARE, 1, nullptr);
        movies::writeStop(nested);
        writeShowFrame(nested);
        movies::writeLabel(nested, "pressed");
        movies::writeStop(nested);
        writeShowFrame(nested);
        movies::writeLabel(nested, "released");
        writeShowFrame(nested);
        movies::writeStop(nested);
        writeShowFrame(nested);
        writeTag(nested, 0, {});
        // The frame count must match the four writeShowFrame calls above.
        writeDefineSprite(out, LABELLED, 4, nested.bytes());
    }
    // Without labels there is no release animation to wait for, which is what the test of an
    // immediate clicked event relies on.
    movies::defineSprite(out, PLAIN, {{movies::SQUARE, 1, nullptr}});
    movies::place(out, LABELLED, 1, "btn_a");
    placeAt(out, PLAIN, 2, "btn_b", 100, 0);
    writeShowFrame(out);
    writeTag(out, 0, {});
    return movieFile(out.bytes(), false, 8);
}

struct InputFixture
{
    // The order matters: the file must exist before load, the first update puts the clips in place
    // so that find can reach them, and the log is cleared last to drop whatever the setup
    // produced.
    explicit InputFixture(std::int32_t mode)
    {
        session.host.files["buttons.swf"] = buttonMovie();
        fx.load("buttons.swf", nullptr);
        fx.setViewport(0, 0, 400, 300, 0);
        fx.update(0, 0);
        fx.setMode(mode);
        fx.setEventListener(&listener);
        vantle::ASValue method;
        method.setCppFunction(recordMethod);
        for (const char* name : {"btn_a", "btn_b"})
            for (const char* m : kMethods)
                fx.find(name).setMember(String(m), method);
        s_log.clear();
    }
    // Always sends a move first, because the button event carries no position of its own here: it
    // acts where the pointer already is. A press at a new place therefore also yields the hover
    // events of that move.
    void mouse(std::uint16_t type, int x, int y)
    {
        brum::MouseEvent moved;
        moved.type = brum::IET_MOUSE_MOVED;
        moved.position.x = std::int16_t(x);
        moved.position.y = std::int16_t(y);
        fx.handleInputEvent(moved);
        if (type == brum::IET_MOUSE_MOVED)
            return;
        brum::MouseEvent button;
        button.type = type;
        button.button = 0;
        fx.handleInputEvent(button);
    }
    void tap(int x, int y)
    {
        mouse(brum::IET_MOUSE_BTN_DOWN, x, y);
        mouse(brum::IET_MOUSE_BTN_UP, x, y);
    }
    // Swapping empties the log as it is read, so each call returns only what happened since the
    // one before.
    std::vector<std::string> take()
    {
        std::vector<std::string> lines;
        lines.swap(s_log);
        return lines;
    }
    // Frames count from zero, so "1" is the second frame. Text makes the comparison with a literal
    // direct.
    std::string frameOf(const char* name) { return std::to_string(fx.find(name).getCurrentFrame()); }

    // Declared before fx, so the session is ready when fx is built and is still there when fx is
    // destroyed.
    MovieSession session;
    RenderFX fx;
    RecordingListener listener;
};

using Lines = std::vector<std::string>;

TEST(VantleRenderFXInput, MenuModePressReleaseAndDeferredClicked)
{
    // 104 is 64 + 32 + 8. Bits 8 and 64 are the ones this test explains as it goes.
    InputFixture f(104);
    // Hovering does not move the focus in mode 104 (bit 8).
    f.mouse(brum::IET_MOUSE_MOVED, 5, 5);
    EXPECT_EQ(f.fx.getFocus(0), nullptr);
    f.take();

    f.mouse(brum::IET_MOUSE_BTN_DOWN, 5, 5);
    // The focus moves on the press: the hovered clip rolls out and over.
    EXPECT_EQ(f.take(), (Lines{"#0 btn_a", "btn_a.on_focus_in", "#9 btn_a", "btn_a.onRollOut", "#8 btn_a",
                            "btn_a.onRollOver", "#3 btn_a", "btn_a.onPress"}));
    EXPECT_EQ(f.frameOf("btn_a"), "1"); // "pressed"
    EXPECT_EQ(f.fx.getFocus(0), f.fx.find("btn_a").getCharacter());

    f.mouse(brum::IET_MOUSE_BTN_UP, 5, 5);
    // "released" plays, then release, then click; clicked waits.
    EXPECT_EQ(f.take(), (Lines{"#5 btn_a", "btn_a.onRelease", "#7 btn_a"}));
    // Frame 2 is the first frame of "released" and the clip is still playing, so the clicked event
    // has to wait. The pending click names the clip being waited for.
    EXPECT_EQ(f.frameOf("btn_a"), "2");
    EXPECT_EQ(f.fx.getController(0)->pendingClick.get(), f.fx.find("btn_a").getCharacter());

    // Bit 64: a tap while the click is pending is ignored.
    f.tap(5, 5);
    EXPECT_TRUE(f.take().empty());

    // The first update only reaches the stop; the next one finds it stopped.
    f.fx.update(34, 0);
    f.fx.update(34, 0);
    EXPECT_EQ(f.take(), (Lines{"#13 btn_a", "btn_a.on_clicked"}));
    EXPECT_EQ(f.fx.getController(0)->pendingClick.get(), nullptr);
    // Once sent, the pending click is cleared, so a further update must not send it again.
    f.fx.update(34, 0);
    EXPECT_TRUE(f.take().empty());
}

TEST(VantleRenderFXInput, ClickedFollowsReleaseWithoutLabels)
{
    InputFixture f(104);
    // btn_b covers x from 100 to 110 and y from 0 to 10, so (105, 5) is its centre.
    f.mouse(brum::IET_MOUSE_BTN_DOWN, 105, 5);
    f.take();
    f.mouse(brum::IET_MOUSE_BTN_UP, 105, 5);
    // Here clicked (#13) comes inside the release, before the click (#7). With a release
    // animation, as in the test above, the click comes first and clicked follows updates later.
    EXPECT_EQ(f.take(), (Lines{"#5 btn_b", "btn_b.onRelease", "#13 btn_b", "btn_b.on_clicked", "#7 btn_b"}));
    EXPECT_EQ(f.fx.getController(0)->pendingClick.get(), nullptr);
}

TEST(VantleRenderFXInput, ReleaseOutsideAfterDragOut)
{
    InputFixture f(104 & ~1);
    f.mouse(brum::IET_MOUSE_BTN_DOWN, 105, 5);
    f.take();
    // (300, 200) lies on neither button, so the held pointer leaves btn_b without entering another
    // clip.
    f.mouse(brum::IET_MOUSE_MOVED, 300, 200);
    Lines moved = f.take();
    // Only the presence of the line is checked, as the move may log other events around it.
    EXPECT_NE(std::find(moved.begin(), moved.end(), "btn_b.onDragOut"), moved.end());
    f.mouse(brum::IET_MOUSE_BTN_UP, 300, 200);
    Lines released = f.take();
    EXPECT_NE(std::find(released.begin(), released.end(), "btn_b.onReleaseOutside"), released.end());
    // A release outside replaces the ordinary release; the clip must not get both.
    EXPECT_EQ(std::find(released.begin(), released.end(), "btn_b.onRelease"), released.end());
    EXPECT_EQ(f.fx.getFocus(0), nullptr);
}

TEST(VantleRenderFXInput, FlashModeSendsNoLabelsOrFocusEvents)
{
    InputFixture f(RenderFX::MODE_FLASH_INPUT);
    f.tap(5, 5);
    // The move (no AS2 method) reaches only the listener.
    EXPECT_EQ(f.take(), (Lines{"#12 btn_a", "#8 btn_a", "btn_a.onRollOver", "#3 btn_a", "btn_a.onPress", "#5 btn_a",
                            "btn_a.onRelease", "#13 btn_a", "btn_a.on_clicked", "#7 btn_a"}));
    // The clip has the "pressed" and "released" labels, yet stays on frame 0: this mode does not
    // drive the animation. With nothing to wait for, clicked comes at once, and the updates below
    // find nothing deferred.
    EXPECT_EQ(f.frameOf("btn_a"), "0");
    f.fx.update(34, 0);
    f.fx.update(34, 0);
    EXPECT_TRUE(f.take().empty());
}

TEST(VantleRenderFXInput, VetoedReleaseSendsNoClick)
{
    InputFixture f(104);
    f.listener.veto = RenderFX::EVENT_RELEASE;
    f.mouse(brum::IET_MOUSE_BTN_DOWN, 5, 5);
    f.take();
    f.mouse(brum::IET_MOUSE_BTN_UP, 5, 5);
    // The veto covers more than the release itself: neither the click nor clicked follows. The
    // clip also stays on frame 1, so "released" was not played.
    EXPECT_TRUE(f.take().empty());
    EXPECT_EQ(f.frameOf("btn_a"), "1");
    // The press is forgotten even though its release was refused. Otherwise the controller would
    // still count the button as held on the clip and the next press would start from a stale
    // state.
    EXPECT_EQ(f.fx.getController(0)->pressed.get(), nullptr);
    EXPECT_EQ(f.fx.getController(0)->pressOrigin.get(), nullptr);
    EXPECT_EQ(f.fx.getController(0)->pendingClick.get(), nullptr);
}

// A character that keeps the focus against a hovering pointer, as an
// editable text field does.
class KeepsFocus : public Character
{
public:
    explicit KeepsFocus(vantle::Player* player)
        : Character(player)
    {
    }
    // This is the only difference from a plain Character, so the outcome of the hover below rests
    // on it.
    bool canReceiveFocus() override { return true; }
};

TEST(VantleRenderFXInput, HoverLeavesAFocusThatIsKeptAPressTakesIt)
{
    InputFixture f(0);
    // The field is not placed in the movie, so this pointer is what the test relies on to keep it
    // alive. Being declared after f, it lets go before the player is destroyed.
    vantle::SmartPtr<Character> field(new KeepsFocus(f.fx.getPlayer()));
    f.fx.setFocus(CharacterHandle(field.get()), 0, true);
    f.take();
    // Mode 0: the focus would follow the pointer on every sample.
    f.mouse(brum::IET_MOUSE_MOVED, 105, 5);
    EXPECT_EQ(f.fx.getFocus(0), field.get());
    // Only the move: the field that keeps the focus is not told it lost it.
    EXPECT_EQ(f.take(), (Lines{"#12 btn_b"}));
    // A press, unlike a hover, is allowed to move the focus away from the field.
    f.mouse(brum::IET_MOUSE_BTN_DOWN, 105, 5);
    EXPECT_EQ(f.fx.getFocus(0), f.fx.find("btn_b").getCharacter());
    // Not an edit text: no focused edit text.
    EXPECT_EQ(f.fx.getFocusedEditText(), nullptr);
}

// The pad defaults to 0, the device whose touches are accepted; the slot test passes 1 to stand
// for another device.
brum::TouchEvent touch(std::uint16_t type, std::int32_t id, int x, int y, std::int32_t pad = 0)
{
    brum::TouchEvent event;
    event.type = type;
    event.touchPad = pad;
    event.touchId = id;
    event.position.x = std::int16_t(x);
    event.position.y = std::int16_t(y);
    return event;
}

TEST(VantleRenderFXInput, TouchesTakeSlotsByTouchId)
{
    InputFixture f(RenderFX::MODE_FLASH_INPUT);
    // The ids are far above the number of controllers on purpose: a touch gets the first free
    // slot, so 1000 to 1003 land in controllers 0 to 3 and the id is never used as an index. The
    // point lies off both buttons, so nothing is logged.
    for (std::int32_t id = 1000; id < 1004; ++id)
        f.fx.handleInputEvent(touch(brum::IET_TOUCHPAD_BEGAN, id, 300, 200));
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(f.fx.getController(k)->buttonDown) << k;
    // A fifth finger finds no slot; another device is not ours.
    f.fx.handleInputEvent(touch(brum::IET_TOUCHPAD_BEGAN, 1004, 5, 5));
    f.fx.handleInputEvent(touch(brum::IET_TOUCHPAD_BEGAN, 1005, 5, 5, 1));
    // A move of a touch that got no slot is dropped as well, even though it lies on btn_a.
    f.fx.handleInputEvent(touch(brum::IET_TOUCHPAD_MOVED, 1004, 5, 5));
    EXPECT_TRUE(f.take().empty());

    // The third finger lifts; the next finger takes its slot and presses
    // the button through controller 2.
    f.fx.handleInputEvent(touch(brum::IET_TOUCHPAD_ENDED, 1002, 300, 200));
    EXPECT_FALSE(f.fx.getController(2)->buttonDown);
    f.fx.handleInputEvent(touch(brum::IET_TOUCHPAD_BEGAN, 1006, 5, 5));
    EXPECT_EQ(f.fx.getFocus(2), f.fx.find("btn_a").getCharacter());
    // The slot's pointer jumps there with the button down: a drag over too.
    EXPECT_EQ(f.take(), (Lines{"#12 btn_a", "#8 btn_a", "btn_a.onRollOver", "#10 btn_a", "btn_a.onDragOver",
                            "#3 btn_a", "btn_a.onPress"}));
    f.fx.handleInputEvent(touch(brum::IET_TOUCHPAD_ENDED, 1006, 5, 5));
    EXPECT_EQ(f.take(), (Lines{"#5 btn_a", "btn_a.onRelease", "#13 btn_a", "btn_a.on_clicked", "#7 btn_a"}));
    // Each controller has its own focus: the finger of controller 0 still rests on empty ground
    // and is not affected by the press.
    EXPECT_EQ(f.fx.getFocus(0), nullptr);
}

TEST(VantleRenderFXInput, OnlyTheFirstMouseButtonPresses)
{
    InputFixture f(RenderFX::MODE_FLASH_INPUT);
    // Moves onto the button first, so that the ignored press below is refused because of its
    // button number and not because it misses the clip.
    f.mouse(brum::IET_MOUSE_MOVED, 5, 5);
    f.take();
    brum::MouseEvent right;
    right.type = brum::IET_MOUSE_BTN_DOWN;
    right.button = 1;
    f.fx.handleInputEvent(right);
    EXPECT_FALSE(f.fx.getController(0)->buttonDown);
    EXPECT_TRUE(f.take().empty());
    // The move inside this call goes to the same point and logs nothing, so only the press
    // remains.
    f.mouse(brum::IET_MOUSE_BTN_DOWN, 5, 5);
    EXPECT_TRUE(f.fx.getController(0)->buttonDown);
    EXPECT_EQ(f.take(), (Lines{"#3 btn_a", "btn_a.onPress"}));
}

TEST(VantleRenderFXInput, ControllerIndexOutsideRangeIsIgnored)
{
    InputFixture f(RenderFX::MODE_FLASH_INPUT);
    RenderFX::PointerInput press;
    press.x = 5;
    press.y = 5;
    press.buttonDown = true;
    // Valid indexes are 0 to 3, so -1 and 4 are the nearest wrong ones on either side. Calls that
    // change something must do nothing, and the getters answer false or null instead of reading
    // past the controllers.
    for (int c : {-1, 4, 1000}) {
        f.fx.onInput(press, c);
        f.fx.setControllerEnabled(c, false);
        EXPECT_FALSE(f.fx.isControllerEnabled(c));
        EXPECT_EQ(f.fx.getController(c), nullptr);
        EXPECT_EQ(f.fx.getFocus(c), nullptr);
        f.fx.clearFocus(c);
    }
    EXPECT_TRUE(f.take().empty());
    // A disabled controller drops its input too.
    f.fx.setControllerEnabled(1, false);
    f.fx.onInput(press, 1);
    EXPECT_TRUE(f.take().empty());
    // The same input through a valid, enabled controller does log, which shows that the silence
    // above came from the index and the disabling, not from a press that hits nothing.
    f.fx.onInput(press, 3);
    EXPECT_FALSE(f.take().empty());
}

// A 400 x 300 version-10 movie with version-3 scripts: "outer" at (50, 50)
// holds "button", a 10 x 10 pixel square clip at (10, 10) inside it.
Bytes pointerMovie()
{
    BitWriter out;
    writeMovieHeader(out, 400 * 20, 300 * 20, 30 << 8, 1);
    // Marks the movie as using version-3 scripts; the pointer test asserts this through isAS3
    // before it adds listeners.
    writeFileAttributes(out, 0x08);
    movies::defineSquare(out, movies::SQUARE);
    movies::defineSprite(out, PLAIN, {{movies::SQUARE, 1, nullptr}});
    {
        BitWriter nested;
        // The offsets add up: 50 + 10 puts the button's corner at (60, 60) on the stage, so the
        // point (63, 64) is (3, 4) inside the button.
        placeAt(nested, PLAIN, 1, "button", 10, 10);
        writeShowFrame(nested);
        writeTag(nested, 0, {});
        writeDefineSprite(out, LABELLED, 1, nested.bytes());
    }
    placeAt(out, LABELLED, 1, "outer", 50, 50);
    writeShowFrame(out);
    writeTag(out, 0, {});
    return movieFile(out.bytes(), false, 10);
}

// The update has to follow the load, because callers look up the clips by name right after this.
// Mode and listeners are left to them.
void loadPointerMovie(MovieSession& session, RenderFX& fx)
{
    session.host.files["pointer.swf"] = pointerMovie();
    fx.load("pointer.swf", nullptr);
    fx.setViewport(0, 0, 400, 300, 0);
    fx.update(0, 0);
}

std::string number(float value)
{
    char text[32];
    // Prints 3.0 as "3", where std::to_string would give "3.000000"; this keeps the expected lines
    // short.
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// Logs "<listener> <type> phase <n>" and, for pointer events, the points,
// button and controller, for keys the codes and modifiers.
void recordEvent(const vantle::ASNativeEventState& state)
{
    auto* event = static_cast<vantle::ASEvent*>(state.event.toObject());
    // The user data is the label given to addEventListener, so one callback can serve all the
    // listeners and still say which one was called.
    std::string line = std::string(static_cast<const char*>(state.userData)) + " " + state.type.c_str() + " phase "
        + std::to_string(event->m_phase);
    // The class is checked before the cast, since the extra members exist only in the matching
    // event type.
    if (event->is(vantle::CLASS_MOUSE_EVENT)) {
        auto* mouse = static_cast<vantle::ASMouseEvent*>(event);
        line += " local " + number(mouse->m_localX) + "," + number(mouse->m_localY) + " stage "
            + number(mouse->m_stageX) + "," + number(mouse->m_stageY) + " down "
            + std::to_string(mouse->m_buttonDown) + " c" + std::to_string(mouse->m_controllerID);
    } else if (event->is(vantle::CLASS_KEYBOARD_EVENT)) {
        auto* key = static_cast<vantle::ASKeyboardEvent*>(event);
        line += " char " + std::to_string(key->m_charCode) + " key " + std::to_string(key->m_keyCode)
            + " mods " + std::to_string(key->m_ctrlKey) + std::to_string(key->m_altKey)
            + std::to_string(key->m_shiftKey);
    }
    s_log.push_back(line);
}

TEST(VantleRenderFXInput, AS3PointerEventsCaptureThenTargetWithoutBubbling)
{
    MovieSession session;
    RenderFX fx;
    loadPointerMovie(session, fx);
    fx.setMode(RenderFX::MODE_FLASH_INPUT);
    ASSERT_TRUE(fx.getPlayer()->isAS3());
    CharacterHandle root = fx.getRootMovieHandle();
    CharacterHandle outer = fx.find("outer");
    CharacterHandle button = fx.find("button");
    ASSERT_TRUE(button.isValid());
    // Static because the listeners keep only the address, and not const because it is passed as a
    // plain user pointer.
    static char kRoot[] = "root", kOuter[] = "outer", kButton[] = "button", kOuterBubble[] = "outer-bubble";
    for (const char* type : {"mouseDown", "mouseUp", "click"}) {
        // The true asks for the capture phase, on the way down to the target. The button itself
        // listens with false and hears the event at the target.
        root.addEventListener(String(type), recordEvent, kRoot, true, 0);
        outer.addEventListener(String(type), recordEvent, kOuter, true, 0);
        // Heard only if the event bubbled.
        outer.addEventListener(String(type), recordEvent, kOuterBubble, false, 0);
        button.addEventListener(String(type), recordEvent, kButton, false, 0);
    }
    s_log.clear();

    RenderFX::PointerInput press;
    press.x = 63;
    press.y = 64;
    press.buttonDown = true;
    fx.onInput(press, 2);
    // Capture runs from the outside in, as phase 0 on root and outer, then phase 1 on the button.
    // No "outer-bubble" line appears, so the event does not travel back up. The local point is the
    // button's even for the outer listeners, and c2 is the controller passed to onInput.
    EXPECT_EQ(s_log, (Lines{"root mouseDown phase 0 local 3,4 stage 63,64 down 1 c2",
                         "outer mouseDown phase 0 local 3,4 stage 63,64 down 1 c2",
                         "button mouseDown phase 1 local 3,4 stage 63,64 down 1 c2"}));
    s_log.clear();
    press.buttonDown = false;
    fx.onInput(press, 2);
    // The click starts only after mouseUp has gone through its whole path, and both already report
    // the button as up.
    EXPECT_EQ(s_log, (Lines{"root mouseUp phase 0 local 3,4 stage 63,64 down 0 c2",
                         "outer mouseUp phase 0 local 3,4 stage 63,64 down 0 c2",
                         "button mouseUp phase 1 local 3,4 stage 63,64 down 0 c2",
                         "root click phase 0 local 3,4 stage 63,64 down 0 c2",
                         "outer click phase 0 local 3,4 stage 63,64 down 0 c2",
                         "button click phase 1 local 3,4 stage 63,64 down 0 c2"}));
}

TEST(VantleRenderFXInput, KeysReachControllerZerosFocus)
{
    MovieSession session;
    RenderFX fx;
    loadPointerMovie(session, fx);
    CharacterHandle button = fx.find("button");
    static char kButton[] = "button";
    button.addEventListener(String("keyDown"), recordEvent, kButton, false, 0);
    button.addEventListener(String("keyUp"), recordEvent, kButton, false, 0);
    s_log.clear();

    brum::KeyEvent key;
    key.type = brum::IET_KEY_PRESSED;
    key.character = 'a';
    key.keyCode = 10;
    // Bit 4 is shift and 3 is ctrl with alt, as the "mods" digits in the table show in the order
    // ctrl, alt, shift: 4 gives 001 and 3 gives 110.
    key.modifiers = 4;
    // No focus: nobody hears it.
    fx.handleInputEvent(key);
    EXPECT_TRUE(s_log.empty());

    fx.setFocus(button, 0, true);
    s_log.clear();
    struct Case
    {
        std::uint16_t type;
        std::uint32_t character;
        std::uint32_t keyCode;
        std::int32_t modifiers;
        const char* expected;
    };
    // With shift, 'a' (97) arrives as 'A' (65) and 'z' (122) as 'Z' (90), on release as well as on
    // press. '1' stays 49, and without shift 'a' stays 97. The key code passes through unchanged.
    const Case cases[] = {
        {brum::IET_KEY_PRESSED, 'a', 10, 4, "button keyDown phase 1 char 65 key 10 mods 001"},
        {brum::IET_KEY_RELEASED, 'z', 35, 4, "button keyUp phase 1 char 90 key 35 mods 001"},
        // Shift leaves codes outside the letters alone.
        {brum::IET_KEY_PRESSED, '1', 36, 4, "button keyDown phase 1 char 49 key 36 mods 001"},
        {brum::IET_KEY_PRESSED, 'a', 10, 3, "button keyDown phase 1 char 97 key 10 mods 110"},
    };
    for (const Case& c : cases) {
        key.type = c.type;
        key.character = c.character;
        key.keyCode = c.keyCode;
        key.modifiers = c.modifiers;
        fx.handleInputEvent(key);
        EXPECT_EQ(s_log, (Lines{c.expected}));
        s_log.clear();
    }
    // Only controller 0's focus hears keys.
    fx.setFocus(CharacterHandle(), 0, true);
    fx.setFocus(button, 1, true);
    fx.handleInputEvent(key);
    EXPECT_TRUE(s_log.empty());
}

} // namespace
