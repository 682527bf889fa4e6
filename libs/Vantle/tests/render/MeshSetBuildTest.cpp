// Shapes triangulated into mesh sets: fills by the odd winding rule, open
// halves joined, sub-shapes as layers, line strips, solid strokes and edge
// fringes, the curve flattening and its caps, and the accepter's callbacks.
#include "support/MovieSession.h"
#include "support/ShapeBuilder.h"

#include "vantle/geometry/LineStrip.h"
#include "vantle/geometry/Mesh.h"
#include "vantle/geometry/MeshSet.h"
#include "vantle/geometry/PathCollector.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/geometry/TesselatorAccepter.h"
#include "vantle/geometry/VertexPool.h"
#include "vantle/render/tessellator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using vantle::LineStrip;
using vantle::Mesh;
using vantle::MeshSet;
using vantle::PathCollector;
using vantle::TesselatorAccepter;
using vantle_test::ShapeBuilder;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The summed area of a mesh's triangle list and whether every vertex lies
// in the box (x-min, x-max, y-min, y-max), in pixels.
double area(const Mesh& mesh)
{
    const auto& v = mesh.getTriangleVertices();
    const auto& i = mesh.getTriangleIndices();
    double sum = 0.0;
    for (int t = 0; t + 2 < i.size(); t += 3) {
        const float* a = &v[2 * i[t]];
        const float* b = &v[2 * i[t + 1]];
        const float* c = &v[2 * i[t + 2]];
        sum += std::fabs(double(b[0] - a[0]) * (c[1] - a[1]) - double(b[1] - a[1]) * (c[0] - a[0])) / 2.0;
    }
    return sum;
}

bool inside(const Mesh& mesh, float x0, float x1, float y0, float y1)
{
    const auto& v = mesh.getTriangleVertices();
    for (int k = 0; k + 1 < v.size(); k += 2)
        if (v[k] < x0 - 1e-4f || v[k] > x1 + 1e-4f || v[k + 1] < y0 - 1e-4f || v[k + 1] > y1 + 1e-4f)
            return false;
    return true;
}

// Whether some triangle of the mesh's list holds the point (pixels).
bool covers(const Mesh& mesh, float x, float y)
{
    const auto& v = mesh.getTriangleVertices();
    const auto& i = mesh.getTriangleIndices();
    for (int t = 0; t + 2 < i.size(); t += 3) {
        float d[3];
        for (int e = 0; e < 3; ++e) {
            const float* a = &v[2 * i[t + e]];
            const float* b = &v[2 * i[t + (e + 1) % 3]];
            d[e] = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
        }
        if ((d[0] >= 0 && d[1] >= 0 && d[2] >= 0) || (d[0] <= 0 && d[1] <= 0 && d[2] <= 0))
            return true;
    }
    return false;
}

const Mesh* meshOf(const MeshSet& set, int layer, int style)
{
    if (layer >= set.getLayerCount())
        return nullptr;
    const MeshSet::Layer& l = set.getLayer(layer);
    return style < l.meshes.size() ? l.meshes[style] : nullptr;
}

class MeshSetBuildTest : public ::testing::Test
{
protected:
    ~MeshSetBuildTest() override
    {
        vantle::setTessellatorFlagA(0);
        vantle::setTessellatorFlagB(0);
    }
    std::unique_ptr<MeshSet> build(float tolerance = 1.0f)
    {
        std::unique_ptr<MeshSet> set(new MeshSet(tolerance));
        MeshSet::build(set.get(), shape.get(), tolerance);
        return set;
    }
    // The points of the one line strip of the first layer (empty without).
    std::vector<float> strip(const MeshSet& set)
    {
        if (set.getLayerCount() == 0 || set.getLayer(0).lineStrips.size() != 1)
            return {};
        const auto& p = set.getLayer(0).lineStrips[0]->getPoints();
        return std::vector<float>(p.begin(), p.end());
    }

    vantle_test::MovieSession session;
    vantle::SmartPtr<vantle::ShapeCharacterDef> shape{new vantle::ShapeCharacterDef(session.player.get())};
    ShapeBuilder draw{shape.get()};
};

