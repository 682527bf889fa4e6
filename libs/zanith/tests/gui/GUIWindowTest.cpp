/*
 * Checks windows and modal screens by sending mouse events through the GUI tree or calling the
 * elements directly, then looking at positions, focus, parentage, the events the parent heard and
 * the quads the driver recorded. The first fixture supplies a window under the shared parent and a
 * click at a point; the second builds on it with a count of outlines, used to follow a dialog's
 * blinking. Heard events pile up until a test clears them, so some counts go on from an earlier
 * click. Quads are cleared just before a draw that is inspected.
 */
#include "GuiElementsRig.h"

#include "zanith/gui/CGUIButton.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/CGUIModalScreen.h"
#include "zanith/gui/CGUIWindow.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

namespace zanith {
namespace test {
namespace {

class GUIWindowTest : public GuiElementsRig
{
protected:
    // Without an owner the window goes under the fixture's parent. The default rectangle is 100 x
    // 80 with its corner at (10, 10); the mouse positions in the tests are worked out from it.
    gui::IGUIWindowPtr window(const core::recti& r = core::recti(10, 10, 110, 90), gui::IGUIElement* owner = nullptr)
    {
        return rig.environment->addWindow(r, false, L"Title", owner ? owner : parent, 4);
    }
    // A plain click of the left button at (x, y).
    void click(std::int32_t x, std::int32_t y)
    {
        mouse(brum::IET_MOUSE_BTN_DOWN, x, y);
        mouse(brum::IET_MOUSE_BTN_UP, x, y);
    }
    bool isChild(const gui::IGUIElement* of, const gui::IGUIElementPtr& element) const
    {
        // Compares pointers among the direct children only, so an element deeper in the tree does
        // not count.
        const auto& children = of->getChildren();
        return std::find(children.begin(), children.end(), element) != children.end();
    }
};

TEST_F(GUIWindowTest, TitleBarButtonsSitAtTheRightEdgeWithOrWithoutASkin)
{
    // The local pointer keeps the skin for the tooltip texts and sizes while the environment is
    // switched to none in the second pass.
    const gui::IGUISkinPtr skin = rig.environment->getSkin();
    // Fixing the width at 15 lets one table of rectangles serve both passes, with the skin and
    // without it.
    skin->setSize(gui::EGDS_WINDOW_BUTTON_WIDTH, 15);
    for (const bool skinned : {true, false}) {
        SCOPED_TRACE(skinned);
        rig.environment->setSkin(skinned ? skin : nullptr);
        const gui::IGUIWindowPtr w = window();
        EXPECT_EQ(w->getType(), gui::EGUIET_WINDOW);
        // The window is 100 wide and the close button ends 4 pixels before its right edge: 96 - 15
        // = 81. Each further button sits 2 pixels to the left of the last one, so restore ends at
        // 79 and minimize at 62. Only the close button starts out visible.
        const struct
        {
            gui::IGUIButtonPtr button;
            core::recti rect;
            bool visible;
            gui::EGUI_DEFAULT_TEXT tip;
            const wchar_t* plainTip;
        } buttons[] = {
            {w->getCloseButton(), core::recti(81, 3, 96, 18), true, gui::EGDT_WINDOW_CLOSE, L"Close"},
            {w->getRestoreButton(), core::recti(64, 3, 79, 18), false, gui::EGDT_WINDOW_RESTORE, L"Restore"},
            {w->getMinimizeButton(), core::recti(47, 3, 62, 18), false, gui::EGDT_WINDOW_MINIMIZE, L"Minimize"},
        };
        for (const auto& b : buttons) {
            ASSERT_NE(b.button, nullptr);
            EXPECT_EQ(b.button->getParent(), w.get());
            EXPECT_EQ(b.button->getRelativePosition(), b.rect);
            EXPECT_EQ(b.button->isVisible(), b.visible);
            EXPECT_TRUE(b.button->isSubElement());
            EXPECT_EQ(b.button->getToolTipText(), skinned ? skin->getDefaultText(b.tip) : b.plainTip);
            // Without a skin there is no icon to take, which shows as sprite index -1. The
            // tooltips fall back to plain English in the same case.
            const auto& sprite = static_cast<gui::CGUIButton&>(*b.button).getSprite(gui::EGBS_BUTTON_UP);
            EXPECT_EQ(sprite.Index != -1, skinned);
        }
        // The buttons keep their distance from a widened window's right edge.
        w->setRelativePosition(core::recti(10, 10, 160, 90));
        // The window is now 150 wide, so the button's right edge is at 150 - 4 = 146.
        EXPECT_EQ(w->getCloseButton()->getRelativePosition(), core::recti(131, 3, 146, 18));
        rig.driver->quads.clear();
        rig.environment->drawAll();
        EXPECT_EQ(rig.driver->quads.empty(), !skinned) << "nothing shows without a skin";
        // Taken out of the tree so that the next pass draws only its own window.
        w->remove();
    }
}

TEST_F(GUIWindowTest, TheCloseButtonAsksTheParent)
{
    // A parent that answers the close keeps the window.
    gui::IGUIWindowPtr kept = window();
    parent->consumeKind = gui::EGET_ELEMENT_CLOSED;
    // The point is (88, 10) inside the window at (10, 10), which lies on the close button.
    click(98, 20);
    EXPECT_EQ(heard(gui::EGET_ELEMENT_CLOSED, kept.get()), 1u);
    EXPECT_EQ(kept->getParent(), parent);
    // One that lets it go: the window leaves the tree.
    parent->consumeKind = -1;
    click(98, 20);
    // The count includes the refused close from the first click, as the events were not cleared in
    // between.
    EXPECT_EQ(heard(gui::EGET_ELEMENT_CLOSED, kept.get()), 2u);
    // The local pointer still holds the window, so it can be examined after it has left the tree.
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_FALSE(isChild(parent, kept));

    // Without a parent the close is consumed and nothing happens.
    const gui::IGUIWindowPtr alone(new gui::CGUIWindow(rig.environment.get(), nullptr, 1, core::recti(0, 0, 100, 80)));
    {
        // The click is handed to the window as an event, because a window without a parent is not
        // in the tree that mouse input goes through.
        gui::CGUIEvent close;
        close.Caller = alone->getCloseButton().get();
        close.EventType = gui::EGET_BUTTON_CLICKED;
        EXPECT_TRUE(alone->OnEvent(close));
    }
    EXPECT_EQ(alone->getCloseButton()->getParent(), alone.get());

    // Disabled, the window's events reach the parent unchanged: a close
    // click is a plain click and a press starts no drag.
    const gui::IGUIWindowPtr off = window();
    off->setEnabled(false);
    parent->events.clear();
    click(98, 20);
    // The parent hears the button's own click with the button as caller; an enabled window would
    // have turned it into a close event.
    EXPECT_EQ(heard(gui::EGET_BUTTON_CLICKED, off->getCloseButton().get()), 1u);
    EXPECT_EQ(heard(gui::EGET_ELEMENT_CLOSED, off.get()), 0u);
    EXPECT_EQ(off->getParent(), parent);
    mouse(brum::IET_MOUSE_BTN_DOWN, 50, 50);
    mouse(brum::IET_MOUSE_MOVED, 70, 70);
    EXPECT_EQ(off->getRelativePosition(), core::recti(10, 10, 110, 90));
}

TEST_F(GUIWindowTest, DraggingMovesTheWindowOnlyWhileThePointerIsInsideTheParent)
{
    const gui::IGUIWindowPtr w = window();
    auto& drag = static_cast<gui::CGUIWindow&>(*w);
    mouse(brum::IET_MOUSE_BTN_DOWN, 50, 50);
    EXPECT_TRUE(drag.isDragging());
    // The pointer moves by (10, 20) from the press, and the window's corner goes from (10, 10) to
    // (20, 30).
    mouse(brum::IET_MOUSE_MOVED, 60, 70);
    EXPECT_EQ(w->getRelativePosition(), core::recti(20, 30, 120, 110));
    // Outside the parent (its right edge counts as outside) nothing moves...
    mouse(brum::IET_MOUSE_MOVED, 400, 80);
    mouse(brum::IET_MOUSE_MOVED, 500, 90);
    EXPECT_EQ(w->getRelativePosition(), core::recti(20, 30, 120, 110));
    // ... and back inside it jumps by the whole distance from the last place inside.
    mouse(brum::IET_MOUSE_MOVED, 100, 80);
    // The last place inside was (60, 70), so the step is (40, 10) and the corner goes from (20,
    // 30) to (60, 40). Moves outside must not update the remembered place, or this distance would
    // be lost.
    EXPECT_EQ(w->getRelativePosition(), core::recti(60, 40, 160, 120));
    mouse(brum::IET_MOUSE_BTN_UP, 100, 80);
    EXPECT_FALSE(drag.isDragging());
    mouse(brum::IET_MOUSE_MOVED, 120, 90);
    EXPECT_EQ(w->getRelativePosition(), core::recti(60, 40, 160, 120));
}

TEST_F(GUIWindowTest, AFocusedElementInsideBringsItsWindowToTheFront)
{
    // Later children lie in front, so the order of creation decides which window starts on top.
    const gui::IGUIWindowPtr back = window(core::recti(0, 0, 100, 100));
    const gui::IGUIWindowPtr front = window(core::recti(50, 50, 150, 150));
    const gui::IGUIButtonPtr inside = rig.environment->addButton(core::recti(10, 30, 60, 50), back.get());
    EXPECT_EQ(parent->getChildren().back(), front);
    // The focus goes to a button in the rear window, not to the window itself; that is enough to
    // move the window to the end of the parent's list.
    rig.environment->setFocus(inside);
    EXPECT_EQ(parent->getChildren().back(), back);
    // A press on the other window brings it forward and starts its drag.
    mouse(brum::IET_MOUSE_BTN_DOWN, 140, 140);
    EXPECT_EQ(parent->getChildren().back(), front);
    EXPECT_TRUE(static_cast<gui::CGUIWindow&>(*front).isDragging());
}

TEST_F(GUIWindowTest, RectanglesFromFilesAtTheEdgeOfTheRangeDrawWithoutOverflow)
{
    // Far off every screen: the panes, sprites, images and captions that
    // would be drawn there stay inside the coordinates' range (the sanitizer
    // checks) and show nowhere.
    const core::recti far(INT_MAX - 40, INT_MAX - 1, INT_MAX, INT_MAX);
    const gui::IGUIWindowPtr w = window(far);
    const gui::IGUIButtonPtr pictured =
        rig.environment->addButton(core::recti(INT_MAX - 4, INT_MAX - 4, INT_MAX, INT_MAX), parent, -1, L"OK");
    // The image is larger than its 4 x 4 button: 16 pixels from the button's left edge would
    // already pass INT_MAX.
    pictured->setImage(texture(16, 16));
    rig.environment->addImage(texture(8, 8), core::vector2di(INT_MAX - 4, INT_MAX - 4), true, parent);
    // The scroll bar tries the other end of the range, where subtracting from a coordinate
    // overflows.
    rig.environment->addScrollBar(true, core::recti(INT_MIN, INT_MIN, INT_MIN + 130, INT_MIN + 10), parent);
    parent->setNoClip(true);
    rig.driver->quads.clear();
    rig.environment->drawAll();
    EXPECT_EQ(w->getRelativePosition(), far);
}

class GUIModalScreenTest : public GUIWindowTest
{
protected:
    // The outline fills of the last draw around r.
    std::size_t outlines(const core::recti& r) const
    {
        const video::SColor light = rig.environment->getSkin()->getColor(gui::EGDC_3D_HIGH_LIGHT);
        // The outline reaches one pixel beyond r on each side: for a dialog at (100, 100, 300,
        // 200) the fill is (99, 99, 301, 201).
        const core::recti grown(r.UpperLeftCorner.X - 1, r.UpperLeftCorner.Y - 1, r.LowerRightCorner.X + 1,
                                r.LowerRightCorner.Y + 1);
        // Rectangle, fill and highlight colour must all match, so other quads of the same draw are
        // not counted.
        return std::count_if(rig.driver->quads.begin(), rig.driver->quads.end(), [&](const auto& q) {
            return q.isFill() && q.destination == grown && q.colors[0] == light;
        });
    }
};

TEST_F(GUIModalScreenTest, AModalDialogKeepsTheFocusAndBlinksWhenRefused)
{
    const gui::IGUIButtonPtr outside = rig.environment->addButton(core::recti(0, 0, 40, 20), parent, 9);
    const gui::IGUIWindowPtr dialog = rig.environment->addWindow(core::recti(100, 100, 300, 200), true, L"Modal", parent);
    // A modal window does not become a child of the given parent. A modal screen is put between
    // them and covers the parent's whole area.
    gui::IGUIElement* screen = dialog->getParent();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getType(), gui::EGUIET_MODAL_SCREEN);
    EXPECT_EQ(screen->getParent(), parent);
    EXPECT_EQ(screen->getAbsolutePosition(), parent->getAbsolutePosition());
    EXPECT_TRUE(rig.environment->hasFocus(dialog.get()));

