// Morph shapes: reading the paired styles and the two record streams, and
// drawing at a ratio (bounds, styles, widths, edges paired across the end
// shape's paths) through one cached mesh set.
#include "support/BytesStream.h"
#include "support/MovieSession.h"
#include "support/RecordingDraws.h"
#include "support/CountingTessellator.h"

#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/MeshSet.h"
#include "vantle/geometry/Morph2CharacterDef.h"
#include "vantle/geometry/Point.h"

#include <gtest/gtest.h>

#include <list>

namespace {

using vantle::Morph2CharacterDef;
using vantle::Path;
using vantle_test::GradientStop;
using vantle_test::MorphFillRecord;
using vantle_test::MorphLineRecord;
using vantle_test::ShapeRecordWriter;

// Holds a bare movie, a sprite whose display list takes the morph at depth 1, and the recorders
// the drawing tests read. The order of the members matters: movie is built from session, handler
// is built from log, and matrices comes first so that it is destroyed last.
class MorphTest : public ::testing::Test
{
protected:
    MorphTest()
        : movie(new vantle::MovieDefImpl(session.player.get()))
    {
        sprite = static_cast<vantle::SpriteInstance*>(
            session.player->createSpriteInstance(movie.get(), nullptr, nullptr, -1));
    }
    // The body runs before any member is destroyed, so the placed instances go while the handler,
    // the tessellator and the matrices they were given still exist.
    ~MorphTest() override { sprite->getDisplayList().clear(); }

    // Writes a morph body with character id 1 and reads it back directly, without a movie file
    // around it. The start and end callables each write one of the two record streams.
    template <class Start, class End>
    vantle::SmartPtr<Morph2CharacterDef> read(int tagType, const std::vector<MorphFillRecord>& fills,
        const std::vector<MorphLineRecord>& lines, Start start, End end)
    {
        // The bounds are in twips, 20 to the pixel, in the order xMin, xMax, yMin, yMax. The start
        // shape therefore spans 0 to 10 pixels across and the end shape -5 to 5.
        vantle_test::BytesStream in(vantle_test::morphBody(1, tagType, {0, 200, 0, 100}, {-100, 100, 0, 300},
            fills, lines, 2, 2, start, end));
        // Takes the character id off the front of the body, because the definition's read() starts
        // after it. Left in place, it would be taken as part of the bounds.
        in.stream.readU16();
        vantle::SmartPtr<Morph2CharacterDef> morph(new Morph2CharacterDef(session.player.get()));
        morph->read(&in.stream, tagType, true, movie.get());
        return morph;
    }
    // A placed instance of the morph at ratio and scale.
    vantle::Character* place(Morph2CharacterDef* morph, float ratio, float scale = 1.0f)
    {
        // The instance goes in at depth 1, the depth that move() addresses, so a test has to call
        // place() before move().
        vantle::Character* instance = morph->createCharacterInstance(sprite.get(), 1);
        sprite->getDisplayList().addDisplayObject(instance, 1, true, nullptr, &scaled(scale), nullptr, ratio, 0);
        return instance;
    }
    void move(float ratio, float scale = 1.0f)
    {
        sprite->getDisplayList().moveDisplayObject(1, nullptr, &scaled(scale), nullptr, ratio);
    }
    // The display list keeps pointers to the matrices it is given, as it does
    // to those of the place tags.
    const vantle::Matrix& scaled(float scale)
    {
        // A std::list never relocates its elements, so adding a matrix for a later move leaves
        // earlier pointers valid. A growing vector would leave the display list with dangling
        // ones.
        matrices.emplace_back();
        matrices.back().m[0][0] = matrices.back().m[1][1] = scale;
        return matrices.back();
    }

