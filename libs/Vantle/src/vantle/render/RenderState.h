#pragma once

#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"

namespace vantle {

class Character;

// What a host render hook is given: the character just drawn and the world
// transforms it was drawn with.
struct RenderState
{
    Character* character = nullptr;
    Matrix matrix;
    CxForm cxForm;
};

} // namespace vantle
