/*
 * Translates between the script's row-by-row colour matrix and the filter record, which stores it
 * by columns with scaled offsets. init sets the type and an identity matrix, then copies a given
 * array over it. Writing the member copies an array into the record, and reading it fills an array
 * from the record, so the record alone holds the state.
 */
#include "vantle/display/ASColorMatrixFilter.h"

#include "vantle/script/ASArray.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

namespace {

constexpr int kRows = 4;
constexpr int kColumns = 5;
constexpr int kOffsetColumn = 4;
// The record keeps offsets as fractions of a full colour component.
constexpr float kOffsetScale = 256.0f;

// The byte offset in the record of element (row, column) of the script's
// row-major matrix: stored column by column.
int valueOffset(int row, int column)
{
    // Row 1, column 4 is script element 9 but record element 4 * 4 + 1 = 17, which lies 68 bytes
    // past the start of the values.
    return FilterRecord::COLOR_MATRIX_VALUES + int(sizeof(float)) * (column * kRows + row);
}

const ASArray* arrayIn(const ASValue& value)
{
    // Null for anything but an array, which lets callers leave the matrix unchanged.
    ASObject* object = value.toObject();
    return object && object->is(CLASS_ARRAY) ? static_cast<const ASArray*>(object) : nullptr;
}

// The identity matrix without offsets.
void setIdentity(FilterRecord& record)
{
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column)
            record.setFloat(valueOffset(row, column), row == column ? 1.0f : 0.0f);
    }
}

// The first 20 elements of array in row order; missing ones count as 0.
void copyMatrix(FilterRecord& record, const ASArray& array)
{
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            ASValue element;
            float value = 0.0f;
            const int index = row * kColumns + column;
            // A short array still writes all 20 values, so nothing of the previous matrix
            // survives.
            if (index < array.size() && array.getAt(index, &element))
                value = float(element.toNumber());
            // A script offset of 128 is stored as 0.5, and the getter multiplies it back to 128.
            if (column == kOffsetColumn)
                value /= kOffsetScale;
            record.setFloat(valueOffset(row, column), value);
        }
    }
}

} // namespace

ASColorMatrixFilter::ASColorMatrixFilter(Player* player)
    : ASBitmapFilter(player)
{
}

ASColorMatrixFilter::~ASColorMatrixFilter() = default;

bool ASColorMatrixFilter::setStandardMember(int member, const ASValue& value)
{
    if (member != M_MATRIX)
        return ASBitmapFilter::setStandardMember(member, value);
    if (const ASArray* array = arrayIn(value))
        copyMatrix(record, *array);
    return true;
}

bool ASColorMatrixFilter::getStandardMember(int member, ASValue* out)
{
    if (member != M_MATRIX)
        return ASBitmapFilter::getStandardMember(member, out);
    // Made on first read and then reused: an array a script kept from an earlier read is
    // overwritten by the next one. Changing its elements does not reach the record until the array
    // is assigned back.
    if (!m_matrixArray)
        m_matrixArray = new ASArray(getPlayer());
    m_matrixArray->clear();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            double value = record.getFloat(valueOffset(row, column));
            if (column == kOffsetColumn)
                value *= kOffsetScale;
            ASValue element;
            element.setNumber(value);
            m_matrixArray->pushBack(element);
        }
    }
    out->setObject(m_matrixArray.get());
    return true;
}

void ASColorMatrixFilter::clearRefs(std::int32_t generation)
{
    ASBitmapFilter::clearRefs(generation);
    if (m_matrixArray && m_matrixArray->getMark() < generation)
        m_matrixArray = nullptr;
}

void ASColorMatrixFilter::thisAlive()
{
    ASBitmapFilter::thisAlive();
    // The array may be referenced from nowhere else, so it has to be marked here or clearRefs
    // would drop it.
    markReached(m_matrixArray.get());
}

ASObject* ASColorMatrixFilter::newOp(Player* player)
{
    return new ASColorMatrixFilter(player);
}

void ASColorMatrixFilter::init(const FunctionCall& fn)
{
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_BITMAP_FILTER))
        return;
    FilterRecord& record = static_cast<ASBitmapFilter*>(fn.thisPtr)->record;
    record.type = FilterRecord::COLOR_MATRIX;
    // Set before the argument is looked at, so the record holds a complete matrix even when no
    // array is copied.
    setIdentity(record);
    if (const ASArray* array = fn.nargs == 1 ? arrayIn(fn.arg(0)) : nullptr)
        copyMatrix(record, *array);
}

} // namespace vantle
