// The engine render handler's batch, blend modes, masks, styles and drawing
// operations, read back from the pbuffer.
#include "render/engine/EngineHandlerFixture.h"

#include "vantle/core/ImageRGBA.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/render/GlyphBatch.h"
#include "vantle/vantle.h"
#include "vantle/geometry/Rect.h"

#include "zanith/video/material/CMaterial.h"
#include "zanith/video/texture/CTextureManager.h"

#include <limits>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using vantle::render_handler_zanith;

namespace vantle_test {
namespace {

// Adds small test bitmaps and a quad helper to the made handler. Drawing is batched, so a test has
// to flush or end the display before it probes a pixel.
class EngineDrawingTest : public MadeHandlerTest
{
protected:
    // A bitmap of size x size texels of one colour, or a checker of the two.
    vantle::SmartPtr<vantle::BitmapInfo> bitmap(int size, vantle::RGBA first, vantle::RGBA second)
    {
        images.emplace_back(new vantle::ImageRGBA(size, size));
        vantle::ImageRGBA& image = *images.back();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Texels whose x + y is even take the first colour, so a 2 x 2 checker has it at
                // top left and bottom right. Passing one colour twice gives a plain bitmap.
                const vantle::RGBA& c = (x + y) % 2 ? second : first;
                image.setPixel(x, y, c.r, c.g, c.b, c.a);
            }
        vantle::SmartPtr<vantle::BitmapInfo> made(handler->createBitmapInfo(rgbaParams(image)));
        made->setMinFilter(0);
        made->setMagFilter(0);
        return made;
    }

    // Takes two corners, while Rect wants both x values before both y values. The whole texture is
    // stretched over the quad.
    void drawQuad(vantle::BitmapInfo* b, float x0, float y0, float x1, float y1, vantle::RGBA color = {})
    {
        handler->drawBitmap(vantle::Matrix(), b, vantle::Rect{x0, x1, y0, y1}, vantle::Rect{0, 1, 0, 1}, color);
    }

    // Test-local bitmaps are gone by now. The source images go next, and the base class takes down
    // its part last.
    void TearDown() override
    {
        images.clear();
        EngineHandlerTest::TearDown();
    }

