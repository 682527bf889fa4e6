// Off-screen layers with their filter passes, bitmap render targets and
// masked meshes of the engine render handler, read back from the pbuffer.
#include "render/engine/EngineHandlerFixture.h"

#include "vantle/core/ImageRGBA.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/Rect.h"

#include "zanith/video/IRenderBuffer.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/material/CMaterial.h"

#include <vector>

using vantle::FilterRecord;
using vantle::render_handler_zanith;

namespace vantle_test {
namespace {

const vantle::RGBA kRed{255, 0, 0, 255};

// Output red takes the source blue and output blue the source red.
FilterRecord swapRedAndBlue()
{
    FilterRecord record;
    record.type = FilterRecord::COLOR_MATRIX;
    const float columns[16] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        record.setFloat(FilterRecord::COLOR_MATRIX_VALUES + 4 * i, columns[i]);
    return record;
}

vantle::Effect effectOf(std::vector<FilterRecord> filters)
{
    vantle::Effect effect;
    for (const FilterRecord& f : filters)
        effect.filters.push_back(f);
    return effect;
}

class EngineLayerTest : public MadeHandlerTest
{
protected:
    // A red square of 16 pixels at (24, 24), drawn inside a layer with the
    // given filters over a black frame; the draws it took.
    std::uint32_t redSquareInLayer(const vantle::Effect& effect, int nested = 1)
    {
        clear(0xFF000000u);
        begin();
        const std::uint32_t start = draws();
        for (int i = 0; i < nested; ++i)
            handler->beginLayer();
        handler->fillStyleColor(0, kRed);
        fillRect(24, 24, 40, 40);
        const vantle::Effect none;
        for (int i = 1; i < nested; ++i)
            handler->endLayer(none, vantle::Rect{24, 40, 24, 40});
        handler->endLayer(effect, vantle::Rect{24, 40, 24, 40});
        const std::uint32_t used = draws() - start;
        handler->endDisplay();
        return used;
    }

    float blurSizeOf(int effect)
    {
        const render_handler_zanith::EffectEntry& entry = handler->getEffect(effect);
        float value = -1.0f;
        EXPECT_TRUE(entry.material->getParameterCvt(entry.parameters[render_handler_zanith::P_BLUR_SIZE], 0, value));
        return value;
    }

