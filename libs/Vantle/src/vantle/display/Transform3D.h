#pragma once

#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/Vector3.h"

namespace vantle {

class Character;

// One entry of a 3D transform stack: the transform a 3D container hands to
// what lies below it, and the container (null for an entry the host pushed).
// The walks that push entries pop them again before they return, so the
// owner is not counted.
struct Transform3D
{
    Matrix4 matrix;
    Character* owner = nullptr;
};

// The pointer's ray in stage space: two points on it.
struct PointerRay
{
    Vector3 p0;
    Vector3 p1;
};

} // namespace vantle
