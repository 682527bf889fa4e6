#pragma once

#include <cstdint>

#include "zanith/core/vector3d.h"

// One triangle edge of a navigation mesh: its midpoint, the nodes on its two
// sides (-1 for none) and its two vertex numbers, ordered by
// NavMesh::OrderEdge.
struct NavMeshEdge
{
    zanith::core::vector3df midpoint;
    std::int16_t nodeA = -1;
    std::int16_t nodeB = -1;
    std::int16_t vertexLo = -1;
    std::int16_t vertexHi = -1;
};
