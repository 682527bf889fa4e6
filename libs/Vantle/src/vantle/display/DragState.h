#pragma once

#include "vantle/core/weak_ptr.h"

namespace vantle {

class Character;

// The mouse drag of one movie, kept by its root: which character follows the
// mouse, whether its centre locks to the pointer, its bounds and the grab
// offset found on the first frame. The character is held weakly: a dragged
// clip that goes reads as no drag at all.
struct DragState
{
    weak_ptr<Character> character;
    bool lockCenter = false;
    bool hasBounds = false;
    float xMin = 0.0f;
    float yMin = 0.0f;
    float xMax = 1.0f;
    float yMax = 1.0f;
    bool offsetKnown = false;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

} // namespace vantle
