/*
 * Keeps a grid of text cells under a row of column headers, and handles its sorting, column
 * resizing, mouse selection, scrolling, drawing and storing. Each row holds one cell per column,
 * so a change to the columns has to be carried through the rows too. Changes to rows, columns or
 * font feed TotalItemWidth and TotalItemHeight, from which updateScrollBars decides which bars
 * show and how far they reach. Mouse events enter through OnEvent, where a left press is offered
 * to the scroll bars, then a column edge, then a header, before it starts row selection. Hit tests
 * and drawing apply the same scroll offsets and have to stay in step.
 */
#include "zanith/gui/CGUITable.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Printer.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/CoreEvent.h"

#include <algorithm>
#include <string>
#include <utility>

namespace zanith {
namespace gui {
namespace {

// The place of a name is its meaning: orderingMode is written as an index into this list and the
// index found on reading is cast back. The order must therefore match E_TABLE_COLUMN_ORDERING, and
// the null entry ends the list.
const char* const ColumnOrderingNames[] = {"none", "custom", "ascend", "descend", "ascend_descend", nullptr};
// Tied to E_TABLE_ORDERING by position in the same way, for CurrentOrdering.
const char* const OrderingNames[] = {"none", "ascending", "descending", nullptr};

// The width a caption gets on top of its text when the column is added.
constexpr std::int32_t CaptionExtraWidth = 15;
// The rows the wheel moves per notch, in pixels.
constexpr std::int32_t GUITableWheelStep = 10;

// Column 2 with the field "width" gives "Column2width". Writing and reading both build their keys
// here, so a changed format would make stored tables unreadable.
std::string columnKey(std::size_t column, const char* field)
{
    return "Column" + std::to_string(column) + field;
}

// Row 3, column 1 and the field "text" give "Row3cell1text".
std::string cellKey(std::size_t row, std::size_t column, const char* field)
{
    return "Row" + std::to_string(row) + "cell" + std::to_string(column) + field;
}

// Code point by code point; a prefix comes before its extensions.
bool textLess(const std::wstring& a, const std::wstring& b)
{
    // For "ab" and "abc" the two shared characters are equal, so the sizes decide: 2 < 3 puts "ab"
    // first.
    const std::size_t common = std::min(a.size(), b.size());
    // wchar_t is signed on some platforms; the casts keep large values sorting after small ones
    // there too.
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return static_cast<std::uint32_t>(a[i]) < static_cast<std::uint32_t>(b[i]);
    return a.size() < b.size();
}

// Edges included, as the pointer tests of the table count them.
bool touches(const core::recti& r, std::int32_t x, std::int32_t y)
{
    return r.UpperLeftCorner.X <= x && x <= r.LowerRightCorner.X && r.UpperLeftCorner.Y <= y &&
           y <= r.LowerRightCorner.Y;
}

// A null font measures as zero, so ActiveFont can be passed unchecked. The 64-bit result leaves
// room for adding padding without overflow.
std::int64_t guiTableTextWidth(const IGUIFont* font, const wchar_t* text)
{
    return font ? std::int64_t(font->getDimension(text).Width) : 0;
}

} // namespace

const char* const* getTableColumnOrderingNames()
{
    return ColumnOrderingNames;
}

const char* const* getTableOrderingNames()
{
    return OrderingNames;
}

// Without an environment both scroll bars stay null, which the other methods test for before they
// use them.
CGUITable::CGUITable(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                     const core::recti& rectangle, bool clip, bool drawBack, bool moveOverSelect)
    : IGUITable(environment, parent, id, rectangle), Clip(clip), DrawBack(drawBack), MoveOverSelect(moveOverSelect)
{
    if (Environment) {
        // Only a starting rectangle: updateScrollBars places a bar when it shows it.
        const core::recti bar(0, 0, 100, 100);
        VerticalScrollBar = Environment->addScrollBar(false, bar, this, -1);
        HorizontalScrollBar = Environment->addScrollBar(true, bar, this, -1);
        for (IGUIScrollBar* scrollBar : {VerticalScrollBar.get(), HorizontalScrollBar.get()})
            if (scrollBar)
                scrollBar->setSubElement(true);
    }
    // Comes last because it hides and lays out the bars made above.
    refreshControls();
}

CGUITable::~CGUITable() = default;

// Recomputes the sizes derived from rectangle, font, rows and columns. The position is updated
// first because updateScrollBars measures against AbsoluteRect.
void CGUITable::refreshControls()
{
    updateAbsolutePosition();
    // With the bars hidden here, updateScrollBars treats one it needs as newly shown and sets its
    // value back to 0.
    if (VerticalScrollBar)
        VerticalScrollBar->setVisible(false);
    if (HorizontalScrollBar)
        HorizontalScrollBar->setVisible(false);
    updateRowHeights();
    sumColumnWidths();
    // updateRowHeights has already laid out the bars once, but with the column total from before;
    // this second pass uses the fresh sum.
    updateScrollBars();
}

// A text 40 wide with an extra of 15 and a CellWidthPadding of 5 gives 40 + 15 + 10 = 65. The
// padding counts twice, for the left and the right side.
std::int64_t CGUITable::captionWidth(const wchar_t* caption, std::int32_t extra) const
{
    // Without a font the caption counts as no text at all.
    return guiTableTextWidth(ActiveFont.get(), caption) + extra + 2 * std::int64_t(CellWidthPadding);
}

// Must follow each change of a column's width or of the column list: the scroll range and the hit
// tests that start at the right end rely on this total. The sum runs in 64 bits and is narrowed
// once at the end.
void CGUITable::sumColumnWidths()
{
    std::int64_t total = 0;
    for (const Column& column : Columns)
        total += column.width;
    TotalItemWidth = saturate(total);
}

// A null caption is stored as an empty name. The width comes from the caption alone, since the new
// cells are empty.
void CGUITable::addColumn(const wchar_t* caption, std::int32_t columnIndex)
{
    Column column;
    column.name = caption ? caption : L"";
    column.width = saturate(captionWidth(column.name.c_str(), CaptionExtraWidth));
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    column.textColor = skin ? skin->getColor(EGDC_BUTTON_TEXT) : video::SColor(0);
    // With three columns, 0 to 2 insert before that column, while -1 or anything from 3 up
    // appends.
    if (columnIndex < 0 || static_cast<std::size_t>(columnIndex) >= Columns.size()) {
        Columns.push_back(std::move(column));
        // Rows gain their cell at the same place as the column, because cells are looked up by
        // column number without a further bounds check.
        for (Row& row : Rows)
            row.cells.emplace_back();
    } else {
        Columns.insert(Columns.begin() + columnIndex, std::move(column));
        for (Row& row : Rows)
            row.cells.insert(row.cells.begin() + columnIndex, Cell());
    }
    // -1 stands for no active column, so the first column added to an empty table becomes active.
    if (ActiveColumn == -1)
        ActiveColumn = 0;
    sumColumnWidths();
    updateScrollBars();
}

void CGUITable::removeColumn(std::uint32_t columnIndex)
{
    if (columnIndex < Columns.size()) {
        Columns.erase(Columns.begin() + columnIndex);
        for (Row& row : Rows)
            row.cells.erase(row.cells.begin() + columnIndex);
    }
    // Removing column 1 while column 2 is active makes column 0 active; when no column is left the
    // value goes back to -1. Removing a column after the active one leaves it as it is.
    if (static_cast<std::int32_t>(columnIndex) <= ActiveColumn)
        ActiveColumn = Columns.empty() ? -1 : 0;
    sumColumnWidths();
    updateScrollBars();
}

// Returns false and changes nothing for a number outside the columns. With doOrder the column's
// own orderingMode picks the new CurrentOrdering and the rows are sorted at once, as on a header
// click.
bool CGUITable::setActiveColumn(std::int32_t columnIndex, bool doOrder)
{
    if (columnIndex < 0 || static_cast<std::size_t>(columnIndex) >= Columns.size())
        return false;
    const std::int32_t previous = ActiveColumn;
    ActiveColumn = columnIndex;
    if (doOrder) {
        switch (Columns[columnIndex].orderingMode) {
        // The table does not sort such a column itself: EGOM_NONE makes orderRows return early,
        // and the event tells the parent that the header was chosen.
        case EGCO_CUSTOM:
            CurrentOrdering = EGOM_NONE;
            sendToParent(EGET_TABLE_HEADER_CHANGED);
            break;
        case EGCO_ASCENDING:
            CurrentOrdering = EGOM_ASCENDING;
            break;
        case EGCO_DESCENDING:
            CurrentOrdering = EGOM_DESCENDING;
            break;
        case EGCO_FLIP_ASCENDING_DESCENDING:
            // The flip starts from the one CurrentOrdering of the table, not from a state kept per
            // column. Ascending turns to descending; descending and none both turn to ascending.
            CurrentOrdering = CurrentOrdering == EGOM_ASCENDING ? EGOM_DESCENDING : EGOM_ASCENDING;
            break;
        default:
            CurrentOrdering = EGOM_NONE;
            break;
        }
        orderRows(getActiveColumn(), CurrentOrdering);
    }
    // Sent after the sort, so a parent that reads the table in its handler finds the rows in their
    // new order.
    if (columnIndex != previous)
        sendToParent(EGET_TABLE_HEADER_CHANGED);
    return true;
}

void CGUITable::setColumnWidth(std::uint32_t columnIndex, std::uint32_t width)
{
    if (columnIndex < Columns.size()) {
        Column& column = Columns[columnIndex];
        // The caption and its padding set the lower limit, without CaptionExtraWidth. A caption 40
        // wide with a padding of 5 gives 50, so a request for 30 ends at 50. The 0 covers a
        // negative padding, which deserializeAttributes can read in.
        const std::int64_t minimum = std::max<std::int64_t>(0, captionWidth(column.name.c_str(), 0));
        column.width = saturate(std::max<std::int64_t>(width, minimum));
        // The shortened text of a cell depends on the column width, so it is rebuilt for this
        // column in each row.
        for (Row& row : Rows)
            fitCellText(row.cells[columnIndex], column.width);
    }
    sumColumnWidths();
    updateScrollBars();
}

void CGUITable::setColumnOrdering(std::uint32_t columnIndex, E_TABLE_COLUMN_ORDERING mode)
{
    if (columnIndex < Columns.size())
        Columns[columnIndex].orderingMode = mode;
}

// rowIndex may equal the row count, which appends; a larger one is ignored.
void CGUITable::addRow(std::uint32_t rowIndex)
{
    if (rowIndex > Rows.size())
        return;
    Row row;
    // The row starts with one empty cell per column, which the cell methods count on when they
    // check only the column number.
    row.cells.resize(Columns.size());
    Rows.insert(Rows.begin() + rowIndex, std::move(row));
    updateRowHeights();
}

void CGUITable::removeRow(std::uint32_t rowIndex)
{
    if (rowIndex >= Rows.size())
        return;
    Rows.erase(Rows.begin() + rowIndex);
    // Selected must not point past the end. With three rows and Selected 2, a removal makes it 1;
    // removing the only row makes it 0 - 1 = -1, no selection.
    if (Selected >= getRowCount())
        Selected = getRowCount() - 1;
    updateRowHeights();
}

void CGUITable::clearRows()
{
    Rows.clear();
    if (VerticalScrollBar)
        VerticalScrollBar->setValue(0);
    updateRowHeights();
}

// Drops the columns as well as the rows, so both bars go back to 0 and both totals are recomputed.
void CGUITable::clear()
{
    Rows.clear();
    Columns.clear();
    if (VerticalScrollBar)
        VerticalScrollBar->setValue(0);
    if (HorizontalScrollBar)
        HorizontalScrollBar->setValue(0);
    // Lays out the bars while TotalItemWidth still holds the old columns, hence the separate sum
    // and second layout after it.
    updateRowHeights();
    sumColumnWidths();
    updateScrollBars();
}

void CGUITable::swapRows(std::uint32_t rowIndexA, std::uint32_t rowIndexB)
{
    if (rowIndexA >= Rows.size() || rowIndexB >= Rows.size())
        return;
    std::swap(Rows[rowIndexA], Rows[rowIndexB]);
    // Selected is a row number, so it is changed to follow the row it marked to its new place.
    if (Selected == static_cast<std::int32_t>(rowIndexA))
        Selected = static_cast<std::int32_t>(rowIndexB);
    else if (Selected == static_cast<std::int32_t>(rowIndexB))
        Selected = static_cast<std::int32_t>(rowIndexA);
}

// Sorts the rows by the full text of one column, with -1 meaning the active column. No event is
// sent from here; setActiveColumn does that.
void CGUITable::orderRows(std::int32_t columnIndex, E_TABLE_ORDERING mode)
{
    if (columnIndex == -1)
        columnIndex = getActiveColumn();
    if (columnIndex < 0 || static_cast<std::size_t>(columnIndex) >= Columns.size())
        return;
    // EGOM_NONE leaves the rows in their present order rather than bringing back an earlier one.
    if (mode != EGOM_ASCENDING && mode != EGOM_DESCENDING)
        return;
    // Exchanges of neighbours only: rows with equal texts keep their order.
    const std::size_t count = Rows.size();
    // After each pass one more row at the end is in its final place, so the inner loop stops one
    // pair sooner. The bounds are written as i + 1 < count because count - 1 would wrap around for
    // an empty table.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        for (std::size_t j = 0; j + 1 < count - i; ++j) {
            const std::wstring& upper = Rows[j].cells[columnIndex].text;
            const std::wstring& lower = Rows[j + 1].cells[columnIndex].text;
            // Ascending with "b" above "a": textLess("a", "b") holds and the two change places.
            // The test is strict in both directions, so equal texts do not move.
            if (mode == EGOM_ASCENDING ? textLess(lower, upper) : textLess(upper, lower)) {
                // The selection moves along with its row in each exchange, so the same row is
                // still marked after the sort.
                std::swap(Rows[j], Rows[j + 1]);
                if (Selected == static_cast<std::int32_t>(j))
                    Selected = static_cast<std::int32_t>(j + 1);
                else if (Selected == static_cast<std::int32_t>(j + 1))
                    Selected = static_cast<std::int32_t>(j);
            }
        }
    }
}