    std::list<vantle::Matrix> matrices;
    vantle_test::MovieSession session;
    vantle::SmartPtr<vantle::MovieDefImpl> movie;
    vantle::SmartPtr<vantle::SpriteInstance> sprite;
    vantle_test::CallLog log;
    vantle_test::DrawRecordingHandler handler{log};
    vantle_test::CountingTessellator tessellator;
};

// Two paths of 3 and 2 edges.
void startRecords(ShapeRecordWriter& r)
{
    // Each line is a step from the previous end, so the anchors of this path lie at x = 10, 20 and
    // 30.
    r.change(true, 0, 0, 2, 0, 1);
    r.line(10, 0);
    r.line(10, 0);
    r.line(10, 0);
    // Starts at (100, 100) and runs down to y = 110 and 120, with x staying at 100.
    r.change(true, 100, 100, 1, -1, -1);
    r.line(0, 10);
    r.line(0, 10);
    r.end();
}

// Two paths of 1 and 4 edges.
void endRecords(ShapeRecordWriter& r)
{
    // A single edge from (0, 1000) to (100, 1000), two fewer than the start shape's first path
    // has.
    r.change(true, 0, 1000, 2, 0, 1);
    r.line(100, 0);
    // Runs from (500, 500) to x = 600, 700, 800 and 900. Both shapes have five edges in all, but
    // divided differently between their paths.
    r.change(true, 500, 500, 1, -1, -1);
    r.line(100, 0);
    r.line(100, 0);
    r.line(100, 0);
    r.line(100, 0);
    r.end();
}

TEST_F(MorphTest, ReadsBoundsPairedStylesAndBothRecordStreams)
{
    MorphFillRecord solid;
    solid.startColor = {0, 10, 20, 30, 40};
    solid.endColor = {0, 50, 60, 70, 80};
    MorphFillRecord gradient;
    gradient.type = 0x10;
    gradient.startMatrix.hasScale = true;
    gradient.startMatrix.scaleX = gradient.startMatrix.scaleY = 0x20000; // 2, used as read
    // Each stop pairs a start ratio of i with an end ratio of 200 + i. The last one ends at 209,
    // so mixing up the two halves of a stop would show.
    for (int i = 0; i < 10; ++i)
        gradient.stops.push_back({GradientStop{std::uint8_t(i), std::uint8_t(i), 0, 0, 255},
            GradientStop{std::uint8_t(200 + i), 0, std::uint8_t(i), 0, 255}});
    MorphLineRecord line;
    line.startWidth = 20;
    line.endWidth = 45;
    line.startColor = {0, 1, 1, 1, 1};
    // Both tag types must give the same result for content that either of them can carry.
    for (int tag : {46, 84}) {
        auto morph = read(tag, {solid, gradient}, {line}, startRecords, endRecords);
        vantle::ShapeCharacterDef* start = morph->getStartShape();
        vantle::ShapeCharacterDef* end = morph->getEndShape();
        // 200 twips / 20 = 10 pixels; likewise -100 gives -5 and 300 gives 15.
        EXPECT_FLOAT_EQ(start->getBoundRect().xMax, 10.0f);
        EXPECT_FLOAT_EQ(end->getBoundRect().xMin, -5.0f);
        EXPECT_FLOAT_EQ(end->getBoundRect().yMax, 15.0f);
        ASSERT_EQ(start->getFillStyles().size(), 2);
        ASSERT_EQ(end->getFillStyles().size(), 2);
        EXPECT_EQ(start->getFillStyles()[0].color.a, 40);
        EXPECT_EQ(end->getFillStyles()[0].color.r, 50);
        const vantle::FillStyle& g = start->getFillStyles()[1];
        ASSERT_EQ(g.gradients.size(), 10); // not masked to 4 bits
        EXPECT_EQ(end->getFillStyles()[1].gradients[9].ratio, 209);
        EXPECT_FALSE(g.gradientBitmap);
        // The matrix is not scaled by 0.05: 256 twips of the gradient square
        // are 2 texels (1/128) over a scale of 2.
        vantle::Point p;
        p.x = 256.0f;
        // 256 / 128 / 2 = 1, and the offset of 128 brings that to the expected 129.
        g.gradientMatrix.transform(&p);
        EXPECT_FLOAT_EQ(p.x, 129.0f);
        ASSERT_EQ(start->getLineStyles().size(), 1);
        EXPECT_FLOAT_EQ(start->getLineStyles()[0].width, 20.0f); // twips
        EXPECT_FLOAT_EQ(end->getLineStyles()[0].width, 45.0f);
        ASSERT_EQ(start->getPaths().size(), 2);
        ASSERT_EQ(end->getPaths().size(), 2);
        EXPECT_EQ(end->getPaths()[1].edges.size(), 4);
        // The inherited arrays are sized for interpolation.
        ASSERT_EQ(morph->getPaths().size(), 2);
        // The edge counts follow the start shape, so path 0 has room for 3 edges although the end
        // shape's path 0 has 1.
        EXPECT_EQ(morph->getPaths()[0].edges.size(), 3);
        EXPECT_EQ(morph->getFillStyles()[1].gradients.size(), 10);
        // -1 lies outside the range 0 to 1, so the first draw at a ratio in that range cannot be
        // taken for a repeat.
        EXPECT_EQ(morph->getLastRatio(), -1.0f);
    }
}

TEST_F(MorphTest, MorphShape2ReadsStrokeFlagsJoinsAndFilledLines)
{
    MorphLineRecord mitered;
    mitered.join = 2;
    mitered.miterLimit = 0x300;
    mitered.startColor = {0, 9, 8, 7, 6};
    MorphLineRecord filled;
    filled.hasFill = true;
    // The fill's red of 1 differs from white, so the check below would notice if the fill's colour
    // were taken for the line's.
    filled.fill.startColor = {0, 1, 2, 3, 4};
    auto morph = read(84, {}, {mitered, filled}, startRecords, endRecords);
    const auto& lines = morph->getStartShape()->getLineStyles();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].color.r, 9);
    EXPECT_EQ(lines[1].color.r, 255); // the fill is read past; the colour stays white
    // The records follow the styles in the stream. Finding both paths shows that the miter limit
    // and the nested fill were consumed to the right length.
    EXPECT_EQ(morph->getStartShape()->getPaths().size(), 2);
}

