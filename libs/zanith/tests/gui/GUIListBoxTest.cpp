#include "GuiElementsRig.h"
#include "GuiFixedFont.h"

#include "zanith/gui/CGUIListBox.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace zanith {
namespace test {
namespace {

constexpr std::uint32_t Up = 36, Down = 38, Home = 82, End = 83, PageUp = 84, PageDown = 85;
// Rows of the fixed-width font: its "A" is 10 high, a row 4 more.
constexpr std::int32_t Row = FixedGlyphHeight + 4;

// List boxes at (10, 10) of 100 x 70 pixels (five rows) under the parent,
// drawn with the fixed-width font.
class GUIListBoxTest : public GuiElementsRig
{
protected:
    GUIListBoxTest() { rig.environment->getSkin()->setFont(makeFixedWidthFont(*rig.environment)); }

    boost::intrusive_ptr<gui::CGUIListBox> box(std::initializer_list<const wchar_t*> rows = {})
    {
        auto b = boost::static_pointer_cast<gui::CGUIListBox>(
            rig.environment->addListBox(core::recti(10, 10, 110, 80), parent, 4, true));
        for (const wchar_t* row : rows)
            b->addItem(row);
        return b;
    }
    // A left click in the middle of a row of an unscrolled box.
    void clickRow(std::int32_t row)
    {
        const std::int32_t y = 10 + 1 + row * Row + Row / 2;
        mouse(brum::IET_MOUSE_BTN_DOWN, 30, y);
        mouse(brum::IET_MOUSE_BTN_UP, 30, y);
    }
    void type(wchar_t c) { post(keyRecord(brum::IET_KEY_PRESSED, 0, 0, c)); }
    // The texts drawn in the last frame with the colour of each.
    std::vector<std::pair<std::wstring, std::uint32_t>> drawnTexts()
    {
        rig.driver->quads.clear();
        rig.environment->drawAll();
        std::vector<std::pair<std::wstring, std::uint32_t>> texts;
        for (const GuiRecordingDriver::SQuad& q : rig.driver->quads) {
            const wchar_t c = q.isFill() ? 0 : fixedGlyphOf(q.source);
            if (!c)
                continue;
            if (texts.empty() || texts.back().second != q.colors[0].color ||
                q.destination.UpperLeftCorner.X < lastX)
                texts.push_back({L"", q.colors[0].color});
            texts.back().first += c;
            lastX = q.destination.UpperLeftCorner.X;
        }
        return texts;
    }

private:
    std::int32_t lastX = 0;
};

TEST_F(GUIListBoxTest, TheScrollBarShowsWhenTheRowsOverflow)
{
    auto b = box();
    EXPECT_EQ(b->getSelected(), -1);
    EXPECT_TRUE(b->isAutoScroll());
    EXPECT_FALSE(b->getScrollBar()->isVisible());
    EXPECT_EQ(b->addItem(L"a"), 0);
    EXPECT_EQ(b->addItem(L"b"), 1);
    EXPECT_EQ(b->addItem(L"c"), 2);
    b->addItem(L"d");
    b->addItem(L"e");
    EXPECT_FALSE(b->getScrollBar()->isVisible()) << "five rows fill the box exactly";
    b->addItem(L"f");
    EXPECT_TRUE(b->getScrollBar()->isVisible());
    EXPECT_EQ(b->getScrollBar()->getMax(), Row);
    // Selecting the last row scrolls it into view; clearing hides the bar.
    b->setSelected(5);
    EXPECT_EQ(b->getScrollBar()->getValue(), Row);
    b->clear();
    EXPECT_FALSE(b->getScrollBar()->isVisible());
    EXPECT_EQ(b->getScrollBar()->getValue(), 0);
    EXPECT_EQ(b->getSelected(), -1);
}

TEST_F(GUIListBoxTest, EditingRowsKeepsTheSelectionOnTheRightRow)
{
    auto b = box({L"zero", L"one", L"two", L"three"});
    b->setSelected(2);
    EXPECT_EQ(b->insertItem(0, L"new", -1), 0);
    EXPECT_EQ(b->getSelected(), 2) << "inserting keeps the index";
    EXPECT_EQ(b->insertItem(5, L"end", -1), 5) << "at the count it appends";
    EXPECT_EQ(b->insertItem(7, L"gap", -1), -1) << "past the count it inserts nothing";
    EXPECT_EQ(b->getItemCount(), 6u);

    b->setSelected(3);
    ASSERT_EQ(std::wstring(b->getItemText(3)), L"two");
    b->removeItem(5);
    EXPECT_EQ(b->getSelected(), 3);
    b->removeItem(0);
    EXPECT_EQ(b->getSelected(), 2);
    EXPECT_EQ(std::wstring(b->getItemText(2)), L"two");
    b->removeItem(2);
    EXPECT_EQ(b->getSelected(), -1);
    b->removeItem(99);
    EXPECT_EQ(b->getItemCount(), 3u);

    b->setItemColor(0, gui::EGUI_LBC_TEXT, video::SColor(0xFF112233u));
    b->swapItems(0, 1);
    EXPECT_TRUE(b->hasItemColor(1, gui::EGUI_LBC_TEXT));
    EXPECT_FALSE(b->hasItemColor(0, gui::EGUI_LBC_TEXT));
    EXPECT_EQ(b->getItemText(3), nullptr);
    EXPECT_EQ(b->getItemIcon(3), -1);
    EXPECT_EQ(b->getItemColor(0, static_cast<gui::EGUI_LIST_BOX_COLOR>(7)).color, 0u);
}

TEST_F(GUIListBoxTest, ASecondClickOnARowWithinHalfASecondChoosesItAgain)
{
    auto b = box({L"zero", L"one", L"two"});
    rig.setTime(1000);
    clickRow(1);
    rig.setTime(1300);
    clickRow(1);
    rig.setTime(1900);
    clickRow(1);
    std::vector<std::int32_t> kinds;
    for (const GuiTestElement::SEvent& e : parent->events)
        if (e.caller == b.get() && (e.kind == gui::EGET_LISTBOX_CHANGED || e.kind == gui::EGET_LISTBOX_SELECTED_AGAIN))
            kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{gui::EGET_LISTBOX_CHANGED, gui::EGET_LISTBOX_SELECTED_AGAIN,
                                                gui::EGET_LISTBOX_CHANGED}));
    EXPECT_EQ(b->getSelected(), 1);
    // Below the last row the last one is chosen.
    mouse(brum::IET_MOUSE_BTN_DOWN, 30, 75);
    mouse(brum::IET_MOUSE_BTN_UP, 30, 75);
    EXPECT_EQ(b->getSelected(), 2);
    // Moving with the button held selects nothing until the release.
    mouse(brum::IET_MOUSE_BTN_DOWN, 30, 15);
    mouse(brum::IET_MOUSE_MOVED, 30, 15, -1);
    EXPECT_EQ(b->getSelected(), 2);
}

