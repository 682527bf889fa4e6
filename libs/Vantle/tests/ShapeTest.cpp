// Shape definitions: style arrays and shape records as the tags hold them,
// bounds, hit tests, the choice and cache of mesh sets, draw records and the
// builders the tessellator fills a mesh set with.
#include "support/BytesStream.h"
#include "support/MovieSession.h"
#include "support/RecordingDraws.h"
#include "support/CountingTessellator.h"

#include "vantle/display/Character.h"
#include "vantle/geometry/LineStrip.h"
#include "vantle/geometry/Mesh.h"
#include "vantle/geometry/MeshSet.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/player/SpriteDefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vantle::Edge;
using vantle::MeshSet;
using vantle::Path;
using vantle::ShapeCharacterDef;
using vantle_test::BitWriter;
using vantle_test::Bytes;
using vantle_test::FillStyleRecord;
using vantle_test::LineStyleRecord;
using vantle_test::ShapeRecordWriter;

// Fill i gets the red value i modulo 256, which lets a test tell from the colour whether a style
// was read from its own place in the array. Fill 299, for example, has red 299 - 256 = 43.
std::vector<FillStyleRecord> fills(int count)
{
    std::vector<FillStyleRecord> styles(count);
    for (int i = 0; i < count; ++i)
        styles[i].r = std::uint8_t(i);
    return styles;
}

// Line styles keep their default values, since the tests that use them look at how many were read
// or at the index a path holds.
std::vector<LineStyleRecord> lines(int count)
{
    return std::vector<LineStyleRecord>(count);
}

// Fixture that turns hand-written tag bodies into shape definitions. A test describes the records
// in a lambda, the writer encodes them as bits, and read() parses them back, so writer and reader
// check one another.
class ShapeTest : public ::testing::Test
{
protected:
    ShapeTest()
        : movie(new vantle::MovieDefImpl(session.player.get()))
    {
    }

    // Reads a tag body (the id first) the way the loader does.
    vantle::SmartPtr<ShapeCharacterDef> read(const Bytes& body, int tagType)
    {
        vantle_test::BytesStream in(body);
        // The id has to be taken off the stream here because the shape's own read() starts with
        // what follows it. Bodies passed to this helper therefore need the id 1.
        EXPECT_EQ(in.stream.readU16(), 1);
        vantle::SmartPtr<ShapeCharacterDef> shape(new ShapeCharacterDef(session.player.get()));
        shape->read(&in.stream, tagType, true, movie.get());
        return shape;
    }
    // A square of side 100 twips from (0, 0), filled with style 1.
    vantle::SmartPtr<ShapeCharacterDef> square()
    {
        // The two numbers after the style arrays are the widths in bits of the fill and line
        // indices. One bit each is enough here, as no index goes above 1.
        return read(vantle_test::shapeBody(1, 32, {0, 100, 0, 100}, fills(1), lines(1), 1, 1,
                        [](ShapeRecordWriter& r) {
                            // The last three arguments are fill 0, fill 1 and line. A -1 leaves
                            // that field out of the record, which is not the same as writing index
                            // 0.
                            r.change(true, 0, 0, 1, -1, 1);
                            // Lines are given as steps from the pen, not as positions, so the four
                            // steps must add up to zero for the outline to close.
                            r.line(100, 0);
                            r.line(0, 100);
                            r.line(-100, 0);
                            r.line(0, -100);
                            r.end();
                        }),
            32);
    }

    // The session has to be declared before the movie: members are initialised in declaration
    // order and the movie is built from session.player. Destruction runs the other way round, so
    // the movie's reference goes first.
    vantle_test::MovieSession session;
    vantle::SmartPtr<vantle::MovieDefImpl> movie;
};

