// Point location on a two-storey mesh of 20,000 triangles: FindNodeBelow for
// 100,000 points along a walk, beside Detour's findNearestPoly on a one-tile
// dtNavMesh made from the same triangles (3 vertices per polygon, neighbours
// from our edge table), both without a hint and both searching the whole
// column over the point; FindNodeNear hinted by its own previous answer
// beside Detour hinted by its own (the previous polygon and its neighbours
// tried with getPolyHeight, then findNearestPoly);
// the graph set-up over the mesh; FindPath (search and smoothing) for 1,000
// point pairs on one storey beside Detour's findNearestPoly, findPath and
// findStraightPath; and PushOutOfWalls (radius 50) at the walk's points
// beside Detour's findDistanceToWall from the same polygon. Before the cases
// run, every query of each pair of rows is asked of both sides once and the
// answers that disagree are counted on standard error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "resources/AKLogger.h"
#include "support/NavMeshSoup.h"

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kColumns = 100;
constexpr std::int32_t kRows = 50;
constexpr float kCell = 100.0f;
constexpr float kStorey = 300.0f;
constexpr std::int32_t kPoints = 100000;
constexpr std::int32_t kPairs = 1000;
// Pairs lie within this much of each other in x and z.
constexpr float kPairReach = 1500.0f;
constexpr int kMaxDetourPath = 1024;
// Detour's search box around a point: as narrow across as its box can be
// and tall enough to take in both storeys from every point of the walk, the
// column our vertical line searches (it meets every storey under and over
// the point).
constexpr float kExtents[3] = {0.01f, kStorey + 100.0f, 0.01f};
// Two path lengths within this share of each other are the same answer.
constexpr float kLengthTolerance = 0.01f;

struct Scene
{
    Scene()
    {
        AKLogger::s_akLogLevel = 4;
        gametest::NavMeshSoup soup;
        soup.matchHeights = true;
        soup.AddGrid(kColumns, kRows, kCell, 0.0f);
        soup.AddGrid(kColumns, kRows, kCell, kStorey);
        bytes = soup.Build().Build();
        mesh.Load(bytes.data(), bytes.size(), "bench");
        search.BuildGraph(&mesh);
        // A walk that wanders over both storeys, 10 units a step.
        float x = 55.0f, z = 55.0f, dx = 10.0f, dz = 3.0f;
        for (std::int32_t i = 0; i < kPoints; ++i) {
            x += dx;
            z += dz;
            if (x < 5.0f || x > kColumns * kCell - 5.0f)
                dx = -dx;
            if (z < 5.0f || z > kRows * kCell - 5.0f)
                dz = -dz;
            points.push_back({x, (i / 5000) % 2 ? kStorey + 20.0f : 20.0f, z});
        }
        BuildDetour();
        NavMeshPathFindingNode::m_pathFinding = &search;
        MakePairs();
        CompareLocations();
        CompareHintedLocations();
        CompareWalls();
    }
    ~Scene()
    {
        dtFreeNavMeshQuery(pathQuery);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(detour);
    }

    dtPolyRef NearestPoly(const vector3df& p) const
    {
        if (!query)
            return 0;
        const float centre[3] = {p.X, p.Y, p.Z};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(centre, kExtents, &filter, &ref, nearest);
        return ref;
    }

    // Polygon i of the Detour mesh is our node i.
    NavMeshPathFindingNode* NodeOf(dtPolyRef ref) const
    {
        return ref && detour ? mesh.GetNode(static_cast<std::int32_t>(detour->decodePolyIdPoly(ref))) : nullptr;
    }

    // The two answers agree when they are the same triangle, or two triangles
    // that the vertical line through the point meets at the same height (the
    // point lies on an edge or corner they share, where either is right).
    static bool SameFloor(const vector3df& p, const NavMeshPathFindingNode* a, const NavMeshPathFindingNode* b)
    {
        if (a == b)
            return true;
        if (!a || !b)
            return false;
        const vector3df start(p.X, p.Y + NavMeshPathFinding::k_probeHeight, p.Z), down(0.0f, -1.0f, 0.0f);
        vector3df hitA, hitB;
        return a->IntersectRay(start, down, hitA) && b->IntersectRay(start, down, hitB) && hitA.Y == hitB.Y;
    }

