/*
 * Checks pop-up menus and the menu bar derived from them: layout, opening of sub-menus, choosing
 * of items, and writing to and reading from attributes. Tests take an item's middle from the
 * menu's own highlight rectangle, send mouse events there and look for the choice among the events
 * the parent recorded. A pop-up menu leaves the tree when an item is chosen or the focus goes to
 * an outside element, while the bar stays and just hides its sub-menus.
 */
#include "GuiElementsRig.h"
#include "GuiFixedFont.h"

#include "zanith/gui/CGUIContextMenu.h"
#include "zanith/gui/CGUIMenu.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zanith {
namespace test {
namespace {

// Menus measured with the fixed-width font as the skin's menu font: a text
// of n characters is 8n wide and 10 high.
class GUIContextMenuTest : public GuiElementsRig
{
protected:
    GUIContextMenuTest()
    {
        rig.environment->getSkin()->setFont(makeFixedWidthFont(*rig.environment), gui::EGDF_MENU);
    }

    // The 10-pixel width given here does not last, since the menu sizes itself to at least 100; x
    // and y are what the tests rely on.
    gui::CGUIContextMenuPtr menu(std::int32_t x = 50, std::int32_t y = 40)
    {
        return boost::static_pointer_cast<gui::CGUIContextMenu>(
            rig.environment->addContextMenu(core::recti(x, y, x + 10, y + 10), parent, 2));
    }
    boost::intrusive_ptr<gui::CGUIMenu> bar()
    {
        return boost::static_pointer_cast<gui::CGUIMenu>(rig.environment->addMenu(parent, 3));
    }
    // The point in the middle of an item of a menu.
    core::vector2di at(const gui::CGUIContextMenu& m, std::uint32_t item) const
    {
        // The rectangle is worked out from the menu's present place and items, so ask again after
        // either changes and do not keep the point.
        return m.getItemHighlightRect(item, m.getAbsolutePosition()).getCenter();
    }
    void move(const core::vector2di& p) { mouse(brum::IET_MOUSE_MOVED, p.X, p.Y, -1); }
    // No move is sent first; a test that needs a sub-menu opened or an item highlighted by
    // hovering calls move() before.
    void click(const core::vector2di& p)
    {
        mouse(brum::IET_MOUSE_BTN_DOWN, p.X, p.Y);
        mouse(brum::IET_MOUSE_BTN_UP, p.X, p.Y);
    }
    // Looks at the parent's direct children alone. A test's own pointer keeps a closed menu alive,
    // so leaving the tree, not destruction, is what marks it as closed.
    bool inTree(const gui::IGUIElement& e) const
    {
        const auto& children = parent->getChildren();
        return std::any_of(children.begin(), children.end(), [&](const gui::IGUIElementPtr& c) { return c.get() == &e; });
    }
};

TEST_F(GUIContextMenuTest, TheMenuFitsItsWidestItem)
{
    auto m = menu();
    EXPECT_EQ(m->getRelativePosition(), core::recti(50, 40, 150, 50)) << "empty: 100 x 10";
    m->addItem(L"Copy", 1);
    EXPECT_EQ(m->getRelativePosition(), core::recti(50, 40, 150, 40 + 3 + 10 + 5));
    m->addSeparator();
    m->addItem(L"Paste here", 2);
    // Ten characters of 8 pixels plus 40 give 120; "Copy" needs 72 and so got the minimum of 100.
    EXPECT_EQ(m->getRelativePosition().getWidth(), 80 + 40);
    // 3 above, 10 for each of the three entries, the separator counting like a text, and 5 below:
    // 38.
    EXPECT_EQ(m->getRelativePosition().getHeight(), 3 + 10 + 10 + 10 + 5);
    EXPECT_EQ(m->getItemCommandId(1), -1);
    EXPECT_EQ(m->getItemText(3), nullptr);
    m->removeItem(2);
    EXPECT_EQ(m->getRelativePosition().getWidth(), 100);
    EXPECT_TRUE(rig.environment->hasFocus(m.get()));
}

TEST_F(GUIContextMenuTest, HoveringOpensSubMenusBesideTheirItems)
{
    auto m = menu();
    m->addItem(L"Open", 1);
    // The fourth argument gives the item a sub-menu, which starts hidden and is fetched by the
    // item's index.
    m->addItem(L"Recent", 2, true, true);
    m->addItem(L"Quit", 3);
    auto* sub = static_cast<gui::CGUIContextMenu*>(m->getSubMenu(1));
    ASSERT_NE(sub, nullptr);
    sub->addItem(L"level1", 21);
    EXPECT_FALSE(sub->isVisible());

    move(at(*m, 1));
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(m->getSelectedItem(), 1);
    // Relative to the owner: x 95 overlaps its right edge by 5 pixels, and y 13 is the top of item
    // 1, below the 3-pixel margin and one row.
    EXPECT_EQ(sub->getRelativePosition().UpperLeftCorner, core::vector2di(100 - 5, 3 + 10));
    // The sub-menu's items stay highlighted through their owner.
    move(at(*sub, 0));
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(m->getSelectedItem(), 1);
    move(at(*m, 2));
    EXPECT_FALSE(sub->isVisible());

    // A click on an item with a sub-menu chooses nothing and keeps the menu.
    move(at(*m, 1));
    click(at(*m, 1));
    EXPECT_TRUE(inTree(*m));
    EXPECT_EQ(heard(gui::EGET_MENU_ITEM_SELECTED, m.get()), 0u);

    // A sub-menu's item is told with the sub-menu as caller, and the menu goes.
    move(at(*sub, 0));
    click(at(*sub, 0));
    EXPECT_EQ(heard(gui::EGET_MENU_ITEM_SELECTED, sub), 1u);
    EXPECT_EQ(sub->getSelectedItem(), 0);
    // The sub-menu keeps its selection after closing, so the command id can still be looked up
    // from the event's caller.
    EXPECT_EQ(sub->getItemCommandId(sub->getSelectedItem()), 21);
    EXPECT_FALSE(inTree(*m));
    EXPECT_FALSE(rig.environment->hasFocus(m.get()));
}

TEST_F(GUIContextMenuTest, SeparatorsAndDisabledItemsCannotBeChosen)
{
    auto m = menu();
    m->addItem(L"Save", 1, false);
    m->addSeparator();
    m->addItem(L"Load", 2);
    for (std::uint32_t item : {0u, 1u}) {
        // Calling highlight() takes the place of hovering, so sendClick can be asked directly. Its
        // 2 means the point is on the menu but chooses nothing; the 0 further down is for a point
        // outside, (5, 5) against a menu at (50, 40).
        m->highlight(at(*m, item), true);
        EXPECT_EQ(m->sendClick(at(*m, item)), 2u) << item;
        click(at(*m, item));
        EXPECT_TRUE(inTree(*m)) << item;
    }
    EXPECT_EQ(heard(gui::EGET_MENU_ITEM_SELECTED, m.get()), 0u);
    EXPECT_EQ(m->sendClick(core::vector2di(5, 5)), 0u);
    move(at(*m, 2));
    click(at(*m, 2));
    EXPECT_EQ(heard(gui::EGET_MENU_ITEM_SELECTED, m.get()), 1u);
    EXPECT_EQ(m->getItemCommandId(m->getSelectedItem()), 2);
    EXPECT_FALSE(inTree(*m));
}

TEST_F(GUIContextMenuTest, LosingTheFocusOutsideRemovesTheMenu)
{
    auto m = menu();
    m->addItem(L"One", 1, true, true);
    // Its own sub-menu taking the focus does not close it; another element does.
    rig.environment->setFocus(m->getSubMenu(0));
    EXPECT_TRUE(inTree(*m));
    rig.environment->setFocus(m);
    auto* other = new GuiTestElement(rig.environment.get(), parent, core::recti(300, 200, 350, 250));
    rig.environment->setFocus(other);
    EXPECT_FALSE(inTree(*m));
}

TEST_F(GUIContextMenuTest, AttributesRestoreItemsAndPosition)
{
    auto m = menu(20, 30);
    m->addItem(L"Alpha", 4, true, false, true);
    m->addSeparator();
    m->addItem(L"Beta", 5, false);
    io::IAttributesPtr out = new io::CAttributes(nullptr);
    m->serializeAttributes(out.get(), nullptr);
    // A menu that belongs to no item leaves this key out; the sub-menu further down writes 3.
    EXPECT_FALSE(out->existsAttribute("ParentItem"));

    auto copy = menu(0, 0);
    copy->addItem(L"old");
    copy->deserializeAttributes(out.get(), nullptr);
    ASSERT_EQ(copy->getItemCount(), 3u);
    EXPECT_EQ(std::wstring(copy->getItemText(0)), L"Alpha");
    EXPECT_EQ(copy->getItemCommandId(0), 4);
    EXPECT_TRUE(copy->isItemChecked(0));
    EXPECT_EQ(std::wstring(copy->getItemText(1)), L"");
    EXPECT_EQ(copy->getItemCommandId(1), -1);
    EXPECT_FALSE(copy->isItemEnabled(2));
    io::IAttributesPtr again = new io::CAttributes(nullptr);
    copy->serializeAttributes(again.get(), nullptr);
    EXPECT_EQ(again->getVector2DI("Position"), core::vector2di(20, 30));
    EXPECT_EQ(copy->getRelativePosition(), m->getRelativePosition());

    // A sub-menu names its item and attaches itself to it when read back.
    m->addItem(L"More", 6, true, true);
    auto* sub = static_cast<gui::CGUIContextMenu*>(m->getSubMenu(3));
    io::IAttributesPtr subOut = new io::CAttributes(nullptr);
    sub->serializeAttributes(subOut.get(), nullptr);
    EXPECT_EQ(subOut->getInt("ParentItem"), 3);
    // The new menu needs m as its parent, because the stored index 3 is looked up among the
    // parent's items.
    gui::CGUIContextMenuPtr replacement(new gui::CGUIContextMenu(rig.environment.get(), m.get(), -1,
                                                                 core::recti(0, 0, 1, 1), false, true));
    replacement->deserializeAttributes(subOut.get(), nullptr);
    // From here on sub is no longer attached to item 3, so it is not used again.
    EXPECT_EQ(m->getSubMenu(3), replacement.get());
    EXPECT_FALSE(replacement->isFocusAllowed());

    // A hostile count reads no more items than the set has keys.
    io::IAttributesPtr hostile = new io::CAttributes(nullptr);
    // The set has one key, so the copy's three items become one.
    hostile->addInt("ItemCount", 0x7FFFFFFF, false);
    copy->deserializeAttributes(hostile.get(), nullptr);
    EXPECT_EQ(copy->getItemCount(), 1u);
}

TEST_F(GUIContextMenuTest, TheBarLaysItsItemsOutInARow)
{
    auto b = bar();
    EXPECT_EQ(b->getType(), gui::EGUIET_MENU);
    b->addItem(L"Game", 1, true, true);
    b->addItem(L"Net", 2, true, true);
    EXPECT_EQ(b->getRelativePosition(), core::recti(0, 0, 400, 10 + 5));
    EXPECT_EQ(b->getItemHighlightRect(0, b->getAbsolutePosition()), core::recti(0, 0, 32 + 20, 15));
    // A bar item is as wide as its text plus 20 pixels: "Game" takes 0 to 52, and "Net" with 24 +
    // 20 goes on to 96.
    EXPECT_EQ(b->getItemRect(1, b->getAbsolutePosition()), core::recti(52, 0, 52 + 24 + 20, 15));
    auto* sub = static_cast<gui::CGUIContextMenu*>(b->getSubMenu(1));
    sub->addItem(L"Join", 7);
    // A bar's sub-menu hangs from its item's left edge at the bar's bottom, 15, instead of opening
    // beside the item.
    EXPECT_EQ(sub->getRelativePosition().UpperLeftCorner, core::vector2di(52, 15));
    // The bar follows its parent's width.
    parent->setRelativePosition(core::recti(0, 0, 320, 300));
    EXPECT_EQ(b->getAbsolutePosition().getWidth(), 320);
}

TEST_F(GUIContextMenuTest, BarClicksOpenSwitchAndCloseTheSubMenus)
{
    auto b = bar();
    b->addItem(L"Game", 1, true, true);
    b->addItem(L"Net", 2, true, true);
    auto* game = static_cast<gui::CGUIContextMenu*>(b->getSubMenu(0));
    auto* net = static_cast<gui::CGUIContextMenu*>(b->getSubMenu(1));
    game->addItem(L"Quit", 11);
    net->addItem(L"Join", 21);
    net->addItem(L"Host", 22, false);

    click(at(*b, 0));
    EXPECT_TRUE(game->isVisible());
    EXPECT_TRUE(rig.environment->hasFocus(b.get()));
    // While one sub-menu is open, hovering over another bar item is enough to switch to that
    // item's sub-menu; no click is needed.
    move(at(*b, 1));
    EXPECT_FALSE(game->isVisible());
    EXPECT_TRUE(net->isVisible());
    click(at(*b, 1));
    EXPECT_FALSE(net->isVisible()) << "a second click closes them all";
    EXPECT_FALSE(game->isVisible());
    move(at(*b, 0));
    EXPECT_FALSE(game->isVisible()) << "moving opens nothing while all are closed";

    // A disabled sub-menu item leaves the sub-menu open; an enabled one is
    // told by its sub-menu and closes all.
    click(at(*b, 1));
    move(at(*net, 1));
    click(at(*net, 1));
    EXPECT_TRUE(net->isVisible());
    EXPECT_EQ(heard(gui::EGET_MENU_ITEM_SELECTED, net), 0u);
    move(at(*net, 0));
    click(at(*net, 0));
    EXPECT_EQ(heard(gui::EGET_MENU_ITEM_SELECTED, net), 1u);
    EXPECT_FALSE(net->isVisible());
    EXPECT_TRUE(inTree(*b)) << "the bar stays";

    // A click outside the bar and its sub-menus closes them and drops the focus.
    click(at(*b, 0));
    // Without an open sub-menu at this point, the visibility check after the outside click would
    // pass without showing anything.
    ASSERT_TRUE(game->isVisible());
    click(core::vector2di(300, 250));
    EXPECT_FALSE(game->isVisible());
    EXPECT_FALSE(rig.environment->hasFocus(b.get()));
}

} // namespace
} // namespace test
} // namespace zanith