TEST_F(MeshSetBuildTest, SquareBecomesTwoTrianglesInPixelsAndTheSeamBuildsIt)
{
    draw.fill().square(0, 0, 100, 1);
    std::unique_ptr<MeshSet> set = build();
    ASSERT_EQ(set->getLayerCount(), 1);
    const Mesh* mesh = meshOf(*set, 0, 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getTriangleIndices().size(), 6);
    EXPECT_NEAR(area(*mesh), 25.0, 1e-4);
    EXPECT_TRUE(inside(*mesh, 0, 5, 0, 5));
    EXPECT_TRUE(set->getLayer(0).lineStrips.size() == 0);

    // The tessellating constructor goes through the installed function,
    // which is this builder from the start.
    EXPECT_EQ(vantle::getTessellateFunction(), &MeshSet::build);
    MeshSet made(shape.get(), 1.0f);
    ASSERT_NE(meshOf(made, 0, 0), nullptr);
    EXPECT_NEAR(area(*meshOf(made, 0, 0)), 25.0, 1e-4);
}

TEST_F(MeshSetBuildTest, WindingRulesAreOddForFillsAndNonZeroForSolidStrokes)
{
    // A square inside a square of the same fill leaves a hole.
    draw.fill().square(0, 0, 200, 1).square(50, 50, 100, 1);
    std::unique_ptr<MeshSet> fills = build();
    ASSERT_NE(meshOf(*fills, 0, 0), nullptr);
    EXPECT_NEAR(area(*meshOf(*fills, 0, 0)), 100.0 - 25.0, 1e-3);

    // A solid stroke that crosses itself is filled where it overlaps.
    vantle::setTessellatorFlagB(1);
    shape->getPaths().resize(0);
    shape->getFillStyles().resize(0);
    draw.line(2.0f).path(0, 0, 1, 0, 0).lineTo(200, 0).lineTo(100, -100).lineTo(100, 100);
    std::unique_ptr<MeshSet> stroke = build();
    const Mesh* mesh = meshOf(*stroke, 0, 0);
    ASSERT_NE(mesh, nullptr);
    // Where the third segment crosses the first (at 5, 0 pixels) the two
    // bands overlap with winding 2: filled, not a hole.
    EXPECT_TRUE(covers(*mesh, 5.0f, 0.0f));
    EXPECT_TRUE(covers(*mesh, 2.0f, 0.5f));
    EXPECT_FALSE(covers(*mesh, 2.0f, 1.5f));
}

TEST_F(MeshSetBuildTest, CurvesFlattenWithinTheToleranceWhichFallsBackAndFollowsTheCanvasFlags)
{
    // The first split test of this curve measures 0.9 twips.
    draw.line(1.0f).path(0, 0, 1, 0, 0).curveTo(50, 1.8f, 100, 0).lineTo(100, 100);
    const struct
    {
        float tolerance;
        int flags; // A + 2 * B
        std::size_t points;
    } cases[] = {
        {1.0f, 0, 3},
        {0.95f, 0, 3},
        {0.0f, 0, 3},
        {-2.0f, 0, 3},
        {kNaN, 0, 3},
        {0.8f, 0, 4},
        {1.0f, 1, 4}, // 0.8 with a canvas flag
    };
    for (const auto& c : cases) {
        vantle::setTessellatorFlagA(c.flags & 1);
        EXPECT_EQ(strip(*build(c.tolerance)).size(), 2 * c.points) << c.tolerance << " " << c.flags;
    }
    vantle::setTessellatorFlagA(0);

    // A curve whose control point is its anchor adds no points, however
    // fine the tolerance.
    shape->getPaths().resize(0);
    draw.path(0, 0, 1, 0, 0).curveTo(100, 0, 100, 0).lineTo(100, 100);
    EXPECT_EQ(strip(*build(1e-6f)), (std::vector<float>{0, 0, 5, 0, 5, 5}));
}