// Null text is stored as empty text, and numbers outside the table are ignored. Without a skin the
// cell keeps the colour it had.
void CGUITable::setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text)
{
    if (rowIndex >= Rows.size() || columnIndex >= Columns.size())
        return;
    Cell& cell = Rows[rowIndex].cells[columnIndex];
    cell.text = text ? text : L"";
    // draw paints brokenText, not text, so a new text shows only once it has been fitted.
    fitCellText(cell, Columns[columnIndex].width);
    if (const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr)
        cell.color = skin->getColor(EGDC_BUTTON_TEXT);
}

// Takes the colour from the caller, so it needs no skin for it.
void CGUITable::setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text,
                            video::SColor color)
{
    if (rowIndex >= Rows.size() || columnIndex >= Columns.size())
        return;
    Cell& cell = Rows[rowIndex].cells[columnIndex];
    cell.text = text ? text : L"";
    fitCellText(cell, Columns[columnIndex].width);
    cell.color = color;
}

// The pointer is kept for the caller and handed back by getCellData. serializeAttributes does not
// write it, so it is gone after a table is read back.
void CGUITable::setCellData(std::uint32_t rowIndex, std::uint32_t columnIndex, void* data)
{
    if (rowIndex < Rows.size() && columnIndex < Columns.size())
        Rows[rowIndex].cells[columnIndex].data = data;
}

