#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/render/BitmapInfo.h"

#include <cstdint>
#include <cstring>

namespace vantle {

// One filter of an effect: its kind, then a kind-specific area as large as
// a colour matrix's twenty floats, then the blur sizes and passes that
// blurs, drop shadows and glows share. The filter reader decodes the movie's
// filter lists into it, the script filter classes write it, the layer
// passes and the glyph cache read it.
struct FilterRecord
{
    enum Kind
    {
        DROP_SHADOW = 0,
        BLUR = 1,
        GLOW = 2,
        BEVEL = 3,
        GRADIENT_GLOW = 4,
        CONVOLUTION = 5,
        COLOR_MATRIX = 6,
        GRADIENT_BEVEL = 7,
        DISPLACEMENT_MAP = 8
    };
    // Byte offsets of the fields. Colours are 32-bit 0xAARRGGBB values (bytes
    // blue, green, red, alpha). A colour matrix's 16 coefficients are stored
    // column by column (the first four multiply the source red for the
    // output red, green, blue and alpha), its four offsets as fractions of
    // 1 (file value / 256). A displacement map keeps its two 16-bit
    // component indices, then (after room for a pointer) its floats.
    enum Offset
    {
        COLOR = 0,
        SHADOW_ANGLE = 4,
        SHADOW_DISTANCE = 8,
        SHADOW_STRENGTH = 12,
        SHADOW_INNER = 16,
        SHADOW_KNOCKOUT = 17,
        SHADOW_COMPOSITE = 18,
        SHADOW_PASSES = 20,
        GLOW_STRENGTH = 4,
        GLOW_INNER = 8,
        GLOW_KNOCKOUT = 9,
        GLOW_COMPOSITE = 10,
        GLOW_PASSES = 12,
        COLOR_MATRIX_VALUES = 0,
        COLOR_MATRIX_OFFSETS = 64,
        DISPLACEMENT_COMPONENT_X = 0,
        DISPLACEMENT_COMPONENT_Y = 2,
        DISPLACEMENT_MAP_POINT_X = 12,
        DISPLACEMENT_MAP_POINT_Y = 16,
        DISPLACEMENT_SCALE_X = 20,
        DISPLACEMENT_SCALE_Y = 24,
        DISPLACEMENT_MAP_SCALE_X = 28,
        DISPLACEMENT_MAP_SCALE_Y = 32,
        // The shared tail: blur x and y in pixels, and the passes (a blur's
        // own, 1 for a glow).
        BLUR_X = 80,
        BLUR_Y = 84,
        BLUR_QUALITY = 88,
    };
    // A blur of x by y pixels, one pass.
    static FilterRecord blur(float x, float y)
    {
        FilterRecord record;
        record.type = BLUR;
        record.setFloat(BLUR_X, x);
        record.setFloat(BLUR_Y, y);
        record.set<std::int32_t>(BLUR_QUALITY, 1);
        return record;
    }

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
    std::uint8_t bytes[92] = {};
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