    // Owns every source image until TearDown, so its pixels outlive the bitmap() call. Held by
    // pointer, an image keeps its address when the vector grows.
    std::vector<std::unique_ptr<vantle::ImageRGBA>> images;
};

const vantle::RGBA kRed{255, 0, 0, 255};
const vantle::RGBA kGreen{0, 255, 0, 255};
const vantle::RGBA kWhite{255, 255, 255, 255};
const vantle::RGBA kBlack{0, 0, 0, 255};

TEST_F(EngineDrawingTest, BitmapsOfOneTextureShareADrawAndAnotherTextureFlushes)
{
    auto a = bitmap(2, kRed, kRed);
    auto b = bitmap(2, kGreen, kGreen);
    clear(0xFF000000u);
    begin();
    // The draw counter runs on, so the checks compare with its value at the start of the display.
    const std::uint32_t start = draws();
    drawQuad(a.get(), 0, 0, 16, 16);
    drawQuad(a.get(), 16, 0, 32, 16);
    // Two quads of six indices each wait in one run, and nothing has been drawn yet.
    EXPECT_EQ(handler->getRun().indexCount, 12);
    EXPECT_EQ(handler->getRun().kind, 6);
    EXPECT_EQ(draws(), start);
    drawQuad(b.get(), 32, 0, 48, 16);
    // The second texture cannot join the run, so the first two quads are drawn now. The third
    // waits until endDisplay.
    EXPECT_EQ(draws(), start + 1);
    handler->endDisplay();
    EXPECT_EQ(draws(), start + 2);
    EXPECT_TRUE(near(probe(8, 8), 255, 0, 0));
    EXPECT_TRUE(near(probe(24, 8), 255, 0, 0));
    EXPECT_TRUE(near(probe(40, 8), 0, 255, 0));
}

TEST_F(EngineDrawingTest, StripsJoinWithDegenerateVerticesAndLineStripsDrawAtOnce)
{
    begin();
    // The x values serve as labels, 0 to 3 and 10 to 13, so the order of the joined vertices can
    // be read back.
    render_handler_zanith::Vertex first[4], second[4];
    for (int i = 0; i < 4; ++i) {
        first[i].x = float(i);
        second[i].x = float(10 + i);
    }
    handler->appendTriangles(first, 4, 4);
    handler->appendTriangles(second, 4, 4);
    // A strip is closed by repeating its last vertex, and one that joins a run also repeats its
    // first: 4 + 1 for the first strip and 1 + 4 + 1 for the second make 11. The repeats form
    // triangles without area, so nothing is drawn between the strips.
    ASSERT_EQ(handler->getRun().vertexCount, 11);
    const float wanted[11] = {0, 1, 2, 3, 3, 10, 10, 11, 12, 13, 13};
    const auto* v = handler->getBatchVertices();
    const auto* idx = handler->getBatchIndices();
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(v[idx[i]].x, wanted[i]) << i;

    const std::uint32_t start = draws();
    // A line strip cannot share a run with triangle strips. It forces out what is waiting, is
    // drawn itself, and leaves the run empty.
    handler->appendTriangles(first, 4, 1);
    // The strips first, then the line strip by itself.
    EXPECT_EQ(draws(), start + 2);
    EXPECT_EQ(handler->getRun().vertexCount, 0);

    // Batch kind 1 keeps drawn runs and opens the next behind them, and
    // starts at the front again when the next would not fit.
    handler->setBatchCapacity(1, 0);
    handler->appendTriangles(first, 4, 4);
    handler->flush();
    // The drawn strip took four vertices and its closing repeat, so the next run opens at vertex
    // 5.
    EXPECT_EQ(handler->getRun().firstVertex, 5);
    render_handler_zanith::Vertex many[2000];
    handler->appendTriangles(many, 2000, 4);
    handler->appendTriangles(many, 2000, 4);
    EXPECT_EQ(handler->getRun().firstVertex, 0);
    // The second long strip stands alone at the front: 2,000 vertices and the closing repeat, with
    // no joining vertex because the run was empty.
    EXPECT_EQ(handler->getRun().vertexCount, 2001);
    handler->endDisplay();
}

TEST_F(EngineDrawingTest, AFrameThatFillsTheBuffersIsDrawnInFewerRunsFromThenOn)
{
    // 4,096 one-pixel quads over the whole pbuffer (16,384 vertices, past
    // the buffers' first size): every pixel red in each frame, the later
    // frames in fewer draws, the last in one.
    auto red = bitmap(2, kRed, kRed);
    std::vector<std::uint32_t> drawsOfFrame;
    for (int frame = 0; frame < 3; ++frame) {
        clear(0xFF000000u);
        begin();
        const std::uint32_t start = draws();
        // Quad i covers the pixel in column i % kWidth of row i / kWidth, so a lost run would
        // leave black pixels behind.
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const float x = float(i % kWidth);
            const float y = float(i / kWidth);
            drawQuad(red.get(), x, y, x + 1, y + 1);
        }
        handler->endDisplay();
        drawsOfFrame.push_back(draws() - start);
        // Samples a coarse grid, since reading back every pixel of three frames would be slow.
        for (int y = 0; y < kHeight; y += 9)
            for (int x = 0; x < kWidth; x += 7)
                ASSERT_TRUE(near(probe(x, y), 255, 0, 0)) << frame << ": " << x << ", " << y;
        // This pixel belongs to the last quad of the frame, so the tail of the batch was drawn
        // too.
        ASSERT_TRUE(near(probe(kWidth - 1, kHeight - 1), 255, 0, 0)) << frame;
    }
    // The second frame must already profit from what the first one needed, and by the third all
    // 16,384 vertices fit one run.
    EXPECT_LT(drawsOfFrame[1], drawsOfFrame[0]);
    EXPECT_EQ(drawsOfFrame[2], 1u);
}

TEST_F(EngineDrawingTest, ARunNeverPassesTheSixteenBitIndexRange)
{
    begin();
    render_handler_zanith::Vertex quad[4];
    // Indices count from the mesh's own first vertex. The handler has to shift them to where the
    // vertices land in the buffer, and that sum must fit 16 bits.
    const std::uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
    const std::uint32_t start = draws();
    // 16,384 quads fill 65,536 vertices exactly. 17,000 quads need 68,000, so at least one run has
    // to be cut on the way.
    for (int i = 0; i < 17000; ++i) {
        handler->appendIndexed(quad, 4, indices, 6);
        // An end of at most 65,536 means the highest index is 65,535, the largest a 16-bit value
        // can hold.
        ASSERT_LE(handler->getRun().firstVertex + handler->getRun().vertexCount, 65536) << i;
    }
    EXPECT_GE(draws(), start + 1);
    handler->endDisplay();
}

