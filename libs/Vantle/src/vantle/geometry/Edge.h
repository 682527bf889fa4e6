#pragma once

#include "vantle/geometry/finite.h"

namespace vantle {

// A quadratic edge of a path in twips: from the end of the previous edge
// (or the path's start) through the control point to the anchor; straight
// when the control point is the anchor.
struct Edge
{
    Edge() = default;
    // Values that are not finite are stored as 0.
    Edge(float controlX, float controlY, float anchorX, float anchorY)
        : cx(finiteOrZero(controlX))
        , cy(finiteOrZero(controlY))
        , ax(finiteOrZero(anchorX))
        , ay(finiteOrZero(anchorY))
    {
    }
    bool isStraight() const { return cx == ax && cy == ay; }

    float cx = 0.0f;
    float cy = 0.0f;
    float ax = 0.0f;
    float ay = 0.0f;
};

} // namespace vantle