TEST(PathFlattening, IsCappedPerCurveAndPerShape)
{
    // At the smallest curve error a wide curve would split without end: the
    // float steps of its coordinates and 16 levels (65,536 points) stop it.
    PathCollector::PointBudget budget;
    PathCollector collector(PathCollector::LINE, 0, 1e-6f, &budget);
    collector.moveTo(0, 0, 0);
    collector.curveTo(1e5f, 1e5f, 2e5f, 0);
    collector.endPath();
    ASSERT_EQ(collector.getPaths().size(), 1u);
    const std::size_t one = collector.getPaths()[0].points.size() / 2;
    EXPECT_LE(one, 1u + 65536u);
    EXPECT_GT(one, 256u);

    // Many such curves stop splitting when the shape's budget is spent; each
    // still reaches its anchor.
    collector.clear();
    collector.moveTo(0, 0, 0);
    const int curves = 4 * int(PathCollector::kShapePointBudget / one) + 4;
    for (int i = 0; i < curves; ++i)
        collector.curveTo(1e5f, 1e5f * float(i % 2 ? -1 : 1), i % 2 ? 0.0f : 2e5f, 0);
    collector.endPath();
    const std::vector<float>& points = collector.getPaths()[0].points;
    EXPECT_LE(points.size() / 2, std::size_t(PathCollector::kShapePointBudget) + std::size_t(curves) + 1u);
    EXPECT_EQ(points[points.size() - 2], 0.0f);
    EXPECT_TRUE(budget.logged);
}

TEST_F(MeshSetBuildTest, ShapeWithoutFillStylesStillFillsStyleZero)
{
    draw.square(0, 0, 100, 1);
    std::unique_ptr<MeshSet> set = build();
    ASSERT_NE(meshOf(*set, 0, 0), nullptr);
    EXPECT_NEAR(area(*meshOf(*set, 0, 0)), 25.0, 1e-4);
}

TEST_F(MeshSetBuildTest, OpenHalvesWhoseEndsMeetJoinIntoOneContour)
{
    // Corners of a 100-twip square; each case stores the square as two open
    // halves, the second path being the one joined onto the first.
    const float A[2] = {0, 0}, B[2] = {100, 0}, C[2] = {100, 100}, D[2] = {0, 100};
    const float gap = 0.01f; // an end that only the other test may match
    const struct
    {
        const char* join;
        std::vector<float> other;
        std::vector<float> self;
    } cases[] = {
        {"other's first = this last", {A[0], A[1], B[0], B[1], C[0], C[1]}, {C[0], C[1], D[0], D[1], A[0], A[1]}},
        {"other's last = this last", {C[0], C[1], B[0], B[1], A[0], A[1]}, {C[0], C[1], D[0], D[1], A[0], A[1] + gap}},
        {"other's last = this first", {A[0], A[1] - gap, B[0], B[1], C[0], C[1]}, {C[0], C[1], D[0], D[1], A[0], A[1] + gap}},
        {"other's first = this first", {C[0], C[1], B[0], B[1], A[0], A[1] - gap}, {C[0], C[1], D[0], D[1], A[0], A[1] + gap}},
    };
    for (const auto& c : cases) {
        shape->getPaths().resize(0);
        shape->getFillStyles().resize(0);
        draw.fill();
        for (const auto* half : {&c.other, &c.self}) {
            draw.path(1, 0, 0, (*half)[0], (*half)[1]);
            for (std::size_t k = 2; k < half->size(); k += 2)
                draw.lineTo((*half)[k], (*half)[k + 1]);
        }
        // The same halves seen by the fringe: one outline, so one fringe of
        // four or five outline points.
        vantle::setTessellatorFlagA(1);
        std::unique_ptr<MeshSet> set = build();
        vantle::setTessellatorFlagA(0);
        const Mesh* mesh = meshOf(*set, 0, 0);
        ASSERT_NE(mesh, nullptr) << c.join;
        EXPECT_NEAR(area(*mesh), 25.0, 0.01) << c.join;
        EXPECT_TRUE(inside(*mesh, 0, 5, -0.001f, 5)) << c.join;
        const int fringeVertices = mesh->getCoverageVertices().size() / 2;
        EXPECT_GE(fringeVertices, 2 * (4 + 1)) << c.join;
        EXPECT_LE(fringeVertices, 2 * (6 + 1)) << c.join;
    }
}