TEST_F(MorphTest, DrawingInterpolatesStylesWidthsAndPairsEdgesAcrossEndPaths)
{
    MorphFillRecord solid;
    solid.startColor = {0, 0, 0, 0, 255};
    solid.endColor = {0, 200, 100, 0, 255};
    MorphLineRecord line;
    line.startWidth = 20;
    line.endWidth = 45;
    auto morph = read(46, {solid, solid}, {line}, startRecords, endRecords);
    vantle::Character* instance = place(morph.get(), 0.5f);
    instance->display();

    // Halfway between 0 and -5 is -2.5, and halfway between 10 and 5 is 7.5.
    EXPECT_FLOAT_EQ(morph->getBoundRect().xMin, -2.5f);
    EXPECT_FLOAT_EQ(morph->getBoundRect().xMax, 7.5f);
    EXPECT_EQ(morph->getFillStyles()[0].color.r, 100);
    EXPECT_EQ(morph->getLineStyles()[0].width, 33.0f); // 20 + 0.5 + 12.5, truncated
    const auto& paths = morph->getPaths();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths[0].fill0, 0); // the two sides swap
    EXPECT_EQ(paths[0].fill1, 2);
    EXPECT_EQ(paths[0].line, 1);
    // Halfway between the start shape's 0 and the end shape's 1000.
    EXPECT_EQ(paths[0].startY, 500.0f);
    // Start path 0 pairs with end path 0 edge 0, then end path 1 edges 0
    // and 1; start path 1 starts from end path 1 and takes its edges 2 and 3.
    const float anchorsX[2][3] = {{55.0f, 310.0f, 365.0f}, {450.0f, 500.0f, 0.0f}};
    // At ratio 0.5 the anchors are (10 + 100) / 2 = 55, (20 + 600) / 2 = 310 and (30 + 700) / 2 =
    // 365.
    for (int e = 0; e < 3; ++e)
        EXPECT_FLOAT_EQ(paths[0].edges[e].ax, anchorsX[0][e]) << e;
    EXPECT_FLOAT_EQ(paths[1].startX, 300.0f);
    EXPECT_FLOAT_EQ(paths[1].startY, 300.0f);
    // The end anchors left over are 800 and 900, so (100 + 800) / 2 = 450 and (100 + 900) / 2 =
    // 500. The third entry of this row of the table is filler.
    EXPECT_FLOAT_EQ(paths[1].edges[0].ax, anchorsX[1][0]);
    EXPECT_FLOAT_EQ(paths[1].edges[1].ax, anchorsX[1][1]);

    // Widths of 20.9 each stay 20.
    morph->getStartShape()->getLineStyles()[0].width = 20.9f;
    // The fractions have to go before the half is added: 20 + 0.5 truncates to 20, while 20.9 +
    // 0.5 would give 21.
    morph->getEndShape()->getLineStyles()[0].width = 20.9f;
    // The ratio has to change as well, since a second draw at the same ratio reuses the cached
    // mesh set.
    move(0.25f);
    instance->display();
    EXPECT_EQ(morph->getLineStyles()[0].width, 20.0f);
}

TEST_F(MorphTest, StartEdgesWithoutAnEndPartnerAreDrawnUnmorphed)
{
    auto morph = read(46, {}, {}, startRecords, [](ShapeRecordWriter& r) {
        r.change(true, 0, 0, 1, -1, -1);
        r.line(0, 500);
        r.end();
    });
    // At ratio 1 a paired edge takes the end shape's value in full, here y = 500, which makes an
    // edge that kept its start position easy to tell apart.
    place(morph.get(), 1.0f)->display();
    const auto& paths = morph->getPaths();
    EXPECT_FLOAT_EQ(paths[0].edges[0].ay, 500.0f);
    EXPECT_FLOAT_EQ(paths[0].edges[1].ax, 20.0f); // the start shape's own
    EXPECT_FLOAT_EQ(paths[1].startX, 100.0f);
    EXPECT_FLOAT_EQ(paths[1].edges[1].ay, 120.0f);
}

