// NavMeshPathFinding: keeping a circle around a point clear of the edges of
// the walkable area, in the XZ plane (y is neither read nor changed).

#include <algorithm>
#include <cmath>

#include "ai/NavMesh.h"
#include "ai/NavMeshEdge.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "objects/Geometry.h"

using zanith::core::vector3df;

namespace {

// Within this squared distance of an edge end the circle touches the end,
// not the edge between.
constexpr float kEndTouchSQ = 0.01f;
// Edges shorter than 1 unit are crossed without a test.
constexpr float kTinyEdgeSQ = 1.0f;

float DistanceXZ(const float* a, const float* b)
{
    const float dx = a[0] - b[0];
    const float dz = a[1] - b[1];
    return std::sqrt(dx * dx + dz * dz);
}

float DistanceXZSQ(const float* a, const float* b)
{
    const float dx = a[0] - b[0];
    const float dz = a[1] - b[1];
    return dx * dx + dz * dz;
}

// Whether the segment's box lies farther from the point, in x or in z, than
// the radius and a margin: every point of the segment is then out of the
// circle, and the exact test (the closest point and its distance, both
// rounded) cannot find it inside, since the margin (a unit, and a ten
// thousandth of the largest coordinate) is far above their rounding. Most
// edges of the nodes a walk visits are that far, and the exact test (a
// square root and two divisions, then another root) is the walk's dearest
// work.
bool IsClearlyOutOfReach(const float* segment, const float* point, float radius)
{
    const auto gap = [](float end1, float end2, float at) {
        return std::max(std::min(end1, end2) - at, at - std::max(end1, end2));
    };
    const float farther = std::max(gap(segment[0], segment[2], point[0]), gap(segment[1], segment[3], point[1]));
    // The edges in reach leave here, before the margin is measured.
    if (!(farther > radius + 1.0f))
        return false;
    const auto largest = [](float a, float b) { return std::max(std::fabs(a), std::fabs(b)); };
    const float scale = std::max(std::max(largest(segment[0], segment[1]), largest(segment[2], segment[3])),
                                 largest(point[0], point[1]));
    return farther > radius + 1.0f + 1e-4f * scale;
}

} // namespace

bool NavMeshPathFinding::IsPassableBehindWall(const NavMeshPathFindingNode* from,
                                              const NavMeshPathFindingNode* other, std::int32_t allowMask) const
{
    if (other->IsOccupied())
        return false;
    const auto flags = static_cast<std::uint8_t>(other->GetFlags());
    if ((flags & allowMask) != 0)
        return true;
    // A climb (value 1) is passable only downwards; value 2 never.
    return (flags & 2) == 0 && !((flags & 1) != 0 && other->GetPosition().Y > from->GetPosition().Y);
}

