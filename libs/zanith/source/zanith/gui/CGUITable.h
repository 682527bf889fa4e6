/*
 * Declares the table element: a grid of text cells under a header, scrolled by two child bars.
 * Captions, widths and ordering modes live in Columns and the cells in Rows, and only positions in
 * the vectors tie a cell to its column. Events come in through OnEvent, and private helpers split
 * the pointer work into scrolling, resizing, header clicks and selection. Sizes derived from the
 * font, rows and columns are kept in members, so code that changes one of those has to bring them
 * up to date before the bars or drawing use them.
 */
#pragma once

#include "zanith/gui/IGUIFont.h"
#include "zanith/gui/IGUIScrollBar.h"
#include "zanith/gui/IGUITable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace gui {

// The table: its two scroll bars are sub-elements. Rows and the header are
// one font line high plus the height padding; cell texts too wide for their
// column are drawn cut with "...".
class CGUITable : public IGUITable
{
public:
    CGUITable(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
              bool clip, bool drawBack, bool moveOverSelect);
    ~CGUITable() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    void addColumn(const wchar_t* caption, std::int32_t columnIndex = -1) override;
    void removeColumn(std::uint32_t columnIndex) override;
    std::int32_t getColumnCount() const override { return static_cast<std::int32_t>(Columns.size()); }
    bool setActiveColumn(std::int32_t columnIndex, bool doOrder = false) override;
    std::int32_t getActiveColumn() const override { return ActiveColumn; }
    E_TABLE_ORDERING getActiveColumnOrdering() const override { return CurrentOrdering; }
    void setColumnWidth(std::uint32_t columnIndex, std::uint32_t width) override;
    // Only stores the flag: a resize already noted in ResizedColumn is not ended here.
    void setResizableColumns(bool resizable) override { ResizableColumns = resizable; }
    bool hasResizableColumns() const override { return ResizableColumns; }
    void setColumnOrdering(std::uint32_t columnIndex, E_TABLE_COLUMN_ORDERING mode) override;
    // A position in Rows, not a handle to a row: the same number can mean other contents once rows
    // are inserted, removed or reordered. It is -1 until a row is selected.
    std::int32_t getSelected() const override { return Selected; }
    std::int32_t getSelectedColumn() const override { return SelectedColumn; }
    std::int32_t getRowCount() const override { return static_cast<std::int32_t>(Rows.size()); }
    void addRow(std::uint32_t rowIndex) override;
    void removeRow(std::uint32_t rowIndex) override;
    void clearRows() override;
    void swapRows(std::uint32_t rowIndexA, std::uint32_t rowIndexB) override;
    void orderRows(std::int32_t columnIndex = -1, E_TABLE_ORDERING mode = EGOM_NONE) override;
    void getCellAt(std::int32_t x, std::int32_t y, std::int32_t& row, std::int32_t& column) const override;
    void setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text) override;
    void setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text,
                     video::SColor color) override;
    void setCellData(std::uint32_t rowIndex, std::uint32_t columnIndex, void* data) override;
    void setCellColor(std::uint32_t rowIndex, std::uint32_t columnIndex, video::SColor color) override;
    const wchar_t* getCellText(std::uint32_t rowIndex, std::uint32_t columnIndex) const override;
    void* getCellData(std::uint32_t rowIndex, std::uint32_t columnIndex) const override;
    void clear() override;
    // Replaces the whole set of bits. To switch one flag on and keep the rest, pass getDrawFlags()
    // | flag.
    void setDrawFlags(std::int32_t flags) override { DrawFlags = flags; }
    std::int32_t getDrawFlags() const override { return DrawFlags; }
    // Only stores the flag; SelectedColumn keeps its value.
    void setColumnSelectable(bool selectable) override { ColumnSelectable = selectable; }
    bool isColumnSelectable() const override { return ColumnSelectable; }

    // Places the bars again after a change of position, font or columns.
    virtual void refreshControls();
    // Shows each bar that is needed, with the maximum that scrolls the rest
    // into view.
    virtual void updateScrollBars();

    // The text of a cell as drawn: whole, or cut and ended by "...".
    const wchar_t* getCellBrokenText(std::uint32_t rowIndex, std::uint32_t columnIndex) const;
    std::int32_t getColumnWidth(std::uint32_t columnIndex) const;
    video::SColor getColumnTextColor(std::uint32_t columnIndex) const;
    E_TABLE_COLUMN_ORDERING getColumnOrdering(std::uint32_t columnIndex) const;
    video::SColor getCellColor(std::uint32_t rowIndex, std::uint32_t columnIndex) const;
    std::int32_t getItemHeight() const { return ItemHeight; }
    std::int32_t getCellWidthPadding() const { return CellWidthPadding; }
    std::int32_t getCellHeightPadding() const { return CellHeightPadding; }
    IGUIScrollBarPtr getVerticalScrollBar() const { return VerticalScrollBar; }
    IGUIScrollBarPtr getHorizontalScrollBar() const { return HorizontalScrollBar; }