TEST_F(ShapeTest, StyleArrayCountsByTagVersion)
{
    const struct
    {
        int tag;
        int fillCount;
        int lineCount;
        bool longFills;
        bool longLines;
        int fillsRead;
        int linesRead;
    } cases[] = {
        {2, 255, 0, false, false, 255, 0},  // 255 is a count in DefineShape
        {22, 300, 0, true, false, 300, 0},  // later tags: 255 then a u16
        {2, 0, 3, false, true, 0, 3},       // lines always take the u16 form
        {32, 0, 0, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        BitWriter out;
        out.writeU16(1);
        vantle_test::writeRect(out, 0, 20, 0, 20);
        vantle_test::writeFillStyles(out, fills(c.fillCount), c.tag, c.longFills);
        vantle_test::writeLineStyles(out, lines(c.lineCount), c.tag, c.longLines);
        // The shape records consist of an end record with zero-width indices, so whatever the
        // checks find comes from the style arrays alone.
        ShapeRecordWriter(out, 0, 0).end();
        auto shape = read(out.bytes(), c.tag);
        EXPECT_EQ(shape->getFillStyles().size(), c.fillsRead) << "tag " << c.tag;
        EXPECT_EQ(shape->getLineStyles().size(), c.linesRead) << "tag " << c.tag;
        // An empty array has no last element; without this test the zero cases would index it with
        // -1.
        if (c.fillsRead) {
            // The red of the last fill shows that the reader stayed in step through the whole
            // array, which the count alone would not. With 300 fills, index 299 must have red 43.
            EXPECT_EQ(shape->getFillStyles()[c.fillsRead - 1].color.r, std::uint8_t(c.fillsRead - 1));
        }
    }
}

TEST_F(ShapeTest, RecordsBuildPathsWithStylesAndRebasedIndicesAfterNewStyles)
{
    auto shape = read(vantle_test::shapeBody(1, 22, {-100, 300, -100, 300}, fills(2), lines(1), 2, 1,
                          [](ShapeRecordWriter& r) {
                              // The pen starts at (10, 20) and the steps add up: (40, 20), (40,
                              // 15), (47, 24), then a curve with control (51, 24) and anchor (51,
                              // 28). The horizontal, vertical and general lines are distinct
                              // encodings, so all three are exercised.
                              r.change(true, 10, 20, 2, 1, 1);
                              r.line(30, 0);   // along x only
                              r.line(0, -5);   // vertical
                              r.line(7, 9);    // general
                              r.curve(4, 0, 0, 4);
                              r.styles(1, -1, -1); // splits the path at the pen
                              r.line(-1, 0);
                              // New style arrays are added behind the old ones, and the indices
                              // written after them count from the start of the new arrays. The
                              // reader has to add the sizes the arrays had before: two fills and
                              // one line.
                              r.newStyles(fills(1), lines(2), 22, 1, 2);
                              r.styles(1, -1, 2); // the first new fill, the second new line
                              r.line(0, 8);
                              r.styles(0, -1, -1); // no edges follow: no empty path
                              r.end();
                          }),
        22);
    const auto& paths = shape->getPaths();
    // The four paths are the two split by the style change, the empty marker left by the new
    // styles, and the one drawn with them. The assertion stops the test here on a mismatch, as the
    // code below indexes the array.
    ASSERT_EQ(paths.size(), 4);

    const Path& first = paths[0];
    EXPECT_EQ(first.fill0, 2);
    EXPECT_EQ(first.fill1, 1);
    EXPECT_EQ(first.line, 1);
    EXPECT_EQ(first.startX, 10.0f);
    EXPECT_EQ(first.startY, 20.0f);
    ASSERT_EQ(first.edges.size(), 4);
    // A row holds control x, control y, anchor x and anchor y in absolute twips. A straight edge
    // stores its anchor as its control point too, so only the last row, the curve, has two
    // different points.
    const float expected[4][4] = {{40, 20, 40, 20}, {40, 15, 40, 15}, {47, 24, 47, 24}, {51, 24, 51, 28}};
    for (int i = 0; i < 4; ++i) {
        const Edge& e = first.edges[i];
        EXPECT_EQ(e.cx, expected[i][0]) << i;
        EXPECT_EQ(e.cy, expected[i][1]) << i;
        EXPECT_EQ(e.ax, expected[i][2]) << i;
        EXPECT_EQ(e.ay, expected[i][3]) << i;
    }
    EXPECT_FALSE(first.newShape);

    const Path& second = paths[1];
    EXPECT_EQ(second.fill0, 1);
    // A style change without a move starts the new path where the previous one ended, at the
    // curve's anchor (51, 28), and not at the origin or at the old path's start.
    EXPECT_EQ(second.startX, 51.0f);
    EXPECT_EQ(second.startY, 28.0f);
    ASSERT_EQ(second.edges.size(), 1);

    const Path& marker = paths[2];
    // The marker carries no edges. Code that walks the paths has to expect such an empty entry
    // between the shapes drawn with the old and the new arrays.
    EXPECT_TRUE(marker.newShape);
    EXPECT_TRUE(marker.isEmpty());

    const Path& third = paths[3];
    EXPECT_EQ(third.fill0, 3); // 1 past the two fills before the new arrays
    // The fill 1 of the earlier paths was index 1. It does not carry over the new arrays: the
    // record leaves it out, and the path has -1 instead of the old style.
    EXPECT_EQ(third.fill1, -1);
    EXPECT_EQ(third.line, 3);
    EXPECT_FALSE(third.newShape);
    EXPECT_EQ(shape->getFillStyles().size(), 3);
    EXPECT_EQ(shape->getLineStyles().size(), 3);
}

// Edges longer than an edge record holds (2^16 twips either way), across,
// down and aslant, are written in several records along the same line:
// read back, the path passes through each corner and closes at its start.
TEST_F(ShapeTest, EdgesLongerThanARecordHoldsReachTheirCorners)
{
    auto shape = read(vantle_test::shapeBody(1, 32, {-140000, 140000, 0, 300000}, fills(1), lines(1), 1, 1,
                          [](ShapeRecordWriter& r) {
                              r.change(true, -140000, 0, 1, -1, 1);
                              r.line(280000, 0);
                              r.line(0, 300000);
                              r.line(-280000, -300000);
                              r.end();
                          }),
        32);
    const auto& paths = shape->getPaths();
    ASSERT_EQ(paths.size(), 1);
    const Path& path = paths[0];
    // Three sides were asked for, so more than three edges proves that at least one of them was
    // split.
    EXPECT_GT(path.edges.size(), 3);
    const float corners[][2] = {{140000, 0}, {140000, 300000}, {-140000, 0}};
    // Index of the corner the path is heading for. It advances when that corner is hit exactly,
    // and the assertion at the top of the loop keeps edges after the last corner from reading past
    // the array.
    std::size_t corner = 0;
    float x = path.startX;
    float y = path.startY;
    for (const Edge& e : path.edges) {
        // Every piece goes on along its side, towards the next corner.
        ASSERT_LT(corner, std::size(corners));
        const float towardsX = corners[corner][0] - x;
        const float towardsY = corners[corner][1] - y;
        const float stepX = e.ax - x;
        const float stepY = e.ay - y;
        // The cross product of the remaining way and this step is zero when both point along the
        // same line. The tolerance grows with the square of the remaining length because pieces of
        // the slanted side end on whole twips and may lie slightly off the line.
        EXPECT_NEAR(0.0f, towardsX * stepY - towardsY * stepX, 1e-3f * std::fabs(towardsX * towardsX + towardsY * towardsY));
        x = e.ax;
        y = e.ay;
        // Comparing floats exactly is sound here: coordinates are whole twips far below 2^24, the
        // limit up to which a float holds every integer.
        if (x == corners[corner][0] && y == corners[corner][1])
            ++corner;
    }
    // Catches a path that stops early or misses a corner by a twip, in which case the index would
    // stay below three.
    EXPECT_EQ(std::size(corners), corner) << "the path ends at " << x << ", " << y;
}

TEST_F(ShapeTest, StyleChangesWithoutBitsAreIgnored)
{
    // With no fill bits a fill-0 change reads nothing and does not split the
    // path: the line record after it continues the same path.
    auto shape = read(vantle_test::shapeBody(1, 22, {0, 100, 0, 100}, {}, lines(1), 0, 1,
                          [](ShapeRecordWriter& r) {
                              r.change(true, 0, 0, -1, -1, 1);
                              r.line(10, 0);
                              r.change(false, 0, 0, 0, -1, -1);
                              r.line(10, 0);
                              r.end();
                          }),
        22);
    ASSERT_EQ(shape->getPaths().size(), 1);
    EXPECT_EQ(shape->getPaths()[0].edges.size(), 2);
}

TEST_F(ShapeTest, StyleIndicesBeyondTheArraysReadAsNoneWithOneLogLine)
{
    auto shape = read(vantle_test::shapeBody(1, 22, {0, 100, 0, 100}, fills(1), lines(1), 3, 3,
                          [](ShapeRecordWriter& r) {
                              // Three-bit indices can express 5 and 7 although each array holds
                              // one style. Fill 1 is valid and must survive between the two bad
                              // ones, so they are replaced one by one and not as a group.
                              r.change(true, 0, 0, 5, 1, 7);
                              r.line(10, 0);
                              r.end();
                          }),
        22);
    ASSERT_EQ(shape->getPaths().size(), 1);
    EXPECT_EQ(shape->getPaths()[0].fill0, 0);
    EXPECT_EQ(shape->getPaths()[0].fill1, 1);
    EXPECT_EQ(shape->getPaths()[0].line, 0);
    // Two indices were out of range but a single line is logged, so a damaged shape does not flood
    // the log.
    EXPECT_EQ(session.lines().size(), 1u);
}

TEST_F(ShapeTest, DefineShape4ReadsEdgeBoundsAndStrokeFlags)
{
    // The first two values set one stroke flag each. 0xFC sets all the other bits and must turn on
    // neither flag, which shows that the low two bits are tested singly.
    for (std::uint8_t flags : {0x01, 0x02, 0xFC}) {
        auto shape = read(vantle_test::shapeBody(1, 83, {0, 200, -40, 40}, fills(1), lines(1), 1, 1,
                              [](ShapeRecordWriter& r) { r.end(); }, flags),
            83);
        EXPECT_EQ(shape->usesScalingStrokes(), (flags & 1) != 0);
        EXPECT_EQ(shape->usesNonScalingStrokes(), (flags & 2) != 0);
        // Bounds are written in twips and returned in pixels, 20 twips to a pixel: 200 / 20 = 10
        // and -40 / 20 = -2.
        EXPECT_FLOAT_EQ(shape->getEdgeBound().xMax, 10.0f);
        EXPECT_FLOAT_EQ(shape->getEdgeBound().yMin, -2.0f);
        // Finding the one fill style shows that the reader consumed exactly the extra fields of
        // this tag before it reached the style array.
        EXPECT_EQ(shape->getFillStyles().size(), 1);
    }
}

// The constructor checks the four coordinates one by one: the finite 3 is kept although the other
// three are replaced by zero.
TEST(ShapeEdge, NonFiniteCoordinatesAreStoredAsZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const Edge e(inf, std::nanf(""), -inf, 3.0f);
    EXPECT_EQ(e.cx, 0.0f);
    EXPECT_EQ(e.cy, 0.0f);
    EXPECT_EQ(e.ax, 0.0f);
    EXPECT_EQ(e.ay, 3.0f);
}

TEST_F(ShapeTest, ComputeBoundTakesStartsAndAnchorsOnly)
{
    vantle::array<Path> paths;
    vantle::Rect bound;
    // Without any point the bound stays inverted, with the minimum far above the maximum. Callers
    // can recognise an empty shape by that, but must not use the result as a rectangle.
    ShapeCharacterDef::computeBound(paths, &bound);
    EXPECT_FLOAT_EQ(bound.xMin, 5e8f);
    EXPECT_FLOAT_EQ(bound.yMin, 5e8f);
    EXPECT_FLOAT_EQ(bound.xMax, -5e8f);
    EXPECT_FLOAT_EQ(bound.yMax, -5e8f);

    Path path;
    path.startX = -20.0f;
    path.startY = 40.0f;
    path.edges.push_back(Edge(1000.0f, -1000.0f, 100.0f, 60.0f)); // the control point lies outside
    paths.push_back(path);
    ShapeCharacterDef::computeBound(paths, &bound);
    // The start (-20, 40) and the anchor (100, 60) in twips give x from -1 to 5 and y from 2 to 3
    // pixels. Had the control point counted, xMax would be 50 and yMin -50.
    EXPECT_FLOAT_EQ(bound.xMin, -1.0f);
    EXPECT_FLOAT_EQ(bound.xMax, 5.0f);
    EXPECT_FLOAT_EQ(bound.yMin, 2.0f);
    EXPECT_FLOAT_EQ(bound.yMax, 3.0f);
}

TEST_F(ShapeTest, PointTests)
{
    auto shape = square(); // pixels 0 to 5
    // Test points are in pixels while edges are in twips, so (2.5, 2.5) is compared as (50, 50)
    // against a square that ends at 100.
    EXPECT_TRUE(shape->pointTestLocal(2.5f, 2.5f, true));
    EXPECT_FALSE(shape->pointTestLocal(5.5f, 2.5f, true));
    EXPECT_FALSE(shape->pointTestLocal(2.5f, -0.5f, true));

    // One straight edge from (0, 0) to (100, 100): a ray at the anchor's
    // height crosses it, one at the start's height does not.
    Path diagonal;
    diagonal.edges.push_back(Edge(100.0f, 100.0f, 100.0f, 100.0f));
    // In twips the point is (50, 100) and the edge meets that height at x = 100, to its right.
    // Counting an edge at its anchor but not at its start keeps a corner shared by two edges
    // running the same way from being counted twice.
    EXPECT_TRUE(diagonal.pointTest(2.5f, 5.0f));
    EXPECT_FALSE(diagonal.pointTest(-1.0f, 0.0f));

    // Fill 0 is still tested; -1 never hits.
    Path box;
    box.edges.push_back(Edge(100.0f, 0.0f, 100.0f, 0.0f));
    box.edges.push_back(Edge(100.0f, 100.0f, 100.0f, 100.0f));
    box.edges.push_back(Edge(0.0f, 100.0f, 0.0f, 100.0f));
    box.edges.push_back(Edge(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(box.pointTest(2.0f, 2.0f));
    box.fill0 = -1;
    EXPECT_FALSE(box.pointTest(2.0f, 2.0f));

    // A curved bump over (0, 0) to (200, 0) with its control at (100, -200):
    // the curve peaks at y = -100 twips.
    Path bump;
    // Along this curve x = 200t and y = -400t(1 - t). The second edge closes the path along y = 0.
    bump.edges.push_back(Edge(100.0f, -200.0f, 200.0f, 0.0f));
    bump.edges.push_back(Edge(0.0f, 0.0f, 0.0f, 0.0f));
    const struct
    {
        // In twips, (100, -98) lies just below the peak and (100, -102) just beyond it. At x = 20
        // the curve is at -36, so -20 is inside. From (10, -80) the ray crosses the curve twice,
        // near x = 55 and x = 145, and an even count is a miss.
        float x, y;
        bool hit;
    } cases[] = {{5.0f, -4.9f, true}, {5.0f, -5.1f, false}, {1.0f, -1.0f, true}, {0.5f, -4.0f, false},
                 {11.0f, -1.0f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(bump.pointTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    // Without paths nothing is hit.
    vantle::SmartPtr<ShapeCharacterDef> empty(new ShapeCharacterDef(session.player.get()));
    EXPECT_FALSE(empty->pointTestLocal(0.0f, 0.0f, true));
}

class ShapeDrawTest : public ShapeTest
{
protected:
    // The curve error is global state outside the fixture. Putting it back to 1 here, even after a
    // failed assertion, keeps the tolerances expected by later tests valid.
    ~ShapeDrawTest() override { vantle::setCurveMaxPixelError(1.0f); }

    void draw(ShapeCharacterDef* shape, float scale, float pixelScale = 1.0f)
    {
        vantle::Matrix m;
        m.m[0][0] = scale;
        m.m[1][1] = scale;
        // The scale in the matrix and pixelScale together decide which mesh set is chosen or
        // built, so a test steers the cache through these two numbers and the global curve error.
        shape->displayWithStyles(m, vantle::CxForm::identity, pixelScale, shape->getFillStyles(),
            shape->getLineStyles());
    }
    // Lists the tolerances in cache order, so that comparing the result checks the sorting as well
    // as the values.
    std::vector<float> cachedTolerances(ShapeCharacterDef* shape)
    {
        std::vector<float> t;
        for (int i = 0; i < shape->getMeshSetCount(); ++i)
            t.push_back(shape->getMeshSet(i)->getTolerance());
        return t;
    }

    vantle_test::CallLog log;
    // The handler keeps using the log it is given, so the log has to be declared first. Neither
    // the handler nor the tessellator is passed to a shape; constructing them is enough for
    // drawing to reach them.
    vantle_test::DrawRecordingHandler handler{log};
    vantle_test::CountingTessellator tessellator;
};

TEST_F(ShapeDrawTest, MeshSetsAreReusedWithinThreeTimesTheirToleranceAndBuiltFiner)
{
    auto shape = square();
    draw(shape.get(), 1.0f);
    // The request is 1 / (1 * 1) = 1, and the set is built with three quarters of it. That margin
    // lets later, slightly finer requests share the set.
    EXPECT_EQ(cachedTolerances(shape.get()), std::vector<float>{0.75f});
    // The tolerance is the curve error over max scale times pixel scale.
    vantle::setCurveMaxPixelError(2.25f); // exactly 3 times the set's
    draw(shape.get(), 1.0f);
    EXPECT_EQ(cachedTolerances(shape.get()), std::vector<float>{0.75f});
    // The smallest float above 2.25 is already too much for the 0.75 set, so a coarser one of
    // about 1.69 is built and sorted in front of it.
    vantle::setCurveMaxPixelError(std::nextafter(2.25f, 3.0f));
    draw(shape.get(), 1.0f);
    EXPECT_EQ(cachedTolerances(shape.get()), (std::vector<float>{std::nextafter(2.25f, 3.0f) * 0.75f, 0.75f}));
    // Finer requests build finer sets, kept sorted largest first.
    vantle::setCurveMaxPixelError(1.0f);
    draw(shape.get(), 4.0f, 2.0f);
    // The request is 1 / (4 * 2) = 0.125. Both cached sets are coarser than that, so a new one of
    // 0.125 * 0.75 is added at the end.
    EXPECT_EQ(cachedTolerances(shape.get()).back(), 0.125f * 0.75f);
    // Four draws led to three builds, as the second draw reused the first set.
    EXPECT_EQ(tessellator.tolerances().size(), 3u);
    EXPECT_EQ(handler.draws.size(), 4u * 2u); // a fill and an outline each time

    // A zero scale draws nothing and builds nothing.
    handler.draws.clear();
    // The tolerance is divided by the scale, so a scale of zero has to be turned away before it is
    // computed.
    draw(shape.get(), 0.0f);
    EXPECT_TRUE(handler.draws.empty());
    EXPECT_EQ(tessellator.tolerances().size(), 3u);

    // The cache keeps the eight coarsest sets.
    for (int i = 0; i < 12; ++i)
        draw(shape.get(), std::pow(4.0f, float(i + 3)));
    // Every request in the loop is four times finer than the one before. The set built for 1/64
    // has tolerance 3/256, still too coarse for the next request of 1/256, so nothing can be
    // reused and the limit is put to the test.
    EXPECT_EQ(shape->getMeshSetCount(), ShapeCharacterDef::kMaxMeshSets);
    EXPECT_EQ(cachedTolerances(shape.get()).front(), std::nextafter(2.25f, 3.0f) * 0.75f);
    shape->clearMeshes();
    EXPECT_EQ(shape->getMeshSetCount(), 0);
}

TEST_F(ShapeDrawTest, MaxScaleComesFromTheLongerMatrixRow)
{
    vantle::Matrix m;
    m.m[0][0] = 3.0f;
    m.m[0][1] = 4.0f;
    m.m[1][0] = 1.0f;
    m.m[1][1] = 1.0f;
    // The first row has length sqrt(9 + 16) = 5. The longer column would give sqrt(16 + 1), about
    // 4.12, so the result also tells rows from columns.
    EXPECT_FLOAT_EQ(vantle::maxScale(m), 5.0f);
    auto shape = square();
    shape->displayWithStyles(m, vantle::CxForm::identity, 2.0f, shape->getFillStyles(), shape->getLineStyles());
    EXPECT_EQ(cachedTolerances(shape.get()), std::vector<float>{0.1f * 0.75f});
}

TEST_F(ShapeDrawTest, DrawRecordsOfEachListInOrder)
{
    // A mesh with all three lists and a line strip, built through the
    // builders the tessellator uses.
    MeshSet set(1.0f);
    set.newLayer();
    const float strip[] = {0, 0, 10, 0, 0, 10, 10, 10};
    // The strip's size is given in points, 4 for eight floats, whereas addTriangles and
    // addCoverageTriangles take the number of floats, 6 for three points.
    set.setTriangleStrip(1, strip, 4);
    vantle::Mesh* mesh = set.getMesh(1);
    const float tri[] = {20, 20, 40, 20, 20, 50};
    const std::uint16_t triIndices[] = {0, 1, 2};
    mesh->addTriangles(tri, 6, triIndices, 3);
    const std::uint8_t coverage[] = {255, 0, 128};
    mesh->addCoverageTriangles(tri, coverage, 6, triIndices, 3);
    // The same list is added twice to check that the second batch is appended and its indices 0,
    // 1, 2 are shifted to 3, 4, 5.
    mesh->addCoverageTriangles(tri, coverage, 6, triIndices, 3);
    const float outline[] = {0, 0, 5, -5, 9, 0};
    set.addLineStrip(0, outline, 3);

    ASSERT_EQ(set.getLayer(0).meshes.size(), 2);
    // A mesh sits at the index of its fill style. Asking for index 1 first leaves a null slot at
    // 0, which display() has to step over.
    EXPECT_EQ(set.getLayer(0).meshes[0], nullptr);
    // The bounds follow the indexed list, which was set last.
    EXPECT_FLOAT_EQ(mesh->getBounds().xMin, 20.0f);
    EXPECT_FLOAT_EQ(mesh->getBounds().yMax, 50.0f);
    EXPECT_EQ(mesh->getCoverageIndices()[3], 3); // offset past the vertices before
    EXPECT_EQ(mesh->getCoverage().size(), 6);

    vantle::array<vantle::FillStyle> fillStyles;
    fillStyles.resize(2);
    fillStyles[1].color.r = 77;
    vantle::array<vantle::LineStyle> lineStyles;
    lineStyles.resize(1);
    lineStyles[0].width = 3.0f;
    lineStyles[0].color.r = 99;
    vantle::Matrix world;
    world.m[0][2] = 12.0f;
    set.display(world, vantle::CxForm::identity, fillStyles, lineStyles);

    // Strip, indexed triangles, coverage triangles and line strip make one draw each. The two
    // coverage batches were merged and do not add a fifth.
    ASSERT_EQ(handler.draws.size(), 4u);
    const auto& s = handler.draws[0];
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.vertices.size(), 8u);
    EXPECT_TRUE(s.indices.empty());
    EXPECT_EQ(s.color.r, 77);
    EXPECT_FLOAT_EQ(s.matrix.m[0][2], 12.0f);
    // The draw carries the mesh's bounds and not those of its own vertices: the strip begins at x
    // = 0 but reports 20.
    EXPECT_FLOAT_EQ(s.bounds.xMin, 20.0f);
    EXPECT_EQ(handler.draws[1].kind, 0);
    EXPECT_EQ(handler.draws[1].indices, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_TRUE(handler.draws[1].coverage.empty());
    EXPECT_EQ(handler.draws[2].kind, 0);
    EXPECT_EQ(handler.draws[2].indices, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(handler.draws[2].coverage, (std::vector<std::uint8_t>{255, 0, 128, 255, 0, 128}));
    const auto& line = handler.draws[3];
    EXPECT_EQ(line.kind, 2);
    EXPECT_EQ(line.vertices.size(), 6u);
    EXPECT_EQ(line.color.r, 99);
    EXPECT_FLOAT_EQ(line.lineWidth, 3.0f);
    EXPECT_FLOAT_EQ(line.bounds.yMin, -5.0f);
    EXPECT_FLOAT_EQ(line.bounds.xMax, 9.0f);
    for (const auto& d : handler.draws) {
        EXPECT_EQ(d.flags, 0);
        EXPECT_EQ(d.reserved, 0u);
    }
}

// A fill style that counts how often it is applied.
struct CountingFill : vantle::FillStyle
{
    void apply(int side, float ratio) override
    {
        ++applied;
        // Calling the base keeps the style effective, so the counter observes the drawing without
        // changing it.
        FillStyle::apply(side, ratio);
    }
    int applied = 0;
};

TEST_F(ShapeDrawTest, CoverageTrianglesAreDrawnWithoutApplyingTheStyle)
{
    vantle::Mesh mesh;
    const float tri[] = {0, 0, 1, 0, 0, 1};
    const std::uint16_t indices[] = {0, 1, 2};
    const std::uint8_t coverage[] = {1, 2, 3};
    mesh.setTriangleStrip(tri, 3);
    mesh.addTriangles(tri, 6, indices, 3);
    mesh.addCoverageTriangles(tri, coverage, 6, indices, 3);
    CountingFill style;
    mesh.display(style, 1.0f);
    // The strip and the indexed list apply the style once each. The coverage list is drawn with
    // what was applied before it, hence three draws but two calls.
    EXPECT_EQ(style.applied, 2);
    EXPECT_EQ(handler.draws.size(), 3u);
}

TEST_F(ShapeDrawTest, StylesOutsideTheArraysAndOversizedListsAreSkipped)
{
    MeshSet set(1.0f);
    const float tri[] = {0, 0, 1, 0, 0, 1};
    const std::uint16_t indices[] = {0, 1, 2};
    // Mesh 3 and line style 2 have no entry in the arrays passed below, so both are left out
    // without a log line.
    set.getMesh(3)->addTriangles(tri, 6, indices, 3);
    set.addLineStrip(2, tri, 3);
    // 70000 vertices are more than 16-bit indices can address. The mesh uses fill 0, which exists,
    // so its size is the one reason to skip it.
    std::vector<float> many(2 * 70000, 1.0f);
    set.getMesh(0)->addTriangles(many.data(), int(many.size()), indices, 3);
    vantle::array<vantle::FillStyle> fillStyles;
    fillStyles.resize(1);
    vantle::array<vantle::LineStyle> lineStyles;
    set.display(vantle::Matrix::identity, vantle::CxForm::identity, fillStyles, lineStyles);
    EXPECT_TRUE(handler.draws.empty());
    EXPECT_EQ(session.lines().size(), 1u); // the oversized list
}

TEST(ShapeDraw, CurveErrorIsClampedWhenSet)
{
    const struct
    {
        // Zero and negative values go to the lower limit and large ones to the upper. NaN fails
        // every comparison, so it needs a case of its own and yields the default of 1.
        float set, expected;
    } cases[] = {{0.0f, 1e-6f}, {-5.0f, 1e-6f}, {2e6f, 1e6f}, {0.5f, 0.5f}, {std::nanf(""), 1.0f}};
    for (const auto& c : cases) {
        vantle::setCurveMaxPixelError(c.set);
        EXPECT_EQ(vantle::getCurveMaxPixelError(), c.expected) << c.set;
    }
    // This test has no fixture to restore the global value, so it does so itself.
    vantle::setCurveMaxPixelError(1.0f);
}

TEST(ShapeMovie, ShapeTagsMakeShapesThatPlacedInstancesDraw)
{
    vantle_test::MovieSession session;
    vantle_test::CallLog log;
    vantle_test::DrawRecordingHandler handler(log);
    vantle_test::CountingTessellator tessellator;
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    const int tags[] = {2, 22, 32, 83};
    for (int i = 0; i < 4; ++i) {
        vantle_test::writeTag(out, tags[i],
            vantle_test::shapeBody(std::uint16_t(i + 1), tags[i], {0, 100, 0, 100}, fills(1), lines(0), 1, 0,
                [](ShapeRecordWriter& r) {
                    r.change(true, 0, 0, 1, -1, -1);
                    r.line(100, 0);
                    r.line(0, 100);
                    r.line(-100, 0);
                    r.end();
                }));
    }
    vantle_test::writePlaceObject2(out, {26, false, 1, 3});
    // The frame holds a single placement, which is why one draw is expected although four shapes
    // are defined.
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    vantle::MovieDefImpl* movie = session.load(vantle_test::movieFile(out.bytes(), false, 8));
    ASSERT_NE(movie, nullptr);
    for (int id = 1; id <= 4; ++id) {
        vantle::CharacterDef* def = movie->getCharacterDef(id);
        ASSERT_NE(def, nullptr) << id;
        vantle::Rect bound;
        def->getBound(&bound);
        EXPECT_FLOAT_EQ(bound.xMax, 5.0f);
        ASSERT_EQ(static_cast<ShapeCharacterDef*>(def)->getPaths().size(), 1);
    }
    vantle::SmartPtr<vantle::Character> sprite(session.player->createSpriteInstance(movie, nullptr, nullptr, -1));
    // Runs the frame's placement tag. Without it the sprite would have nothing on its display list
    // to draw.
    sprite->executeFrameTags(0, false);
    sprite->display();
    ASSERT_EQ(handler.draws.size(), 1u);
    EXPECT_EQ(handler.draws[0].indices.size(), 6u); // a fan of two triangles
    // An unscaled instance at the default curve error asks for a tolerance of 1, and three
    // quarters of that is built.
    EXPECT_EQ(tessellator.tolerances(), std::vector<float>{0.75f});
}

} // namespace