TEST_F(EngineDrawingTest, BlendModesChooseTheirEffects)
{
    begin();
    handler->setBlendMode(3);
    EXPECT_EQ(handler->getCurrentEffect(), 3);
    handler->setBlendMode(0);
    EXPECT_EQ(handler->getCurrentEffect(), 0);

    // Inside a bitmap target normal drawing premultiplies.
    vantle::BitmapInfo::Params target;
    target.format = vantle::BitmapInfo::Params::RENDER_TARGET;
    target.width = target.imageWidth = 16;
    target.height = target.imageHeight = 16;
    vantle::SmartPtr<vantle::BitmapInfo> tile(handler->createBitmapInfo(target));
    // Fatal on failure, because the pop below must match a push that worked.
    ASSERT_TRUE(driver->pushRenderTarget(static_cast<vantle::BitmapInfoImpl*>(tile.get())->getRenderTarget()));
    // The mode was 0 already. Setting it again makes the handler choose the effect anew, now for
    // the bitmap target.
    handler->setBlendMode(0);
    EXPECT_EQ(handler->getCurrentEffect(), 15);
    driver->popRenderTarget();

    // While a mask is written the blend mode waits.
    handler->beginSubmitMask();
    handler->setBlendMode(3);
    // The mask effect stays in place although another blend mode was just asked for.
    EXPECT_EQ(handler->getCurrentEffect(), 23);
    handler->endSubmitMask();
    // Takes the mask level back to none before the display ends, so the loop below draws unmasked.
    handler->disableMask();
    handler->endDisplay();

    // Mode 5 has no material, 99 and -1 no entry at all: they draw like
    // normal blending, half red over blue.
    for (int mode : {0, 5, 99, -1}) {
        // Clear colours are packed as alpha, blue, green, red from the high byte down, so this is
        // opaque blue.
        clear(0xFFFF0000u);
        begin();
        handler->setBlendMode(mode);
        handler->fillStyleColor(0, vantle::RGBA{255, 0, 0, 128});
        fillRect(0, 0, kWidth, kHeight);
        handler->endDisplay();
        // Alpha 128 leaves 255 * 128 / 255 = 128 of the red and 255 * 127 / 255 = 127 of the blue.
        EXPECT_TRUE(near(probe(10, 10), 128, 0, 127)) << mode;
    }
}

TEST_F(EngineDrawingTest, MultiplyScreenAndOverlayMixWithWhatIsBelow)
{
    auto grey = bitmap(2, vantle::RGBA{128, 128, 128, 255}, vantle::RGBA{128, 128, 128, 255});
    struct Case
    {
        int mode;
        int red;   // over a red of 200
        int green; // over a green of 0
    };
    // multiply 200 × 128/255, screen 1 − (1 − 200/255)(1 − 128/255), overlay 2 × 200 × 128/255.
    const Case cases[] = {{3, 100, 0}, {4, 228, 128}, {13, 201, 0}};
    for (const Case& c : cases) {
        // The low byte is red: 0xC8 is 200, and green is 0, the two values the table is worked out
        // for.
        clear(0xFF0000C8u);
        begin();
        handler->setBlendMode(c.mode);
        drawQuad(grey.get(), 0, 0, kWidth, kHeight);
        handler->endDisplay();
        // A difference of 3 allows for rounding in the blending and still keeps the three modes
        // apart.
        EXPECT_NEAR(probe(10, 10).r, c.red, 3) << c.mode;
        EXPECT_NEAR(probe(10, 10).g, c.green, 3) << c.mode;
    }
}