    vantle::SmartPtr<vantle::BitmapInfo> image(int w, int h, const std::vector<vantle::RGBA>& columns)
    {
        images.emplace_back(new vantle::ImageRGBA(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const vantle::RGBA& c = columns[std::size_t(x * int(columns.size()) / w)];
                images.back()->setPixel(x, y, c.r, c.g, c.b, c.a);
            }
        vantle::SmartPtr<vantle::BitmapInfo> made(handler->createBitmapInfo(rgbaParams(*images.back())));
        made->setMinFilter(0);
        made->setMagFilter(0);
        return made;
    }

    void TearDown() override
    {
        images.clear();
        EngineHandlerTest::TearDown();
    }

    std::vector<std::unique_ptr<vantle::ImageRGBA>> images;
};

TEST_F(EngineLayerTest, BlurGrowsTheBoundsRunsItsPassesAndSoftensTheEdges)
{
    // Unfiltered, the square's edge is hard.
    EXPECT_EQ(redSquareInLayer(vantle::Effect()), 2u); // content, composite
    EXPECT_TRUE(near(probe(24, 32), 255, 0, 0));
    EXPECT_TRUE(near(probe(23, 32), 0, 0, 0));

    const float scale = 6.0f / 13.0f;
    const float tileSide = float(handler->getTiles()[0]->getWidth());
    EXPECT_EQ(redSquareInLayer(effectOf({FilterRecord::blur(4, 4)})), 4u); // content, two passes, composite
    EXPECT_NEAR(blurSizeOf(17), scale / tileSide, 1e-6f);
    EXPECT_NEAR(blurSizeOf(18), scale / tileSide, 1e-6f);
    // A ramp across the left edge: dark outside, rising through it, full
    // red inside; the grown bounds (20 to 44) hold the whole halo.
    std::vector<int> ramp;
    for (int x = 19; x <= 30; ++x)
        ramp.push_back(probe(x, 32).r);
    EXPECT_LE(ramp.front(), 3);
    EXPECT_GT(probe(23, 32).r, 10);
    EXPECT_LT(probe(24, 32).r, 250);
    EXPECT_GE(ramp.back(), 250);
    for (std::size_t i = 1; i < ramp.size(); ++i)
        EXPECT_GE(ramp[i] + 2, ramp[i - 1]) << i;
    EXPECT_GT(probe(32, 23).r, 10); // and vertically

    // One direction each: 4 x 1 only across, 1 x 4 only down.
    const struct
    {
        float x, y;
        int softX, softY; // red one pixel left of and above the square
    } cases[] = {{4, 1, 1, 0}, {1, 4, 0, 1}};
    for (const auto& c : cases) {
        makeHandler();
        EXPECT_EQ(redSquareInLayer(effectOf({FilterRecord::blur(c.x, c.y)})), 3u) << c.x << " " << c.y;
        EXPECT_EQ(probe(23, 32).r > 10, c.softX != 0) << c.x << " " << c.y;
        EXPECT_EQ(probe(32, 23).r > 10, c.softY != 0) << c.x << " " << c.y;
    }
}

TEST_F(EngineLayerTest, ColourMatrixSwapsChannelsAndShadowsAndGlowsDoNothing)
{
    EXPECT_EQ(redSquareInLayer(effectOf({swapRedAndBlue()})), 3u);
    EXPECT_TRUE(near(probe(32, 32), 0, 0, 255));
    EXPECT_TRUE(near(probe(20, 32), 0, 0, 0));

    FilterRecord shadow;
    shadow.type = FilterRecord::DROP_SHADOW;
    shadow.setFloat(FilterRecord::BLUR_X, 4.0f);
    shadow.setFloat(FilterRecord::BLUR_Y, 4.0f);
    FilterRecord glow = shadow;
    glow.type = FilterRecord::GLOW;
    EXPECT_EQ(redSquareInLayer(effectOf({shadow, glow})), 2u);
    EXPECT_TRUE(near(probe(32, 32), 255, 0, 0));
    EXPECT_TRUE(near(probe(23, 32), 0, 0, 0));
    EXPECT_TRUE(near(probe(24, 32), 255, 0, 0));
}

TEST_F(EngineLayerTest, DisplacementMapMovesTheLayerByTheChosenChannel)
{
    // A map whose red is full and whose green and alpha are half: with red
    // across (component 0) and a scale of 20, each pixel takes the texel
    // 0.5 x 20 = 10 pixels to its right; green down moves nothing. Reading
    // the alpha byte for red would move nothing either.
    auto map = image(4, 4, {vantle::RGBA{255, 128, 128, 128}});
    FilterRecord displacement;
    displacement.type = FilterRecord::DISPLACEMENT_MAP;
    displacement.mapBitmap = map.get();
    displacement.set<std::int16_t>(FilterRecord::DISPLACEMENT_COMPONENT_X, 0);
    displacement.set<std::int16_t>(FilterRecord::DISPLACEMENT_COMPONENT_Y, 1);
    displacement.setFloat(FilterRecord::DISPLACEMENT_SCALE_X, 20.0f);
    displacement.setFloat(FilterRecord::DISPLACEMENT_SCALE_Y, 20.0f);
    displacement.setFloat(FilterRecord::DISPLACEMENT_MAP_SCALE_X, 1.0f);
    displacement.setFloat(FilterRecord::DISPLACEMENT_MAP_SCALE_Y, 1.0f);
    EXPECT_EQ(redSquareInLayer(effectOf({displacement})), 3u);
    // The pass covers the bounds (24 to 40): the square's right part, moved
    // left, fills 24 to 30; beyond, the texels sampled lie outside it.
    EXPECT_TRUE(near(probe(27, 32), 255, 0, 0, 40));
    EXPECT_TRUE(near(probe(36, 32), 0, 0, 0, 40));
    EXPECT_TRUE(near(probe(27, 26), 255, 0, 0, 40));
}

TEST_F(EngineLayerTest, NestedLayersMakeOneLayerFilteredOnceWithTheOuterFilters)
{
    // The inner call's blur is not applied; the outer colour matrix is, once.
    clear(0xFF000000u);
    begin();
    const std::uint32_t start = draws();
    handler->beginLayer();
    handler->beginLayer();
    EXPECT_EQ(handler->getLayerDepth(), 2);
    handler->fillStyleColor(0, kRed);
    fillRect(24, 24, 40, 40);
    handler->endLayer(effectOf({FilterRecord::blur(4, 4)}), vantle::Rect{24, 40, 24, 40});
    handler->endLayer(effectOf({swapRedAndBlue()}), vantle::Rect{24, 40, 24, 40});
    EXPECT_EQ(draws() - start, 3u);
    EXPECT_EQ(handler->getLayerDepth(), 0);
    handler->endDisplay();
    EXPECT_TRUE(near(probe(32, 32), 0, 0, 255));
    EXPECT_TRUE(near(probe(24, 32), 0, 0, 255));
    EXPECT_TRUE(near(probe(23, 32), 0, 0, 0));
    // Both tiles were given back.
    for (vantle::BitmapInfoImpl* tile : handler->getTiles())
        EXPECT_EQ(tile->inUse, 0);
}

TEST_F(EngineLayerTest, FirstLayerMakesAPowerOfTwoTileAndTheDepthStencilBuffer)
{
    ASSERT_EQ(handler->getTiles().size(), 0);
    handler->beginDisplay(vantle::RGBA(), 0, 0, 480, 320, 0, 480, 0, 320);
    handler->beginLayer();
    ASSERT_EQ(handler->getTiles().size(), 1);
    vantle::BitmapInfoImpl* tile = handler->getTiles()[0];
    EXPECT_EQ(tile->getWidth(), 512);
    EXPECT_EQ(tile->getHeight(), 512);
    EXPECT_STREQ(tile->name.c_str(), "PostProcess");
    EXPECT_EQ(tile->inUse, 1);
    // The layer draws into the tile's own 480 x 320 corner.
    const std::int32_t* viewport = handler->getViewport();
    EXPECT_EQ(viewport[2] - viewport[0], 480);
    EXPECT_EQ(viewport[3] - viewport[1], 320);
    zanith::video::IRenderBuffer* depthStencil = handler->getDepthStencilBuffer();
    ASSERT_NE(depthStencil, nullptr);
    EXPECT_EQ(depthStencil->getPixelFormat(), std::uint32_t(zanith::video::EPF_DEPTH24_STENCIL8));
    EXPECT_EQ(depthStencil->getWidth(), 512);
    handler->endLayer(vantle::Effect(), vantle::Rect{0, 10, 0, 10});
    // The next layer takes the same tile from the pool.
    handler->beginLayer();
    handler->endLayer(vantle::Effect(), vantle::Rect{0, 10, 0, 10});
    EXPECT_EQ(handler->getTiles().size(), 2); // the first pass's destination
    handler->endDisplay();

    // A frame of no size: the layer composites nothing and leaves no tile busy.
    clear(0xFF000000u);
    handler->beginDisplay(vantle::RGBA(), 0, 0, 0, 0, 0, 0, 0, 0);
    handler->beginLayer();
    handler->fillStyleColor(0, kRed);
    fillRect(0, 0, 64, 64);
    handler->endLayer(effectOf({FilterRecord::blur(4, 4)}), vantle::Rect{0, 64, 0, 64});
    handler->endDisplay();
    EXPECT_TRUE(near(probe(32, 32), 0, 0, 0));
    for (vantle::BitmapInfoImpl* each : handler->getTiles())
        EXPECT_EQ(each->inUse, 0);
}

TEST_F(EngineLayerTest, CompositeOfALayerIsClippedByTheOpenMasks)
{
    clear(0xFF000000u);
    begin();
    handler->beginSubmitMask();
    handler->fillStyleColor(0, kRed);
    fillRect(0, 0, 32, 64);
    handler->endSubmitMask();

    handler->beginLayer();
    handler->fillStyleColor(0, kRed);
    fillRect(0, 0, 64, 64);
    handler->endLayer(effectOf({swapRedAndBlue()}), vantle::Rect{0, 64, 0, 64});
    // Drawing after the layer is still masked.
    handler->fillStyleColor(0, vantle::RGBA{0, 255, 0, 255});
    fillRect(0, 48, 64, 64);
    handler->disableMask();
    handler->endDisplay();

    EXPECT_TRUE(near(probe(16, 16), 0, 0, 255));
    EXPECT_TRUE(near(probe(48, 16), 0, 0, 0));
    EXPECT_TRUE(near(probe(16, 56), 0, 255, 0));
    EXPECT_TRUE(near(probe(48, 56), 0, 0, 0));
}

TEST_F(EngineLayerTest, ABitmapTargetHoldsWhatWasDrawnIntoIt)
{
    vantle::BitmapInfo::Params params;
    params.format = vantle::BitmapInfo::Params::RENDER_TARGET;
    params.width = params.imageWidth = 32;
    params.height = params.imageHeight = 32;
    vantle::SmartPtr<vantle::BitmapInfo> target(handler->createBitmapInfo(params));

    clear(0xFF000000u);
    begin();
    handler->setRenderTarget(target.get());
    handler->beginDisplay(vantle::RGBA(), 0, 0, 32, 32, 0, 32, 0, 32);
    handler->fillStyleColor(0, vantle::RGBA{255, 0, 0, 255});
    fillRect(0, 0, 16, 32);
    handler->fillStyleColor(0, vantle::RGBA{0, 0, 255, 255});
    fillRect(16, 0, 32, 16);
    handler->endDisplay();
    handler->setRenderTarget(nullptr);
    for (vantle::BitmapInfoImpl* tile : handler->getTiles())
        EXPECT_EQ(tile->inUse, 0);

    // The bitmap shows what was drawn into it, where it is drawn.
    handler->drawBitmap(vantle::Matrix(), target.get(), vantle::Rect{0, 32, 0, 32}, vantle::Rect{0, 1, 0, 1},
        vantle::RGBA{255, 255, 255, 255});
    handler->endDisplay();
    EXPECT_TRUE(near(probe(8, 8), 255, 0, 0));
    EXPECT_TRUE(near(probe(24, 8), 0, 0, 255));
    EXPECT_TRUE(near(probe(8, 24), 255, 0, 0));
    EXPECT_TRUE(near(probe(24, 24), 0, 0, 0));
    EXPECT_TRUE(near(probe(40, 8), 0, 0, 0));
}

TEST_F(EngineLayerTest, MaskedMeshShowsOnlyWhereTheMaskIsOpaque)
{
    // A green bitmap of 16 x 16 drawn over (8, 8) to (40, 40); the mask's
    // left half is opaque, its right half transparent white.
    auto green = image(16, 16, {vantle::RGBA{0, 255, 0, 255}});
    auto mask = image(4, 4, {vantle::RGBA{255, 255, 255, 255}, vantle::RGBA{255, 255, 255, 0}});
    static const float corners[8] = {0, 0, 16, 0, 0, 16, 16, 16};
    const vantle::Rect own{8, 40, 8, 40};
    const vantle::DrawRecord record = vantle::DrawRecord::quad(corners, own);
    vantle::Matrix quadToStage;
    quadToStage.m[0][0] = quadToStage.m[1][1] = 2.0f;
    quadToStage.m[0][2] = quadToStage.m[1][2] = 8.0f;

    // The mask given in its own box (0, 16) placed by its matrix, or
    // directly in the stage's box.
    vantle::Matrix maskPlaced;
    maskPlaced.m[0][0] = maskPlaced.m[1][1] = 2.0f;
    maskPlaced.m[0][2] = maskPlaced.m[1][2] = 8.0f;
    const struct
    {
        vantle::Rect box;
        vantle::Matrix matrix;
    } masks[] = {{vantle::Rect{8, 40, 8, 40}, vantle::Matrix()}, {vantle::Rect{0, 16, 0, 16}, maskPlaced}};
    for (const auto& m : masks) {
        clear(0xFF000000u);
        begin();
        handler->currentMatrix = quadToStage;
        handler->currentCxForm = vantle::CxForm();
        handler->currentBitmap = green.get();
        handler->currentBitmapMatrix = vantle::Matrix();
        handler->drawMaskedMesh(record, mask.get(), m.box, own, m.matrix, vantle::Matrix());
        EXPECT_EQ(handler->getCurrentEffect(), 0);
        handler->endDisplay();
        EXPECT_TRUE(near(probe(12, 20), 0, 255, 0));
        EXPECT_TRUE(near(probe(20, 36), 0, 255, 0));
        EXPECT_TRUE(near(probe(30, 20), 0, 0, 0));
        EXPECT_TRUE(near(probe(38, 36), 0, 0, 0));
        EXPECT_TRUE(near(probe(4, 20), 0, 0, 0));
    }
}

TEST_F(EngineLayerTest, ReadBackHookFillsTheBufferBottomRowFirst)
{
    clear(0xFF000000u);
    begin();
    handler->fillStyleColor(0, vantle::RGBA{255, 0, 0, 255});
    fillRect(0, 0, 64, 32); // the top half
    handler->endDisplay();
    // Two rows at the left edge, from the bottom of the frame: (0, 31) in GL
    // terms is the last row of the bottom half, (0, 32) the first red one.
    std::vector<std::uint8_t> pixels(2 * 2 * 4, 0xEE);
    handler->reservedHook2(0, 31, 2, 2, pixels.data());
    EXPECT_EQ(pixels[0], 0);   // bottom row: black
    EXPECT_EQ(pixels[8], 255); // top row: red
    EXPECT_EQ(pixels[11], 255);
}

} // namespace
} // namespace vantle_test