TEST_F(GUIListBoxTest, TypingSelectsTheNextRowThatStartsWithTheLetters)
{
    auto b = box({L"apple", L"Banana", L"berry", L"Bean", L"cherry", L"blue"});
    rig.environment->setFocus(b);
    const struct
    {
        std::uint32_t time;
        wchar_t c;
        std::int32_t selected;
    } steps[] = {
        {1000, L'b', 1},  // the first b row after no selection
        {1100, L'E', 2},  // "be": Banana does not match, berry after it does
        {2000, L'b', 3},  // a new buffer after the pause: the next b row
        {2100, L'b', 5},  // b again keeps the buffer "b"
        {3000, L'b', 1},  // wraps to the top
        {3600, L'e', 1},  // a new buffer "e": no row, nothing changes
        {4200, L'B', 2},  // a new buffer: the next b row after Banana
        {4300, L'e', 2},  // "Be" still matches the selected row: it stays
    };
    for (const auto& s : steps) {
        rig.setTime(s.time);
        type(s.c);
        EXPECT_EQ(b->getSelected(), s.selected) << s.time;
    }
    EXPECT_EQ(heard(gui::EGET_LISTBOX_CHANGED, b.get()), 6u);
}

TEST_F(GUIListBoxTest, NavigationKeysStayWithinTheRows)
{
    auto b = box();
    rig.environment->setFocus(b);
    key(brum::IET_KEY_PRESSED, End);
    EXPECT_EQ(b->getSelected(), -1) << "no rows, no selection";
    for (const wchar_t* row : {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"11"})
        b->addItem(row);
    const struct
    {
        std::uint32_t key;
        std::int32_t selected;
    } steps[] = {{Up, 0}, {Down, 1}, {PageDown, 6}, {End, 11}, {PageDown, 11}, {Down, 11},
                 {PageUp, 6}, {Home, 0}, {Up, 0}};
    for (const auto& s : steps) {
        key(brum::IET_KEY_PRESSED, s.key);
        EXPECT_EQ(b->getSelected(), s.selected) << s.key;
    }
    // Only changes are told; the last row in view after End.
    EXPECT_EQ(heard(gui::EGET_LISTBOX_CHANGED, b.get()), 6u);
    key(brum::IET_KEY_PRESSED, End);
    EXPECT_EQ(b->getScrollBar()->getValue(), 12 * Row - 70);
    key(brum::IET_KEY_RELEASED, Return);
    EXPECT_EQ(heard(gui::EGET_LISTBOX_SELECTED_AGAIN, b.get()), 1u);
}