    // Every point of the walk located by both sides without a hint.
    void CompareLocations()
    {
        std::int32_t differ = 0, disagree = 0;
        for (const vector3df& p : points) {
            nodes.push_back(search.FindNodeBelow(p));
            refs.push_back(NearestPoly(p));
            const NavMeshPathFindingNode* theirs = NodeOf(refs.back());
            differ += nodes.back() != theirs;
            disagree += !SameFloor(p, nodes.back(), theirs);
        }
        std::fprintf(stderr,
                     "FindNodeBelow points: %d of %d on a different triangle from Detour's, %d of them not on an "
                     "edge both share (disagreements)\n",
                     differ, kPoints, disagree);
    }

    // The walk located by both sides, each hinted by its own previous answer
    // and keeping it when nothing is found.
    void CompareHintedLocations()
    {
        if (!query)
            return;
        NavMeshPathFindingNode* ours = nullptr;
        dtPolyRef theirs = 0;
        std::int32_t differ = 0, disagree = 0;
        for (const vector3df& p : points) {
            NavMeshPathFindingNode* const ourHint = ours;
            const NavMeshPathFindingNode* const theirHint = NodeOf(theirs);
            ours = search.FindNodeNear(ours, p, true);
            const float centre[3] = {p.X, p.Y, p.Z};
            theirs = NearHinted(theirs, centre);
            const NavMeshPathFindingNode* theirNode = NodeOf(theirs);
            differ += ours != theirNode;
            // Both kept their hints: nothing lies under the point.
            const bool bothKept = ours == ourHint && theirNode == theirHint && !search.IsNodeUnder(ours, p) &&
                                  !search.IsNodeUnder(theirNode, p);
            disagree += !bothKept && !SameFloor(p, ours, theirNode);
        }
        std::fprintf(stderr,
                     "FindNodeNear points: %d of %d on a different triangle from Detour's, %d of them not on an "
                     "edge both share (disagreements)\n",
                     differ, kPoints, disagree);
    }

    // The hinted search a Detour user writes with its public queries: the
    // previous polygon, then its neighbours across its edges, each taken when
    // the point lies over it within the same vertical reach as ours, and
    // otherwise the nearest polygon; the hint when there is none.
    dtPolyRef NearHinted(dtPolyRef hint, const float* centre) const
    {
        if (hint) {
            float height = 0.0f;
            const auto over = [&](dtPolyRef ref) {
                return dtStatusSucceed(query->getPolyHeight(ref, centre, &height)) &&
                       std::fabs(centre[1] - height) < NavMeshPathFinding::k_underLimit;
            };
            if (over(hint))
                return hint;
            const dtMeshTile* tile = nullptr;
            const dtPoly* poly = nullptr;
            if (dtStatusSucceed(detour->getTileAndPolyByRef(hint, &tile, &poly))) {
                for (unsigned int link = poly->firstLink; link != DT_NULL_LINK; link = tile->links[link].next)
                    if (const dtPolyRef next = tile->links[link].ref; next && over(next))
                        return next;
            }
        }
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(centre, kExtents, &filter, &ref, nearest);
        return ref ? ref : hint;
    }