TEST_F(MeshSetBuildTest, SubShapesStartLayersAndLineStripsKeepPathOrder)
{
    draw.fill().line(1.0f).line(2.0f);
    draw.square(0, 0, 100, 1, 0, 2).square(200, 0, 100, 0, 0, 1).square(0, 200, 100, 1, 0, 2, true);
    std::unique_ptr<MeshSet> set = build();
    ASSERT_EQ(set->getLayerCount(), 2);
    ASSERT_EQ(set->getLayer(0).lineStrips.size(), 2);
    EXPECT_EQ(set->getLayer(0).lineStrips[0]->getStyle(), 1);
    EXPECT_EQ(set->getLayer(0).lineStrips[1]->getStyle(), 0);
    EXPECT_EQ(set->getLayer(0).lineStrips[1]->getPoints()[0], 10.0f);
    ASSERT_NE(meshOf(*set, 0, 0), nullptr);
    ASSERT_NE(meshOf(*set, 1, 0), nullptr);
    EXPECT_TRUE(inside(*meshOf(*set, 1, 0), 0, 5, 10, 15));
    EXPECT_EQ(set->getLayer(1).lineStrips.size(), 1);
}

TEST_F(MeshSetBuildTest, FillsOfALastPathWithoutEdgesAreStillTriangulated)
{
    draw.fill().square(0, 0, 100, 1).path(1, 0, 0, 500, 500);
    std::unique_ptr<MeshSet> set = build();
    ASSERT_NE(meshOf(*set, 0, 0), nullptr);
    EXPECT_NEAR(area(*meshOf(*set, 0, 0)), 25.0, 1e-4);
}

TEST_F(MeshSetBuildTest, StrokesBecomeLineStripsOfThreePointsOrMore)
{
    draw.line(1.0f).square(0, 0, 100, 0, 0, 1).path(0, 0, 1, 0, 0).lineTo(100, 100);
    std::unique_ptr<MeshSet> set = build();
    ASSERT_EQ(set->getLayer(0).lineStrips.size(), 1);
    EXPECT_EQ(strip(*set), (std::vector<float>{0, 0, 5, 0, 5, 5, 0, 5, 0, 0}));
}

TEST_F(MeshSetBuildTest, SolidStrokesAreOutlinesOfTheirWidthAfterTheFillMeshes)
{
    vantle::setTessellatorFlagB(1);
    draw.fill().line(2.0f).path(0, 0, 1, 0, 0).lineTo(100, 0);
    std::unique_ptr<MeshSet> set = build();
    EXPECT_EQ(meshOf(*set, 0, 0), nullptr);
    const Mesh* mesh = meshOf(*set, 0, 1); // one fill style, then the line
    ASSERT_NE(mesh, nullptr);
    EXPECT_NEAR(area(*mesh), 10.0, 1e-4); // 5 x 2 pixels, square ends
    EXPECT_TRUE(inside(*mesh, 0, 5, -1, 1));
    EXPECT_EQ(set->getLayer(0).lineStrips.size(), 0);

    // Widths that are negative or not finite count as 0: nothing to fill.
    for (float width : {-3.0f, kNaN, kInf}) {
        shape->getLineStyles()[0].width = width;
        std::unique_ptr<MeshSet> thin = build();
        const Mesh* none = meshOf(*thin, 0, 1);
        EXPECT_TRUE(!none || area(*none) < 1e-6) << width;
    }
}

TEST(StrokeOutline, SharpCornerIsBevelledOutsideAndMitredInside)
{
    PathCollector collector(PathCollector::LINE, 0, 1.0f, nullptr);
    collector.moveTo(0, 0, 0);
    collector.lineTo(100, 0);
    collector.lineTo(100, 100);
    collector.endPath();
    collector.strokeLastPath(20.0f);
    ASSERT_EQ(collector.getPaths().size(), 1u);
    const std::vector<float> expected = {0, -20, 100, -20, 120, 0, 120, 100, // bevel: two points at the corner
        80, 100, 80, 20, 0, 20, // mitre: one
        0, -20};
    const std::vector<float>& got = collector.getPaths()[0].points;
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-3) << i;
}

