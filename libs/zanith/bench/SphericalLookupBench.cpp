// 1,000 spherical lookups (the faces a direction points into, each searched
// through its grid) on an eight-face block of 16 x 16 cells per face, beside a
// brute-force loop that tests every lookup triangle of those faces (a
// self-check: the grid tests one cell's triangles, the loop all of them).

#include "ParametricBuilders.h"
#include "zanith/collada/animation/CSphericalParametricController2d.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Spherical = CSphericalParametricController2d;

namespace {

// Counts how many of 1,000 fixed directions land in a lookup triangle, once through the
// controller's findTriangle and once by testing the triangle records directly. Both cases share
// one controller and one set of points, built on first use before the timed loops. For each
// direction they try only faces whose plane normal points its way, and stop at the first face that
// contains it.
struct SSphere
{
    SSphere()
    {
        // Directions spread over the sphere along a spiral.
        for (int i = 0; i < 1000; ++i) {
            // Steps z evenly from 0.999 down to -0.999, so it never reaches a pole and the root
            // below stays above zero.
            const float z = 1.f - (2.f * static_cast<float>(i) + 1.f) / 1000.f;
            const float r = std::sqrt(1.f - z * z), a = 2.39996323f * static_cast<float>(i);
            points.emplace_back(r * std::cos(a), r * std::sin(a), z);
        }
    }
    // Must be declared before the controller, whose initializer takes its record from here.
    SLoadedDescription loaded{[](SceneDatabaseBuilder& b) { return writeSphericalGrid(b, "sphere", 16); }};
    boost::intrusive_ptr<Spherical> controller{
        new Spherical(CColladaDatabase(static_cast<const char*>(nullptr)), loaded.record(), nullptr)};
    std::vector<core::vector3d<float>> points;
};

SSphere& sphere()
{
    static SSphere instance;
    return instance;
}

void BM_SphericalGridLookup(benchmark::State& state)
{
    const SSphere& s = sphere();
    for (auto _ : state) {
        std::uint32_t found = 0;
        for (const auto& p : s.points)
            for (std::uint32_t f = 0; f < Spherical::FaceCount; ++f)
                if (p.dotProduct(Spherical::GridPlaneNormals[f]) > 0 &&
                    s.controller->findTriangle(f, p, nullptr) != Spherical::NoTriangle) {
                    ++found;
                    // A direction on the border of two faces is counted once.
                    break;
                }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel("check=BM_SphericalBruteForce");
}
BENCHMARK(BM_SphericalGridLookup);

void BM_SphericalBruteForce(benchmark::State& state)
{
    const SSphere& s = sphere();
    const res::SRecordTable grids = s.controller->getKindData().table(36, 64);
    for (auto _ : state) {
        std::uint32_t found = 0;
        for (const auto& p : s.points) {
            bool inside = false;
            for (std::uint32_t f = 0; f < Spherical::FaceCount && !inside; ++f) {
                if (!(p.dotProduct(Spherical::GridPlaneNormals[f]) > 0))
                    continue;
                const res::SRecord grid = grids[f];
                const core::vector2d<float> uv = s.controller->toControllerSpace(f, p);
                // Shifts and scales the face coordinates into the units the edge coefficients use:
                // an origin of 2 and a divisor of 0.5 turn 3 into 2.
                const float x = (uv.X - grid.f32(8)) / grid.f32(24), y = (uv.Y - grid.f32(12)) / grid.f32(28);
                const res::SRecordTable lookups = grid.table(40, 40);
                for (std::uint32_t i = 0; i < lookups.size() && !inside; ++i) {
                    const res::SRecord t = lookups[i];
                    // Assumes a hit until one of three edge functions falls below the small
                    // negative tolerance, which keeps points lying on an edge from being lost to
                    // rounding. Edge k = 1 reads its constant at 8, its x factor at 20 and its y
                    // factor at 32.
                    inside = true;
                    for (std::uint32_t k = 0; k < 3 && inside; ++k)
                        inside = y * t.f32(28 + 4 * k) + x * t.f32(16 + 4 * k) + t.f32(4 + 4 * k) >=
                                 -IParametricController::EPSILON_NEAR_ZERO;
                }
            }
            found += inside ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    // Items are directions, as in the grid case, however many faces or triangles each one needed.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SphericalBruteForce);

} // namespace