bool NavMeshPathFinding::CollectWalls(const vector3df& p, NavMeshPathFindingNode* node, WallWalk& walk,
                                      vector3df& push, float radius, std::int32_t allowMask) const
{
    const auto isVisited = [&walk](const NavMeshPathFindingNode* n) {
        for (std::int32_t i = 0; i < walk.visitedCount; ++i)
            if (walk.visited[i] == n)
                return true;
        return false;
    };
    // The buffers are full: nothing beyond them is visited or recorded.
    if (walk.visitedCount >= k_maxWallNodes)
        return false;
    walk.visited[walk.visitedCount++] = node;
    std::int32_t edges = 0;
    for (std::int32_t k = 0; k < 3; ++k)
        edges += node->GetEdgeIndex(k) >= 0;
    const NavMesh* mesh = node->GetMesh();
    const float point[2] = {p.X, p.Z};
    bool result = false;
    for (std::int32_t k = 0; k < edges; ++k) {
        const NavMeshEdge* edge = node->GetEdge(k);
        if (!edge)
            continue;
        NavMeshPathFindingNode* other = nullptr;
        if (edge->nodeA < mesh->GetNodeCount()) {
            NavMeshPathFindingNode* a = mesh->GetNode(edge->nodeA);
            NavMeshPathFindingNode* b = mesh->GetNode(edge->nodeB);
            if (a && a != node)
                other = a;
            else if (b && b != node)
                other = b;
        }
        if (other && isVisited(other))
            continue;
        const vector3df lo3 = mesh->GetVertex(edge->vertexLo);
        const vector3df hi3 = mesh->GetVertex(edge->vertexHi);
        const float segment[4] = {lo3.X, lo3.Z, hi3.X, hi3.Z};
        const float* lo = segment;
        const float* hi = segment + 2;
        if (DistanceXZSQ(lo, hi) < kTinyEdgeSQ) {
            if (other && walk.visitedCount < k_maxWallNodes)
                walk.visited[walk.visitedCount++] = other;
            continue;
        }
        if (IsClearlyOutOfReach(segment, point, radius))
            continue;
        float q[2];
        Geometry::ClosestPointOnSegment2D(q, segment, point);
        const float d = DistanceXZ(point, q);
        if (!(radius > d))
            continue;
        if (other && IsPassableBehindWall(node, other, allowMask)) {
            result = CollectWalls(p, other, walk, push, radius, allowMask) || result;
            continue;
        }
        if (DistanceXZSQ(q, lo) < kEndTouchSQ) {
            if (walk.segmentCount < k_maxWallNodes)
                walk.segments[walk.segmentCount++] = {hi[0], hi[1], lo[0], lo[1]};
        } else if (DistanceXZSQ(q, hi) < kEndTouchSQ) {
            if (walk.segmentCount < k_maxWallNodes)
                walk.segments[walk.segmentCount++] = {lo[0], lo[1], hi[0], hi[1]};
        } else {
            float towards[2] = {q[0] - point[0], q[1] - point[1]};
            Geometry::Normalize2D(towards);
            push.X += towards[0] * (radius - d);
            push.Z += towards[1] * (radius - d);
            result = true;
        }
    }
    return result;
}

bool NavMeshPathFinding::PushOutOfWalls(vector3df& p, float radius, NavMeshPathFindingNode* node,
                                        std::int32_t allowMask)
{
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z))
        return false;
    if (!node)
        node = FindNodeNear(nullptr, p, false, 0, 0);
    if (!node)
        return false;
    WallWalk walk;
    vector3df push;
    const bool touched = CollectWalls(p, node, walk, push, radius, allowMask);
    if (!touched && walk.segmentCount == 0)
        return false;
    p.X -= push.X;
    p.Z -= push.Z;

    // Standing exactly on a touched wall end: out along its wall, the full
    // radius.
    float out[2] = {0.0f, 0.0f};
    for (std::int32_t i = 0; i < walk.segmentCount; ++i) {
        const WallSegment& s = walk.segments[i];
        const float segment[4] = {s.x1, s.z1, s.x2, s.z2};
        const float point[2] = {p.X, p.Z};
        float q[2];
        Geometry::ClosestPointOnSegment2D(q, segment, point);
        walk.distances[i] = DistanceXZ(point, q);
        if (walk.distances[i] == 0.0f) {
            float along[2] = {s.x2 - s.x1, s.z2 - s.z1};
            Geometry::Normalize2D(along);
            out[0] -= along[0] * radius;
            out[1] -= along[1] * radius;
        }
    }
    if (out[0] * out[0] + out[1] * out[1] > 0.0f) {
        Geometry::Normalize2D(out);
        p.X -= out[0] * radius;
        p.Z -= out[1] * radius;
    }
    if (walk.segmentCount == 0)
        return true;

    // The wall ends still inside the circle, from where the point is now.
    out[0] = out[1] = 0.0f;
    for (std::int32_t i = 0; i < walk.segmentCount; ++i) {
        if (!(walk.distances[i] > 0.0f))
            continue;
        const WallSegment& s = walk.segments[i];
        const float segment[4] = {s.x1, s.z1, s.x2, s.z2};
        const float point[2] = {p.X, p.Z};
        float q[2];
        Geometry::ClosestPointOnSegment2D(q, segment, point);
        const float d = DistanceXZ(point, q);
        walk.distances[i] = d;
        if (radius > d) {
            float towards[2] = {q[0] - point[0], q[1] - point[1]};
            Geometry::Normalize2D(towards);
            out[0] += towards[0] * (radius - d);
            out[1] += towards[1] * (radius - d);
        }
    }
    p.X -= out[0];
    p.Z -= out[1];
    return true;
}
