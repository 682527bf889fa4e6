/*
 * Covers tables from their columns and cells through ordering, header dragging, selection and
 * scrolling to attribute sets. Most tests build a table with the helpers, then act on it by calls
 * or by mouse records at pixels worked out from the fixed-width font. Results are read from the
 * table, from the events its parent collected or from the quads the driver recorded. With the
 * default rectangle the columns start at x 11, the header at y 11 and the rows at y 25, each row
 * 14 high; the click positions depend on these numbers.
 */
#include "GuiElementsRig.h"
#include "GuiFixedFont.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/CGUITable.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zanith {
namespace test {
namespace {

// Tables drawn with the fixed-width font: 8 pixels a character, rows and the
// header 10 + 2 x 2 = 14 pixels high.
class GUITableTest : public GuiElementsRig
{
protected:
    // The font is set before a table exists, because row height and column widths are measured
    // with it.
    GUITableTest() { rig.environment->getSkin()->setFont(makeFixedWidthFont(*rig.environment)); }

    // The default table is 300 by 200 with its corner at 10, 10; the click positions in the tests
    // assume it.
    boost::intrusive_ptr<gui::CGUITable> table(const core::recti& r = core::recti(10, 10, 310, 210))
    {
        return boost::static_pointer_cast<gui::CGUITable>(rig.environment->addTable(r, parent, 4, true));
    }
    // One column of texts, in row order.
    static boost::intrusive_ptr<gui::CGUITable> fill(const boost::intrusive_ptr<gui::CGUITable>& t,
                                                     const std::vector<std::wstring>& texts)
    {
        for (const std::wstring& text : texts) {
            // An index equal to the row count appends, so the new row is then the last one, count
            // - 1.
            t->addRow(static_cast<std::uint32_t>(t->getRowCount()));
            t->setCellText(static_cast<std::uint32_t>(t->getRowCount() - 1), 0, text.c_str());
        }
        return t;
    }
    // Needs a column 0 once there are rows: getCellText gives null for a cell outside the table,
    // and a string cannot be built from null.
    static std::vector<std::wstring> column(const gui::CGUITable& t)
    {
        std::vector<std::wstring> texts;
        for (std::int32_t r = 0; r < t.getRowCount(); ++r)
            texts.push_back(t.getCellText(static_cast<std::uint32_t>(r), 0));
        return texts;
    }
    // The point 100, 100 lies inside the default table. The table must have the focus as well,
    // which the wheel test sets.
    void wheel(float delta) { post(mouseRecord(brum::IET_MOUSE_WHEEL, 100, 100, -1, delta)); }
    // Selection happens on the release, but both records are sent as a real click would.
    void click(std::int32_t x, std::int32_t y)
    {
        mouse(brum::IET_MOUSE_BTN_DOWN, x, y);
        mouse(brum::IET_MOUSE_BTN_UP, x, y);
    }
};

TEST_F(GUITableTest, ANewTableIsEmptyAndItsColumnsKeepTheActiveOneInRange)
{
    const auto t = table();
    EXPECT_EQ(t->getType(), gui::EGUIET_TABLE);
    EXPECT_EQ(t->getRowCount(), 0);
    EXPECT_EQ(t->getColumnCount(), 0);
    EXPECT_EQ(t->getSelected(), -1);
    EXPECT_EQ(t->getActiveColumn(), -1);
    EXPECT_EQ(t->getActiveColumnOrdering(), gui::EGOM_NONE);
    EXPECT_EQ(t->getDrawFlags(), 7);
    EXPECT_EQ(t->getCellWidthPadding(), 5);
    EXPECT_EQ(t->getCellHeightPadding(), 2);
    EXPECT_EQ(t->getItemHeight(), 14);
    EXPECT_FALSE(t->getVerticalScrollBar()->isVisible());
    EXPECT_FALSE(t->getHorizontalScrollBar()->isVisible());
    EXPECT_TRUE(t->getVerticalScrollBar()->isSubElement());

    // The first column added becomes the active one.
    t->addColumn(L"abcde");
    EXPECT_EQ(t->getActiveColumn(), 0);
    // The caption's 40 pixels, 15 more and both paddings; never below the caption.
    EXPECT_EQ(t->getColumnWidth(0), 65);
    t->setColumnWidth(0, 10);
    // The caption's 40 and two paddings of 5 make 50, the least width the column accepts.
    EXPECT_EQ(t->getColumnWidth(0), 50);
    t->addColumn(L"b");
    t->addColumn(L"c");
    ASSERT_TRUE(t->setActiveColumn(2));
    EXPECT_FALSE(t->setActiveColumn(3));
    EXPECT_FALSE(t->setActiveColumn(-1));
    // The active index 2 no longer exists once two columns are left, so it falls back to 0.
    t->removeColumn(1);
    EXPECT_EQ(t->getActiveColumn(), 0);
    ASSERT_TRUE(t->setActiveColumn(1));
    // There is no column 5, so neither the columns nor the active index change.
    t->removeColumn(5);
    EXPECT_EQ(t->getActiveColumn(), 1);
    t->removeColumn(1);
    t->removeColumn(0);
    EXPECT_EQ(t->getActiveColumn(), -1);
}

TEST_F(GUITableTest, RowsAreAddedAtTheirIndexAndCellsOutsideTheTableAreNone)
{
    // Adds no rows; the column has to be there before the texts are put in.
    const auto t = fill(table(), {});
    t->addColumn(L"a");
    fill(t, {L"x", L"y"});
    // With two rows the last index is 1, so this removes nothing.
    t->removeRow(2);
    EXPECT_EQ(t->getRowCount(), 2);
    // Index 2 would append, but 3 would leave a gap and is ignored.
    t->addRow(3);
    EXPECT_EQ(t->getRowCount(), 2);
    t->addRow(0);
    EXPECT_EQ(column(*t), (std::vector<std::wstring>{L"", L"x", L"y"}));
    EXPECT_EQ(t->getCellText(3, 0), nullptr);
    EXPECT_EQ(t->getCellText(0, 1), nullptr);
    int value = 0;
    // The table stores the bare pointer and gives the same one back.
    t->setCellData(1, 0, &value);
    EXPECT_EQ(t->getCellData(1, 0), &value);
    EXPECT_EQ(t->getCellData(1, 1), nullptr);
    // A new column gives every row a cell.
    t->addColumn(L"b", 0);
    // The column went in at index 0, so "x" moved from cell 0 to cell 1 of its row, and the new
    // cell is an empty text rather than null.
    EXPECT_EQ(std::wstring(t->getCellText(1, 1)), L"x");
    EXPECT_EQ(std::wstring(t->getCellText(1, 0)), L"");
}

TEST_F(GUITableTest, TextsTooWideForTheirColumnEndInDots)
{
    const auto t = table();
    t->addColumn(L"a");
    // Two paddings of 5 and ten characters of 8 make 90.
    t->setColumnWidth(0, 10 + 10 * 8);
    // Ten characters fit; cut, the line keeps what came before the last
    // character that left no room for the dots.
    const struct
    {
        // A line break brings the dots too, even in a text as short as the third one.
        const wchar_t* text;
        const wchar_t* drawn;
    } cases[] = {
        {L"0123456789", L"0123456789"},
        {L"0123456789A", L"012345678..."},
        {L"ab\ncd", L"..."},
        {L"0123456789\nx", L"012345678..."},
        {L"", L""},
    };
    for (const auto& c : cases) {
        fill(t, {c.text});
        const auto row = static_cast<std::uint32_t>(t->getRowCount() - 1);
        EXPECT_EQ(std::wstring(t->getCellBrokenText(row, 0)), c.drawn) << row;
        // Shortening touches only the drawn text; the cell's own text stays whole.
        EXPECT_EQ(std::wstring(t->getCellText(row, 0)), c.text) << row;
    }
    // A wider column fits the cut text again.
    t->setColumnWidth(0, 200);
    // Eleven characters need 88 pixels, and the column now has 200 - 10 = 190 for them.
    EXPECT_EQ(std::wstring(t->getCellBrokenText(1, 0)), L"0123456789A");
}

TEST_F(GUITableTest, TablesWithoutAFontMeasureCaptionsAsEmpty)
{
    // Taken away before the table is made, so nothing in it is ever measured.
    rig.environment->getSkin()->setFont(nullptr);
    const auto t = table();
    EXPECT_EQ(t->getItemHeight(), 0);
    t->addColumn(L"caption");
    // The caption counts as 0 wide, which leaves the 15 extra and the 10 of padding; the least
    // width below is the padding alone.
    EXPECT_EQ(t->getColumnWidth(0), 25);
    t->setColumnWidth(0, 3);
    EXPECT_EQ(t->getColumnWidth(0), 10);
    fill(t, {L"a long text"});
    EXPECT_EQ(std::wstring(t->getCellBrokenText(0, 0)), L"");
    rig.environment->drawAll();

    // Goes one step further, with no skin to ask for a font at all.
    rig.environment->setSkin(nullptr);
    const auto bare = table();
    bare->addColumn(L"x");
    EXPECT_EQ(bare->getItemHeight(), 0);
    fill(bare, {L"y"});
    rig.environment->drawAll();
}

TEST_F(GUITableTest, OrderingFollowsTheColumnsModeAndTheSelectionFollowsItsRow)
{
    const auto t = fill(table(), {});
    t->addColumn(L"a");
    t->addColumn(L"b");
    fill(t, {L"b", L"a", L"B", L"ab"});
    // Select the row "a" through the pointer: row 1 spans y 39 to 52.
    click(100, 45);
    // The rows start at 10 + 1 + 14 = 25, so row 0 covers y 25 to 38 and y 45 is in row 1.
    ASSERT_EQ(t->getSelected(), 1);

    t->setColumnOrdering(0, gui::EGCO_FLIP_ASCENDING_DESCENDING);
    // Texts compare by character code, so the capital "B" comes before "a", and "a" before the
    // longer "ab".
    const std::vector<std::wstring> ascending{L"B", L"a", L"ab", L"b"}, descending{L"b", L"ab", L"a", L"B"};
    // Drops the events of the click above so the counts below start from nothing.
    parent->events.clear();
    ASSERT_TRUE(t->setActiveColumn(0, true));
    EXPECT_EQ(t->getActiveColumnOrdering(), gui::EGOM_ASCENDING);
    EXPECT_EQ(column(*t), ascending);
    // The row "a" had index 1 before ordering and has it after. In descending order it is third,
    // so the selection moves to 2 with it.
    EXPECT_EQ(t->getSelected(), 1);
    t->setActiveColumn(0, true);
    EXPECT_EQ(t->getActiveColumnOrdering(), gui::EGOM_DESCENDING);
    EXPECT_EQ(column(*t), descending);
    EXPECT_EQ(t->getSelected(), 2);
    t->setActiveColumn(0, true);
    EXPECT_EQ(column(*t), ascending);
    // As long as the table orders the rows itself, the parent is not told.
    EXPECT_EQ(heard(gui::EGET_TABLE_HEADER_CHANGED, t.get()), 0u);

    // "custom" tells the parent and orders nothing; another column tells it too.
    t->setColumnOrdering(0, gui::EGCO_CUSTOM);
    t->setActiveColumn(0, true);
    EXPECT_EQ(column(*t), ascending);
    EXPECT_EQ(t->getActiveColumnOrdering(), gui::EGOM_NONE);
    EXPECT_EQ(heard(gui::EGET_TABLE_HEADER_CHANGED, t.get()), 1u);
    // The second argument asks for no ordering, yet the change of column is still reported.
    t->setActiveColumn(1, false);
    EXPECT_EQ(heard(gui::EGET_TABLE_HEADER_CHANGED, t.get()), 2u);
    EXPECT_EQ(column(*t), ascending);

    // Equal texts keep their order; other modes order nothing.
    t->orderRows(1, gui::EGOM_ASCENDING);
    EXPECT_EQ(column(*t), ascending);
    // Neither 7, which is no ordering mode, nor column 5, which does not exist, may move a row.
    t->orderRows(0, static_cast<gui::E_TABLE_ORDERING>(7));
    t->orderRows(5, gui::EGOM_DESCENDING);
    EXPECT_EQ(column(*t), ascending);
}

TEST_F(GUITableTest, HeaderEdgesResizeWithinTheirGrabZoneAndClickOutsideIt)
{
    const auto t = table();
    t->addColumn(L"abcde");
    t->addColumn(L"fghij");
    t->setColumnOrdering(0, gui::EGCO_ASCENDING);
    t->setColumnOrdering(1, gui::EGCO_ASCENDING);
    // Columns start at x 11; the first one's right edge is at 76.
    for (const std::int32_t x : {73, 78}) {
        // The width goes back to 65 each time, because the pass before has stretched it and moved
        // the edge.
        t->setColumnWidth(0, 65);
        mouse(brum::IET_MOUSE_BTN_DOWN, x, 15);
        mouse(brum::IET_MOUSE_MOVED, x + 20, 15);
        mouse(brum::IET_MOUSE_BTN_UP, x + 20, 15);
        // The grab zone reaches from 73 to 78 around the edge at 76. A press there takes hold of
        // the edge, and moving by 20 gives 65 + 20 = 85.
        EXPECT_EQ(t->getColumnWidth(0), 85) << x;
        // A resize must not count as a click: 78 already lies over the second column, yet the
        // first stays active.
        EXPECT_EQ(t->getActiveColumn(), 0) << x;
    }
    const struct
    {
        // These points are one pixel outside the zone on either side. Trying 79 first makes both
        // steps visible, as the active column goes from 0 to 1 and then back to 0.
        std::int32_t x;
        std::int32_t column;
    } clicks[] = {{79, 1}, {72, 0}};
    for (const auto& c : clicks) {
        t->setColumnWidth(0, 65);
        mouse(brum::IET_MOUSE_BTN_DOWN, c.x, 15);
        mouse(brum::IET_MOUSE_MOVED, c.x + 20, 15);
        mouse(brum::IET_MOUSE_BTN_UP, c.x + 20, 15);
        EXPECT_EQ(t->getColumnWidth(0), 65) << c.x;
        EXPECT_EQ(t->getActiveColumn(), c.column) << c.x;
    }
    // Dragged narrower than its caption it stops at the caption.
    mouse(brum::IET_MOUSE_BTN_DOWN, 76, 15);
    // Moving from 76 to 0 would make the width 65 - 76 = -11, but the caption and its padding hold
    // it at 50.
    mouse(brum::IET_MOUSE_MOVED, 0, 15);
    mouse(brum::IET_MOUSE_BTN_UP, 0, 15);
    EXPECT_EQ(t->getColumnWidth(0), 50);
}

TEST_F(GUITableTest, ReleasesSelectRowsAndColumnsAndTellTheParentWhetherTheyChanged)
{
    const auto t = fill(table(), {});
    t->addColumn(L"abcde");
    t->addColumn(L"fghij");
    fill(t, {L"0", L"1", L"2"});
    // Below the last row: the last row.
    click(100, 200);
    // Three rows end at 25 + 3 * 14 = 67, so y 200 is far below them. The click at 180 lands on
    // the same last row and is reported as selected again.
    EXPECT_EQ(t->getSelected(), 2);
    EXPECT_EQ(heard(gui::EGET_TABLE_CHANGED, t.get()), 1u);
    click(100, 180);
    EXPECT_EQ(heard(gui::EGET_TABLE_SELECTED_AGAIN, t.get()), 1u);
    // In the header (a header click): no new selection.
    parent->events.clear();
    click(100, 12);
    EXPECT_EQ(t->getSelected(), 2);
    EXPECT_EQ(heard(gui::EGET_TABLE_CHANGED, t.get()) + heard(gui::EGET_TABLE_SELECTED_AGAIN, t.get()), 0u);

    // Whole columns: changed, then the same one again.
    t->setColumnSelectable(true);
    // Column 0 covers x 11 to 75 and row 0 covers y 25 to 38.
    click(20, 30);
    EXPECT_EQ(t->getSelectedColumn(), 0);
    EXPECT_EQ(t->getSelected(), 0);
    parent->events.clear();
    click(100, 30);
    EXPECT_EQ(t->getSelectedColumn(), 1);
    // The row is the same as before and the column is new, so one release brings both events. When
    // neither changes, as at x 101, "again" arrives twice.
    EXPECT_EQ(heard(gui::EGET_TABLE_SELECTED_AGAIN, t.get()), 1u);
    EXPECT_EQ(heard(gui::EGET_TABLE_CHANGED, t.get()), 1u);
    parent->events.clear();
    click(101, 30);
    EXPECT_EQ(heard(gui::EGET_TABLE_SELECTED_AGAIN, t.get()), 2u);

    // Starting from -5, a value no cell has, shows that both arguments are really written.
    std::int32_t row = -5, columnIndex = -5;
    t->getCellAt(100, 40, row, columnIndex);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(columnIndex, 1);
    // The line just under the header is no row; points left of the columns none.
    t->getCellAt(5, 24, row, columnIndex);
    // y 24 is the last line of the header. The column index still holds the 1 from the call
    // before, so a caller must set it first if a miss matters.
    EXPECT_EQ(row, -1);
    EXPECT_EQ(columnIndex, 1);
}

TEST_F(GUITableTest, TheWheelMovesWholeNotchesOfTenPixels)
{
    const auto t = table();
    t->addColumn(L"a");
    for (int i = 0; i < 40; ++i)
        fill(t, {std::to_wstring(i)});
    ASSERT_TRUE(t->getVerticalScrollBar()->isVisible());
    EXPECT_FALSE(t->getHorizontalScrollBar()->isVisible());
    // Forty rows take 560 pixels, and the space below the header inside the border is 200 - 14 - 2
    // = 184, so the bar runs to 376.
    EXPECT_EQ(t->getVerticalScrollBar()->getMax(), 40 * 14 - (200 - 14 - 2));
    t->getVerticalScrollBar()->setValue(100);
    // The wheel record is handled by the element with the focus.
    rig.environment->setFocus(t);
    // The steps build on one another from 100. A delta of 1.5 counts as one notch and takes 10
    // off, -1 adds 10, and 0.9 is less than a notch and does nothing.
    const struct
    {
        float delta;
        std::int32_t value;
    } steps[] = {{1.5f, 90}, {-1.0f, 100}, {0.9f, 100}};
    for (const auto& s : steps) {
        wheel(s.delta);
        EXPECT_EQ(t->getVerticalScrollBar()->getValue(), s.value) << s.delta;
    }
}

TEST_F(GUITableTest, TheActiveColumnShowsAnUpArrowOnlyWhileAscending)
{
    const auto t = table();
    t->addColumn(L"abcde");
    // The images of a frame: the caption's glyphs and the arrow.
    const auto images = [&](gui::E_TABLE_COLUMN_ORDERING mode) {
        t->setColumnOrdering(0, mode);
        // Activating the column is what turns its mode into an ordering; setting the mode alone
        // would not.
        t->setActiveColumn(0, true);
        rig.driver->quads.clear();
        rig.environment->drawAll();
        std::vector<std::pair<core::recti, core::recti>> drawn;
        for (const GuiRecordingDriver::SQuad& q : rig.driver->quads)
            if (!q.isFill())
                drawn.emplace_back(q.destination, q.source);
        // Keeping the source as well as the destination tells two arrows apart that are drawn in
        // the same place.
        return drawn;
    };
    const auto up = images(gui::EGCO_ASCENDING);
    ASSERT_EQ(t->getActiveColumnOrdering(), gui::EGOM_ASCENDING);
    const auto down = images(gui::EGCO_DESCENDING);
    const auto none = images(gui::EGCO_NONE);
    ASSERT_EQ(t->getActiveColumnOrdering(), gui::EGOM_NONE);
    EXPECT_NE(up, down);
    // Descending and no ordering draw the same frame, so the arrow alone cannot tell them apart.
    EXPECT_EQ(down, none);
    // Equal counts mean that an arrow is drawn in both frames and only its picture or place
    // differs.
    EXPECT_EQ(up.size(), down.size());
}

TEST_F(GUITableTest, AttributesRoundTripColumnsAndCellsWithEveryCharacter)
{
    const auto t = table();
    // Names outside ASCII show that texts pass through the attributes as wide characters.
    for (const wchar_t* name : {L"Größe", L"日本", L"c"})
        t->addColumn(name);
    t->setColumnWidth(1, 120);
    t->setColumnOrdering(2, gui::EGCO_FLIP_ASCENDING_DESCENDING);
    fill(t, {L"x", L"y"});
    t->setCellText(0, 1, L"日本語", video::SColor(0xFF112233));
    t->setCellText(1, 2, L"Größe", video::SColor(0xFF445566));
    t->setCellColor(0, 0, video::SColor(0x80FFFFFF));
    t->setDrawFlags(3);

    io::IAttributesPtr out = new io::CAttributes(nullptr);
    t->serializeAttributes(out.get(), nullptr);
    // Starts without columns or rows and with another rectangle, so what matches below was read
    // from the set.
    const auto copy = table(core::recti(0, 0, 20, 20));
    copy->deserializeAttributes(out.get(), nullptr);
    // Fatal, because the loops build strings from cells that would be null if columns or rows were
    // missing.
    ASSERT_EQ(copy->getColumnCount(), 3);
    ASSERT_EQ(copy->getRowCount(), 2);
    for (std::uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(copy->getColumnWidth(c), t->getColumnWidth(c)) << c;
        EXPECT_EQ(copy->getColumnTextColor(c), t->getColumnTextColor(c)) << c;
        EXPECT_EQ(copy->getColumnOrdering(c), t->getColumnOrdering(c)) << c;
        for (std::uint32_t r = 0; r < 2; ++r) {
            EXPECT_EQ(std::wstring(copy->getCellText(r, c)), t->getCellText(r, c)) << r << c;
            EXPECT_EQ(copy->getCellColor(r, c), t->getCellColor(r, c)) << r << c;
        }
    }
    // The column's index stands in the middle of its key.
    EXPECT_EQ(out->getStringW("Column0name"), L"Größe");
    EXPECT_EQ(copy->getDrawFlags(), 3);
    EXPECT_EQ(copy->getItemHeight(), 14);
    // The selection and the active column are not restored, although the first table had column 0
    // active.
    EXPECT_EQ(copy->getSelected(), -1);
    EXPECT_EQ(copy->getActiveColumn(), -1);
}

TEST_F(GUITableTest, ManyColumnsGetKeysOfTheirOwnAndCountsBeyondTheKeysAreRefused)
{
    const auto t = table();
    for (int i = 0; i < 300; ++i)
        t->addColumn(std::to_wstring(i).c_str());
    io::IAttributesPtr out = new io::CAttributes(nullptr);
    t->serializeAttributes(out.get(), nullptr);
    // Indexes of one, two and three digits, including the step from 9 to 10, show that no key is
    // cut short or shared.
    for (const int i : {0, 9, 10, 299})
        EXPECT_EQ(out->getStringW(("Column" + std::to_string(i) + "name").c_str()), std::to_wstring(i)) << i;

    // A hostile file's counts: as many as the set could describe.
    io::IAttributesPtr in = new io::CAttributes(nullptr);
    in->addInt("ColumnCount", 2147483647, false);
    in->addInt("RowCount", 2147483647, false);
    t->deserializeAttributes(in.get(), nullptr);
    // The set holds hardly any attributes, so the columns made must be few, and the 300 from
    // before have to be gone.
    EXPECT_LE(t->getColumnCount(), in->getAttributeCount());
    // Multiplied in 64 bits, since the product of two large counts would overflow an int and could
    // pass by accident.
    EXPECT_LE(std::int64_t(t->getRowCount()) * t->getColumnCount(), in->getAttributeCount());
}

} // namespace
} // namespace test
} // namespace zanith
