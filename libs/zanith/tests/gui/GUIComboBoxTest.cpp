/*
 * Drives a combo box with simulated mouse events and direct calls, and checks its selection, its
 * drop-down list and the events its parent records. A click on the button opens or closes a list
 * box below the combo box, and a click on a row there becomes the box's selection. The fixed-size
 * font makes list heights and click points exact. Recorded events pile up over a whole test.
 */
#include "GuiElementsRig.h"
#include "GuiFixedFont.h"

#include "zanith/gui/CGUIComboBox.h"
#include "zanith/gui/CGUIListBox.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <string>

namespace zanith {
namespace test {
namespace {

// One list row is the 10-pixel glyph plus 4, so 14 pixels; the expected list heights and the
// clicked row positions both follow from it.
constexpr std::int32_t Row = FixedGlyphHeight + 4;

// A combo box at (10, 10) of 150 x 20 pixels under the parent, with the
// fixed-width font as the skin's.
class GUIComboBoxTest : public GuiElementsRig
{
protected:
    GUIComboBoxTest() { rig.environment->getSkin()->setFont(makeFixedWidthFont(*rig.environment)); }

    boost::intrusive_ptr<gui::CGUIComboBox> box(std::size_t items = 0)
    {
        auto b = boost::static_pointer_cast<gui::CGUIComboBox>(
            rig.environment->addComboBox(core::recti(10, 10, 160, 30), parent, 6));
        for (std::size_t i = 0; i < items; ++i)
            b->addItem((L"item " + std::to_wstring(i)).c_str());
        return b;
    }
    void click(std::int32_t x, std::int32_t y)
    {
        mouse(brum::IET_MOUSE_BTN_DOWN, x, y);
        mouse(brum::IET_MOUSE_BTN_UP, x, y);
    }
    // The same click opens a closed list and closes an open one, so a test has to know which state
    // it starts from.
    void clickButton(const gui::CGUIComboBox& b)
    {
        const core::recti& r = b.getListButton()->getAbsolutePosition();
        click(r.getCenter().X, r.getCenter().Y);
    }
    std::wstring shown(const gui::CGUIComboBox& b) const { return b.getSelectedText()->getText(); }
    // Counts change events from whatever box sent them, including boxes already removed within the
    // same test; heard() filters by caller instead.
    std::size_t changes() const
    {
        std::size_t count = 0;
        for (const GuiTestElement::SEvent& e : parent->events)
            count += e.kind == gui::EGET_COMBO_BOX_CHANGED;
        return count;
    }
};

TEST_F(GUIComboBoxTest, TheFirstItemAddedIsSelectedAndShown)
{
    auto b = box();
    EXPECT_EQ(b->getSelected(), -1);
    EXPECT_EQ(b->getText(), nullptr);
    EXPECT_EQ(shown(*b), L"");
    EXPECT_EQ(b->addItem(L"low"), 0);
    EXPECT_EQ(b->addItem(L"medium"), 1);
    EXPECT_EQ(b->addItem(L"high"), 2);
    EXPECT_EQ(b->getSelected(), 0);
    EXPECT_EQ(shown(*b), L"low");

    // Out-of-range selections change nothing; removing the selection shows nothing.
    b->setSelected(2);
    b->setSelected(-2);
    b->setSelected(3);
    EXPECT_EQ(shown(*b), L"high");
    b->removeItem(2);
    EXPECT_EQ(b->getSelected(), -1);
    EXPECT_EQ(shown(*b), L"");
    EXPECT_EQ(b->getText(), nullptr);
    EXPECT_EQ(b->getItemCount(), 2u);
}

TEST_F(GUIComboBoxTest, TheOpenListShowsOneToFiveRows)
{
    // No items still give one row, 14 pixels; 3 give 42; 8 stop at five rows, 70 pixels, and bring
    // up the scroll bar.
    const struct
    {
        std::size_t items;
        std::int32_t height;
        bool scrolls;
    } cases[] = {{0, Row, false}, {3, 3 * Row, false}, {8, 5 * Row, true}};
    for (const auto& c : cases) {
        auto b = box(c.items);
        clickButton(*b);
        ASSERT_NE(b->getListBox(), nullptr) << c.items;
        const auto& list = static_cast<gui::CGUIListBox&>(*b->getListBox());
        EXPECT_EQ(list.getAbsolutePosition(), core::recti(10, 30, 160, 30 + c.height)) << c.items;
        EXPECT_EQ(list.getScrollBar()->isVisible(), c.scrolls) << c.items;
        EXPECT_EQ(list.getItemCount(), c.items);
        EXPECT_TRUE(rig.environment->hasFocus(&list));
        // The button closes it again.
        clickButton(*b);
        // The reference list must not be used from here on, as the box has let go of its list box.
        EXPECT_EQ(b->getListBox(), nullptr) << c.items;
        b->remove();
    }
    EXPECT_EQ(changes(), 0u);
}

TEST_F(GUIComboBoxTest, ChoosingARowClosesTheListAndTells)
{
    auto b = box(3);
    // Selecting from code sends no event: the two counted below come from the two row clicks.
    b->setSelected(1);
    for (std::int32_t row : {1, 2}) {
        clickButton(*b);
        ASSERT_NE(b->getListBox(), nullptr);
        EXPECT_EQ(b->getListBox()->getSelected(), b->getSelected());
        // The list box is removed while it still tells of the click.
        click(20, 30 + 1 + row * Row + Row / 2);
        EXPECT_EQ(b->getListBox(), nullptr);
        EXPECT_EQ(b->getSelected(), row);
        EXPECT_TRUE(rig.environment->hasFocus(b.get()));
    }
    EXPECT_EQ(heard(gui::EGET_COMBO_BOX_CHANGED, b.get()), 2u) << "choosing the selected row again tells too";
    EXPECT_EQ(shown(*b), L"item 2");

    // A click elsewhere closes the list without a choice.
    clickButton(*b);
    ASSERT_NE(b->getListBox(), nullptr);
    click(300, 250);
    EXPECT_EQ(b->getListBox(), nullptr);
    EXPECT_EQ(b->getSelected(), 2);
    EXPECT_EQ(changes(), 2u);
}

TEST_F(GUIComboBoxTest, AttributesKeepItemsSelectionAndAlignment)
{
    auto b = box(4);
    b->setSelected(3);
    b->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_LOWERRIGHT);
    io::IAttributesPtr out = new io::CAttributes(nullptr);
    b->serializeAttributes(out.get(), nullptr);
    // The copy starts with one item of its own; ending with 4 and not 5 shows that reading
    // replaces the items.
    auto copy = box(1);
    copy->deserializeAttributes(out.get(), nullptr);
    ASSERT_EQ(copy->getItemCount(), 4u);
    EXPECT_EQ(std::wstring(copy->getItemText(3)), L"item 3");
    EXPECT_EQ(copy->getSelected(), 3);
    EXPECT_EQ(std::wstring(copy->getText()), L"item 3");
    EXPECT_EQ(copy->getHorizontalAlignment(), gui::EGUIA_CENTER);
    EXPECT_EQ(copy->getVerticalAlignment(), gui::EGUIA_LOWERRIGHT);

    // Absent alignments stay; a count past the set's keys reads no further.
    io::IAttributesPtr hostile = new io::CAttributes(nullptr);
    // The single key in the set cuts the huge count to 1, so the copy's four items shrink to one.
    hostile->addInt("ItemCount", 0x7FFFFFFF, false);
    copy->deserializeAttributes(hostile.get(), nullptr);
    EXPECT_EQ(copy->getItemCount(), 1u);
    EXPECT_EQ(copy->getHorizontalAlignment(), gui::EGUIA_CENTER);
}

} // namespace
} // namespace test
} // namespace zanith