void CGUITable::setCellColor(std::uint32_t rowIndex, std::uint32_t columnIndex, video::SColor color)
{
    if (rowIndex < Rows.size() && columnIndex < Columns.size())
        Rows[rowIndex].cells[columnIndex].color = color;
}

// The pointer leads into the cell's own string: it holds only until that text is set again or the
// rows or columns change. Null means the cell does not exist, while an empty cell gives an empty
// string.
const wchar_t* CGUITable::getCellText(std::uint32_t rowIndex, std::uint32_t columnIndex) const
{
    if (rowIndex >= Rows.size() || columnIndex >= Columns.size())
        return nullptr;
    return Rows[rowIndex].cells[columnIndex].text.c_str();
}

void* CGUITable::getCellData(std::uint32_t rowIndex, std::uint32_t columnIndex) const
{
    if (rowIndex >= Rows.size() || columnIndex >= Columns.size())
        return nullptr;
    return Rows[rowIndex].cells[columnIndex].data;
}

// Gives the text as fitCellText shortened it for the column width, under the same lifetime rule as
// getCellText.
const wchar_t* CGUITable::getCellBrokenText(std::uint32_t rowIndex, std::uint32_t columnIndex) const
{
    if (rowIndex >= Rows.size() || columnIndex >= Columns.size())
        return nullptr;
    return Rows[rowIndex].cells[columnIndex].brokenText.c_str();
}

// A cell outside the table gives colour 0, which a cell can also hold, so the result does not tell
// whether the cell exists.
video::SColor CGUITable::getCellColor(std::uint32_t rowIndex, std::uint32_t columnIndex) const
{
    if (rowIndex >= Rows.size() || columnIndex >= Columns.size())
        return video::SColor(0);
    return Rows[rowIndex].cells[columnIndex].color;
}

std::int32_t CGUITable::getColumnWidth(std::uint32_t columnIndex) const
{
    return columnIndex < Columns.size() ? Columns[columnIndex].width : 0;
}