TEST_F(EngineDrawingTest, MasksLimitDrawingToTheirShapesAndNestedMasksToBoth)
{
    clear(0xFF000000u);
    begin();
    handler->fillStyleColor(0, kWhite);
    // A circle around (24, 32) of radius 16.
    handler->beginSubmitMask();
    fillCircle(24, 32, 16);
    handler->endSubmitMask();
    EXPECT_EQ(handler->getMaskLevel(), 1);
    handler->fillStyleColor(0, kRed);
    fillRect(0, 0, kWidth, kHeight);
    // The red fill is still in the batch; without the flush the probes would read the picture from
    // before it.
    handler->flush();
    EXPECT_TRUE(near(probe(24, 32), 255, 0, 0));
    EXPECT_TRUE(near(probe(4, 4), 0, 0, 0));
    // 20 pixels from the centre, so outside the radius of 16.
    EXPECT_TRUE(near(probe(44, 32), 0, 0, 0));

    // A second circle around (40, 32) inside the first: green only where both cover.
    handler->fillStyleColor(0, kWhite);
    handler->beginSubmitMask();
    fillCircle(40, 32, 16);
    handler->endSubmitMask();
    handler->fillStyleColor(0, kGreen);
    fillRect(0, 0, kWidth, kHeight);
    handler->flush();
    // (32, 32) is 8 pixels from both centres. (14, 32) is 10 from the first and 26 from the
    // second, so it keeps its red.
    EXPECT_TRUE(near(probe(32, 32), 0, 255, 0));
    EXPECT_TRUE(near(probe(14, 32), 255, 0, 0));
    // Inside the second circle but 28 pixels from the first centre. Still black, so the nested
    // mask did not widen the outer one and its white fill left no colour.
    EXPECT_TRUE(near(probe(52, 32), 0, 0, 0));

    // The inner mask removed: drawing goes through the outer one alone.
    handler->disableMask();
    // One level remains, so drawing must still be cut to the first circle: blue now also replaces
    // the red that the inner mask had protected.
    EXPECT_EQ(handler->getMaskLevel(), 1);
    handler->fillStyleColor(0, vantle::RGBA{0, 0, 255, 255});
    fillRect(0, 0, kWidth, kHeight);
    handler->flush();
    EXPECT_TRUE(near(probe(14, 32), 0, 0, 255));
    EXPECT_TRUE(near(probe(32, 32), 0, 0, 255));
    EXPECT_TRUE(near(probe(52, 32), 0, 0, 0));

    // The last mask removed: unmasked, stencil test off.
    handler->disableMask();
    EXPECT_EQ(handler->getMaskLevel(), 0);
    EXPECT_EQ(handler->getMaskMode(), 0);
    handler->fillStyleColor(0, kWhite);
    fillRect(0, 0, kWidth, kHeight);
    handler->endDisplay();
    EXPECT_TRUE(near(probe(4, 4), 255, 255, 255));
    EXPECT_TRUE(near(probe(52, 32), 255, 255, 255));
    // Read from the driver itself, because a stencil test left on would go on cutting whatever is
    // drawn afterwards.
    EXPECT_FALSE(driver->getMaterialRenderStates().get(detail::renderpass::SRenderState::StencilTestEnable));
}

TEST_F(EngineDrawingTest, IndexedMeshesArePlacedByTheMatrixAndFadedByTheirCoverage)
{
    // Three 8 x 8 squares of a red fill, each drawn at (0, 0) and moved by
    // the matrix: one whole, one whose coverage bytes are all zero (not
    // seen), and one whose two right-hand vertices are uncovered (its alpha
    // falls from left to right). A bad index draws nothing of its mesh.
    const float points[8] = {0, 0, 8, 0, 0, 8, 8, 8};
    const std::uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
    // With four vertices the highest valid index is 3, so the 4 makes the whole mesh invalid,
    // including its good first triangle.
    const std::uint16_t badIndices[6] = {0, 1, 2, 1, 2, 4};
    const std::uint8_t none[4] = {0, 0, 0, 0};
    const std::uint8_t left[4] = {255, 0, 255, 0};
    struct Row
    {
        float x, y;
        const std::uint8_t* coverage;
        const std::uint16_t* indices;
    };
    const Row rows[] = {{4, 4, nullptr, indices}, {20, 4, none, indices}, {36, 4, left, indices},
        {4, 20, nullptr, badIndices}};
    clear(0xFF000000u);
    begin();
    handler->fillStyleColor(0, kRed);
    for (const Row& row : rows) {
        vantle::Matrix place;
        // The third column of the matrix holds the translation.
        place.m[0][2] = row.x;
        place.m[1][2] = row.y;
        handler->setMatrix(place);
        vantle::DrawRecord record;
        record.vertices = points;
        record.vertexCount = 4;
        record.indices = row.indices;
        record.indexCount = 6;
        record.coverage = row.coverage;
        handler->drawMesh(record);
    }
    // Three meshes of four vertices and six indices. The one with zero coverage is still batched
    // and merely invisible, while the one with the bad index adds nothing.
    EXPECT_EQ(handler->getRun().vertexCount, 12);
    EXPECT_EQ(handler->getRun().indexCount, 18);
    handler->endDisplay();
    EXPECT_TRUE(near(probe(8, 8), 255, 0, 0));
    // A square left at (0, 0) would cover this pixel, so black here shows that the matrix was
    // applied.
    EXPECT_TRUE(near(probe(2, 8), 0, 0, 0));
    EXPECT_TRUE(near(probe(24, 8), 0, 0, 0));
    // Pixel centres 37.5 and 42.5 lie 1.5 and 6.5 units into the 8-unit square, so about 81 % and
    // 19 % of the red remain, roughly 207 and 48. The limits 160 and 96 leave room for rounding.
    const Pixel nearLeft = probe(37, 8);
    const Pixel nearRight = probe(42, 8);
    EXPECT_GT(nearLeft.r, 160) << nearLeft.r;
    EXPECT_LT(nearRight.r, 96) << nearRight.r;
    EXPECT_GT(nearRight.r, 0) << nearRight.r;
    EXPECT_TRUE(near(probe(8, 24), 0, 0, 0));
}

