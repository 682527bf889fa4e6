#pragma once

#include "vantle/geometry/Vector3.h"

namespace vantle {

// An axis-aligned 3D box; empty (min above max) when made.
struct Box3
{
    Vector3 min{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    Vector3 max{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};

    bool isEmpty() const { return max.x < min.x || max.y < min.y || max.z < min.z; }
    void add(const Vector3& point);
};

} // namespace vantle