video::SColor CGUITable::getColumnTextColor(std::uint32_t columnIndex) const
{
    return columnIndex < Columns.size() ? Columns[columnIndex].textColor : video::SColor(0);
}

E_TABLE_COLUMN_ORDERING CGUITable::getColumnOrdering(std::uint32_t columnIndex) const
{
    return columnIndex < Columns.size() ? Columns[columnIndex].orderingMode : EGCO_NONE;
}

// Brings ActiveFont, ItemHeight and TotalItemHeight up to date and then lays out the bars, so
// addRow and removeRow need no layout call of their own.
void CGUITable::updateRowHeights()
{
    TotalItemHeight = 0;
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    const boost::intrusive_ptr<IGUIFont> font = skin ? skin->getFont() : nullptr;
    if (!skin) {
        // Nothing to measure with: rows take no height.
        ActiveFont.reset();
        ItemHeight = 0;
    } else if (font != ActiveFont) {
        // The height is measured only when the skin's font differs from ActiveFont; a changed
        // padding alone does not get here. A letter 12 high with a CellHeightPadding of 2 gives
        // rows of 12 + 4 = 16.
        ActiveFont = font;
        ItemHeight = font ? saturate(std::int64_t(font->getDimension(L"A").Height) + 2 * std::int64_t(CellHeightPadding))
                          : 0;
    }
    // Multiplied in 64 bits, since many rows can pass the 32-bit range before the result is
    // narrowed.
    TotalItemHeight = saturate(std::int64_t(Rows.size()) * ItemHeight);
    updateScrollBars();
}

// Builds the one-line form of a cell's text that draw paints. It has to run after the text or the
// column width changes; without a skin or font it returns and brokenText stays as it was.
void CGUITable::fitCellText(Cell& cell, std::int32_t columnWidth) const
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    if (!skin || !ActiveFont)
        return;
    const boost::intrusive_ptr<IGUIFont> font = skin->getFont();
    if (!font)
        return;
    // Compared unsigned, as the width a column leaves for its text.
    const std::uint32_t maxWidth = static_cast<std::uint32_t>(std::int64_t(columnWidth) - 2 * std::int64_t(CellWidthPadding));
    const std::int64_t dotsWidth = guiTableTextWidth(font.get(), L"...");
    std::wstring line, lineWithDots;
    std::uint64_t size = 0;
    for (const wchar_t c : cell.text) {
        // A cell shows a single line, so a line break ends the visible text and dots mark that
        // more follows.
        if (c == L'\n') {
            cell.brokenText = lineWithDots + L"...";
            return;
        }
        const wchar_t one[2] = {c, 0};
        // Widths are added one character at a time, while the test further down measures whole
        // strings; a font with kerning can give different results for the two.
        size += font->getDimension(one).Width;
        // With room for 50 and characters 10 wide, five fit; the sixth brings size to 60 and the
        // text is cut.
        if (size > maxWidth) {
            cell.brokenText = lineWithDots + L"...";
            return;
        }
        const std::wstring longer = line + c;
        if (guiTableTextWidth(font.get(), longer.c_str()) > std::int64_t(static_cast<std::int32_t>(maxWidth)) - dotsWidth)
            lineWithDots = line;
        line = longer;
    }
    // The loop ran to the end, so the whole text fits and is shown without dots.
    cell.brokenText = line;
}