TEST_F(MeshSetBuildTest, EdgeFringeFlagsOutlineAndOuterPointsWithTheRectangularFlag)
{
    vantle::setTessellatorFlagA(1);
    // The square turns clockwise on screen: its inside is the fill of side 1.
    draw.fill().square(0, 0, 100, 0, 1).fill().path(2, 0, 0, 200, 0).lineTo(300, 0).lineTo(200, 100).lineTo(200, 0);
    std::unique_ptr<MeshSet> set = build(1.0f);
    const Mesh* square = meshOf(*set, 0, 0);
    const Mesh* triangle = meshOf(*set, 0, 1);
    ASSERT_NE(square, nullptr);
    ASSERT_NE(triangle, nullptr);

    const auto& flags = square->getCoverage();
    const auto& points = square->getCoverageVertices();
    const auto& indices = square->getCoverageIndices();
    ASSERT_EQ(flags.size(), 2 * (4 + 1));
    for (int i = 0; i < flags.size(); ++i)
        EXPECT_EQ(flags[i], i % 2 == 0 ? 1 : 0) << i;
    // The outer point of a corner lies 1.8 x tolerance / cos(45 degrees)
    // away, outside the fill.
    for (int i = 0; i < flags.size(); i += 2) {
        const float fx = points[2 * i + 2];
        const float fy = points[2 * i + 3];
        const float dx = fx - points[2 * i];
        const float dy = fy - points[2 * i + 1];
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.8 / std::cos(M_PI / 4.0), 1e-4) << i;
        EXPECT_TRUE(fx < 0 || fx > 5 || fy < 0 || fy > 5) << fx << "," << fy;
    }
    ASSERT_EQ(indices.size(), 6 * 4);
    for (int i = 1; i <= 4; ++i) {
        const int j = 2 * i;
        const std::vector<int> want = {j - 2, j - 1, j, j - 1, j + 1, j};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(indices[6 * (i - 1) + k], want[std::size_t(k)]) << i << " " << k;
    }
    EXPECT_TRUE(square->isCoverageRectangular());
    EXPECT_EQ(triangle->getCoverage().size(), 2 * (3 + 1));
    EXPECT_FALSE(triangle->isCoverageRectangular());
}

TEST_F(MeshSetBuildTest, BitmapFillsGetNoFringe)
{
    vantle::setTessellatorFlagA(1);
    draw.fill(vantle::FillStyle::BITMAP_FIRST).square(0, 0, 100, 1);
    std::unique_ptr<MeshSet> set = build();
    ASSERT_NE(meshOf(*set, 0, 0), nullptr);
    EXPECT_EQ(meshOf(*set, 0, 0)->getCoverage().size(), 0);
}

TEST_F(MeshSetBuildTest, SelfIntersectingBowTieTakesCombineVerticesFromThePool)
{
    draw.fill().path(1, 0, 0, 0, 0).lineTo(100, 100).lineTo(100, 0).lineTo(0, 100).lineTo(0, 0);
    std::unique_ptr<MeshSet> set = build();
    ASSERT_NE(meshOf(*set, 0, 0), nullptr);
    EXPECT_NEAR(area(*meshOf(*set, 0, 0)), 12.5, 1e-3); // two triangles meeting at the centre
    EXPECT_EQ(vantle::VertexPool::instance().getCount(), 4 + 1);
}

TEST_F(MeshSetBuildTest, PassesTooLargeForSixteenBitIndicesAreLeftOutNotWrapped)
{
    // A fill polygon of 70,000 corners needs more vertices than 16-bit
    // indices reach. It is a comb (teeth along x over a straight back, no two
    // neighbouring edges in a line) so that the sweep of the tessellator,
    // which searches the edges it crosses one by one, meets only a few at
    // a time: a star of as many corners crosses half of them at once and
    // takes minutes.
    draw.fill().path(1, 0, 0, 0, 0);
    const int n = 70000;
    for (int i = 1; i <= n; ++i)
        draw.lineTo(20.0f * float(i), i % 2 ? 200.0f : 0.0f);
    draw.lineTo(20.0f * float(n), -200.0f).lineTo(0, -200).lineTo(0, 0);
    std::unique_ptr<MeshSet> set = build();
    const Mesh* mesh = meshOf(*set, 0, 0);
    EXPECT_TRUE(!mesh || mesh->getTriangleVertices().size() == 0);
}

