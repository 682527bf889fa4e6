// Shape triangulation beside its plain peer (a ratio): building the mesh set
// of a glyph-like shape (60 closed paths, 800 quadratic edges) beside
// feeding the same flattened contours straight to GLU's tessellator with
// empty callbacks. Draw batching beside no batching (a self-check): 2,000
// draws in 40 state keys queued with drawIndexed and replayed by
// flushBatchList beside calling drawMesh directly for the same requests,
// which leaves out the whole of the batching's work (copying each request
// into its group, regrouping the groups, replaying them).
#include "vantle/core/SmartPtr.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/geometry/MeshSet.h"
#include "vantle/geometry/PathCollector.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/player/Player.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/vantle.h"
#include "BenchPlayer.h"

#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using vantle_bench::player;

constexpr float kTolerance = 0.75f;

// 60 closed outlines of 13 or 14 quadratic edges each (800 in all), wavy
// rings in a 10 x 6 grid like the glyphs of a line of text, one fill.
vantle::SmartPtr<vantle::ShapeCharacterDef> glyphs()
{
    vantle::SmartPtr<vantle::ShapeCharacterDef> shape(new vantle::ShapeCharacterDef(player()));
    shape->getFillStyles().resize(1);
    int edges = 0;
    for (int g = 0; g < 60; ++g) {
        const int count = g < 20 ? 14 : 13;
        const float cx = 400.0f * float(g % 10);
        const float cy = 500.0f * float(g / 10);
        vantle::Path path;
        path.fill0 = 1;
        path.startX = cx + 150.0f;
        path.startY = cy;
        for (int i = 1; i <= count; ++i) {
            const double mid = 6.283185307 * (i - 0.5) / count;
            const double end = 6.283185307 * i / count;
            const double bump = i % 2 ? 210.0 : 170.0;
            const float ax = i == count ? path.startX : float(cx + 150.0 * std::cos(end));
            const float ay = i == count ? path.startY : float(cy + 150.0 * std::sin(end));
            path.edges.push_back(
                vantle::Edge(float(cx + bump * std::cos(mid)), float(cy + bump * std::sin(mid)), ax, ay));
        }
        edges += count;
        shape->getPaths().push_back(path);
    }
    (void)edges;
    return shape;
}

void BM_MeshSetBuild(benchmark::State& state)
{
    auto shape = glyphs();
    for (auto _ : state) {
        vantle::MeshSet set(kTolerance);
        vantle::MeshSet::build(&set, shape.get(), kTolerance);
        benchmark::DoNotOptimize(set.getLayerCount());
    }
    state.SetLabel("peer=BM_GluFlattenedContours");
}
BENCHMARK(BM_MeshSetBuild)->Unit(benchmark::kMicrosecond);

void GLAPIENTRY ignoreBegin(GLenum) {}
void GLAPIENTRY ignoreVertex(void*) {}
void GLAPIENTRY ignoreEnd() {}
void GLAPIENTRY keepCombine(GLdouble coordinates[3], void*[4], GLfloat[4], void** out, void* pool)
{
    auto& extra = *static_cast<std::vector<std::vector<double>>*>(pool);
    extra.emplace_back(coordinates, coordinates + 3);
    *out = extra.back().data();
}