// Decides from the totals and the rectangle which bars are needed, then sets their range and
// place. Both bars, an environment and a skin are required; otherwise the bars are left as they
// are.
void CGUITable::updateScrollBars()
{
    if (!VerticalScrollBar || !HorizontalScrollBar || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    const std::int64_t s = skin->getSize(EGDS_SCROLLBAR_SIZE);
    // Remembered before both bars are hidden, so that further down a bar that stays can be told
    // from one that has just appeared.
    const bool wasVertical = VerticalScrollBar->isVisible();
    const bool wasHorizontal = HorizontalScrollBar->isVisible();
    VerticalScrollBar->setVisible(false);
    HorizontalScrollBar->setVisible(false);

    const core::recti& a = AbsoluteRect;
    // One pixel at the left is kept for the border, as in columnsStart: a table from 0 to 200 has
    // 199 for its columns.
    const std::int64_t clientWidth = std::int64_t(a.LowerRightCorner.X) - (std::int64_t(a.UpperLeftCorner.X) + 1);
    std::int64_t clientHeight = extentY(a) - ItemHeight - 2;
    if (TotalItemWidth > clientWidth) {
        HorizontalScrollBar->setVisible(true);
        HorizontalScrollBar->setMax(saturate(TotalItemWidth - clientWidth));
        // The horizontal bar covers the bottom of the table, so the rows lose its thickness. This
        // must be known before the vertical bar is decided.
        clientHeight = extentY(a) - s - ItemHeight - 2;
    }
    if (TotalItemHeight > clientHeight) {
        VerticalScrollBar->setVisible(true);
        VerticalScrollBar->setMax(saturate(TotalItemHeight - clientHeight));
        const std::int64_t narrower = clientWidth - s;
        // The vertical bar takes width in turn and can make columns that just fitted too wide.
        // With 199 of room, a bar of 16 and columns of 190, only 183 remain, so the horizontal bar
        // appears with a maximum of 7.
        if (!HorizontalScrollBar->isVisible() && TotalItemWidth > narrower) {
            HorizontalScrollBar->setVisible(true);
            HorizontalScrollBar->setMax(saturate(TotalItemWidth - narrower));
        }
    }

    // The bars are children of the table and are placed relative to it, so only the size matters
    // here, not its position on the screen.
    const std::int64_t w = extentX(RelativeRect), h = extentY(RelativeRect);
    const bool vertical = VerticalScrollBar->isVisible(), horizontal = HorizontalScrollBar->isVisible();
    if (vertical) {
        // A bar that has just appeared starts at 0; one that was already showing keeps its value,
        // so the view does not jump on each layout.
        if (!wasVertical)
            VerticalScrollBar->setValue(0);
        // For a table of 200 by 100 and a thickness of 16, the bar runs from x 184 to 199 and from
        // y 1 to 99, or to 83 when the horizontal bar needs the corner.
        VerticalScrollBar->setRelativePosition(
            core::recti(saturate(w - s), 1, saturate(w - 1), saturate(h - 1 - (horizontal ? s : 0))));
    }
    if (horizontal) {
        if (!wasHorizontal)
            HorizontalScrollBar->setValue(0);
        HorizontalScrollBar->setRelativePosition(
            core::recti(1, saturate(h - s), saturate(w - 1 - (vertical ? s : 0)), saturate(h - 1)));
    }
}

// The left edge of the first column on the screen, moved left by the scroll value. A table at 100
// scrolled by 30 starts its columns at 100 + 1 - 30 = 71. A hidden bar is left out, since it may
// still hold an old value.
std::int64_t CGUITable::columnsStart() const
{
    std::int64_t x = std::int64_t(AbsoluteRect.UpperLeftCorner.X) + 1;
    if (HorizontalScrollBar && HorizontalScrollBar->isVisible())
        x -= HorizontalScrollBar->getValue();
    return x;
}

// Starts a resize when the press is near the right edge of a column, no lower than the header.
// Returning false lets OnEvent try the header click next.
bool CGUITable::beginColumnResize(std::int32_t x, std::int32_t y)
{
    if (!ResizableColumns || std::int64_t(y) > std::int64_t(AbsoluteRect.UpperLeftCorner.Y) + ItemHeight)
        return false;
    std::int64_t edge = columnsStart() + TotalItemWidth;
    // Goes from the last column to the first, so where edges lie close together, as with very
    // narrow columns, the one further right is taken.
    for (std::size_t i = Columns.size(); i-- > 0;) {
        // With columns starting at 1 and widths of 50 and 40, the right edges are at 51 and 91. A
        // press at 49 takes column 0 (48 to 53), a press at 90 takes column 1 (88 to 93).
        if (edge - 3 <= x && x <= edge + 2) {
            ResizedColumn = static_cast<std::int32_t>(i);
            ResizeStart = x;
            return true;
        }
        edge -= Columns[i].width;
    }
    return false;
}

bool CGUITable::updateColumnResize(std::int32_t x)
{
    // The column may have been removed, or resizing switched off, since the press; the resize then
    // ends here.
    if (!ResizableColumns || ResizedColumn < 0 || static_cast<std::size_t>(ResizedColumn) >= Columns.size()) {
        ResizedColumn = -1;
        return false;
    }
    // Adds the distance moved since the last event: a width of 50 with ResizeStart 90 and the
    // pointer at 96 gives 56.
    const std::int64_t width = std::int64_t(Columns[ResizedColumn].width) - ResizeStart + x;
    // Clamped before the cast, because a negative width would turn into a huge unsigned one.
    // setColumnWidth then applies the caption's minimum.
    setColumnWidth(static_cast<std::uint32_t>(ResizedColumn),
                   static_cast<std::uint32_t>(std::clamp<std::int64_t>(width, 0, INT32_MAX)));
    // The next event must count only its own movement, since the width already contains this one.
    ResizeStart = x;
    return false;
}

// Makes the column under the pointer active and sorts by it. False means the point is below the
// header or beside the columns.
bool CGUITable::clickColumnHeader(std::int32_t x, std::int32_t y)
{
    if (std::int64_t(y) > std::int64_t(AbsoluteRect.UpperLeftCorner.Y) + ItemHeight)
        return false;
    std::int64_t left = columnsStart();
    for (std::size_t i = 0; i < Columns.size(); ++i) {
        const std::int64_t right = left + Columns[i].width;
        // The right edge is left out, so a point on the border of two columns belongs to the
        // right-hand one alone.
        if (left <= x && x < right) {
            setActiveColumn(static_cast<std::int32_t>(i), true);
            return true;
        }
        left = right;
    }
    return false;
}

// Turns a height on the screen into a row number and stores it in Selected. With onlyHover the
// parent is not told.
void CGUITable::selectRowAt(std::int32_t y, bool onlyHover)
{
    if (!Environment || !Environment->getSkin())
        return;
    const std::int64_t headerBottom = std::int64_t(AbsoluteRect.UpperLeftCorner.Y) + ItemHeight;
    // The release that ends a header click comes through here as well and must not change the
    // selected row.
    if (y < headerBottom)
        return;
    const std::int32_t previous = Selected;
    std::int64_t selected = Selected;
    if (ItemHeight != 0) {
        const std::int64_t scrolled = VerticalScrollBar ? VerticalScrollBar->getValue() : 0;
        // With the header ending at 20, rows of 16 and no scrolling, y 40 gives (40 - 20 - 1) / 16
        // = 1. At y 20 the division -1 / 16 truncates to 0, the first row.
        selected = (std::int64_t(y) - headerBottom - 1 + scrolled) / ItemHeight;
    }
    // A point below the last row selects the last row; in an empty table this gives -1.
    if (selected >= getRowCount())
        selected = getRowCount() - 1;
    if (selected < 0)
        selected = Rows.empty() ? -1 : 0;
    Selected = static_cast<std::int32_t>(selected);
    if (!onlyHover)
        sendToParent(Selected == previous ? EGET_TABLE_SELECTED_AGAIN : EGET_TABLE_CHANGED);
}

// Works only with ColumnSelectable set. A point beside the columns keeps SelectedColumn and sends
// nothing.
void CGUITable::selectColumnAt(std::int32_t x, bool onlyHover)
{
    if (!ColumnSelectable)
        return;
    std::int64_t left = columnsStart();
    for (std::size_t i = 0; i < Columns.size(); ++i) {
        const std::int64_t right = left + Columns[i].width;
        if (left <= x && x < right) {
            const std::int32_t previous = SelectedColumn;
            SelectedColumn = static_cast<std::int32_t>(i);
            if (!onlyHover)
                sendToParent(SelectedColumn == previous ? EGET_TABLE_SELECTED_AGAIN : EGET_TABLE_CHANGED);
            return;
        }
        left = right;
    }
}

// Writes row and column only when it gets as far as finding them: above the rows, or without a
// skin, both are left alone. Callers should therefore set both to a value of their own first.
void CGUITable::getCellAt(std::int32_t x, std::int32_t y, std::int32_t& row, std::int32_t& column) const
{
    if (!Environment || !Environment->getSkin())
        return;
    const std::int64_t headerBottom = std::int64_t(AbsoluteRect.UpperLeftCorner.Y) + ItemHeight;
    if (y < headerBottom)
        return;
    std::int64_t index = 0;
    if (ItemHeight != 0) {
        // Unsigned: the line just under the header wraps to no row.
        const std::int64_t scrolled = VerticalScrollBar ? VerticalScrollBar->getValue() : 0;
        // At the line just under the header, unscrolled, -1 becomes 4294967295; divided by a row
        // height of 16 that is 268435455, beyond the row count, so the row is reported as -1.
        index = static_cast<std::int64_t>(static_cast<std::uint32_t>(std::int64_t(y) - headerBottom - 1 + scrolled) /
                                          static_cast<std::uint32_t>(ItemHeight));
    }
    // Unlike selectRowAt, a point below the last row is not moved up to it but reported as -1.
    row = index < getRowCount() ? static_cast<std::int32_t>(index) : -1;
    // Starts from the right end, so TotalItemWidth has to equal the sum of the column widths. If
    // no column matches, column keeps the caller's value.
    std::int64_t right = columnsStart() + TotalItemWidth;
    for (std::size_t i = Columns.size(); i-- > 0;) {
        const std::int64_t left = right - Columns[i].width;
        if (left <= x && x < right) {
            column = static_cast<std::int32_t>(i);
            return;
        }
        right = left;
    }
}

// Offers a mouse event to the visible bar under the pointer, and returns true only if that bar
// used it. Environment must not be null, which OnEvent checks beforehand.
bool CGUITable::sendToScrollBars(const brum::CoreEvent& event, std::int32_t x, std::int32_t y)
{
    // While the table lacks the focus the bars are passed over and the event goes on to the
    // table's own handling.
    if (!Environment->hasFocus(this))
        return false;
    for (IGUIScrollBar* bar : {VerticalScrollBar.get(), HorizontalScrollBar.get()}) {
        if (!bar || !bar->isVisible())
            continue;
        if (touches(bar->getAbsolutePosition(), x, y) && bar->OnEvent(event))
            return true;
    }
    return false;
}

bool CGUITable::OnEvent(const brum::CoreEvent& event)
{
    // A disabled table leaves events to the base class. The Environment test also covers the code
    // below, which uses the pointer without a check.
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);
    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        if (gui->EventType == EGET_ELEMENT_FOCUS_LOST) {
            // Without this, pointer moves after the focus has gone would go on selecting rows or
            // resizing the column.
            Selecting = false;
            ResizedColumn = -1;
        } else if (gui->EventType == EGET_SCROLL_BAR_CHANGED &&
                   (gui->Caller == VerticalScrollBar.get() || gui->Caller == HorizontalScrollBar.get())) {
            // Nothing needs recomputing when a bar moves, as draw and the hit tests read its value
            // afresh; the event stops here.
            return true;
        }
        return IGUIElement::OnEvent(event);
    }
    // This test must come before the cast to MouseEvent below, which is valid only for these event
    // types.
    const bool isMouse = event.type == brum::IET_MOUSE_BTN_DOWN || event.type == brum::IET_MOUSE_BTN_UP ||
                         event.type == brum::IET_MOUSE_MOVED || event.type == brum::IET_MOUSE_WHEEL;
    if (!isMouse)
        return IGUIElement::OnEvent(event);
    const auto& mouse = static_cast<const brum::MouseEvent&>(event);
    const std::int32_t x = mouse.position.x, y = mouse.position.y;
    const bool insideTable = touches(AbsoluteRect, x, y);
    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN:
        if (mouse.button != 0)
            break;
        // The bars lie over the table's own area, so they are asked first; otherwise a press on
        // one would start a row selection beneath it.
        if (sendToScrollBars(event, x, y))
            return true;
        // Edges come before headers, because an edge lies within the header row and the press
        // would otherwise sort the column.
        if (beginColumnResize(x, y)) {
            Environment->setFocus(this);
            return true;
        }
        if (clickColumnHeader(x, y))
            return true;
        // Selection begins with the press but the row is chosen on the moves and the release that
        // follow.
        Selecting = true;
        Environment->setFocus(this);
        return true;
    case brum::IET_MOUSE_BTN_UP:
        if (mouse.button != 0)
            break;
        // Both drags end before anything below can return, so a release taken by a scroll bar ends
        // them too.
        Selecting = false;
        ResizedColumn = -1;
        if (!insideTable)
            Environment->removeFocus(this);
        if (sendToScrollBars(event, x, y))
            return true;
        selectRowAt(y, false);
        selectColumnAt(x, false);
        return true;
    case brum::IET_MOUSE_MOVED:
        if (ResizedColumn >= 0)
            updateColumnResize(x);
        // Rows follow the pointer while the button is held, or at all times with MoveOverSelect,
        // but only inside the table.
        if ((Selecting || MoveOverSelect) && insideTable) {
            selectRowAt(y, false);
            return true;
        }
        break;
    case brum::IET_MOUSE_WHEEL:
        if (VerticalScrollBar) {
            // Whole notches only.
            const std::int64_t notches = saturateToInt(double(mouse.wheel));
            // A positive wheel value scrolls up: two notches at a value of 50 give 50 - 10 * 2 =
            // 30.
            VerticalScrollBar->setValue(saturate(VerticalScrollBar->getValue() - GUITableWheelStep * notches));
        }
        return true;
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