TEST_F(EngineDrawingTest, ALongRunOfTriangleListsIsCutByItsVerticesNotItsIndices)
{
    // 10,000 triangle fans of five vertices and nine indices (50,000
    // vertices, 90,000 indices) fit one run of the largest batch: the frame
    // is one draw, and every fan is drawn.
    handler->setBatchCapacity(0, 65536);
    EXPECT_EQ(handler->getVertexCapacity(), 65536);
    EXPECT_GE(handler->getIndexCapacity(), 90000);
    // Three triangles that all start at vertex 0.
    const std::uint16_t fan[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    clear(0xFF000000u);
    begin();
    handler->fillStyleColor(0, kGreen);
    const std::uint32_t start = draws();
    for (int i = 0; i < 10000; ++i) {
        const float x = float(i % kWidth);
        // 10,000 fans are more than the 4,096 pixels, so the rows wrap round and every pixel is
        // covered at least twice.
        const float y = float((i / kWidth) % kHeight);
        // The outline is one pixel square. Its third point lies halfway down the right edge, which
        // brings the fan to five vertices without changing the shape.
        const float points[10] = {x, y, x + 1, y, x + 1, y + 0.5f, x + 1, y + 1, x, y + 1};
        vantle::DrawRecord record;
        record.vertices = points;
        record.vertexCount = 5;
        record.indices = fan;
        record.indexCount = 9;
        handler->drawMesh(record);
    }
    // No draw has happened up to here, so the single draw after endDisplay carries all the fans.
    EXPECT_EQ(draws(), start);
    EXPECT_EQ(handler->getRun().indexCount, 90000);
    handler->endDisplay();
    EXPECT_EQ(draws(), start + 1);
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 5)
            ASSERT_TRUE(near(probe(x, y), 0, 255, 0)) << x << ", " << y;
}

TEST_F(EngineDrawingTest, ColourTransformsOfFillsDecideWhatIsDrawnAndTheAdditiveColour)
{
    auto grey = bitmap(2, vantle::RGBA{100, 100, 100, 255}, vantle::RGBA{100, 100, 100, 255});
    clear(0xFF000000u);
    begin();
    // Alpha multiplier and offset 0: nothing.
    vantle::CxForm invisible;
    // Row 3 is alpha; column 0 holds the multiplier and column 1 the offset, as the red offset
    // below also uses it.
    invisible.m[3][0] = 0.0f;
    handler->setCxForm(invisible);
    handler->fillStyleColor(0, kWhite);
    fillRect(0, 0, kWidth, kHeight);
    // A fill that cannot be seen is left out before it reaches the batch, not drawn with alpha 0.
    EXPECT_EQ(handler->getRun().vertexCount, 0);

    // A red offset tints the first bitmap fill, not the next.
    vantle::CxForm tint;
    tint.m[0][1] = 102.0f;
    handler->setCxForm(tint);
    vantle::Matrix toTexels;
    // Maps screen units to texels: 32 units cover the bitmap's 2 texels.
    toTexels.m[0][0] = toTexels.m[1][1] = 2.0f / 32.0f;
    handler->fillStyleBitmap(0, grey.get(), toTexels, 1);
    fillRect(0, 0, 32, 32);
    EXPECT_TRUE(handler->isAdditiveColorActive());
    // The offset is kept on a scale of 0 to 1: 102 / 255 = 0.4.
    EXPECT_NEAR(handler->getAdditiveColor()[0], 0.4f, 1e-6f);
    handler->setCxForm(vantle::CxForm());
    handler->fillStyleBitmap(0, grey.get(), toTexels, 1);
    // Same bitmap as before, but without the tint. The two fills must not share one additive
    // colour, so the left one has to read 100 + 102 = 202 and the right one a plain 100.
    fillRect(32, 0, 64, 32);
    EXPECT_FALSE(handler->isAdditiveColorActive());
    handler->endDisplay();
    EXPECT_TRUE(near(probe(16, 16), 202, 100, 100)) << probe(16, 16).r;
    EXPECT_TRUE(near(probe(48, 16), 100, 100, 100)) << probe(48, 16).r;
}

