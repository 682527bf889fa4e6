#pragma once

#include "vantle/display/DrawRecord.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"

#include <cstdint>
#include <vector>

namespace vantle {

class BitmapInfo;

// The drawing state a queued draw is replayed with: what drawing code set on
// the render handler before it asked for the draw.
struct DrawingState
{
    Matrix matrix;
    CxForm cxForm;
    // Null for a solid colour.
    BitmapInfo* bitmap = nullptr;
    Matrix bitmapMatrix;
    RGBA color;
    float lineWidth = 1.0f;
    // As the handler's bitmapWrap: 1 the bitmap repeats, 0 its edge texels
    // stretch.
    std::int32_t wrap = 0;
    std::int32_t blendMode = 0;
    Matrix4 matrix3D;
    std::uint8_t has3D = 0;
};

// One queued draw: its state key, the request (its vertices, indices and
// coverage bytes copied into the list, so that what made them may change or
// go before the list is drawn) and the state it is drawn with.
struct BatchRecord
{
    std::uint64_t key = 0;
    DrawRecord request;
    DrawingState state;
    std::uint32_t firstVertexFloat = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t firstCoverage = 0;
};

// A run of consecutive records with one key, with their screen bounds.
struct BatchGroup
{
    Rect bounds;
    // The key of its first record, kept here for the flush's scans.
    std::uint64_t key = 0;
    std::uint32_t firstRecord = 0;
    std::uint32_t recordCount = 0;
    // Cleared when the group was moved next to a group of its key.
    std::uint8_t free = 1;
};

// What is queued until the next flush; clearing keeps the storage.
struct BatchList
{
    void clear()
    {
        records.clear();
        groups.clear();
        vertices.clear();
        indices.clear();
        coverage.clear();
    }
    bool isEmpty() const { return records.empty(); }
    // Set while the list is replayed: a flush asked for meanwhile (by a
    // character that draws itself) leaves it alone.
    std::uint8_t flushing = 0;

    std::vector<BatchRecord> records;
    std::vector<BatchGroup> groups;
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint8_t> coverage;
};

} // namespace vantle