    // Near a wall within the radius by both sides, from each side's own
    // polygon under the point.
    void CompareWalls()
    {
        std::int32_t disagree = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            vector3df p = points[i];
            const bool ours = nodes[i] && search.PushOutOfWalls(p, 50.0f, nodes[i], 0);
            bool theirs = false;
            if (refs[i] && query) {
                const float centre[3] = {points[i].X, points[i].Y, points[i].Z};
                float distance = 0.0f, hit[3], normal[3];
                query->findDistanceToWall(refs[i], centre, 50.0f, &filter, &distance, hit, normal);
                theirs = distance < 50.0f;
            }
            disagree += ours != theirs;
        }
        std::fprintf(stderr, "PushOutOfWalls points: %d of %d near a wall for only one of the two (disagreements)\n",
                     disagree, kPoints);
    }

    bool OurPath(const vector3df& from, const vector3df& to, std::vector<NavMeshPathFindingNode*>& chain,
                 std::vector<vector3df>& wayPoints)
    {
        float cost = 0.0f;
        wayPoints.clear();
        return search.FindPath(nullptr, from, to, chain, wayPoints, cost, 1.0f, true, 0, 0);
    }

    // Found when the corridor reaches the goal's polygon.
    bool DetourPath(const vector3df& from, const vector3df& to, std::int32_t& straightCount)
    {
        const dtPolyRef start = NearestPoly(from), end = NearestPoly(to);
        if (!start || !end || !pathQuery)
            return false;
        const float a[3] = {from.X, from.Y, from.Z}, b[3] = {to.X, to.Y, to.Z};
        int count = 0;
        const dtStatus status = pathQuery->findPath(start, end, a, b, &filter, corridor, &count, kMaxDetourPath);
        if (dtStatusFailed(status) || count == 0)
            return false;
        int straight = 0;
        pathQuery->findStraightPath(a, b, corridor, count, straightPoints, nullptr, nullptr, &straight,
                                    kMaxDetourPath);
        straightCount = straight;
        return corridor[count - 1] == end;
    }

    float DetourLength(std::int32_t count) const
    {
        float length = 0.0f;
        for (std::int32_t i = 1; i < count; ++i) {
            const float* a = straightPoints + 3 * (i - 1);
            const float* b = straightPoints + 3 * i;
            length += vector3df(a[0], a[1], a[2]).getDistanceFrom(vector3df(b[0], b[1], b[2]));
        }
        return length;
    }

    static float Length(const std::vector<vector3df>& wayPoints)
    {
        float length = 0.0f;
        for (std::size_t i = 1; i < wayPoints.size(); ++i)
            length += wayPoints[i - 1].getDistanceFrom(wayPoints[i]);
        return length;
    }

    // Pairs on one storey (the storeys are not joined), within reach of
    // each other; the pairs that only one of the two finds, and those both
    // find whose two paths differ in length, are printed once.
    void MakePairs()
    {
        std::uint32_t seed = 12345;
        const auto next = [&seed](float range) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f * range;
        };
        std::vector<NavMeshPathFindingNode*> chain;
        std::vector<vector3df> wayPoints;
        std::int32_t ours = 0, theirs = 0, onlyOne = 0, straight = 0, longer = 0, both = 0;
        double lengthRatios = 0.0;
        while (static_cast<std::int32_t>(pairs.size()) < kPairs) {
            const float y = pairs.size() % 2 ? kStorey + 20.0f : 20.0f;
            const vector3df from(5.0f + next(kColumns * kCell - 10.0f), y, 5.0f + next(kRows * kCell - 10.0f));
            const vector3df to(from.X + next(2 * kPairReach) - kPairReach, y, from.Z + next(2 * kPairReach) - kPairReach);
            if (to.X < 5.0f || to.X > kColumns * kCell - 5.0f || to.Z < 5.0f || to.Z > kRows * kCell - 5.0f)
                continue;
            pairs.push_back({from, to});
            const bool a = OurPath(from, to, chain, wayPoints);
            const bool b = DetourPath(from, to, straight);
            ours += a;
            theirs += b;
            onlyOne += a != b;
            if (a && b) {
                const float mine = Length(wayPoints), detours = DetourLength(straight);
                ++both;
                longer += std::fabs(mine - detours) > kLengthTolerance * std::max(mine, detours);
                lengthRatios += detours > 0.0f ? mine / detours : 1.0;
            }
        }
        std::fprintf(stderr,
                     "FindPath pairs: %d of %d found by FindPath, %d by Detour, %d by only one of them "
                     "(disagreements); of those both found, %d have paths %.0f %% apart in length or more "
                     "(ours %.3f times Detour's on average: the searches' costs and string pulls differ)\n",
                     ours, kPairs, theirs, onlyOne, longer, 100.0 * kLengthTolerance,
                     both ? lengthRatios / both : 0.0);
    }

    void BuildDetour()
    {
        const std::int32_t nv = mesh.GetVertexCount();
        const std::int32_t np = mesh.GetNodeCount();
        std::vector<unsigned short> verts(static_cast<std::size_t>(nv) * 3);
        for (std::int32_t i = 0; i < nv; ++i) {
            const vector3df v = mesh.GetVertex(i);
            verts[i * 3] = static_cast<unsigned short>(v.X);
            verts[i * 3 + 1] = static_cast<unsigned short>(v.Y);
            verts[i * 3 + 2] = static_cast<unsigned short>(v.Z);
        }
        std::vector<unsigned short> polys(static_cast<std::size_t>(np) * 6);
        std::vector<unsigned short> flags(static_cast<std::size_t>(np), 1);
        std::vector<unsigned char> areas(static_cast<std::size_t>(np), 0);
        for (std::int32_t p = 0; p < np; ++p) {
            const NavMeshPathFindingNode* node = mesh.GetNode(p);
            // Detour wants its polygons wound the other way round in x-z.
            const std::int32_t order[3] = {0, 1, 2};
            for (std::int32_t k = 0; k < 3; ++k)
                polys[p * 6 + k] = static_cast<unsigned short>(node->GetVertexIndex(order[k]));
            for (std::int32_t k = 0; k < 3; ++k) {
                // Side order[k] -> order[k + 1] of the reversed polygon is our
                // side between the same two corners.
                const std::int32_t a = order[k], b = order[(k + 1) % 3];
                const std::int32_t side = (a + 1) % 3 == b ? a : b;
                const NavMeshPathFindingNode* across = node->GetSide(side).across;
                polys[p * 6 + 3 + k] =
                    across ? static_cast<unsigned short>(mesh.GetNodeNumber(across)) : static_cast<unsigned short>(0xffff);
            }
        }
        dtNavMeshCreateParams params;
        std::memset(&params, 0, sizeof params);
        params.verts = verts.data();
        params.vertCount = nv;
        params.polys = polys.data();
        params.polyFlags = flags.data();
        params.polyAreas = areas.data();
        params.polyCount = np;
        params.nvp = 3;
        params.walkableHeight = 2.0f;
        params.walkableRadius = 0.5f;
        params.walkableClimb = 1.0f;
        params.bmin[0] = 0.0f;
        params.bmin[1] = 0.0f;
        params.bmin[2] = 0.0f;
        params.bmax[0] = kColumns * kCell;
        params.bmax[1] = kStorey;
        params.bmax[2] = kRows * kCell;
        params.cs = 1.0f;
        params.ch = 1.0f;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size))
            return;
        detour = dtAllocNavMesh();
        if (!detour || dtStatusFailed(detour->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            return;
        }
        query = dtAllocNavMeshQuery();
        if (!query || dtStatusFailed(query->init(detour, 2048)))
            return;
        // Room for the nodes of a search as long as our 2,000 expansions.
        pathQuery = dtAllocNavMeshQuery();
        if (pathQuery && dtStatusFailed(pathQuery->init(detour, 4096))) {
            dtFreeNavMeshQuery(pathQuery);
            pathQuery = nullptr;
        }
        filter.setIncludeFlags(0xffff);
    }

    std::vector<std::uint8_t> bytes;
    NavMesh mesh;
    NavMeshPathFinding search;
    std::vector<vector3df> points;
    std::vector<NavMeshPathFindingNode*> nodes;
    std::vector<dtPolyRef> refs;
    struct Pair
    {
        vector3df from, to;
    };
    std::vector<Pair> pairs;
    dtNavMesh* detour = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtNavMeshQuery* pathQuery = nullptr;
    dtQueryFilter filter;
    dtPolyRef corridor[kMaxDetourPath];
    float straightPoints[kMaxDetourPath * 3];
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_FindNodeBelow(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        std::int32_t found = 0;
        for (const vector3df& p : s.points)
            found += s.search.FindNodeBelow(p) != nullptr;
        benchmark::DoNotOptimize(found);
        state.counters["found"] = found;
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.SetLabel("peer=BM_DetourFindNearestPoly");
}