// Paints the pane, then the rows, then the headers with the column marks. Without a skin or a font
// nothing is drawn.
void CGUITable::draw()
{
    if (!IsVisible || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    const boost::intrusive_ptr<IGUIFont> font = skin->getFont();
    if (!font)
        return;
    video::IVideoDriver* driver = Environment->getVideoDriver();
    const core::recti& a = AbsoluteRect;
    const std::int64_t s = skin->getSize(EGDS_SCROLLBAR_SIZE);
    const bool vertical = VerticalScrollBar && VerticalScrollBar->isVisible();
    const bool horizontal = HorizontalScrollBar && HorizontalScrollBar->isVisible();

    // The area inside the border, less the strips taken by the visible bars.
    core::recti table(saturate(std::int64_t(a.UpperLeftCorner.X) + 1), saturate(std::int64_t(a.UpperLeftCorner.Y) + 1),
                      a.LowerRightCorner.X, a.LowerRightCorner.Y);
    if (vertical)
        table.LowerRightCorner.X = saturate(table.LowerRightCorner.X - s);
    if (horizontal)
        table.LowerRightCorner.Y = saturate(table.LowerRightCorner.Y - s);
    const std::int64_t headerBottom = std::int64_t(table.UpperLeftCorner.Y) + ItemHeight;
    // Rows are clipped to the part below the header, so a row scrolled halfway out does not run
    // into the captions.
    const core::recti client(table.UpperLeftCorner.X, saturate(headerBottom + 1), table.LowerRightCorner.X,
                             table.LowerRightCorner.Y);

    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, DrawBack, a,
                           Clip ? &AbsoluteClippingRect : nullptr);

    const std::int64_t scrolledX = horizontal ? HorizontalScrollBar->getValue() : 0;
    // With the header ending at 20 and a scroll value of 16, the first row starts at 20 + 1 - 16 =
    // 5, and the clipping hides what lies above 21.
    std::int64_t top = headerBottom + 1 - (vertical ? VerticalScrollBar->getValue() : 0);
    const std::int64_t left = std::int64_t(table.UpperLeftCorner.X) - scrolledX;
    const std::int64_t right = left + TotalItemWidth;
    const video::SColor shadow = skin->getColor(EGDC_3D_SHADOW), highlight = skin->getColor(EGDC_HIGH_LIGHT);
    // top advances in the loop header, so rows skipped by continue still take up their height.
    for (std::size_t i = 0; i < Rows.size(); ++i, top += ItemHeight) {
        const std::int64_t bottom = top + ItemHeight;
        // Rows far off the table are skipped before their rectangle is made.
        if (bottom < a.UpperLeftCorner.Y || top > a.LowerRightCorner.Y)
            continue;
        const core::recti row(saturate(left), saturate(top), saturate(right), saturate(bottom));
        if (DrawFlags & EGTDF_ROWS)
            driver->draw2DRectangle(shadow, core::recti(row.UpperLeftCorner.X, saturate(bottom - 1),
                                                        row.LowerRightCorner.X, row.LowerRightCorner.Y),
                                    &client);
        const bool selected = static_cast<std::int32_t>(i) == Selected;
        if ((DrawFlags & EGTDF_ACTIVE_ROW) && selected)
            driver->draw2DRectangle(highlight, row, &client);
        std::int64_t x = row.UpperLeftCorner.X;
        for (std::size_t j = 0; j < Columns.size() && j < Rows[i].cells.size(); ++j) {
            const Cell& cell = Rows[i].cells[j];
            const std::int64_t width = Columns[j].width;
            // Disabled overrides selected, and selected overrides the cell's own colour.
            const video::SColor color = !IsEnabled ? skin->getColor(EGDC_GRAY_TEXT)
                                        : selected ? skin->getColor(EGDC_HIGH_LIGHT_TEXT)
                                                   : cell.color;
            font->draw(cell.brokenText,
                       core::recti(saturate(x + CellWidthPadding), row.UpperLeftCorner.Y,
                                   saturate(x + width - CellWidthPadding), row.LowerRightCorner.Y),
                       color, false, true, &client);
            x += width;
        }
    }

    // Headers use the same horizontal offset as the rows, to stay above their columns, but ignore
    // the vertical one and so stay in place while the rows scroll.
    std::int64_t x = std::int64_t(table.UpperLeftCorner.X) - scrolledX;
    const core::recti* clip = &table;
    const std::int32_t headerY2 = saturate(headerBottom);
    for (std::size_t j = 0; j < Columns.size(); ++j) {
        const Column& column = Columns[j];
        const std::int64_t columnRight = x + column.width;
        skin->draw3DButtonPane(this, core::recti(saturate(x), table.UpperLeftCorner.Y, saturate(columnRight), headerY2),
                               clip);
        if (DrawFlags & EGTDF_COLUMNS)
            driver->draw2DRectangle(shadow,
                                    core::recti(saturate(x), saturate(headerBottom + 1), saturate(x + 1),
                                                table.LowerRightCorner.Y),
                                    clip);
        // Drawn after the rows and before the caption: the highlight covers the cells of the
        // column, while its caption stays on top.
        if (ColumnSelectable && static_cast<std::int32_t>(j) == SelectedColumn)
            driver->draw2DRectangle(highlight,
                                    core::recti(saturate(x), table.UpperLeftCorner.Y, saturate(columnRight),
                                                table.LowerRightCorner.Y),
                                    clip);
        font->draw(column.name,
                   core::recti(saturate(x + CellWidthPadding), table.UpperLeftCorner.Y, saturate(columnRight), headerY2),
                   skin->getColor(IsEnabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT), false, true, clip);
        // The active column carries the arrow whatever the ordering; it points up only for
        // ascending, so none looks the same as descending.
        if (static_cast<std::int32_t>(j) == ActiveColumn) {
            const core::vector2di arrow(saturate(columnRight - 5 - CellWidthPadding),
                                        saturate(std::int64_t(table.UpperLeftCorner.Y) + 7));
            skin->drawIcon(this, CurrentOrdering == EGOM_ASCENDING ? EGDI_CURSOR_UP : EGDI_CURSOR_DOWN, arrow, 0, 0,
                           false, clip);
        }
        x = columnRight;
    }
    // Fills the rest of the header row to the right of the last column.
    skin->draw3DButtonPane(this, core::recti(saturate(x), table.UpperLeftCorner.Y, table.LowerRightCorner.X, headerY2),
                           clip);

    IGUIElement::draw();
}