TEST_F(EngineDrawingTest, BitmapFillsRepeatOrClampTheirTexture)
{
    // A 2 x 2 checker stretched over 16 pixels a cell: at x = 40 the fill is
    // past the bitmap's right edge (u = 1.25).
    auto checker = bitmap(2, kBlack, kWhite);
    auto* impl = static_cast<vantle::BitmapInfoImpl*>(checker.get());
    vantle::Matrix toTexels;
    toTexels.m[0][0] = toTexels.m[1][1] = 2.0f / 32.0f;
    for (int clamp : {0, 1}) {
        clear(0xFF0000FFu);
        begin();
        handler->fillStyleBitmap(0, checker.get(), toTexels, clamp);
        fillRect(0, 0, kWidth, 32);
        handler->endDisplay();
        ASSERT_TRUE(impl->getTexture());
        // Checked after the display because the wrap mode belongs to the texture and follows the
        // fill that used it last.
        EXPECT_EQ(impl->getTexture()->getWrap(0), clamp ? ETC_CLAMP_TO_EDGE : ETC_REPEAT);
        EXPECT_EQ(impl->getTexture()->getWrap(1), clamp ? ETC_CLAMP_TO_EDGE : ETC_REPEAT);
        EXPECT_TRUE(near(probe(8, 8), 0, 0, 0)) << clamp;
        // Repeated: the first column's black again; clamped: the edge's white.
        const Pixel past = probe(40, 8);
        // x = 40 maps to texel 2.5 of 2. Repeating wraps it to texel 0 of the top row, which is
        // black; clamping holds it at texel 1, which is white.
        EXPECT_TRUE(clamp ? near(past, 255, 255, 255) : near(past, 0, 0, 0)) << clamp << ": " << past.r;
    }
}

TEST_F(EngineDrawingTest, LineWidthsFollowTheMatrixScale)
{
    begin();
    vantle::Matrix scale;
    // Only x is scaled, which makes the expected width depend on how the two axes are combined.
    scale.m[0][0] = 3.0f;
    handler->setMatrix(scale);
    handler->lineStyleColor(kRed);
    handler->lineStyleWidth(2.0f);
    const float points[4] = {0, 10, 10, 10};
    vantle::DrawRecord record;
    record.kind = vantle::DrawRecord::LINE_STRIP;
    record.vertices = points;
    record.vertexCount = 2;
    const std::uint32_t start = draws();
    handler->drawMesh(record);
    EXPECT_EQ(draws(), start + 1);
    // Width 2 times the mean of the scales 3 and 1: 2 * 2 = 4. The line runs along x, yet the full
    // x scale, which would give 6, is not used.
    EXPECT_FLOAT_EQ(handler->getBatchLineWidth(), 4.0f);
    EXPECT_FLOAT_EQ(driver->getMaterialRenderStates().LineWidth, 4.0f);
    handler->endDisplay();
}

TEST_F(EngineDrawingTest, VideoFramesDrawWithTheVideoEffectOfTheBlendMode)
{
    // Luma 235 with both chroma values at 128 is white in video range, so the expected pixels can
    // be told without working through the colour conversion.
    const std::uint8_t luma[4] = {235, 235, 235, 235};
    const std::uint8_t chroma[4] = {128, 128, 128, 128};
    vantle::BitmapInfo::Params params;
    params.format = vantle::BitmapInfo::Params::ALPHA;
    params.width = params.imageWidth = 2;
    params.height = params.imageHeight = 2;
    params.alphaData = luma;
    vantle::SmartPtr<vantle::BitmapInfo> y(handler->createBitmapInfo(params));
    params.alphaData = chroma;
    vantle::SmartPtr<vantle::BitmapInfo> cb(handler->createBitmapInfo(params));
    vantle::SmartPtr<vantle::BitmapInfo> cr(handler->createBitmapInfo(params));
    clear(0xFF0000FFu);
    begin();
    handler->setBlendMode(3);
    handler->drawVideoFrame(vantle::Matrix(), y.get(), cb.get(), cr.get(), vantle::Rect{0, 32, 0, 32},
        vantle::Rect{0, 1, 0, 1}, kWhite);
    // No flush is needed before this check: a video frame is drawn at once, with an effect picked
    // by the blend mode.
    EXPECT_EQ(driver->getAppliedMaterial(), handler->getEffect(26).material);
    // The blend mode is still 3 here, but the video draw leaves the current effect at 0.
    EXPECT_EQ(handler->getCurrentEffect(), 0);
    // The plane was drawn from its own texture, without an alpha carrier being made for it.
    EXPECT_FALSE(static_cast<vantle::BitmapInfoImpl*>(y.get())->getAlphaCarrier());
    // The mode outlasts the display, so this also sets normal blending for the second half of the
    // test.
    handler->setBlendMode(0);
    handler->endDisplay();
    // White video multiplied over red stays red.
    EXPECT_TRUE(near(probe(16, 16), 255, 0, 0)) << probe(16, 16).r << " " << probe(16, 16).g;

    // Normal blending: white.
    clear(0xFF0000FFu);
    begin();
    handler->drawVideoFrame(vantle::Matrix(), y.get(), cb.get(), cr.get(), vantle::Rect{0, 32, 0, 32},
        vantle::Rect{0, 1, 0, 1}, kWhite);
    EXPECT_EQ(driver->getAppliedMaterial(), handler->getEffect(25).material);
    handler->endDisplay();
    EXPECT_TRUE(near(probe(16, 16), 255, 255, 255, 4)) << probe(16, 16).g;
}