void BM_FindNodeNear(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        NavMeshPathFindingNode* hint = nullptr;
        std::int32_t found = 0;
        for (const vector3df& p : s.points) {
            hint = s.search.FindNodeNear(hint, p, true);
            found += hint != nullptr;
        }
        benchmark::DoNotOptimize(found);
        state.counters["found"] = found;
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.SetLabel("peer=BM_DetourFindNearestPolyHinted");
}

// Detour locating every point of the walk, with the previous answer as the
// hint or without one.
void RunDetourNearest(benchmark::State& state, bool hinted)
{
    Scene& s = TheScene();
    if (!s.query) {
        state.SkipWithError("Detour mesh could not be made");
        return;
    }
    for (auto _ : state) {
        dtPolyRef hint = 0;
        std::int32_t found = 0;
        for (const vector3df& p : s.points) {
            const float centre[3] = {p.X, p.Y, p.Z};
            hint = hinted ? s.NearHinted(hint, centre) : s.NearestPoly(p);
            found += hint != 0;
        }
        benchmark::DoNotOptimize(found);
        state.counters["found"] = found;
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_DetourFindNearestPoly(benchmark::State& state) { RunDetourNearest(state, false); }

void BM_DetourFindNearestPolyHinted(benchmark::State& state) { RunDetourNearest(state, true); }

void BM_BuildGraph(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        NavMeshPathFinding search;
        search.BuildGraph(&s.mesh);
        benchmark::DoNotOptimize(search.GetRoot());
    }
}

void BM_FindPath(benchmark::State& state)
{
    Scene& s = TheScene();
    std::vector<NavMeshPathFindingNode*> chain;
    std::vector<vector3df> wayPoints;
    for (auto _ : state) {
        std::int32_t found = 0, points = 0;
        for (const Scene::Pair& pair : s.pairs) {
            found += s.OurPath(pair.from, pair.to, chain, wayPoints);
            points += static_cast<std::int32_t>(wayPoints.size());
        }
        benchmark::DoNotOptimize(points);
        state.counters["found"] = found;
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
    state.SetLabel("peer=BM_DetourFindPath");
}

void BM_DetourFindPath(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.pathQuery) {
        state.SkipWithError("Detour mesh could not be made");
        return;
    }
    for (auto _ : state) {
        std::int32_t found = 0, points = 0;
        for (const Scene::Pair& pair : s.pairs) {
            std::int32_t straight = 0;
            found += s.DetourPath(pair.from, pair.to, straight);
            points += straight;
        }
        benchmark::DoNotOptimize(points);
        state.counters["found"] = found;
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_PushOutOfWalls(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        std::int32_t moved = 0;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            vector3df p = s.points[i];
            moved += s.nodes[i] && s.search.PushOutOfWalls(p, 50.0f, s.nodes[i], 0);
            benchmark::DoNotOptimize(p);
        }
        state.counters["near_walls"] = moved;
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.SetLabel("peer=BM_DetourFindDistanceToWall");
}

void BM_DetourFindDistanceToWall(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.query) {
        state.SkipWithError("Detour mesh could not be made");
        return;
    }
    for (auto _ : state) {
        std::int32_t near = 0;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            if (!s.refs[i])
                continue;
            const float centre[3] = {s.points[i].X, s.points[i].Y, s.points[i].Z};
            float distance = 0.0f, hit[3], normal[3];
            s.query->findDistanceToWall(s.refs[i], centre, 50.0f, &s.filter, &distance, hit, normal);
            near += distance < 50.0f;
            benchmark::DoNotOptimize(hit);
        }
        state.counters["near_walls"] = near;
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

} // namespace

BENCHMARK(BM_FindNodeBelow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNodeNear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourFindNearestPoly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourFindNearestPolyHinted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourFindPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushOutOfWalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourFindDistanceToWall)->Unit(benchmark::kMillisecond);
