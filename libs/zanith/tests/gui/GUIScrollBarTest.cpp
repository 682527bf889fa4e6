/*
 * Drives a scroll bar through a real GUI environment with simulated mouse, wheel and key input,
 * and checks the value, the thumb's place and the change events that reach its parent. Each test
 * makes its bars through one fixture helper, which gives them a clock that moves only when the
 * test moves it. Holding the mouse on the tray takes effect while the environment draws, so those
 * checks advance the clock first and then draw. Event counts run from the last time the parent's
 * list was cleared, which is why several steps clear it first.
 */
#include "GuiElementsRig.h"

#include "zanith/ITimer.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/CGUIScrollBar.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace zanith {
namespace test {
namespace {

// A real clock that the test moves.
struct SettableClock : ITimer
{
    // This is the one reading that can change. getTime() stays at 0, so a repeat timed by it would
    // never come due.
    std::uint64_t getRealTime() const override { return now; }
    std::uint32_t getTime() const override { return 0; }
    void setTime(std::uint32_t) override {}
    void stop() override {}
    void start() override {}
    void setSpeed(float) override {}
    float getSpeed() const override { return 1.0f; }
    bool isStopped() const override { return true; }
    void tick() override {}
    // Milliseconds, moved directly by the tests.
    std::uint64_t now = 1000;
};

class GUIScrollBarTest : public GuiElementsRig
{
protected:
    // The bar becomes a child of the fixture's parent, where its events are counted. The clock is
    // set before the bar is returned, so no press or draw in a test runs on another time source.
    boost::intrusive_ptr<gui::CGUIScrollBar> bar(bool horizontal, const core::recti& r)
    {
        auto b = boost::static_pointer_cast<gui::CGUIScrollBar>(rig.environment->addScrollBar(horizontal, r, parent, 3));
        b->setRealClock(clock);
        return b;
    }
    std::size_t changes(const gui::IGUIElement* b) const { return heard(gui::EGET_SCROLL_BAR_CHANGED, b); }
    // The position (0, 0) lies outside the bars that are tested with it, so the wheel reaches a
    // bar through the focus and not through the pointer.
    void wheel(float delta) { post(mouseRecord(brum::IET_MOUSE_WHEEL, 0, 0, -1, delta)); }