TEST_F(EngineDrawingTest, BitmapQuadsSnapToScreenPixels)
{
    auto red = bitmap(2, kRed, kRed);
    begin();
    // Two screen pixels per unit put the snapping grid at half units. The inverse has to be set
    // along with the scale, since it leads back from pixels to units.
    handler->xScale = handler->yScale = 2.0f;
    handler->inverseScale = 0.5f;
    vantle::Matrix moved;
    moved.m[0][2] = 10.3f;
    handler->drawBitmap(moved, red.get(), vantle::Rect{0, 4, 0, 4}, vantle::Rect{0, 1, 0, 1}, kWhite);
    // 10.3 * 2 = 20.6 rounds to pixel 21, which is 10.5 units. The right edge is 14.3 * 2 = 28.6,
    // pixel 29, so 14.5, and the quad keeps its width of 4.
    EXPECT_FLOAT_EQ(handler->getBatchVertices()[0].x, 10.5f);
    EXPECT_FLOAT_EQ(handler->getBatchVertices()[1].x, 14.5f);
    handler->pixelSnap = 0;
    handler->drawBitmap(moved, red.get(), vantle::Rect{0, 4, 0, 4}, vantle::Rect{0, 1, 0, 1}, kWhite);
    // The quads share one batch, so the second starts at vertex 4 and the third at vertex 8.
    EXPECT_FLOAT_EQ(handler->getBatchVertices()[4].x, 10.3f);
    // A matrix that is not finite puts no such number into a vertex.
    moved.m[0][2] = std::numeric_limits<float>::quiet_NaN();
    handler->drawBitmap(moved, red.get(), vantle::Rect{0, 4, 0, 4}, vantle::Rect{0, 1, 0, 1}, kWhite);
    // A NaN compares unequal to everything, itself included, so this check would fail had one come
    // through.
    EXPECT_EQ(handler->getBatchVertices()[8].x, 0.0f);
    handler->endDisplay();
}

TEST_F(EngineDrawingTest, DebugDrawingLeavesTexturesOut)
{
    auto checker = bitmap(2, kBlack, kRed);
    clear(0xFF000000u);
    begin();
    handler->setDebugDrawMode(1);
    drawQuad(checker.get(), 0, 0, 32, 32, vantle::RGBA{0, 255, 0, 255});
    // Draws the quad while debug mode is on, so that the applied material can be read.
    handler->flush();
    EXPECT_EQ(driver->getAppliedMaterial(), handler->getEffect(24).material);
    handler->setDebugDrawMode(0);
    drawQuad(checker.get(), 32, 0, 64, 32);
    handler->endDisplay();
    // The vertex colour alone, then the texels again.
    EXPECT_TRUE(near(probe(8, 8), 0, 255, 0));
    EXPECT_TRUE(near(probe(24, 8), 0, 255, 0));
    EXPECT_TRUE(near(probe(40, 8), 0, 0, 0));
    EXPECT_TRUE(near(probe(56, 8), 255, 0, 0));
}

TEST_F(EngineDrawingTest, RestoreMovieTransformsPutsTheFramesTransformsBack)
{
    begin();
    core::CMatrix4 movie[3];
    for (int t = 0; t < 3; ++t)
        movie[t] = driver->getTransform(E_TRANSFORMATION_STATE(t));
    // A host draws 3D with transforms of its own in between.
    core::CMatrix4 other;
    // Changes a single element, enough to differ from the movie's transforms in a way the
    // comparison below can see.
    other[13] = 7.0f;
    for (int t = 0; t < 3; ++t)
        driver->setTransform(E_TRANSFORMATION_STATE(t), other);
    handler->restoreMovieTransforms();
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(driver->getTransform(E_TRANSFORMATION_STATE(t))[k], movie[t][k]) << t << " " << k;
    handler->endDisplay();
}