void BM_GluFlattenedContours(benchmark::State& state)
{
    // The contours as the builder flattens them, without their closing point.
    auto shape = glyphs();
    std::vector<std::vector<double>> contours;
    for (const vantle::Path& path : shape->getPaths()) {
        vantle::PathCollector collector(vantle::PathCollector::FILL, 0, kTolerance, nullptr);
        collector.moveTo(path.startX, path.startY, 1);
        for (const vantle::Edge& e : path.edges)
            collector.curveTo(e.cx, e.cy, e.ax, e.ay);
        collector.endPath();
        const std::vector<float>& points = collector.getPaths()[0].points;
        std::vector<double> contour;
        for (std::size_t i = 0; i + 2 < points.size(); i += 2)
            contour.insert(contour.end(), {double(points[i]), double(points[i + 1]), 0.0});
        contours.push_back(contour);
    }
    GLUtesselator* tess = gluNewTess();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&ignoreBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&ignoreVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&ignoreEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&keepCombine));
    std::vector<std::vector<double>> extra;
    extra.reserve(4096);
    for (auto _ : state) {
        extra.clear();
        gluTessBeginPolygon(tess, &extra);
        for (std::vector<double>& contour : contours) {
            gluTessBeginContour(tess);
            for (std::size_t i = 0; i < contour.size(); i += 3)
                gluTessVertex(tess, &contour[i], &contour[i]);
            gluTessEndContour(tess);
        }
        gluTessEndPolygon(tess);
        benchmark::DoNotOptimize(extra.size());
    }
    gluDeleteTess(tess);
}
BENCHMARK(BM_GluFlattenedContours)->Unit(benchmark::kMicrosecond);

// A renderer whose replayed styles and draws only add up what they get.
struct CountingHandler : vantle::RenderHandler
{
    void flush() override {}
    void beginSubmitMask() override {}
    void endSubmitMask() override {}
    void disableMask() override {}
    void setBlendMode(std::int32_t mode) override { sum += mode; }
    void fillStyleColor(std::int32_t, const vantle::RGBA& c) override { sum += c.r; }
    void drawMesh(const vantle::DrawRecord& request) override { sum += request.vertexCount + long(request.vertices[0]); }
    long sum = 0;
};

// 2,000 quads of 12 x 12 pixels over a 1000 x 1000 stage, their blend modes
// giving 40 keys.
struct Requests
{
    Requests()
    {
        for (int i = 0; i < kCount; ++i) {
            const float x = float((i * 37) % 988);
            const float y = float((i * 91) % 988);
            const float q[8] = {x, y, x + 12, y, x, y + 12, x + 12, y + 12};
            points.insert(points.end(), q, q + 8);
        }
        for (int i = 0; i < kCount; ++i) {
            const float* q = &points[std::size_t(8 * i)];
            vantle::Rect bounds;
            bounds.xMin = q[0];
            bounds.xMax = q[2];
            bounds.yMin = q[1];
            bounds.yMax = q[5];
            records.push_back(vantle::DrawRecord::quad(q, bounds));
        }
        handler.resetClipRects(stage());
    }
    static vantle::Rect stage()
    {
        vantle::Rect r;
        r.xMax = r.yMax = 1000.0f;
        return r;
    }
    static constexpr int kCount = 2000;
    static constexpr int kKeys = 40;
    std::vector<float> points;
    std::vector<vantle::DrawRecord> records;
    CountingHandler handler;
};

void BM_DrawIndexedAndFlush(benchmark::State& state)
{
    Requests r;
    for (auto _ : state) {
        for (int i = 0; i < Requests::kCount; ++i) {
            r.handler.currentBlendMode = i % Requests::kKeys;
            r.handler.drawIndexed(r.records[std::size_t(i)]);
        }
        r.handler.flushPendingBatches();
    }
    benchmark::DoNotOptimize(r.handler.sum);
    state.SetLabel("check=BM_DrawMeshDirectly");
}
BENCHMARK(BM_DrawIndexedAndFlush)->Unit(benchmark::kMicrosecond);

void BM_DrawMeshDirectly(benchmark::State& state)
{
    Requests r;
    for (auto _ : state) {
        for (int i = 0; i < Requests::kCount; ++i) {
            r.handler.setBlendMode(i % Requests::kKeys);
            r.handler.fillStyleColor(0, r.handler.currentColor);
            r.handler.drawMesh(r.records[std::size_t(i)]);
        }
    }
    benchmark::DoNotOptimize(r.handler.sum);
}
BENCHMARK(BM_DrawMeshDirectly)->Unit(benchmark::kMicrosecond);

} // namespace