    // The screen lies over the button: a click there reaches neither the
    // button nor the focus outside the screen.
    rig.setTime(100);
    click(20, 10);
    ASSERT_NE(rig.environment->getFocus(), nullptr);
    EXPECT_TRUE(screen->isMyChild(rig.environment->getFocus().get()));
    EXPECT_FALSE(outside->isPressed());
    EXPECT_EQ(heard(gui::EGET_BUTTON_CLICKED, outside.get()), 0u);
    EXPECT_EQ(static_cast<gui::CGUIModalScreen*>(screen)->getMouseDownTime(), 100u);
    // 300 ms of blinking at 70 ms a phase: shown in the odd phases only.
    const struct
    {
        std::uint32_t time;
        bool shown;
    } phases[] = {{100, true}, {140, false}, {210, true}, {280, false}, {399, true}, {400, false}};
    // The phase comes from the clock itself, not from the time since the press: 100 / 70 = 1 is
    // shown, 140 / 70 = 2 is hidden, 399 / 70 = 5 is shown. 400 is also in phase 5, but the 300 ms
    // since the press at 100 are over.
    for (const auto& p : phases) {
        SCOPED_TRACE(p.time);
        rig.setTime(p.time);
        rig.driver->quads.clear();
        rig.environment->drawAll();
        EXPECT_EQ(outlines(dialog->getAbsolutePosition()), p.shown ? 1u : 0u);
    }

