#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/render/BitmapInfo.h"

#include <cstdint>
#include <cstring>

namespace vantle {

// One filter of an effect: the filter type first; drop shadows (0) and glows
// (2) keep their colour in the four bytes after it. The rest is written by
// the filter reader and read by the filter renderer.
struct FilterRecord
{
    // The kinds the container drawing looks at, and where the script filter
    // classes keep their values in bytes: a blur's amounts and passes; a
    // colour matrix's 20 floats, column by column (red, green, blue, alpha
    // of each), the offsets as fractions of 1; a displacement map's two
    // 16-bit component indices, then (after room for a pointer) its floats.
    enum Kind { BLUR = 1, COLOR_MATRIX = 6, DISPLACEMENT_MAP = 8 };
    enum Offset
    {
        BLUR_X = 0,
        BLUR_Y = 4,
        BLUR_QUALITY = 8,
        COLOR_MATRIX_VALUES = 0,
        DISPLACEMENT_COMPONENT_X = 0,
        DISPLACEMENT_COMPONENT_Y = 2,
        DISPLACEMENT_MAP_POINT_X = 12,
        DISPLACEMENT_MAP_POINT_Y = 16,
        DISPLACEMENT_SCALE_X = 20,
        DISPLACEMENT_SCALE_Y = 24,
        DISPLACEMENT_MAP_SCALE_X = 28,
        DISPLACEMENT_MAP_SCALE_Y = 32,
    };
    // A value kept at a byte offset (unaligned).
    template <class T> T get(int offset) const
    {
        T value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    }
    template <class T> void set(int offset, T value) { std::memcpy(bytes + offset, &value, sizeof value); }
    float getFloat(int offset) const { return get<float>(offset); }
    void setFloat(int offset, float value) { set(offset, value); }

    std::uint32_t type = 0;
    std::uint8_t bytes[80] = {};
    // A displacement map's bitmap, counted: a record copied into a display
    // object's effect outlives the filter that made it.
    SmartPtr<BitmapInfo> mapBitmap;
};

// How a display object is composited beyond its matrix and colour
// transform: a blend mode and a list of filters, in file order.
class Effect
{
public:
    // The shared empty effect that characters point to by default (compared
    // by address).
    static const Effect identity;

    Effect() = default;
    // A fresh list sized count + count / 2, zero-filled, then the records.
    Effect(const Effect& other);
    Effect& operator=(const Effect& other);
    // Zero-fills the records (dropping their map bitmaps) before the list
    // is freed.
    ~Effect();

    // Copies blend mode and records into this effect's list, which keeps its
    // capacity when the source is shorter.
    void assign(const Effect& other);
    // Replaces the colour of filter index with color (lowest byte first) when
    // that filter is a drop shadow or a glow; false otherwise.
    bool setFilterColor(std::int32_t index, std::uint32_t color);
    // Whether drawing needs a filter pass: a colour matrix, a displacement
    // map that moves something, or a blur wider than one pixel.
    bool needsFilterPass() const;

    std::uint32_t blendMode = 0;
    array<FilterRecord> filters;
};

} // namespace vantle