// Writes the counts, columns, cells and settings under the keys that deserializeAttributes reads.
// The selection and scroll values are not stored.
void CGUITable::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    out->addInt("ColumnCount", getColumnCount(), false);
    for (std::size_t c = 0; c < Columns.size(); ++c) {
        const Column& column = Columns[c];
        out->addStringW(columnKey(c, "name").c_str(), column.name.c_str(), false);
        out->addColor(columnKey(c, "color").c_str(), column.textColor, false);
        out->addInt(columnKey(c, "width").c_str(), column.width, false);
        out->addEnumByIndex(columnKey(c, "OrderingMode").c_str(), column.orderingMode, ColumnOrderingNames, false);
    }
    out->addInt("RowCount", getRowCount(), false);
    for (std::size_t r = 0; r < Rows.size(); ++r) {
        for (std::size_t c = 0; c < Columns.size() && c < Rows[r].cells.size(); ++c) {
            const Cell& cell = Rows[r].cells[c];
            // The full text is stored, not brokenText, which depends on font and width and is
            // rebuilt on reading.
            out->addStringW(cellKey(r, c, "text").c_str(), cell.text.c_str(), false);
            out->addColor(cellKey(r, c, "color").c_str(), cell.color, false);
        }
    }
    out->addBool("Clip", Clip, false);
    out->addBool("DrawBack", DrawBack, false);
    out->addBool("MoveOverSelect", MoveOverSelect, false);
    out->addBool("ResizableColumns", ResizableColumns, false);
    out->addInt("CellWidthPadding", CellWidthPadding, false);
    out->addInt("CellHeightPadding", CellHeightPadding, false);
    out->addEnumByIndex("CurrentOrdering", CurrentOrdering, OrderingNames, false);
    out->addInt("DrawFlags", DrawFlags, false);
}

