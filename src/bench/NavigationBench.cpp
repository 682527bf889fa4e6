// Movement over a navigation mesh of 2,000 triangles (a 40 x 25 grid of
// squares, walls all round): 1,000 MoveBy calls of 10 units by a character
// beside the corner walls, and 1,000 MoveAlongNavMesh traces of 150 units
// through the middle, each beside a brute-force search of the triangle that
// holds every move's end point. The references find only the end point's
// triangle, not the way across the mesh to it nor a slide along a wall: other
// work than a move, so they are self-checks (both times, no ratio).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "RegisterCase.h"
#include "support/LevelKitNavigation.h"

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kMoves = 1000;
constexpr std::int32_t kColumns = 40;
constexpr std::int32_t kRows = 25;
constexpr float kCell = 100.0f;

struct Mesh
{
    Mesh()
    {
        level.mesh.AddGrid(kColumns, kRows, kCell);
        for (std::int32_t i = 0; i < kMoves; ++i) {
            const float a = static_cast<float>(i) * 0.7f;
            steps.push_back({10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a)});
            traces.push_back({150.0f * std::cos(a), 0.0f, 150.0f * std::sin(a)});
        }
    }

    gametest::NavLevel level;
    std::vector<vector3df> steps;
    std::vector<vector3df> traces;
};

Mesh& TheMesh()
{
    static Mesh mesh;
    return mesh;
}

// Whether (x, z) lies in the node's triangle's ground-plane projection.
bool Holds(const NavMeshPathFindingNode& node, float x, float z)
{
    const auto side = [x, z](const vector3df& a, const vector3df& b) {
        return (b.X - a.X) * (z - a.Z) - (b.Z - a.Z) * (x - a.X);
    };
    const vector3df a = node.GetCorner(0), b = node.GetCorner(1), c = node.GetCorner(2);
    const float s0 = side(a, b);
    const float s1 = side(b, c);
    const float s2 = side(c, a);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

std::int32_t BruteForce(const Mesh& mesh, const vector3df& from, const std::vector<vector3df>& moves)
{
    std::int32_t found = 0;
    for (const vector3df& move : moves)
        for (const auto& square : mesh.level.mesh.squares)
            for (const NavMeshPathFindingNode* node : {square.first, square.second})
                if (Holds(*node, from.X + move.X, from.Z + move.Z)) {
                    ++found;
                    break;
                }
    return found;
}

// Every fourth move starts again 30 units from both corner walls.
void MoveBy(benchmark::State& state)
{
    Mesh& mesh = TheMesh();
    Character* walker = mesh.level.AddWalker(30, 30);
    const vector3df start = walker->m_position;
    NavMeshPathFindingNode* node = walker->m_navNode;
    for (auto _ : state) {
        std::int32_t moved = 0;
        for (std::int32_t i = 0; i < kMoves; ++i) {
            if (i % 4 == 0) {
                walker->m_position = start;
                walker->m_navNode = node;
                walker->m_stance = 0;
            }
            moved += walker->MoveBy(mesh.steps[static_cast<std::size_t>(i)]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(moved);
    }
    mesh.level.walkers.clear();
}

void MoveByBruteForce(benchmark::State& state)
{
    const Mesh& mesh = TheMesh();
    for (auto _ : state)
        benchmark::DoNotOptimize(BruteForce(mesh, {30, 0, 30}, mesh.steps));
}

void MoveAlongNavMesh(benchmark::State& state)
{
    Mesh& mesh = TheMesh();
    Character* walker = mesh.level.AddWalker(2000, 1250);
    for (auto _ : state) {
        std::int32_t hits = 0;
        for (const vector3df& v : mesh.traces)
            hits += walker->MoveAlongNavMesh(v) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    mesh.level.walkers.clear();
}

void TracesBruteForce(benchmark::State& state)
{
    const Mesh& mesh = TheMesh();
    for (auto _ : state)
        benchmark::DoNotOptimize(BruteForce(mesh, {2000, 0, 1250}, mesh.traces));
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Navigation/MoveBy_1000", MoveBy, "Navigation/end_point_brute_force_1000", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Navigation/end_point_brute_force_1000", MoveByBruteForce, "", nullptr,
                           benchmark::kMicrosecond);
    benchsupport::RegisterCheck("Navigation/MoveAlongNavMesh_1000", MoveAlongNavMesh,
                                "Navigation/trace_end_brute_force_1000", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Navigation/trace_end_brute_force_1000", TracesBruteForce, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
