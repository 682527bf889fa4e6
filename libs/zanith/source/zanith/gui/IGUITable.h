#pragma once

#include "zanith/gui/IGUIElement.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// What a click on a column's header does.
enum E_TABLE_COLUMN_ORDERING : std::int32_t
{
    // Makes the column active without ordering.
    EGCO_NONE = 0,
    // Tells the parent (table header changed) and does not order.
    EGCO_CUSTOM,
    EGCO_ASCENDING,
    EGCO_DESCENDING,
    // Descending when the rows are ascending, ascending otherwise.
    EGCO_FLIP_ASCENDING_DESCENDING,
    EGCO_COUNT
};

enum E_TABLE_ORDERING : std::int32_t
{
    EGOM_NONE = 0,
    EGOM_ASCENDING,
    EGOM_DESCENDING,
    EGOM_COUNT
};

// What the table draws, a bit each.
enum E_TABLE_DRAW_FLAGS : std::int32_t
{
    EGTDF_ROWS = 1,
    EGTDF_COLUMNS = 2,
    EGTDF_ACTIVE_ROW = 4,
};

// The attribute literals of the two orderings, each ended by null.
const char* const* getTableColumnOrderingNames();
const char* const* getTableOrderingNames();

// A list of rows of cells under a header of column captions, with scroll bars
// that appear when the rows or the columns do not fit. Rows are selected,
// columns resized and rows ordered by the pointer; what the user does is told
// to the parent as table events.
class IGUITable : public IGUIElement
{
public:
    IGUITable(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_TABLE, environment, parent, id, rectangle)
    {
    }

    // Appended when columnIndex is negative or past the last column.
    virtual void addColumn(const wchar_t* caption, std::int32_t columnIndex = -1) = 0;
    virtual void removeColumn(std::uint32_t columnIndex) = 0;
    virtual std::int32_t getColumnCount() const = 0;
    // False when the index names no column; doOrder orders the rows by the
    // column's ordering mode.
    virtual bool setActiveColumn(std::int32_t columnIndex, bool doOrder = false) = 0;
    virtual std::int32_t getActiveColumn() const = 0;
    virtual E_TABLE_ORDERING getActiveColumnOrdering() const = 0;
    // Never narrower than the caption.
    virtual void setColumnWidth(std::uint32_t columnIndex, std::uint32_t width) = 0;
    virtual void setResizableColumns(bool resizable) = 0;
    virtual bool hasResizableColumns() const = 0;
    virtual void setColumnOrdering(std::uint32_t columnIndex, E_TABLE_COLUMN_ORDERING mode) = 0;
    virtual std::int32_t getSelected() const = 0;
    virtual std::int32_t getSelectedColumn() const = 0;
    virtual std::int32_t getRowCount() const = 0;
    // Ignored past the row count; at the count it appends.
    virtual void addRow(std::uint32_t rowIndex) = 0;
    virtual void removeRow(std::uint32_t rowIndex) = 0;
    virtual void clearRows() = 0;
    virtual void swapRows(std::uint32_t rowIndexA, std::uint32_t rowIndexB) = 0;
    // Column -1 is the active column; modes other than ascending and
    // descending order nothing.
    virtual void orderRows(std::int32_t columnIndex = -1, E_TABLE_ORDERING mode = EGOM_NONE) = 0;
    // The cell under a screen point; what is not found leaves the out
    // parameters as they were.
    virtual void getCellAt(std::int32_t x, std::int32_t y, std::int32_t& row, std::int32_t& column) const = 0;
    // The colour is the skin's button text colour.
    virtual void setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text) = 0;
    virtual void setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text,
                             video::SColor color) = 0;
    virtual void setCellData(std::uint32_t rowIndex, std::uint32_t columnIndex, void* data) = 0;
    virtual void setCellColor(std::uint32_t rowIndex, std::uint32_t columnIndex, video::SColor color) = 0;
    // Null for a cell that does not exist.
    virtual const wchar_t* getCellText(std::uint32_t rowIndex, std::uint32_t columnIndex) const = 0;
    virtual void* getCellData(std::uint32_t rowIndex, std::uint32_t columnIndex) const = 0;
    // Removes every row and column.
    virtual void clear() = 0;
    virtual void setDrawFlags(std::int32_t flags) = 0;
    virtual std::int32_t getDrawFlags() const = 0;
    virtual void setColumnSelectable(bool selectable) = 0;
    virtual bool isColumnSelectable() const = 0;
};

using IGUITablePtr = boost::intrusive_ptr<IGUITable>;

} // namespace gui
} // namespace zanith
