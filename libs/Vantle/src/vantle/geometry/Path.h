#pragma once

#include "vantle/core/array.h"
#include "vantle/geometry/Edge.h"

#include <cstdint>

namespace vantle {

// A run of edges from a start point with the styles on its two sides and of
// its outline: 0 none, n the n-th style of the shape, -1 unset.
struct Path
{
    // Sets the start and the styles and drops the edges; the new-shape flag
    // stays.
    void reset(float x, float y, std::int32_t fillStyle0, std::int32_t fillStyle1, std::int32_t lineStyle);
    bool isEmpty() const { return edges.size() == 0; }
    // Whether a point in pixels is inside the path's outline (even-odd).
    bool pointTest(float x, float y) const;

    std::int32_t fill0 = 0;
    std::int32_t fill1 = 0;
    std::int32_t line = 0;
    float startX = 0.0f;
    float startY = 0.0f;
    array<Edge> edges;
    // Marks where a new group of styles begins.
    bool newShape = false;
};

} // namespace vantle
