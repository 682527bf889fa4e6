// 1,000 two-dimensional lookups (findTriangle then evaluateTriangle) on a 16 x 16
// grid, beside a brute-force loop that tests every triangle of the grid; and
// 1,000 three-dimensional lookups (findTetrahedron then fillWeights) on a
// 16 x 16 x 16 grid, beside a loop that tests every tetrahedron. The grids test
// only the cell a point falls in, the loops every element: self-checks (both
// times, no ratio).

#include "ParametricBuilders.h"
#include "zanith/collada/animation/CParametricController2DBase.h"
#include "zanith/collada/animation/CParametricController3d.h"
#include "zanith/res/File.h"

#include <benchmark/benchmark.h>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

namespace {

// Compares the controllers' own searches with loops over all their elements, in two and in three
// dimensions. SGrid and SVolume each build a description in memory, create a controller on it and
// lay out 1,000 fixed points; grid() and volume() keep one instance for both cases of a pair. The
// brute-force cases read the element tables of the same controller and apply the inside test
// themselves. Either way the weights come from the controller's own functions, so the pairs differ
// in the search alone.
class IdentityController : public CParametricController2DBase
{
public:
    using CParametricController2DBase::CParametricController2DBase;
    // Takes X and Y as they are, since the points are already laid out in controller space.
    core::vector2d<float> toControllerSpace(std::uint32_t, const core::vector3d<float>& p) const override
    {
        return core::vector2d<float>(p.X, p.Y);
    }
    std::uint32_t computeWeights(const core::vector3d<float>&, SClipWeight*, core::vector3d<float>*) const override
    {
        return 0;
    }
};

struct SGrid
{
    // The order is fixed: the record passed to the controller comes from the loaded file, and the
    // file is loaded from the built bytes.
    SGrid()
    {
        SceneDatabaseBuilder b;
        SGridOptions options;
        options.columns = options.rows = 16;
        const auto description = writePlanarController(b, "grid", options);
        bytes = b.build();
        BytesReader reader(bytes);
        file.load(reader, nullptr);
        controller = new IdentityController(CColladaDatabase(static_cast<const char*>(nullptr)),
                                            file.getRoot().advance(description, 12), nullptr);
        // Spreads the points over the unit square without random numbers. Point 30 is 1110 % 997 =
        // 113 and 2730 % 991 = 748, so about (0.113, 0.755).
        for (int i = 0; i < 1000; ++i)
            points.emplace_back(static_cast<float>((i * 37) % 997) / 997.f, static_cast<float>((i * 91) % 991) / 991.f, 0.f);
    }
    Bytes bytes;
    res::File file;
    boost::intrusive_ptr<IdentityController> controller;
    std::vector<core::vector3d<float>> points;
};

SGrid& grid()
{
    static SGrid instance;
    return instance;
}

void BM_GridLookup(benchmark::State& state)
{
    SGrid& g = grid();
    for (auto _ : state) {
        float sum = 0;
        for (const auto& p : g.points) {
            float b[3];
            SClipWeight pairs[3];
            const std::uint32_t t = g.controller->findTriangle(0, p, b);
            // Without a triangle there is nothing to evaluate, so the point adds nothing to the
            // sum.
            if (t != CParametricController2DBase::NoTriangle)
                sum += static_cast<float>(
                    g.controller->evaluateTriangle(g.controller->getTriangle(t), b[0], b[1], b[2], pairs));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel("check=BM_BruteForceTriangles");
}
BENCHMARK(BM_GridLookup);

void BM_BruteForceTriangles(benchmark::State& state)
{
    SGrid& g = grid();
    // Fetched once before the loop, so the timing covers the walk through the table and not
    // finding it.
    const res::SRecordTable triangles = g.controller->getKindData().table(36, 64)[0].table(40, 40);
    for (auto _ : state) {
        float sum = 0;
        for (const auto& p : g.points) {
            for (std::uint32_t t = 0; t < triangles.size(); ++t) {
                const res::SRecord r = triangles[t];
                bool inside = true;
                float b[3];
                // Stops at the first weight that fails, leaving the later ones unset; b is read
                // below only when all three have passed.
                for (std::uint32_t k = 0; k < 3 && inside; ++k) {
                    // Each weight is a linear function of the point with its factors stored in the
                    // record: k = 1 reads the Y factor at 32, the X factor at 20 and the constant
                    // at 8.
                    b[k] = (p.Y * r.f32(28 + 4 * k) + p.X * r.f32(16 + 4 * k)) + r.f32(4 + 4 * k);
                    // The small negative tolerance keeps points on an edge from being lost to
                    // rounding. Such a point can fit two triangles, and the break below settles
                    // for the first in the table.
                    inside = !(b[k] < -IParametricController::EPSILON_NEAR_ZERO);
                }
                if (inside) {
                    SClipWeight pairs[3];
                    // The triangle number comes from the first word of the record, not from the
                    // position t.
                    sum += static_cast<float>(
                        g.controller->evaluateTriangle(g.controller->getTriangle(r.u32(0)), b[0], b[1], b[2], pairs));
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BruteForceTriangles);

// The member initialisers run before this constructor's body and in the order of declaration: n is
// read while loaded is built, and loaded supplies the record for the controller. Moving n below
// loaded would pass unset sizes to the grid writer.
struct SVolume
{
    SVolume()
    {
        // The factor 16 stretches the fractions over 0 to 16 on each axis, matching the 16 cells
        // of n.
        for (int i = 0; i < 1000; ++i)
            points.emplace_back(16.f * static_cast<float>((i * 37) % 997) / 997.f,
                                16.f * static_cast<float>((i * 91) % 991) / 991.f,
                                16.f * static_cast<float>((i * 53) % 983) / 983.f);
    }
    const std::int32_t n[3] = {16, 16, 16};
    SLoadedDescription loaded{[&](SceneDatabaseBuilder& b) { return write3dGrid(b, n); }};
    boost::intrusive_ptr<CParametricController3d> controller{
        new CParametricController3d(CColladaDatabase(static_cast<const char*>(nullptr)), loaded.record(), nullptr)};
    std::vector<core::vector3d<float>> points;
};

SVolume& volume()
{
    static SVolume instance;
    return instance;
}

void BM_VolumeLookup(benchmark::State& state)
{
    SVolume& g = volume();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (const auto& p : g.points) {
            float corners[4];
            SClipWeight pairs[4];
            const res::SRecord t = g.controller->findTetrahedron(p, corners);
            // An empty record means no tetrahedron was found, and the corners are then left
            // unused.
            if (t)
                sum += g.controller->fillWeights(t, corners, pairs);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel("check=BM_BruteForceTetrahedra");
}
BENCHMARK(BM_VolumeLookup);

void BM_BruteForceTetrahedra(benchmark::State& state)
{
    SVolume& g = volume();
    const res::SRecord block = g.controller->getKindData();
    const res::SRecordTable tetrahedra = block.table(88, 72);
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (const auto& p : g.points) {
            // The stored functions expect the point divided by three lengths from the block. The
            // controller's own search is given the unscaled point instead.
            const float u = p.X / block.f32(64), v = p.Y / block.f32(68), w = p.Z / block.f32(72);
            for (std::uint32_t t = 0; t < tetrahedra.size(); ++t) {
                const res::SRecord r = tetrahedra[t];
                float corners[4];
                bool inside = true;
                for (std::uint32_t k = 0; k < 4 && inside; ++k) {
                    // The same scheme with one more axis: k = 2 reads the constant at 16 and the
                    // factors for u, v and w at 32, 48 and 64.
                    corners[k] = r.f32(8 + 4 * k) + u * r.f32(24 + 4 * k) + v * r.f32(40 + 4 * k) +
                                 w * r.f32(56 + 4 * k);
                    inside = !(corners[k] < -IParametricController::EPSILON_NEAR_ZERO);
                }
                if (inside) {
                    SClipWeight pairs[4];
                    // The record itself is passed on here, with no number to look up as in the
                    // triangle case.
                    sum += g.controller->fillWeights(r, corners, pairs);
                    break;
                }
            }
        }
        // Consuming the sum keeps the whole search from being removed as unused work.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BruteForceTetrahedra);

} // namespace
