#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/array.h"
#include "vantle/geometry/Rect.h"

#include <cstdint>

namespace vantle {

class LineStyle;

// One stroked outline of a mesh set: its 0-based line style and its points
// in pixels.
class LineStrip : public HeapAllocated
{
public:
    LineStrip(std::int32_t style, const float* points, int count);

    void display(LineStyle& style, float ratio) const;

    std::int32_t getStyle() const { return m_style; }
    const array<float>& getPoints() const { return m_points; }
    const Rect& getBounds() const { return m_bounds; }

private:
    std::int32_t m_style;
    array<float> m_points;
    Rect m_bounds;
};

} // namespace vantle
