#pragma once

#include <vector>

#include "zanith/core/triangle3d.h"
#include "zanith/core/vector3d.h"

// Stand-in for a node of the navigation mesh as placement uses it: its
// triangle, reference height and neighbours (set by tests), and the ray test
// against its triangle.
class NavMeshPathFindingNode
{
public:
    // Where the line through origin along direction crosses the triangle's
    // plane (points behind the origin too), into hit; whether that point lies
    // in the triangle. A direction along the plane never hits.
    bool IntersectRay(const zanith::core::vector3df& origin, const zanith::core::vector3df& direction,
                      zanith::core::vector3df& hit) const
    {
        return triangle.getIntersectionWithLine(origin, direction, hit);
    }
    float GetReferenceHeight() const { return referenceHeight; }

    zanith::core::triangle3df triangle;
    float referenceHeight = 0.0f;
    std::vector<NavMeshPathFindingNode*> neighbours;
};