TEST_F(MorphTest, StylesAddedByOneRecordStreamAloneAreDrawnUnmorphed)
{
    MorphFillRecord solid;
    solid.startColor = {0, 255, 0, 0, 255};
    auto morph = read(46, {solid}, {}, [](ShapeRecordWriter& r) {
        vantle_test::FillStyleRecord extra;
        extra.r = 40;
        r.change(true, 0, 0, 1, -1, -1);
        r.line(10, 0);
        // Adds a fill and a line in the middle of the start stream. The start shape ends up with
        // two fills and a line while the end shape has one fill and no line, so blending must not
        // index the end lists by the start's counts.
        r.newStyles({extra}, {vantle_test::LineStyleRecord{}}, 46, 1, 1);
        r.styles(1, -1, 1);
        r.line(0, 10);
        r.end();
    }, endRecords);
    ASSERT_EQ(morph->getStartShape()->getFillStyles().size(), 2);
    ASSERT_EQ(morph->getEndShape()->getFillStyles().size(), 1);
    place(morph.get(), 0.5f)->display();
    EXPECT_EQ(morph->getFillStyles()[0].color.r, 128);
    // Stays at 40; blending with an absent partner counted as zero would give 20.
    EXPECT_EQ(morph->getFillStyles()[1].color.r, 40);
    EXPECT_EQ(morph->getLineStyles().size(), 1);
}

TEST_F(MorphTest, OneMeshSetIsCachedPerRatio)
{
    auto morph = read(46, {MorphFillRecord{}}, {}, startRecords, endRecords);
    vantle::Character* instance = place(morph.get(), 0.5f, 2.0f);
    // The second display() repeats the ratio and the scale, so it must draw from the cached set.
    // The tolerance list below having a single entry proves that.
    instance->display();
    instance->display();
    // 20 / (pixel scale * max scale) * 0.75.
    EXPECT_EQ(tessellator.tolerances(), std::vector<float>{7.5f});
    // The numbers are 20 / (1 * 2) * 0.75 = 7.5, with the 2 coming from the scale given to
    // place().
    ASSERT_NE(morph->getCachedMeshSet(), nullptr);
    EXPECT_EQ(morph->getCachedMeshSet()->getTolerance(), 7.5f);
    move(0.75f, 2.0f);
    instance->display();
    EXPECT_EQ(tessellator.tolerances().size(), 2u);
    EXPECT_EQ(morph->getLastRatio(), 0.75f);
    // Two draws at 0.5 and one at 0.75, against two tessellations.
    EXPECT_EQ(handler.draws.size(), 3u);

    // A zero scale draws nothing.
    handler.draws.clear();
    // The tolerance divides by the scale, so zero has to be caught before tessellating. The ratio
    // is new here, so an unchanged tessellation count cannot be the cache's doing.
    move(0.25f, 0.0f);
    instance->display();
    EXPECT_TRUE(handler.draws.empty());
    EXPECT_EQ(tessellator.tolerances().size(), 2u);
}

TEST(MorphMovie, MorphTagsMakeMorphDefinitions)
{
    vantle_test::MovieSession session;
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    vantle_test::writeTag(out, 46,
        vantle_test::morphBody(5, 46, {0, 20, 0, 20}, {0, 40, 0, 40}, {MorphFillRecord{}}, {}, 1, 0, startRecords,
            endRecords));
    vantle_test::writeTag(out, 84,
        vantle_test::morphBody(6, 84, {0, 20, 0, 20}, {0, 40, 0, 40}, {}, {MorphLineRecord{}}, 0, 1, startRecords,
            endRecords));
    vantle_test::writeTag(out, 0, {});
    vantle::MovieDefImpl* movie = session.load(vantle_test::movieFile(out.bytes(), false, 8));
    ASSERT_NE(movie, nullptr);
    // Here the movie's own tag loading takes the id off each body, and the definitions are found
    // under 5 and 6. The end bound of 40 twips comes back as 2 pixels.
    for (int id : {5, 6}) {
        auto* morph = dynamic_cast<Morph2CharacterDef*>(movie->getCharacterDef(id));
        ASSERT_NE(morph, nullptr) << id;
        EXPECT_FLOAT_EQ(morph->getEndShape()->getBoundRect().xMax, 2.0f);
        EXPECT_EQ(morph->getStartShape()->getPaths().size(), 2);
    }
}

} // namespace
