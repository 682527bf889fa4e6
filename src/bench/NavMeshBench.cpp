// Point location on a two-storey mesh of 20,000 triangles: FindNodeBelow for
// 100,000 points along a walk, beside Detour's findNearestPoly on a one-tile
// dtNavMesh made from the same triangles (3 vertices per polygon, neighbours
// from our edge table); FindNodeNear hinted by the previous answer beside
// Detour given the same hint (the previous polygon and its neighbours tried
// with getPolyHeight, then findNearestPoly);
// the graph set-up over the mesh; FindPath (search and smoothing) for 1,000
// point pairs on one storey beside Detour's findNearestPoly, findPath and
// findStraightPath; and PushOutOfWalls (radius 50) at the walk's points
// beside Detour's findDistanceToWall from the same polygon.

#include <benchmark/benchmark.h>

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
        // Polygon i of the Detour mesh is our node i: the share of points the
        // two place on different triangles is printed once.
        std::int32_t differ = 0;
        for (const vector3df& p : points) {
            nodes.push_back(search.FindNodeBelow(p));
            refs.push_back(NearestPoly(p));
            const std::int32_t ours = nodes.back() ? mesh.GetNodeNumber(nodes.back()) : -1;
            const std::int32_t theirs =
                refs.back() && detour ? static_cast<std::int32_t>(detour->decodePolyIdPoly(refs.back())) : -1;
            differ += ours != theirs;
        }
        std::fprintf(stderr, "FindNodeBelow points: %d of %d on a different triangle from Detour's (%.2f %%)\n", differ,
                     kPoints, 100.0 * differ / kPoints);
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
        const float extents[3] = {1.0f, 100.0f, 1.0f};
        const float centre[3] = {p.X, p.Y, p.Z};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(centre, extents, &filter, &ref, nearest);
        return ref;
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

    // Pairs on one storey (the storeys are not joined), within reach of
    // each other; the share that only one of the two finds is printed once.
    void MakePairs()
    {
        std::uint32_t seed = 12345;
        const auto next = [&seed](float range) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f * range;
        };
        std::vector<NavMeshPathFindingNode*> chain;
        std::vector<vector3df> wayPoints;
        std::int32_t ours = 0, theirs = 0, onlyOne = 0, straight = 0;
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
        }
        std::fprintf(stderr,
                     "FindPath pairs: %d of %d found by FindPath, %d by Detour, %d (%.1f %%) by only one of them\n",
                     ours, kPairs, theirs, onlyOne, 100.0 * onlyOne / kPairs);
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
            const std::int32_t order[3] = {0, 2, 1};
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

// The hinted search a Detour user writes with its public queries: the
// previous polygon, then its neighbours across its edges, each taken when the
// point lies over it within the same vertical reach as ours, and otherwise
// the nearest polygon.
dtPolyRef DetourNearHinted(const Scene& s, dtPolyRef hint, const float* centre, const float* extents)
{
    if (hint) {
        float height = 0.0f;
        const auto over = [&](dtPolyRef ref) {
            return dtStatusSucceed(s.query->getPolyHeight(ref, centre, &height)) &&
                   std::fabs(centre[1] - height) < NavMeshPathFinding::k_underLimit;
        };
        if (over(hint))
            return hint;
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusSucceed(s.detour->getTileAndPolyByRef(hint, &tile, &poly))) {
            for (unsigned int link = poly->firstLink; link != DT_NULL_LINK; link = tile->links[link].next)
                if (const dtPolyRef next = tile->links[link].ref; next && over(next))
                    return next;
        }
    }
    dtPolyRef ref = 0;
    float nearest[3];
    s.query->findNearestPoly(centre, extents, &s.filter, &ref, nearest);
    return ref ? ref : hint;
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
    // Nearest polygon within 50 units above and 100 below: the same
    // vertical reach as our probe line over both storeys.
    const float extents[3] = {1.0f, 100.0f, 1.0f};
    for (auto _ : state) {
        dtPolyRef hint = 0;
        std::int32_t found = 0;
        for (const vector3df& p : s.points) {
            const float centre[3] = {p.X, p.Y, p.Z};
            hint = DetourNearHinted(s, hinted ? hint : 0, centre, extents);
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