    // The focus moves freely inside, and not out.
    EXPECT_TRUE(rig.environment->setFocus(dialog->getCloseButton()));
    // A new time, after the first blinking has ended, tells the refusal's stamp apart from that of
    // the click.
    rig.setTime(500);
    EXPECT_FALSE(rig.environment->setFocus(outside));
    EXPECT_TRUE(rig.environment->hasFocus(dialog->getCloseButton().get()));
    EXPECT_EQ(static_cast<gui::CGUIModalScreen*>(screen)->getMouseDownTime(), 500u) << "a refusal blinks too";
}

TEST_F(GUIModalScreenTest, TheScreenFollowsItsParentAndGoesWithItsLastChild)
{
    const gui::IGUIElementPtr screen = rig.environment->addModalScreen(parent);
    // The window is not modal itself; the screen it is put under was made separately.
    const gui::IGUIWindowPtr dialog = rig.environment->addWindow(core::recti(10, 10, 60, 60), false, nullptr, screen.get());
    EXPECT_TRUE(rig.environment->hasFocus(dialog.get()));
    parent->setRelativePosition(core::recti(5, 6, 205, 106));
    EXPECT_EQ(screen->getAbsolutePosition(), core::recti(5, 6, 205, 106));
    // The size follows the parent, 205 - 5 by 106 - 6, while the position relative to the parent
    // stays at its corner.
    EXPECT_EQ(screen->getRelativePosition(), core::recti(0, 0, 200, 100));

    // It neither writes nor reads attributes.
    io::IAttributesPtr attributes = new io::CAttributes(nullptr);
    screen->serializeAttributes(attributes.get(), nullptr);
    EXPECT_EQ(attributes->getAttributeCount(), 0);
    // If the screen read these values it would become invisible and move to (1, 2, 3, 4), so the
    // checks below would notice.
    attributes->addRect("Rect", core::recti(1, 2, 3, 4), false);
    attributes->addBool("Visible", false, false);
    screen->deserializeAttributes(attributes.get(), nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->getRelativePosition(), core::recti(0, 0, 200, 100));

    // Removing the only child makes the screen remove itself as well; the local pointer keeps it
    // for the checks.
    dialog->remove();
    EXPECT_EQ(screen->getParent(), nullptr);
    EXPECT_FALSE(isChild(parent, screen));
}

} // namespace
} // namespace test
} // namespace zanith
