#pragma once

#include <cstdint>
#include <vector>

#include "zanith/core/triangle3d.h"
#include "zanith/core/vector3d.h"

// Stand-in for a node of the navigation mesh as placement and the mesh walks
// use it: its triangle, reference height and neighbours (set by tests), the
// ray test against its triangle, its edges, centre, flag byte and blocker
// count.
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

    // One side of the triangle as the mesh walks see it: its two vertices
    // (only x and z count) and the node across it (null: a wall).
    struct Edge
    {
        zanith::core::vector3df a;
        zanith::core::vector3df b;
        NavMeshPathFindingNode* across = nullptr;
    };
    std::int32_t GetEdgeCount() const { return static_cast<std::int32_t>(edges.size()); }
    const Edge& GetEdge(std::int32_t index) const { return edges[static_cast<std::size_t>(index)]; }
    zanith::core::vector3df GetCenter() const
    {
        return (triangle.pointA + triangle.pointB + triangle.pointC) / 3.0f;
    }
    std::uint8_t GetFlags() const { return flags; }
    bool IsBlocked() const { return blockers > 0; }
    // One blocker more, or one less (never below 0).
    void AddBlocker(bool add)
    {
        if (add)
            ++blockers;
        else if (blockers > 0)
            --blockers;
    }
    // Whether a node up to depth link steps away has its centre above height.
    bool HasLinkedNodeAbove(float height, std::int32_t depth) const
    {
        if (depth <= 0)
            return false;
        for (const Edge& edge : edges)
            if (edge.across &&
                (edge.across->GetCenter().Y > height || edge.across->HasLinkedNodeAbove(height, depth - 1)))
                return true;
        return false;
    }

    std::vector<Edge> edges;
    std::uint8_t flags = 0;
    std::int32_t blockers = 0;
};