TEST_F(MeshSetBuildTest, HostileCoordinatesBuildWithoutFault)
{
    draw.fill().line(3.0f);
    draw.path(1, 0, 1, kNaN, kInf).lineTo(3e38f, -3e38f).curveTo(kNaN, 1, -3e38f, 3e38f).lineTo(0, 0);
    draw.path(1, 1, 1, 0, 0).lineTo(0, 0).lineTo(0, 0); // degenerate
    draw.path(7, -1, 9, 0, 0).lineTo(10, 10); // styles out of range
    for (int flags = 0; flags < 4; ++flags) {
        vantle::setTessellatorFlagA(flags & 1);
        vantle::setTessellatorFlagB(flags >> 1);
        std::unique_ptr<MeshSet> set = build(kNaN);
        EXPECT_EQ(set->getLayerCount(), 1);
    }

    vantle::setTessellatorFlagA(0);
    vantle::setTessellatorFlagB(0);
}

TEST_F(MeshSetBuildTest, PathsWithCoordinatesNotFiniteOrBeyondTheShapeRangeAreRefused)
{
    // The shape range is what a record's 31-bit fields hold, 2^30 twips;
    // points within it still stay within 2^27 twips of the origin.
    const float edge = 134217728.0f * 0.05f;
    const std::vector<float> drawn{0, 0, edge, 0, edge, -edge, -edge, 0.25f};
    draw.line(1.0f);
    const struct
    {
        float startX;
        float far;
        std::vector<float> strip;
    } cases[] = {
        {0, 1e9f, drawn},
        {0, 1073741824.0f, drawn},
        {0, 1.2e9f, {}},
        {0, 3e38f, {}},
        {0, -3e38f, {}},
        {kNaN, 1e9f, {}},
        {kInf, 1e9f, {}},
    };
    for (const auto& c : cases) {
        shape->getPaths().resize(0);
        session.host.lines.clear();
        draw.path(0, 0, 1, c.startX, 0).lineTo(c.far, 0).lineTo(c.far, -c.far).lineTo(-c.far, 5);
        EXPECT_EQ(strip(*build()), c.strip) << c.startX << " " << c.far;
        const std::vector<std::string> expected =
            c.strip.empty() ? std::vector<std::string>{"shape paths refused: a coordinate is not finite or beyond the "
                                                       "shape range\n"}
                            : std::vector<std::string>{};
        EXPECT_EQ(session.host.errors(), expected) << c.startX << " " << c.far;
    }

    // A refused path leaves the others of its shape drawn.
    shape->getPaths().resize(0);
    draw.fill().path(1, 0, 0, 0, 0).lineTo(2e9f, 0).lineTo(0, 100);
    draw.path(1, 0, 0, 0, 0).lineTo(100, 0).lineTo(100, 100).lineTo(0, 100).lineTo(0, 0);
    std::unique_ptr<MeshSet> set = build();
    const Mesh* square = meshOf(*set, 0, 0);
    ASSERT_NE(square, nullptr);
    EXPECT_NEAR(area(*square), 25.0, 1e-3);
}

TEST_F(MeshSetBuildTest, FewHostileCurvesMakeFewPointsForTheTessellator)
{
    // Curves far from the origin whose flattening once made thousands of
    // points each (and many more crossings): the points a shape may make
    // grow with its edges.
    const float big = 1e9f;
    draw.line(1.0f).path(0, 0, 1, 0, 0);
    const int curves = 7;
    for (int i = 0; i < curves; ++i)
        draw.curveTo(i % 2 ? big : -big, i % 3 ? big : -big, i % 2 ? -big : big, i % 4 ? big : -big);
    const std::vector<float> points = strip(*build(1e-6f));
    EXPECT_GT(points.size() / 2, std::size_t(curves) + 1u);
    // Splits under way when the budget runs out still end at their anchors:
    // at most one point per level of each curve beyond it.
    const std::size_t perCurveAfter = std::size_t(PathCollector::kMaxCurveDepth) + 1u;
    EXPECT_LE(points.size() / 2, std::size_t(PathCollector::kPointsPerEdge * curves) + curves * perCurveAfter + 1u);
}

