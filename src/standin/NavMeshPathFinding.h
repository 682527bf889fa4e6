#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "standin/CallLog.h"
#include "standin/NavMeshPathFindingNode.h"

// Stand-in for the world's navigation search as placement and the mesh walks
// use it: the nodes (owned, added by tests, their edges built from shared
// sides) and the node near a point.
class NavMeshPathFinding
{
public:
    NavMeshPathFindingNode* AddNode(const zanith::core::triangle3df& triangle, float referenceHeight)
    {
        m_nodes.push_back(std::make_unique<NavMeshPathFindingNode>());
        m_nodes.back()->triangle = triangle;
        m_nodes.back()->referenceHeight = referenceHeight;
        return m_nodes.back().get();
    }

    // The hint or its first neighbour under the point; else the node below
    // the point; else the hint with keepHint, or null. Mask and value select
    // nodes by their flags (0 and 0: every node).
    NavMeshPathFindingNode* FindNodeNear(NavMeshPathFindingNode* hint, const zanith::core::vector3df& point,
                                         bool keepHint = false, std::uint32_t mask = 0, std::uint32_t value = 0) const
    {
        if (hint) {
            if (IsUnder(*hint, point))
                return hint;
            for (NavMeshPathFindingNode* neighbour : hint->neighbours)
                if (IsUnder(*neighbour, point))
                    return neighbour;
        }
        if (NavMeshPathFindingNode* below = FindNodeBelow(point))
            return below;
        return keepHint ? hint : nullptr;
    }

    // The highest node whose triangle lies under the point (seen from above).
    NavMeshPathFindingNode* FindNodeBelow(const zanith::core::vector3df& point) const
    {
        NavMeshPathFindingNode* best = nullptr;
        float bestHeight = 0.0f;
        for (const auto& node : m_nodes) {
            zanith::core::vector3df hit;
            if (!IsUnder(*node, point) || !node->IntersectRay(point, {0, -1, 0}, hit) || hit.Y > point.Y + kTolerance)
                continue;
            if (!best || hit.Y > bestHeight) {
                best = node.get();
                bestHeight = hit.Y;
            }
        }
        return best;
    }

    // Gives every node its three sides as edges, in the triangle's order:
    // sides that two nodes share in x and z link them (and make them
    // neighbours), the others are walls.
    void BuildEdges()
    {
        for (const auto& node : m_nodes) {
            const zanith::core::triangle3df& t = node->triangle;
            const zanith::core::vector3df corners[3] = {t.pointA, t.pointB, t.pointC};
            node->edges.clear();
            for (int i = 0; i < 3; ++i)
                node->edges.push_back({corners[i], corners[(i + 1) % 3], FindAcross(node.get(), corners[i],
                                                                                    corners[(i + 1) % 3])});
        }
        for (const auto& node : m_nodes)
            for (const NavMeshPathFindingNode::Edge& edge : node->edges)
                if (edge.across && std::find(node->neighbours.begin(), node->neighbours.end(), edge.across) ==
                                       node->neighbours.end())
                    node->neighbours.push_back(edge.across);
    }

    // Corrects the position against the mesh's blocking edges within the
    // radius: recorded, and moved by resolveShift (set by tests).
    void ResolvePosition(zanith::core::vector3df& position, float radius)
    {
        CallLog::Record("NavMeshPathFinding::ResolvePosition " + std::to_string(radius));
        position += resolveShift;
    }
    zanith::core::vector3df resolveShift;

private:
    static bool SameXZ(const zanith::core::vector3df& a, const zanith::core::vector3df& b)
    {
        return std::fabs(a.X - b.X) < 0.01f && std::fabs(a.Z - b.Z) < 0.01f;
    }
    NavMeshPathFindingNode* FindAcross(const NavMeshPathFindingNode* self, const zanith::core::vector3df& a,
                                       const zanith::core::vector3df& b) const
    {
        for (const auto& node : m_nodes) {
            if (node.get() == self)
                continue;
            const zanith::core::triangle3df& t = node->triangle;
            const zanith::core::vector3df corners[3] = {t.pointA, t.pointB, t.pointC};
            for (int i = 0; i < 3; ++i) {
                const zanith::core::vector3df& c = corners[i];
                const zanith::core::vector3df& d = corners[(i + 1) % 3];
                if ((SameXZ(a, c) && SameXZ(b, d)) || (SameXZ(a, d) && SameXZ(b, c)))
                    return node.get();
            }
        }
        return nullptr;
    }

    static constexpr float kTolerance = 1.0f;

    static bool IsUnder(const NavMeshPathFindingNode& node, const zanith::core::vector3df& point)
    {
        zanith::core::vector3df hit;
        return node.IntersectRay(point, {0, -1, 0}, hit);
    }

    std::vector<std::unique_ptr<NavMeshPathFindingNode>> m_nodes;
};
