#pragma once

#include "vantle/core/array.h"

#include <cstdint>

namespace vantle {

// One filter of an effect: the filter type first; drop shadows (0) and glows
// (2) keep their colour in the four bytes after it. The rest is written by
// the filter reader and read by the filter renderer.
struct FilterRecord
{
    // The kinds the container drawing looks at, and where the script filter
    // classes keep their floats in bytes: a blur's amounts, and a
    // displacement map's scales after its two 16-bit components and the map
    // bitmap's pointer.
    enum Kind { BLUR = 1, COLOR_MATRIX = 6, DISPLACEMENT_MAP = 8 };
    enum Offset { BLUR_X = 0, BLUR_Y = 4, DISPLACEMENT_SCALE_X = 20, DISPLACEMENT_SCALE_Y = 24 };
    float getFloat(int offset) const;
    void setFloat(int offset, float value);

    std::uint32_t type = 0;
    std::uint8_t bytes[60] = {};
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
    // Zero-fills the records before the list is freed.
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
