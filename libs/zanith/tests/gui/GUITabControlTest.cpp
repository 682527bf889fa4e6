/*
 * Drives tab controls through calls, mouse records and attribute sets, and checks tab numbers,
 * visibility, geometry and the events that reach the parent. The constructor fixes the skin's
 * sizes and font first, so button positions can be worked out by hand and clicked at exact pixels.
 * Tabs join a control either through addTab, which numbers them in order, or by reading a
 * TabNumber attribute, which may leave gaps or push another tab away. The active tab is kept as an
 * index, so renumbering can change which tab it means.
 */
#include "GuiElementsRig.h"
#include "GuiFixedFont.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/CGUITab.h"
#include "zanith/gui/CGUITabControl.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <string>

namespace zanith {
namespace test {
namespace {

// Controls with buttons 30 high, window buttons 15 wide and the fixed-width
// font: a tab button is 8 pixels a character plus 20.
class GUITabControlTest : public GuiElementsRig
{
protected:
    // Runs before any control is made, so their tab rows and arrow buttons are built from these
    // sizes.
    GUITabControlTest()
    {
        const gui::IGUISkinPtr skin = rig.environment->getSkin();
        skin->setFont(makeFixedWidthFont(*rig.environment));
        skin->setSize(gui::EGDS_BUTTON_HEIGHT, 30);
        skin->setSize(gui::EGDS_WINDOW_BUTTON_WIDTH, 15);
    }

