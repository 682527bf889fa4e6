#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/standin/Character.h"

namespace vantle {

// What a root movie needs to drag a character with the pointer.
struct DragState
{
    SmartPtr<Character> character;
    bool lockCenter = false;
    bool constrain = false;
    // The bounds of the drag, in the parent's units.
    float left = 0;
    float top = 0;
    float right = 1;
    float bottom = 1;
};

} // namespace vantle
