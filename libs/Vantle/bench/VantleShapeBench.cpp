// Shapes beside plain code: the hit test of a 1,000-edge shape (straight and
// curved edges) at 100,000 points beside an even-odd test over the same
// outline flattened to line segments (the same question answered: a ratio);
// and drawing 500 shapes through their warm mesh-set caches beside handing
// copies of the same draw records to the renderer in a plain loop, which
// finds and transforms nothing (a self-check: both times, no ratio).
#include "vantle/core/SmartPtr.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/PathCollector.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/player/Player.h"
#include "vantle/vantle.h"
#include "BenchPlayer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using vantle_bench::player;

// A closed star of edgeCount edges around (0, 0), radius about 2000 twips;
// every other edge is curved.
vantle::SmartPtr<vantle::ShapeCharacterDef> star(int edgeCount, float offsetX = 0.0f)
{
    // Anchors lie at equal angles, with the radius chosen by bit 1 of the index: points 1 to 5 get
    // 2000, 1500, 1500, 2000, 2000. offsetX shifts the outline sideways.
    vantle::SmartPtr<vantle::ShapeCharacterDef> shape(new vantle::ShapeCharacterDef(player()));
    shape->getFillStyles().resize(1);
    vantle::Path path;
    // Fill styles are counted from 1, so this is the single style created above.
    path.fill0 = 1;
    auto point = [&](int i, float radius, float* x, float* y) {
        const float angle = 6.2831853f * float(i) / float(edgeCount);
        *x = offsetX + radius * std::cos(angle);
        *y = radius * std::sin(angle);
    };
    point(0, 2000.0f, &path.startX, &path.startY);
    for (int i = 1; i <= edgeCount; ++i) {
        float ax, ay, cx, cy;
        // The modulo brings the last point back to angle 0 exactly, instead of to a rounded full
        // turn.
        point(i % edgeCount, (i & 2) ? 1500.0f : 2000.0f, &ax, &ay);
        // Closes the outline on the start point whatever the radius rule says: with 10 edges, 10 &
        // 2 is set and the last anchor would otherwise lie at 1500. The even-odd loop adds no
        // closing segment and needs this.
        if (i == edgeCount)
            point(0, 2000.0f, &ax, &ay);
        if (i & 1) {
            // The control point of a curved edge has the same angle as its end anchor but lies
            // further out. A straight edge repeats its anchor as the control point.
            point(i, 2600.0f, &cx, &cy);
            path.edges.push_back(vantle::Edge(cx, cy, ax, ay));
        } else {
            path.edges.push_back(vantle::Edge(ax, ay, ax, ay));
        }
    }
    shape->getPaths().push_back(path);
    vantle::Rect bound;
    vantle::ShapeCharacterDef::computeBound(shape->getPaths(), &bound);
    // Curves bulge past their anchors.
    bound.xMin -= 40.0f;
    bound.xMax += 40.0f;
    bound.yMin -= 40.0f;
    bound.yMax += 40.0f;
    shape->setBound(bound);
    return shape;
}

std::vector<float> testPoints(int count)
{
    // The fixed seed gives both hit-test benchmarks the same points. The range reaches 140 x 20 =
    // 2,800 twips, beyond the outermost control points at 2,600, so some points miss the star.
    std::mt19937 generator(99);
    std::uniform_real_distribution<float> coordinate(-140.0f, 140.0f); // pixels
    // Holds x and y alternately, hence 2 * count values and the steps of two in the loops that
    // read it.
    std::vector<float> points;
    for (int i = 0; i < 2 * count; ++i)
        points.push_back(coordinate(generator));
    return points;
}

void BM_ShapePointTest(benchmark::State& state)
{
    auto shape = star(1000);
    const std::vector<float> points = testPoints(100000);
    for (auto _ : state) {
        int hits = 0;
        for (std::size_t i = 0; i < points.size(); i += 2)
            hits += shape->pointTestLocal(points[i], points[i + 1], true);
        benchmark::DoNotOptimize(hits);
    }
    state.SetLabel("peer=BM_FlattenedEvenOdd");
}
BENCHMARK(BM_ShapePointTest)->Unit(benchmark::kMillisecond);

// The path's outline as the tessellator flattens it (x, y pairs, twips).
std::vector<float> flatten(const vantle::Path& path, float tolerance)
{
    // One moveTo and one endPath yield one collected path, which is why index 0 is read at the
    // end. The points are returned by value and so outlive the collector.
    vantle::PathCollector collector(vantle::PathCollector::LINE, 0, tolerance, nullptr);
    collector.moveTo(path.startX, path.startY, 0);
    for (const vantle::Edge& e : path.edges) {
        if (e.isStraight())
            collector.lineTo(e.ax, e.ay);
        else
            collector.curveTo(e.cx, e.cy, e.ax, e.ay);
    }
    collector.endPath();
    return collector.getPaths()[0].points;
}