    // The control is 300 by 100 with its corner at 10, 10. Relative rectangles in the tests are
    // measured from that corner, mouse positions are not.
    boost::intrusive_ptr<gui::CGUITabControl> control(std::int32_t tabs = 0, const wchar_t* caption = L"tab")
    {
        auto c = boost::static_pointer_cast<gui::CGUITabControl>(
            rig.environment->addTabControl(core::recti(10, 10, 310, 110), parent, true, true, 6));
        for (std::int32_t i = 0; i < tabs; ++i)
            c->addTab(caption, 100 + i);
        return c;
    }
    // A tab read from attributes under c with that number.
    gui::IGUITabPtr readTab(gui::IGUIElement* c, std::int32_t number)
    {
        // Added through the environment, the tab is a child of c but has no number yet; reading
        // the attributes is what gives it a place among the control's tabs.
        const gui::IGUITabPtr tab = rig.environment->addTab(core::recti(1, 32, 299, 99), c, 50);
        EXPECT_EQ(tab->getNumber(), -1);
        io::IAttributesPtr in = new io::CAttributes(nullptr);
        in->addInt("TabNumber", number, false);
        tab->deserializeAttributes(in.get(), nullptr);
        return tab;
    }
    // Null gives -99 because -1 already means a tab without a number.
    static std::int32_t number(const gui::IGUITabPtr& tab) { return tab ? tab->getNumber() : -99; }
};

TEST_F(GUITabControlTest, ArrowButtonsAreSizedByTheSkinAndPlacedOnlyByTheAlignment)
{
    const auto c = control();
    EXPECT_EQ(c->getType(), gui::EGUIET_TAB_CONTROL);
    EXPECT_EQ(c->getTabHeight(), 32);
    EXPECT_EQ(c->getArrowsWidth(), 37);
    // 15 square at the row's right end, centred on the row.
    EXPECT_EQ(c->getLeftButton()->getRelativePosition(), core::recti(262, 9, 277, 24));
    // The left button starts at 300 - 37 - 1 = 262 and is 15 wide; a gap of one pixel puts the
    // right one at 278.
    EXPECT_EQ(c->getRightButton()->getRelativePosition(), core::recti(278, 9, 293, 24));
    EXPECT_FALSE(c->getLeftButton()->isVisible());
    EXPECT_TRUE(c->getLeftButton()->isSubElement());
    c->setTabHeight(10);
    // A lower row narrows the reported arrow width, but the buttons stay where the last alignment
    // put them.
    EXPECT_EQ(c->getArrowsWidth(), 20);
    EXPECT_EQ(c->getLeftButton()->getRelativePosition(), core::recti(262, 9, 277, 24));
    c->setTabHeight(-4);
    EXPECT_EQ(c->getTabHeight(), 0);

    // Without a skin the control falls back to sizes of its own and makes no tabs, and drawing has
    // to cope with that.
    rig.environment->setSkin(nullptr);
    const auto bare = control();
    EXPECT_EQ(bare->getTabHeight(), 32);
    EXPECT_EQ(bare->getArrowsWidth(), 40);
    EXPECT_EQ(bare->addTab(L"none"), nullptr);
    rig.environment->drawAll();
}

TEST_F(GUITabControlTest, OnlyTheActiveTabShowsAndAChangeTellsTheParentOnce)
{
    const auto c = control(3);
    ASSERT_EQ(c->getTabCount(), 3);
    // The first tab added becomes active by itself, and the parent hears nothing of it.
    EXPECT_EQ(c->getActiveTab(), 0);
    EXPECT_TRUE(c->getTab(0)->isVisible());
    EXPECT_FALSE(c->getTab(1)->isVisible());
    // The body is inset by one pixel on each side and starts below the row: 32 from the top, 300 -
    // 1 = 299 and 100 - 1 = 99.
    EXPECT_EQ(c->getTab(1)->getRelativePosition(), core::recti(1, 32, 299, 99));
    EXPECT_EQ(c->getTab(3), nullptr);
    EXPECT_EQ(heard(gui::EGET_TAB_CHANGED, c.get()), 0u);

    EXPECT_TRUE(c->setActiveTab(2));
    // Setting the tab that is already active succeeds but sends no second event.
    EXPECT_TRUE(c->setActiveTab(2));
    EXPECT_EQ(heard(gui::EGET_TAB_CHANGED, c.get()), 1u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(c->getTab(i)->isVisible(), i == 2) << i;
    // Numbers out of range are refused and leave the active tab as it was.
    EXPECT_FALSE(c->setActiveTab(3));
    EXPECT_FALSE(c->setActiveTab(-1));
    EXPECT_EQ(c->getActiveTab(), 2);

    // A click on the second button ("tab" is 44 wide from x 12): tab 1.
    mouse(brum::IET_MOUSE_BTN_DOWN, 60, 20);
    // The first button ends at 12 + 44 = 56, so x 60 lies in the second one.
    mouse(brum::IET_MOUSE_BTN_UP, 60, 20);
    EXPECT_EQ(c->getActiveTab(), 1);
    EXPECT_EQ(heard(gui::EGET_TAB_CHANGED, c.get()), 2u);
    EXPECT_TRUE(c->setActiveTab(c->getTab(0).get()));
    // An element that is not one of the control's tabs is refused.
    EXPECT_FALSE(c->setActiveTab(parent));
}

TEST_F(GUITabControlTest, ArrowsScrollARowThatDoesNotFit)
{
    // Three buttons of 100 from x 12 pass the right edge at 310.
    const auto c = control(3, L"0123456789");
    ASSERT_TRUE(c->areScrollArrowsShown());
    EXPECT_TRUE(c->getLeftButton()->isVisible());
    EXPECT_TRUE(c->getRightButton()->isVisible());
    // The button's place is read at every press, and three pixels in from its corner is inside its
    // 15 pixel square. A click takes both the press and the release.
    const auto press = [&](const gui::IGUIButtonPtr& button) {
        const core::recti& r = button->getAbsolutePosition();
        mouse(brum::IET_MOUSE_BTN_DOWN, r.UpperLeftCorner.X + 3, r.UpperLeftCorner.Y + 3);
        mouse(brum::IET_MOUSE_BTN_UP, r.UpperLeftCorner.X + 3, r.UpperLeftCorner.Y + 3);
    };
    // Already at the first tab, so the left arrow has nowhere to go.
    press(c->getLeftButton());
    EXPECT_EQ(c->getFirstVisibleTab(), 0);
    press(c->getRightButton());
    EXPECT_EQ(c->getFirstVisibleTab(), 1);
    // Now every button fits, yet the arrows stay to scroll back.
    c->setTabExtraWidth(0);
    // Without the extra 20 each button is 80 wide and the row ends at 12 + 240 = 252. The arrows
    // remain only because the first tab is scrolled out of sight.
    EXPECT_TRUE(c->areScrollArrowsShown());
    press(c->getLeftButton());
    EXPECT_EQ(c->getFirstVisibleTab(), 0);
    EXPECT_FALSE(c->areScrollArrowsShown());
    rig.environment->drawAll();
}

TEST_F(GUITabControlTest, TheLineAboveTabsBelowTheBodyEndsAtTheControlsRightEdge)
{
    // Scrolled past the active tab, the row draws one line along its top.
    const auto c = control(3, L"0123456789");
    c->setTabVerticalAlignment(gui::EGUIA_LOWERRIGHT);
    c->setActiveTab(0);
    // Read after the alignment was set, since that is what places the arrow buttons.
    const core::recti& right = c->getRightButton()->getAbsolutePosition();
    mouse(brum::IET_MOUSE_BTN_DOWN, right.UpperLeftCorner.X + 3, right.UpperLeftCorner.Y + 3);
    mouse(brum::IET_MOUSE_BTN_UP, right.UpperLeftCorner.X + 3, right.UpperLeftCorner.Y + 3);
    ASSERT_EQ(c->getFirstVisibleTab(), 1);
    rig.driver->quads.clear();
    rig.environment->drawAll();
    // The row spans y 77 to 108 of the control at 10 .. 310 x 10 .. 110.
    const video::SColor shadow = rig.environment->getSkin()->getColor(gui::EGDC_3D_DARK_SHADOW);
    std::size_t lines = 0;
    for (const GuiRecordingDriver::SQuad& q : rig.driver->quads) {
        // Looks for a fill one pixel high, from y 76 to 77, in the dark shadow colour.
        if (q.isFill() && q.destination.UpperLeftCorner.Y == 76 && q.destination.LowerRightCorner.Y == 77 &&
            q.colors[0] == shadow) {
            EXPECT_EQ(q.destination, core::recti(10, 76, 310, 77));
            ++lines;
        }
    }
    // Also fails if no such line was found, in which case the check in the loop never ran.
    EXPECT_EQ(lines, 1u);
}

TEST_F(GUITabControlTest, ReadTabsTakeTheirNumbersAndHostileNumbersAreRefused)
{
    const auto c = control(2);
    // Number 4 in a control of two tabs stretches the count to 5 and leaves 2 and 3 empty; getTab
    // gives null for those.
    const auto fourth = readTab(c.get(), 4);
    ASSERT_EQ(c->getTabCount(), 5);
    EXPECT_EQ(c->getTab(2), nullptr);
    EXPECT_EQ(c->getTab(3), nullptr);
    EXPECT_EQ(c->getTab(4), fourth);
    const auto formerOne = c->getTab(1);
    // Number 1 is taken, so the newcomer gets it and the former holder moves to the end as 5.
    const auto one = readTab(c.get(), 1);
    ASSERT_EQ(c->getTabCount(), 6);
    EXPECT_EQ(c->getTab(1), one);
    EXPECT_EQ(c->getTab(5), formerOne);
    EXPECT_EQ(formerOne->getNumber(), 5);
    // Drawing has to step over the empty numbers.
    rig.environment->drawAll();

    // The largest int would ask for a vast row of empty places. The tab stays outside the control,
    // so it cannot be made active either.
    const auto hostile = readTab(c.get(), 2147483647);
    EXPECT_EQ(c->getTabCount(), 6);
    EXPECT_FALSE(c->setActiveTab(hostile.get()));
    // A negative number means the next one at the end, here 6.
    const auto unnumbered = readTab(c.get(), -1);
    EXPECT_EQ(c->getTab(6), unnumbered);
    EXPECT_EQ(unnumbered->getNumber(), 6);
}

TEST_F(GUITabControlTest, RemovingATabRenumbersTheRestAndKeepsTheActiveIndex)
{
    const auto c = control(3);
    // Holding both tabs allows them to be recognised after their numbers change.
    const auto second = c->getTab(1), third = c->getTab(2);
    c->getTab(0)->remove();
    ASSERT_EQ(c->getTabCount(), 2);
    EXPECT_EQ(c->getTab(0), second);
    EXPECT_EQ(number(c->getTab(0)), 0);
    EXPECT_EQ(number(c->getTab(1)), 1);
    EXPECT_EQ(c->getTab(1), third);
    // The index stays 0, so the active tab is now the one that used to be number 1.
    EXPECT_EQ(c->getActiveTab(), 0);
}

TEST_F(GUITabControlTest, AttributesRoundTripAndAMissingAlignmentPutsTheTabsBelow)
{
    const auto c = control(3);
    c->setActiveTab(1);
    c->setTabHeight(40);
    io::IAttributesPtr out = new io::CAttributes(nullptr);
    c->serializeAttributes(out.get(), nullptr);
    // The copy gets three tabs of its own first, since active index 1 needs a tab to point to.
    const auto copy = control(3);
    copy->deserializeAttributes(out.get(), nullptr);
    EXPECT_EQ(copy->getActiveTab(), 1);
    EXPECT_EQ(copy->getTabHeight(), 40);
    EXPECT_EQ(copy->getTabVerticalAlignment(), gui::EGUIA_UPPERLEFT);

    io::IAttributesPtr bare = new io::CAttributes(nullptr);
    // Rectangle and visibility are supplied because attributes that are missing would be read as
    // empty or false.
    bare->addInt("TabHeight", 20, false);
    bare->addRect("Rect", core::recti(0, 0, 200, 100), false);
    bare->addBool("Visible", true, false);
    const auto below = control();
    below->deserializeAttributes(bare.get(), nullptr);
    EXPECT_EQ(below->getTabVerticalAlignment(), -1);
    // With the row of 20 below, the body runs from 1 to 100 - 20 = 80 and as far as 200 - 1 = 199
    // across.
    EXPECT_EQ(below->addTab(L"x")->getRelativePosition(), core::recti(1, 1, 199, 80));
    rig.environment->drawAll();

    // A tab's own attributes.
    const auto tab = boost::static_pointer_cast<gui::CGUITab>(c->getTab(0));
    tab->setDrawBackground(true);
    tab->setBackgroundColor(video::SColor(0xFF102030));
    io::IAttributesPtr tabOut = new io::CAttributes(nullptr);
    tab->serializeAttributes(tabOut.get(), nullptr);
    const auto loose = rig.environment->addTab(core::recti(0, 0, 5, 5), parent);
    loose->deserializeAttributes(tabOut.get(), nullptr);
    EXPECT_TRUE(loose->isDrawingBackground());
    EXPECT_EQ(loose->getBackgroundColor(), video::SColor(0xFF102030));
    // The number is read even though the parent is no tab control.
    EXPECT_EQ(loose->getNumber(), 0);
}

} // namespace
} // namespace test
} // namespace zanith