// Replaces the whole content of the table with what the set holds, and resets the state that is
// not stored, such as the selection and a running resize.
void CGUITable::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    // A set holds a key for every column and, in a table written by us, two
    // for every cell: counts beyond the keys present are refused.
    const std::int64_t present = std::max(0, in->getAttributeCount());
    // A negative count is read as 0.
    std::int64_t columnCount = std::max(0, in->getInt("ColumnCount"));
    std::int64_t rowCount = std::max(0, in->getInt("RowCount"));
    if (columnCount > present) {
        os::Printer::log("Table column count beyond the attributes present, limited", 3);
        columnCount = present;
    }
    // With 100 attributes present, 4 columns and 1000 rows asked for, 4000 is over the limit and
    // the rows are cut to 100 / 4 = 25. A table without columns counts as having one, which avoids
    // a division by zero.
    if (rowCount * std::max<std::int64_t>(columnCount, 1) > present) {
        os::Printer::log("Table row count beyond the attributes present, limited", 3);
        rowCount = present / std::max<std::int64_t>(columnCount, 1);
    }

    Columns.clear();
    for (std::int64_t c = 0; c < columnCount; ++c) {
        Column column;
        column.name = in->getStringW(columnKey(c, "name").c_str());
        column.textColor = in->getColor(columnKey(c, "color").c_str());
        column.width = in->getInt(columnKey(c, "width").c_str());
        const int mode = in->getEnumIndex(columnKey(c, "OrderingMode").c_str(), ColumnOrderingNames);
        // A name missing from the list gives a negative index, which is read as no ordering.
        column.orderingMode = mode < 0 ? EGCO_NONE : static_cast<E_TABLE_COLUMN_ORDERING>(mode);
        Columns.push_back(std::move(column));
    }
    Rows.clear();
    for (std::int64_t r = 0; r < rowCount; ++r) {
        Row row;
        row.cells.resize(Columns.size());
        for (std::size_t c = 0; c < Columns.size(); ++c) {
            Cell& cell = row.cells[c];
            cell.text = in->getStringW(cellKey(r, c, "text").c_str());
            fitCellText(cell, Columns[c].width);
            cell.color = in->getColor(cellKey(r, c, "color").c_str());
        }
        Rows.push_back(std::move(row));
    }

    // Clearing ActiveFont makes updateRowHeights see a font change and measure again, which is
    // what brings a newly read CellHeightPadding into ItemHeight.
    ActiveFont.reset();
    ItemHeight = 0;
    TotalItemHeight = 0;
    TotalItemWidth = 0;
    Clip = in->getBool("Clip");
    DrawBack = in->getBool("DrawBack");
    MoveOverSelect = in->getBool("MoveOverSelect");
    ResizeStart = 0;
    ResizedColumn = -1;
    ResizableColumns = in->getBool("ResizableColumns");
    Selected = -1;
    CellWidthPadding = in->getInt("CellWidthPadding");
    CellHeightPadding = in->getInt("CellHeightPadding");
    ActiveColumn = -1;
    Selecting = false;
    const int ordering = in->getEnumIndex("CurrentOrdering", OrderingNames);
    CurrentOrdering = static_cast<E_TABLE_ORDERING>(ordering);
    DrawFlags = in->getInt("DrawFlags");
    // Has to come last: it derives the row height, the totals and the scroll bars from the
    // columns, rows and paddings read above.
    refreshControls();
}

} // namespace gui
} // namespace zanith