TEST_F(EngineDrawingTest, ResetTextureBindingsDropsEveryTexture)
{
    auto red = bitmap(2, kRed, kRed);
    begin();
    drawQuad(red.get(), 0, 0, 8, 8);
    handler->flush();
    // The flush must have bound a texture first, otherwise the checks after the reset would pass
    // without proving anything.
    ASSERT_TRUE(handler->getMainTexture());
    handler->resetTextureBindings();
    EXPECT_FALSE(handler->getMainTexture());
    EXPECT_FALSE(handler->getGlyphTexture());
    for (int number = 0; number < render_handler_zanith::kEffectCount; ++number) {
        const auto& entry = handler->getEffect(number);
        // Some effect numbers have no material and so no parameter to read.
        if (!entry.material)
            continue;
        ITexture* bound = nullptr;
        // bound starts as null, so only a successful read shows that the material itself holds no
        // texture.
        ASSERT_TRUE(entry.material->getParameter(entry.parameters[render_handler_zanith::P_TEXTURE], 0, bound));
        EXPECT_EQ(bound, nullptr) << number;
        // Clearing the parameters must leave each material on the technique its effect was set up
        // with.
        EXPECT_EQ(entry.material->getTechnique(), entry.technique) << number;
    }
    handler->endDisplay();
}

} // namespace
} // namespace vantle_test

namespace vantle_test {
namespace {

// A text's glyph batch drawn for a character: its quads follow the
// character's matrix, snapped at the display scale, and a new colour
// transform rewrites the colours and leaves the positions.
class EngineGlyphTest : public EngineDrawingTest
{
protected:
    void SetUp() override
    {
        EngineDrawingTest::SetUp();
        // A failed ASSERT in the base SetUp merely returns from that function, so without this
        // check the test would go on with a handler that may not exist.
        if (HasFatalFailure())
            return;
        player = new vantle::Player(vantle::getDefaultPlayerContext());
        text = new vantle::Character(player);
    }
    void TearDown() override
    {
        // The character was made for the player and goes first, then the player, and the render
        // handler last.
        text = nullptr;
        player = nullptr;
        EngineDrawingTest::TearDown();
    }

    vantle::SmartPtr<vantle::Player> player;
    vantle::SmartPtr<vantle::Character> text;
};

TEST_F(EngineGlyphTest, PositionsFollowTheSnappedMatrixAndColoursTheColourTransform)
{
    auto white = bitmap(2, kWhite, kWhite);
    vantle::GlyphBatch batch;
    // Three floats per vertex, x, y and z, for a square of 8 units, and two texture coordinates
    // per vertex below.
    const float positions[12] = {0, 0, 0, 8, 0, 0, 0, 8, 0, 8, 8, 0};
    const float uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    const std::uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
    batch.addQuads(white.get(), positions, uv, kRed, 4, indices, 6);
    vantle::Matrix moved;
    moved.m[0][2] = 10.3f;
    moved.m[1][2] = 20.0f;
    // The glyph positions are relative to the character, so its matrix places the batch on screen.
    text->setMatrix(moved);

    clear(0xFF000000u);
    begin();
    handler->xScale = handler->yScale = 2.0f;
    handler->drawGlyphBatch(&batch, text.get());
    ASSERT_EQ(batch.vertices.size(), 4);
    // 10.3 snaps to 10.5 at two pixels per unit, and the far corner follows as 10.5 + 8 = 18.5.
    // The y of 20 is on the grid already, giving 28.
    EXPECT_FLOAT_EQ(batch.vertices[0].x, 10.5f);
    EXPECT_FLOAT_EQ(batch.vertices[3].x, 18.5f);
    EXPECT_FLOAT_EQ(batch.vertices[3].y, 28.0f);
    EXPECT_FLOAT_EQ(batch.vertices[3].u, 1.0f);
    EXPECT_EQ(batch.vertices[0].color[0], 255);
    // Drawing brings the stored vertices up to date and clears both flags, so the next draw can
    // reuse them.
    EXPECT_EQ(batch.positionsChanged, 0);
    EXPECT_EQ(batch.colorsChanged, 0);
    handler->endDisplay();
    EXPECT_TRUE(near(probe(14, 24), 255, 0, 0));

    // Half the red, same place: only the colours are written again.
    vantle::CxForm half;
    half.m[0][0] = 0.5f;
    text->setCxForm(half);
    // A planted value: had the positions been computed again, it would be back at 10.5.
    batch.vertices[0].x = -1.0f;
    // Set by hand, because the batch is drawn again here without anything else marking its colours
    // as stale.
    batch.colorsChanged = 1;
    begin();
    handler->drawGlyphBatch(&batch, text.get());
    EXPECT_EQ(batch.vertices[0].x, -1.0f);
    // 255 * 0.5 = 127.5 is cut down to 127, not rounded up.
    EXPECT_EQ(batch.vertices[1].color[0], 127);
    EXPECT_EQ(batch.getRuns()[0].secondColor.r, 127);
    handler->endDisplay();
    // The screen was not cleared in between, so the darker quad must have been drawn over the
    // first. Even with one corner moved to -1 it still covers this pixel.
    EXPECT_TRUE(near(probe(14, 24), 127, 0, 0));
}

} // namespace
} // namespace vantle_test
