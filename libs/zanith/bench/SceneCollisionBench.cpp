// The collision manager's segment and sliding queries against a selector of
// 10,000 floor triangles, beside plain loops that test the same segment or
// sphere against every triangle. The manager first gathers the triangles whose
// bounds meet the query's box through the selector and answers from those (the
// sliding query with its response steps), the loops test every triangle
// directly: other work, so the two are self-checks (both times, no ratio).

#include "zanith/scene/CSceneCollisionManager.h"
#include "zanith/scene/ITriangleSelector.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zanith;
using core::triangle3df;
using core::vector3df;

namespace {

// Hands out every triangle whose bounds meet the box, carried through the matrix.
class FlatSelector : public scene::ITriangleSelector
{
public:
    std::int32_t getTriangleCount() const override { return static_cast<std::int32_t>(triangles.size()); }
    void getTriangles(triangle3df* out, std::int32_t size, std::int32_t& count, const core::CMatrix4* m) override
    {
        count = 0;
        for (const triangle3df& t : triangles)
            if (count < size)
                out[count++] = m ? transformed(t, *m) : t;
    }
    void getTriangles(triangle3df* out, std::int32_t size, std::int32_t& count, const core::aabbox3df& box,
                      const core::CMatrix4* m) override
    {
        count = 0;
        for (const triangle3df& t : triangles) {
            if (count >= size)
                break;
            core::aabbox3df bounds(t.pointA);
            bounds.addInternalPoint(t.pointB);
            bounds.addInternalPoint(t.pointC);
            if (bounds.MinEdge.X > box.MaxEdge.X || bounds.MaxEdge.X < box.MinEdge.X ||
                bounds.MinEdge.Y > box.MaxEdge.Y || bounds.MaxEdge.Y < box.MinEdge.Y ||
                bounds.MinEdge.Z > box.MaxEdge.Z || bounds.MaxEdge.Z < box.MinEdge.Z)
                continue;
            out[count++] = m ? transformed(t, *m) : t;
        }
    }
    void getTriangles(triangle3df*, std::int32_t, std::int32_t& count, const core::line3df&,
                      const core::CMatrix4*) override
    {
        count = 0;
    }

    static triangle3df transformed(const triangle3df& t, const core::CMatrix4& m)
    {
        return triangle3df(m.transformVect(t.pointA), m.transformVect(t.pointB), m.transformVect(t.pointC));
    }

    std::vector<triangle3df> triangles;
};

// A 100 x 50 grid of unit squares, two triangles each, in the plane y = 0 with
// a gentle ripple so that the planes differ.
struct SFloor
{
    SFloor() : selector(new FlatSelector()), manager(new scene::CSceneCollisionManager(nullptr, nullptr))
    {
        auto height = [](int x, int z) { return 0.05f * static_cast<float>((x * 7 + z * 3) % 5); };
        for (int z = 0; z < 50; ++z) {
            for (int x = 0; x < 100; ++x) {
                const vector3df a(float(x), height(x, z), float(z));
                const vector3df b(float(x), height(x, z + 1), float(z + 1));
                const vector3df c(float(x + 1), height(x + 1, z + 1), float(z + 1));
                const vector3df d(float(x + 1), height(x + 1, z), float(z));
                selector->triangles.emplace_back(a, b, c);
                selector->triangles.emplace_back(a, c, d);
            }
        }
    }
    boost::intrusive_ptr<FlatSelector> selector;
    boost::intrusive_ptr<scene::CSceneCollisionManager> manager;
};

SFloor& floorScene()
{
    static SFloor instance;
    return instance;
}

const core::line3df kRay(37.3f, 10.0f, 21.6f, 37.3f, -10.0f, 21.6f);

void BM_FindRayCollision(benchmark::State& state)
{
    SFloor& f = floorScene();
    vector3df point;
    triangle3df triangle;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.manager->findRayCollision(kRay, f.selector, point, triangle));
    state.SetLabel("check=BM_RayAgainstEveryTriangle");
}
BENCHMARK(BM_FindRayCollision);

void BM_RayAgainstEveryTriangle(benchmark::State& state)
{
    SFloor& f = floorScene();
    for (auto _ : state) {
        float nearest = 3.4e38f;
        vector3df best;
        for (const triangle3df& t : f.selector->triangles) {
            vector3df p;
            if (t.getIntersectionWithLimitedLine(kRay, p) && p.getDistanceFromSQ(kRay.start) < nearest) {
                nearest = p.getDistanceFromSQ(kRay.start);
                best = p;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_RayAgainstEveryTriangle);

void BM_ComputeSlidingPosition(benchmark::State& state)
{
    SFloor& f = floorScene();
    triangle3df triangle;
    bool falling = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.manager->computeSlidingPosition(f.selector, vector3df(40.2f, 1.5f, 20.7f),
                                                                   vector3df(1, 1, 1), vector3df(0.8f, 0, 0.3f),
                                                                   triangle, falling, 0.01f, vector3df(0, -1, 0)));
    state.SetLabel("check=BM_SphereAgainstEveryTriangle");
}
BENCHMARK(BM_ComputeSlidingPosition);

// The sphere at its end position against every triangle: the nearest point of
// each triangle and whether it lies inside the sphere.
void BM_SphereAgainstEveryTriangle(benchmark::State& state)
{
    SFloor& f = floorScene();
    const vector3df centre(41.0f, 1.2f, 21.0f);
    for (auto _ : state) {
        int touching = 0;
        for (const triangle3df& t : f.selector->triangles)
            touching += t.closestPointOnTriangle(centre).getDistanceFromSQ(centre) < 1.0f;
        benchmark::DoNotOptimize(touching);
    }
}
BENCHMARK(BM_SphereAgainstEveryTriangle);

} // namespace