void BM_FlattenedEvenOdd(benchmark::State& state)
{
    auto shape = star(1000);
    // Flattening happens before the timed loop, so the timing covers only the box check and the
    // crossing test.
    const std::vector<float> outline = flatten(shape->getPaths()[0], 20.0f); // one pixel
    const std::vector<float> points = testPoints(100000);
    const vantle::Rect& b = shape->getBoundRect();
    for (auto _ : state) {
        int hits = 0;
        for (std::size_t i = 0; i < points.size(); i += 2) {
            const float x = points[i];
            const float y = points[i + 1];
            if (x < b.xMin || x > b.xMax || y < b.yMin || y > b.yMax)
                continue;
            // The outline is in twips, 20 to a pixel: a point at x = 100 becomes 2,000.
            const float X = 20.0f * x;
            const float Y = 20.0f * y;
            bool inside = false;
            // Starts at the second point, since a segment runs from the pair at j - 2 to the pair
            // at j.
            for (std::size_t j = 2; j < outline.size(); j += 2) {
                const float x0 = outline[j - 2], y0 = outline[j - 1], x1 = outline[j], y1 = outline[j + 1];
                // Counts the segments crossed to the right of the point. Comparing both ends with
                // the same strict test counts a shared vertex once and skips horizontal segments,
                // so y1 - y0 is not zero in the division. For (0, 0) to (10, 20) and Y = 10 the
                // crossing is at x = 5: X = 3 toggles inside, X = 7 does not.
                if ((y0 > Y) != (y1 > Y) && X < x0 + (Y - y0) * (x1 - x0) / (y1 - y0))
                    inside = !inside;
            }
            hits += inside;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_FlattenedEvenOdd)->Unit(benchmark::kMillisecond);

// A renderer that takes each record and only sums its counts.
struct SummingHandler : vantle::RenderHandler
{
    // Installs itself as the global render handler, and the destructor clears that pointer. Two of
    // these must not be alive together: the later one would take over, and the end of either would
    // leave no handler.
    SummingHandler() { vantle::s_render_handler = this; }
    ~SummingHandler() override { vantle::s_render_handler = nullptr; }
    void flush() override {}
    void beginSubmitMask() override {}
    void endSubmitMask() override {}
    void disableMask() override {}
    void drawIndexed(const vantle::DrawRecord& record) override
    {
        sum += record.vertexCount + record.indexCount;
        if (keep)
            kept.push_back(record);
    }
    long sum = 0;
    // While set, drawIndexed also stores a copy of the record, so it has to be off during timing
    // or kept would grow with every draw.
    bool keep = false;
    std::vector<vantle::DrawRecord> kept;
};

struct Scene
{
    Scene()
    {
        // Creates 500 separate definitions, shifted by one twip each, so that no shape can draw
        // from another's cache.
        for (int i = 0; i < 500; ++i)
            shapes.push_back(star(12, float(i)));
        // Warm the caches.
        for (auto& shape : shapes)
            draw(shape.get());
    }
    void draw(vantle::ShapeCharacterDef* shape)
    {
        // Matrix, colour transform, scale and styles are the same on every call, so timed draws
        // repeat exactly what the warm-up drew.
        shape->displayWithStyles(vantle::Matrix::identity, vantle::CxForm::identity, 1.0f, shape->getFillStyles(),
            shape->getLineStyles());
    }
    // Must be declared before shapes: the constructor already draws through it, and as the earlier
    // member it is destroyed after the shapes.
    SummingHandler handler;
    std::vector<vantle::SmartPtr<vantle::ShapeCharacterDef>> shapes;
};

void BM_DisplayWithStyles(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        for (auto& shape : scene.shapes)
            scene.draw(shape.get());
    }
    benchmark::DoNotOptimize(scene.handler.sum);
    state.SetLabel("check=BM_RecordsCopiedInALoop");
}
BENCHMARK(BM_DisplayWithStyles)->Unit(benchmark::kMicrosecond);

void BM_RecordsCopiedInALoop(benchmark::State& state)
{
    Scene scene;
    // One untimed pass records what the shapes submit. Recording is then switched off and the
    // records copied out, so the timed loop only copies them and adds up their counts. The scene
    // stays alive throughout.
    scene.handler.keep = true;
    for (auto& shape : scene.shapes)
        scene.draw(shape.get());
    scene.handler.keep = false;
    const std::vector<vantle::DrawRecord> records = scene.handler.kept;
    for (auto _ : state) {
        for (const vantle::DrawRecord& record : records) {
            vantle::DrawRecord copy = record;
            scene.handler.drawIndexed(copy);
        }
    }
    benchmark::DoNotOptimize(scene.handler.sum);
}
BENCHMARK(BM_RecordsCopiedInALoop)->Unit(benchmark::kMicrosecond);

} // namespace