TEST_F(GUIListBoxTest, TheSelectedRowIsHighlightedAndItsTextColourCanBeOverridden)
{
    auto b = box({L"one", L"two", L"six"});
    const gui::IGUISkinPtr skin = rig.environment->getSkin();
    const std::uint32_t text = skin->getColor(gui::EGDC_BUTTON_TEXT).color;
    const std::uint32_t lit = skin->getColor(gui::EGDC_HIGH_LIGHT_TEXT).color;
    b->setSelected(1);
    for (std::uint32_t row = 0; row < 3; ++row)
        b->setItemColor(row, gui::EGUI_LBC_TEXT_HIGHLIGHT, video::SColor(0xFF00FF00u));
    b->setItemColor(2, gui::EGUI_LBC_TEXT_HIGHLIGHT, video::SColor(0xFFFF0000u));
    const auto drawn = drawnTexts();
    using Text = std::pair<std::wstring, std::uint32_t>;
    EXPECT_EQ(drawn, (std::vector<Text>{{L"one", text}, {L"two", 0xFF00FF00u}, {L"six", text}}));
    b->clearItemColor(1);
    EXPECT_EQ(drawnTexts()[1], (Text{L"two", lit}));

    // The highlight covers the selected row up to the scroll bar.
    bool highlighted = false;
    for (const GuiRecordingDriver::SQuad& q : rig.driver->quads)
        highlighted |= q.isFill() && q.destination == core::recti(11, 10 + Row, 110, 10 + 2 * Row) &&
                       q.colors[0] == skin->getColor(gui::EGDC_HIGH_LIGHT);
    EXPECT_TRUE(highlighted);
}

TEST_F(GUIListBoxTest, AttributesKeepRowsColoursAndFlagsButNotTheSelection)
{
    auto b = box({L"first", L"second"});
    b->setItemColor(1, gui::EGUI_LBC_ICON_HIGHLIGHT, video::SColor(0x80102030u));
    b->setAutoScroll(false);
    b->setItem(0, L"first", 3);
    b->setSelected(1);
    io::IAttributesPtr out = new io::CAttributes(nullptr);
    b->serializeAttributes(out.get(), nullptr);

    auto copy = boost::static_pointer_cast<gui::CGUIListBox>(
        rig.environment->addListBox(core::recti(0, 0, 10, 10), parent, -1, false));
    copy->addItem(L"old");
    copy->deserializeAttributes(out.get(), nullptr);
    ASSERT_EQ(copy->getItemCount(), 2u);
    EXPECT_EQ(std::wstring(copy->getItemText(1)), L"second");
    EXPECT_EQ(copy->getItemColor(1, gui::EGUI_LBC_ICON_HIGHLIGHT).color, 0x80102030u);
    EXPECT_FALSE(copy->hasItemColor(0, gui::EGUI_LBC_ICON_HIGHLIGHT));
    EXPECT_TRUE(copy->isDrawingBack());
    EXPECT_FALSE(copy->isMoveOverSelect());
    EXPECT_FALSE(copy->isAutoScroll());
    EXPECT_EQ(copy->getItemIcon(0), -1);
    EXPECT_EQ(copy->getSelected(), -1);
    EXPECT_EQ(copy->getAbsolutePosition(), b->getAbsolutePosition());

    // A hostile count reads no more rows than the set has keys.
    io::IAttributesPtr hostile = new io::CAttributes(nullptr);
    hostile->addInt("ItemCount", INT_MAX, false);
    hostile->addStringW("text0", L"only", false);
    copy->deserializeAttributes(hostile.get(), nullptr);
    EXPECT_LE(copy->getItemCount(), 2u);
    EXPECT_EQ(std::wstring(copy->getItemText(0)), L"only");
}

} // namespace
} // namespace test
} // namespace zanith