private:
    // brokenText is derived from text and the column's width, so a change to either calls for
    // fitting the cell again.
    struct Cell
    {
        std::wstring text;
        std::wstring brokenText;
        video::SColor color{0};
        // A bare pointer from the caller: destroying the cell leaves its target alone, so the
        // owner has to keep it valid for as long as it is read back.
        void* data = nullptr;
    };
    // A new row starts without cells. They follow the order of Columns, so inserting or removing a
    // column has to shift them in each row too.
    struct Row
    {
        std::vector<Cell> cells;
    };
    struct Column
    {
        std::wstring name;
        video::SColor textColor{0};
        std::int32_t width = 0;
        E_TABLE_COLUMN_ORDERING orderingMode = EGCO_NONE;
    };

    // Pointer hit tests and actions; coordinates are the screen's.
    bool beginColumnResize(std::int32_t x, std::int32_t y);
    bool updateColumnResize(std::int32_t x);
    bool clickColumnHeader(std::int32_t x, std::int32_t y);
    void selectRowAt(std::int32_t y, bool onlyHover);
    void selectColumnAt(std::int32_t x, bool onlyHover);
    // Whether a button event hit a shown bar that handled it.
    bool sendToScrollBars(const brum::CoreEvent& event, std::int32_t x, std::int32_t y);
    // The x of the first column's left edge.
    std::int64_t columnsStart() const;

    void updateRowHeights();
    void sumColumnWidths();
    // The width a caption needs: its text and both paddings.
    std::int64_t captionWidth(const wchar_t* caption, std::int32_t extra) const;
    // Const for the table, yet it writes its result into the cell passed in, hence the non-const
    // reference.
    void fitCellText(Cell& cell, std::int32_t columnWidth) const;

    std::vector<Column> Columns;
    std::vector<Row> Rows;
    boost::intrusive_ptr<IGUIFont> ActiveFont;
    IGUIScrollBarPtr VerticalScrollBar;
    IGUIScrollBarPtr HorizontalScrollBar;
    // Clip, DrawBack and MoveOverSelect have no initializer here, so the constructor has to set
    // them before they are read.
    bool Clip;
    bool DrawBack;
    bool MoveOverSelect;
    bool Selecting = false;
    // -1 is no valid index, so it can mark "no resize" while column 0 stays resizable.
    std::int32_t ResizedColumn = -1;
    std::int32_t ResizeStart = 0;
    bool ResizableColumns = true;
    bool ColumnSelectable = false;
    // Starts at 0, so code that divides a y offset by it to find a row has to rule out 0 first.
    std::int32_t ItemHeight = 0;
    // The sum can outgrow 32 bits: 107374183 rows of 20 pixels come to 2147483660, above the limit
    // of 2147483647.
    std::int32_t TotalItemHeight = 0;
    std::int32_t TotalItemWidth = 0;
    std::int32_t Selected = -1;
    std::int32_t SelectedColumn = -1;
    std::int32_t CellHeightPadding = 2;
    // Counted on both sides of a text: with 5, a caption 40 pixels wide takes 40 + 2 * 5 = 50.
    std::int32_t CellWidthPadding = 5;
    std::int32_t ActiveColumn = -1;
    // Belongs with ActiveColumn: an ordering means nothing without the column it applies to.
    E_TABLE_ORDERING CurrentOrdering = EGOM_NONE;
    std::int32_t DrawFlags = EGTDF_ROWS | EGTDF_COLUMNS | EGTDF_ACTIVE_ROW;
};

} // namespace gui
} // namespace zanith