    // Shared by the bars of one test. The framework builds a new fixture for each test, so time
    // starts at 1000 again.
    boost::intrusive_ptr<SettableClock> clock{new SettableClock};
};

TEST_F(GUIScrollBarTest, LimitsAndStepsKeepTheirDefaultsAndTheValueInRange)
{
    const auto b = bar(false, core::recti(10, 10, 30, 200));
    EXPECT_EQ(b->getType(), gui::EGUIET_SCROLL_BAR);
    EXPECT_EQ(b->getValue(), 0);
    EXPECT_EQ(b->getMax(), 100);
    EXPECT_EQ(b->getSmallStep(), 10);
    EXPECT_EQ(b->getLargeStep(), 50);
    EXPECT_TRUE(b->getUpButton()->isEnabled());
    EXPECT_TRUE(b->getDownButton()->isEnabled());
    EXPECT_TRUE(b->getUpButton()->isSubElement());

    b->setValue(80);
    // A negative maximum becomes 0 and pulls the value down from 80 with it. With no range left to
    // move in, both buttons are disabled.
    b->setMax(-5);
    EXPECT_EQ(b->getMax(), 0);
    EXPECT_EQ(b->getValue(), 0);
    EXPECT_FALSE(b->getUpButton()->isEnabled());
    EXPECT_FALSE(b->getDownButton()->isEnabled());
    // Raising the maximum enables the buttons again but does not bring back the earlier 80.
    b->setMax(20);
    EXPECT_TRUE(b->getUpButton()->isEnabled());
    EXPECT_EQ(b->getValue(), 0);
    b->setValue(-3);
    EXPECT_EQ(b->getValue(), 0);
    b->setValue(99);
    EXPECT_EQ(b->getValue(), 20);

    // Steps below 1 are not taken over: the bar ends with the defaults 10 and 50, so a step cannot
    // stand still or run backwards.
    b->setSmallStep(0);
    b->setLargeStep(-1);
    EXPECT_EQ(b->getSmallStep(), 10);
    EXPECT_EQ(b->getLargeStep(), 50);
    EXPECT_EQ(changes(b.get()), 0u) << "setters tell nobody";
}

TEST_F(GUIScrollBarTest, ArrowButtonsAndKeysStepTheValue)
{
    const auto b = bar(false, core::recti(10, 10, 30, 200));
    // The first button at value 0: nothing changes, the parent still hears.
    mouse(brum::IET_MOUSE_BTN_DOWN, 20, 15);
    mouse(brum::IET_MOUSE_BTN_UP, 20, 15);
    EXPECT_EQ(b->getValue(), 0);
    EXPECT_EQ(changes(b.get()), 1u);
    // The bar is 20 wide and its buttons are square, so the second one spans y 180 to 200 and 195
    // hits it. One small step takes 0 to 10.
    mouse(brum::IET_MOUSE_BTN_DOWN, 20, 195);
    mouse(brum::IET_MOUSE_BTN_UP, 20, 195);
    EXPECT_EQ(b->getValue(), 10);
    EXPECT_EQ(changes(b.get()), 2u);

    rig.environment->setFocus(b);
    // Keys 36 and 39 go down by the small step, 37 and 38 up by it; 84 and 85 do the same with the
    // large step. 82 and 83 jump to the ends: 70 goes to 0, where a large step would give 20.
    // Results are clamped, as in 95 + 10 giving 100.
    const struct
    {
        std::uint32_t key;
        std::int32_t from, to;
    } keys[] = {
        {36, 0, 0},   {39, 20, 10}, {37, 20, 30},  {38, 95, 100}, {82, 70, 0},
        {83, 30, 100}, {84, 30, 0}, {85, 30, 80}, {85, 90, 100},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        b->setValue(k.from);
        parent->events.clear();
        EXPECT_TRUE(input.send(keyRecord(brum::IET_KEY_PRESSED, k.key)));
        EXPECT_EQ(b->getValue(), k.to);
        // Unlike a click on a button, a key that leaves the value as it was sends no change event,
        // though the bar still consumes the key.
        EXPECT_EQ(changes(b.get()), k.from != k.to ? 1u : 0u);
    }
    // Other keys and releases go on to the parent.
    parent->events.clear();
    key(brum::IET_KEY_PRESSED, 10);
    key(brum::IET_KEY_RELEASED, 36);
    EXPECT_EQ(parent->inputTypes().size(), 2u);

    b->setEnabled(false);
    b->setValue(50);
    parent->events.clear();
    key(brum::IET_KEY_PRESSED, 36);
    EXPECT_EQ(b->getValue(), 50);
    EXPECT_EQ(parent->inputTypes().size(), 1u) << "a disabled bar hands the key on";
}

TEST_F(GUIScrollBarTest, TheThumbSitsWhereTheValueSaysAndFollowsTheWheel)
{
    // 130 x 10: buttons of 10, a tray of 110 and 100 pixels of travel.
    const auto b = bar(true, core::recti(20, 40, 150, 50));
    b->setValue(50);
    EXPECT_EQ(b->getThumbLength(), 10);
    // The offset is that of the thumb's centre from the end of the first button: half a thumb, 5,
    // plus 50 of the 100 pixels of travel. On screen that is 20 + 10 + 55 = 85, so the thumb spans
    // 80 to 90.
    EXPECT_EQ(b->getThumbOffset(), 55);
    rig.environment->drawAll();
    EXPECT_EQ(b->getThumbRect(), core::recti(80, 40, 90, 50));
    EXPECT_EQ(b->getUpButton()->getAbsolutePosition(), core::recti(20, 40, 30, 50));
    EXPECT_EQ(b->getDownButton()->getAbsolutePosition(), core::recti(140, 40, 150, 50));
    // The inverse: the pointer over the thumb's centre gives its value.
    EXPECT_EQ(b->getValueFromMousePos(85, 0), 50);

    // The wheel moves by whole notches towards 0 while the bar has the focus.
    wheel(1.0f);
    EXPECT_EQ(b->getValue(), 50) << "without the focus the wheel is the parent's";
    rig.environment->setFocus(b);
    parent->events.clear();
    // The fraction is dropped: 1.5 counts as one notch, a small step of 10 from 50 to 40, and -0.5
    // counts as none. Both are still told to the parent, hence two events.
    wheel(1.5f);
    EXPECT_EQ(b->getValue(), 40);
    wheel(-0.5f);
    EXPECT_EQ(b->getValue(), 40);
    EXPECT_EQ(changes(b.get()), 2u);
    // Neither NaN nor 1e30 fits an integer, so the delta must be limited before it is converted.
    // The huge ones end at the limits of the range.
    wheel(std::nanf(""));
    wheel(-1e30f);
    EXPECT_EQ(b->getValue(), 100);
    wheel(1e30f);
    EXPECT_EQ(b->getValue(), 0);
}

TEST_F(GUIScrollBarTest, DraggingTheThumbAndHoldingTheTrayMoveTheValue)
{
    const auto b = bar(true, core::recti(20, 40, 150, 50));
    rig.environment->drawAll();
    // The thumb at 0 (30 to 40), dragged to the pointer.
    mouse(brum::IET_MOUSE_BTN_DOWN, 35, 45);
    mouse(brum::IET_MOUSE_MOVED, 85, 45);
    EXPECT_EQ(b->getValue(), 50);
    EXPECT_EQ(changes(b.get()), 1u);
    mouse(brum::IET_MOUSE_BTN_UP, 85, 45);
    b->setValue(0);
    rig.environment->drawAll();

    // Held on the tray at the far end (value 100): one large step per 200 ms
    // of real time, each told, until the value under the pointer.
    parent->events.clear();
    // The thumb's centre can reach x 135 at most, so a pointer at 137 is clamped to the value 100.
    mouse(brum::IET_MOUSE_BTN_DOWN, 137, 45);
    EXPECT_EQ(b->getValue(), 0) << "the press itself moves nothing";
    std::int32_t seen[4];
    for (int i = 0; i < 4; ++i) {
        // Just over the 200 ms interval, so one step is due at the next draw. The second draw at
        // the same time must find none due.
        clock->now += 201;
        rig.environment->drawAll();
        seen[i] = b->getValue();
        rig.environment->drawAll();
        EXPECT_EQ(b->getValue(), seen[i]) << "no second step in the same 200 ms";
    }
    EXPECT_EQ(seen[0], 50);
    EXPECT_EQ(seen[1], 100);
    EXPECT_EQ(seen[2], 100);
    // Four intervals pass but only 0 to 50 and 50 to 100 are told; once the target is reached,
    // holding on sends nothing more.
    EXPECT_EQ(changes(b.get()), 2u);
    // Let go, the tray stops stepping.
    mouse(brum::IET_MOUSE_BTN_UP, 137, 45);
    b->setValue(0);
    clock->now += 1000;
    rig.environment->drawAll();
    EXPECT_EQ(b->getValue(), 0);
}

TEST_F(GUIScrollBarTest, HostileSizesAndLimitsStayDefined)
{
    // No longer than three buttons: the thumb has no travel and the pointer no value.
    for (const std::int32_t length : {30, 20}) {
        const auto shortBar = bar(true, core::recti(0, 0, length, 10));
        EXPECT_EQ(shortBar->getValueFromMousePos(25, 5), 0) << length;
    }
    rig.environment->drawAll();

    // Limits and steps from a file at the edge of the range.
    const auto b = bar(false, core::recti(10, 10, 30, 200));
    io::IAttributesPtr in = new io::CAttributes(nullptr);
    // Writing the bar out first gives a full set of attributes, so only the four limits below
    // differ from a normal file.
    b->serializeAttributes(in.get(), nullptr);
    for (const char* name : {"Max", "Value", "SmallStep", "LargeStep"})
        in->setInt(name, INT_MAX);
    b->deserializeAttributes(in.get(), nullptr);
    rig.environment->setFocus(b);
    // The value and the large step are both INT_MAX, so a plain sum would overflow a 32-bit
    // integer. The step has to stop at the maximum instead.
    key(brum::IET_KEY_PRESSED, 85);
    EXPECT_EQ(b->getValue(), INT_MAX);
    key(brum::IET_KEY_PRESSED, 36);
    EXPECT_EQ(b->getValue(), 0);
    key(brum::IET_KEY_PRESSED, 84);
    EXPECT_EQ(b->getValue(), 0);
    rig.environment->drawAll();
}

TEST_F(GUIScrollBarTest, AttributesRoundTripAndSwitchTheOrientationOfTheSameButtons)
{
    const auto b = bar(false, core::recti(10, 10, 30, 200));
    const gui::IGUIButtonPtr up = b->getUpButton(), down = b->getDownButton();
    io::IAttributesPtr in = new io::CAttributes(nullptr);
    in->addBool("Horizontal", false, false);
    in->addInt("Max", 10, false);
    in->addInt("Value", 30, false);
    b->deserializeAttributes(in.get(), nullptr);
    // The 30 from the file is held to the Max of 10 that is read with it.
    EXPECT_EQ(b->getValue(), 10);
    EXPECT_EQ(b->getSmallStep(), 10) << "absent steps are the defaults";
    EXPECT_EQ(b->getLargeStep(), 50);

    io::IAttributesPtr out = new io::CAttributes(nullptr);
    b->setSmallStep(3);
    b->serializeAttributes(out.get(), nullptr);
    EXPECT_EQ(out->getInt("Value"), 10);
    EXPECT_EQ(out->getInt("SmallStep"), 3);
    // Wider than high from now on: the same two buttons at the ends of x.
    out->setBool("Horizontal", true);
    out->setRect("Rect", core::recti(10, 10, 200, 30));
    b->deserializeAttributes(out.get(), nullptr);
    EXPECT_TRUE(b->isHorizontal());
    // The buttons must be moved, not made anew: pointers taken before the switch stay valid, and
    // the child count of 2 shows that no second pair was added.
    EXPECT_EQ(b->getUpButton(), up);
    EXPECT_EQ(b->getDownButton(), down);
    EXPECT_EQ(b->getChildren().size(), 2u);
    // The bar is now 190 x 20, so its square buttons are 20 wide and the second starts at 190 - 20
    // = 170, relative to the bar.
    EXPECT_EQ(down->getRelativePosition(), core::recti(170, 0, 190, 20));
    EXPECT_EQ(b->getSmallStep(), 3);
}

} // namespace
} // namespace test
} // namespace zanith