// The accepter's callbacks, driven directly: fans and strips become
// triangles of one orientation, or one joined strip.
TEST(TesselatorAccepterCallbacks, PrimitivesExpandIntoTrianglesOrOneStrip)
{
    const struct
    {
        int mode;
        int vertices;
        bool strip;
        std::vector<std::uint32_t> indices; // triangles: after the three vertices before
        std::vector<int> order; // strip: the primitive's vertices appended after the join
    } cases[] = {
        {TesselatorAccepter::TRIANGLE_STRIP, 5, false, {3, 4, 5, 4, 5, 6, 5, 6, 7}, {}},
        {TesselatorAccepter::TRIANGLE_FAN, 5, false, {3, 4, 5, 3, 5, 6, 3, 6, 7}, {}},
        {TesselatorAccepter::TRIANGLES, 3, false, {3, 4, 5}, {}},
        {TesselatorAccepter::TRIANGLE_STRIP, 4, true, {}, {0, 0, 1, 2, 3}},
        {TesselatorAccepter::TRIANGLE_FAN, 6, true, {}, {1, 1, 0, 2, 3, 0, 4, 0, 5}},
        {TesselatorAccepter::TRIANGLE_FAN, 3, true, {}, {1, 1, 0, 2}},
        {TesselatorAccepter::TRIANGLES, 6, true, {}, {0, 0, 1, 2, 2, 3, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        TesselatorAccepter accepter(c.strip, false, false, false, false, 1.0f);
        accepter.clear();
        auto report = [&](int mode, int count, double x0) {
            TesselatorAccepter::callbackBegin(unsigned(mode), &accepter);
            for (int i = 0; i < count; ++i)
                TesselatorAccepter::callbackVertex(vantle::VertexPool::instance().take(x0 + 20.0 * i, 40.0, 0.0),
                    &accepter);
            (c.strip ? TesselatorAccepter::callbackEndStrip : TesselatorAccepter::callbackEndTris)(&accepter);
        };
        report(TesselatorAccepter::TRIANGLES, 3, -100.0); // what went before
        const std::size_t before = accepter.getOutputVertices().size() / 2;
        report(c.mode, c.vertices, 0.0);
        if (!c.strip) {
            std::vector<std::uint32_t> want = {0, 1, 2};
            want.insert(want.end(), c.indices.begin(), c.indices.end());
            EXPECT_EQ(accepter.getOutputIndices(), want) << c.mode;
            EXPECT_EQ(accepter.getOutputVertices().size() / 2, before + std::size_t(c.vertices));
            continue;
        }
        // The join repeats the last vertex before, then the primitive's.
        const std::vector<float>& out = accepter.getOutputVertices();
        ASSERT_EQ(out.size() / 2, before + 1 + c.order.size()) << c.mode;
        EXPECT_EQ(out[2 * before], out[2 * before - 2]);
        for (std::size_t k = 0; k < c.order.size(); ++k)
            EXPECT_FLOAT_EQ(out[2 * (before + 1 + k)], float(20.0 * c.order[k] * 0.05)) << c.mode << " " << k;
        EXPECT_FLOAT_EQ(out[1], 2.0f); // pixels: 40 twips
    }
}

TEST(IntersectTriangles, OverlapIsAStripInPixels)
{
    TesselatorAccepter* clip = vantle::createClipAccepter();
    vantle::array<float> out;
    const float a[6] = {0, 0, 100, 0, 0, 100};
    const float apart[6] = {200, 200, 300, 200, 200, 300};
    TesselatorAccepter::intersectTriangles(clip, a, apart, out);
    EXPECT_EQ(out.size(), 0);

    const float reversed[6] = {0, 0, 0, 100, 100, 0};
    for (const float* b : {a, reversed}) {
        TesselatorAccepter::intersectTriangles(clip, a, b, out);
        ASSERT_GE(out.size(), 6);
        // Every strip vertex is a corner of the triangle, and all three occur.
        bool seen[3] = {false, false, false};
        for (int k = 0; k < out.size(); k += 2) {
            int corner = -1;
            for (int j = 0; j < 3; ++j)
                if (out[k] == a[2 * j] * 0.05f && out[k + 1] == a[2 * j + 1] * 0.05f)
                    corner = j;
            ASSERT_GE(corner, 0) << out[k] << "," << out[k + 1];
            seen[corner] = true;
        }
        EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    }
    vantle::destroyClipAccepter(clip);
}

} // namespace
