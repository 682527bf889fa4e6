// The engine render handler's construction, its effects, its frame and its
// bitmaps, on the OpenGL ES driver over a pbuffer.
#include "render/engine/EngineHandlerFixture.h"

#include "vantle/core/ImageRGB.h"
#include "vantle/core/ImageRGBA.h"
#include "vantle/core/MemBuf.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/DummyBitmapInfo.h"
#include "vantle/vantle.h"

#include "ImageFileBuilders.h"
#include "PngTestFiles.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/STechnique.h"
#include "zanith/video/texture/CTextureManager.h"

#include <cinttypes>
#include <cstring>
#include <string>

using namespace zanith;
using namespace zanith::video;
using vantle::render_handler_zanith;

namespace vantle_test {
namespace {

// Gives an empty string when the entry has no renderer or the renderer has no technique of that
// id, so a comparison with an expected name fails with a readable message instead of dereferencing
// null.
std::string techniqueName(const render_handler_zanith::EffectEntry& entry, std::uint8_t id)
{
    const STechnique* t = entry.renderer ? entry.renderer->getTechnique(id) : nullptr;
    return t ? t->Name.c_str() : "";
}

TEST_F(EngineHandlerTest, ConstructionMakesTheBatchTheWhiteBitmapAndTheEffectTable)
{
    makeHandler();
    ASSERT_NE(handler->getVertexBuffer(), nullptr);
    // The sizes belong together: 49152 over a capacity of 2048 vertices is 24 a vertex, and 12288
    // over 2048 is 6 a vertex. A change of the vertex layout or of the capacity has to change
    // these numbers together.
    EXPECT_EQ(handler->getVertexBuffer()->getSize(), 49152u);
    EXPECT_EQ(handler->getIndexBuffer()->getSize(), 12288u);
    EXPECT_EQ(handler->getVertexCapacity(), 2048);
    const auto* zero = handler->getBatchVertices();
    // Index 2047 is the last vertex of the batch, so these two checks reach the far end of the
    // array rather than its first element.
    EXPECT_EQ(zero[2047].x, 0.0f);
    EXPECT_EQ(zero[2047].color[3], 0);

    vantle::BitmapInfoImpl* white = handler->getWhiteBitmap();
    EXPECT_STREQ(white->name.c_str(), "None");
    EXPECT_TRUE(white->hasTexture());
    EXPECT_EQ(white->getWidth(), 8);
    EXPECT_EQ(white->getHeight(), 8);

    struct Row
    {
        int number;
        const char* effect;
        const char* technique;
    };
    // The technique column is the one used for ordinary drawing. Numbers may share a technique: 0,
    // 1, 23 and 24 all use "default" of "vantle-fx". Numbers left out here, such as 2, 5 to 12 and
    // 14, are expected to have no material, which the loop after this one checks, so a newly
    // supported number needs a row.
    const Row rows[] = {{0, "vantle-fx", "default"}, {1, "vantle-fx", "default"}, {3, "vantle-fx", "multiply"},
        {4, "vantle-fx", "screen"}, {13, "vantle-fx", "overlay"}, {23, "vantle-fx", "default"},
        {24, "vantle-fx", "default"}, {15, "vantle-post-fx", "default_premultiply"},
        {16, "vantle-post-fx", "demultiply"}, {17, "vantle-post-fx", "blurh"}, {18, "vantle-post-fx", "blurv"},
        {19, "vantle-post-fx", "color"}, {20, "vantle-post-fx", "displacement"},
        {21, "vantle-post-fx", "alphamask"}, {22, "vantle-post-fx", "demultiplypost"},
        {25, "vantle-video-fx", "default"}, {26, "vantle-video-fx", "multiply"},
        {27, "vantle-video-fx", "screen"}, {28, "vantle-video-fx", "overlay"}};
    // Marks the numbers that have a row, so that the second loop can tell an effect that is
    // missing on purpose from one that is expected.
    bool listed[render_handler_zanith::kEffectCount] = {};
    for (const Row& row : rows) {
        listed[row.number] = true;
        const auto& entry = handler->getEffect(row.number);
        ASSERT_TRUE(entry.material) << row.number;
        EXPECT_STREQ(entry.renderer->getName(), row.effect) << row.number;
        EXPECT_EQ(techniqueName(entry, entry.technique), row.technique) << row.number;
        EXPECT_NE(entry.parameters[render_handler_zanith::P_TEXTURE], CMaterialRenderer::InvalidParameter)
            << row.number;
        // Every technique compiled and linked.
        const STechnique* t = entry.renderer->getTechnique(entry.technique);
        // The conditions run left to right: the technique must exist before its pass count is
        // read, and there must be a pass before its shader is looked at.
        ASSERT_TRUE(t && t->PassCount == 1 && t->Passes[0].Shader) << row.number;
    }
    // A number without a row passes only if its entry has no material; a listed number passes here
    // at once, having been checked above.
    for (int number = 0; number < render_handler_zanith::kEffectCount; ++number)
        EXPECT_TRUE(listed[number] || !handler->getEffect(number).material) << number;

    // The split twins, and the parameters by semantic and by name.
    const auto& fx = handler->getEffect(3);
    // Effects of "vantle-fx" carry a second technique, named after the first with "-split" added.
    // Bitmaps that keep their alpha in a separate texture are drawn with it.
    EXPECT_EQ(techniqueName(fx, fx.splitTechnique), "multiply-split");
    EXPECT_NE(fx.parameters[render_handler_zanith::P_DIFFUSE_COLOR], CMaterialRenderer::InvalidParameter);
    EXPECT_NE(fx.parameters[render_handler_zanith::P_ADDITIVE_COLOR], CMaterialRenderer::InvalidParameter);
    // Each effect has the same set of parameter slots, and a slot its shaders have no parameter
    // for holds InvalidParameter. Blur size is such a slot here, while the displacement effect
    // below does fill it.
    EXPECT_EQ(fx.parameters[render_handler_zanith::P_BLUR_SIZE], CMaterialRenderer::InvalidParameter);
    const auto& video = handler->getEffect(25);
    // The video effect has no split twin, so its split technique falls back to the ordinary one
    // and stays usable as an id.
    EXPECT_EQ(video.splitTechnique, video.technique);
    EXPECT_NE(video.parameters[render_handler_zanith::P_TEXTURE_CB], CMaterialRenderer::InvalidParameter);
    EXPECT_NE(video.parameters[render_handler_zanith::P_TEXTURE_CR], CMaterialRenderer::InvalidParameter);
    const auto& post = handler->getEffect(20);
    for (int slot : {render_handler_zanith::P_BLUR_SIZE, render_handler_zanith::P_COLOR_MATRIX,
             render_handler_zanith::P_COLOR_MATRIX2, render_handler_zanith::P_TEXTURE_MAP,
             render_handler_zanith::P_COMPONENT, render_handler_zanith::P_SCALE, render_handler_zanith::P_MAP_POINT,
             render_handler_zanith::P_MAP_SCALE, render_handler_zanith::P_UV_MATRIX})
        EXPECT_NE(post.parameters[slot], CMaterialRenderer::InvalidParameter) << slot;
    // Displacement reads two textures at once, the picture and the map. If both slots resolved to
    // one parameter, binding the second would replace the first.
    EXPECT_NE(post.parameters[render_handler_zanith::P_TEXTURE], post.parameters[render_handler_zanith::P_TEXTURE_MAP]);
    for (const auto& line : log.lines)
        EXPECT_LT(line.second, 3) << line.first;
    // Complaints about unsupported blend techniques arrive in the host's lines, so an empty list
    // means that every blend mode found its technique in the full effects file.
    EXPECT_TRUE(session.host.lines.empty());
}

TEST_F(EngineHandlerTest, AFileWithoutOverlayLogsOncePerEffectAndOverlayDrawsLikeNormal)
{
    // This has to come before makeHandler: the handler reads the effects file while it is
    // constructed, and SetUp has already generated the complete one.
    writeEffectsWithout("overlay");
    makeHandler();
    int unsupported = 0;
    for (const auto& line : session.host.lines)
        if (line.text == "unsupported blend mode technique: overlay\n")
            ++unsupported;
    // Overlay is wanted by two entries, 13 from "vantle-fx" and 28 from "vantle-video-fx", and
    // each of them logs the line once. Both then take "default", as the next checks show.
    EXPECT_EQ(unsupported, 2);
    EXPECT_EQ(techniqueName(handler->getEffect(13), handler->getEffect(13).technique), "default");
    EXPECT_EQ(techniqueName(handler->getEffect(28), handler->getEffect(28).technique), "default");

    // Half-transparent red over blue blends as normal drawing does.
    clear(0xFFFF0000u);
    // The clear colour is packed as alpha, blue, green, red from the high byte down, so 0xFFFF0000
    // has made the background opaque blue.
    begin();
    handler->setBlendMode(13);
    handler->fillStyleColor(0, vantle::RGBA{255, 0, 0, 128});
    fillRect(0, 0, kWidth, kHeight);
    handler->endDisplay();
    // With alpha 128 the red gives 255 * 128 / 255 = 128, and the blue behind it keeps 255 * 127 /
    // 255 = 127. The tolerance of near() takes up the rounding.
    EXPECT_TRUE(near(probe(10, 10), 128, 0, 127)) << probe(10, 10).r << " " << probe(10, 10).b;
}

TEST_F(EngineHandlerTest, WithoutAnEffectsFileNothingIsDrawnAndOneLineIsLogged)
{
    // The file goes after SetUp has generated it and before the handler looks for it. Construction
    // must still succeed, leaving entries without a material.
    std::remove(data.path("vantle_effects.bsdb").c_str());
    makeHandler();
    EXPECT_FALSE(handler->getEffect(0).material);
    // Nothing has cleared the pbuffer in this test, so the pixel is compared with whatever it held
    // before the frame, and with a tolerance of 0.
    const Pixel before = probe(10, 10);
    begin();
    handler->fillStyleColor(0, vantle::RGBA{255, 0, 0, 255});
    fillRect(0, 0, 32, 32);
    // The flush splits the frame into two batches, the second submitted by endDisplay. Both fail
    // to draw, yet the count below expects a single log line for the two.
    handler->flush();
    fillRect(0, 0, 32, 32);
    handler->endDisplay();
    EXPECT_TRUE(near(probe(10, 10), before.r, before.g, before.b, 0));
    int nothing = 0;
    for (const auto& line : log.lines)
        if (line.first.find("nothing is drawn") != std::string::npos)
            ++nothing;
    EXPECT_EQ(nothing, 1);
}

TEST_F(EngineHandlerTest, TileParametersCutTheTileTextureIntoRowsAndColumns)
{
    STextureDesc desc;
    desc.PixelFormat = EPF_R8G8B8A8;
    desc.Width = desc.Height = 64;
    desc.IsRenderTarget = true;
    boost::intrusive_ptr<ITexture> texture = driver->getTextureManager()->addTexture("tiles", desc, false).first;
    ASSERT_TRUE(texture);
    boost::intrusive_ptr<IRenderTarget> target = driver->createTextureRenderTarget(texture, 0, EAAS_NONE);
    ASSERT_TRUE(target);
    vantle::PlayerInitParams params;
    params.tileRenderTarget = target.get();
    params.tileTexture = texture.get();
    params.tileColumns = 2;
    params.tileRows = 2;
    makeHandler(&params);
    // Each row is left, top, right, bottom in texture coordinates. Tiles run along a row before
    // going down: with two columns, tile 1 is the right half of the top row and tile 2 the left
    // half of the bottom row.
    const float expected[4][4] = {{0, 0, .5f, .5f}, {.5f, 0, 1, .5f}, {0, .5f, .5f, 1}, {.5f, .5f, 1, 1}};
    ASSERT_EQ(handler->getTiles().size(), 4);
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(handler->getTiles()[i]->textureRect[k], expected[i][k]) << i << " " << k;
        EXPECT_EQ(handler->getTiles()[i]->getRenderTarget(), target.get());
    }
    // The target and the texture are locals of this test, while the handler is a member that would
    // otherwise live until TearDown. Resetting it here ends its use of them before they go out of
    // scope.
    handler.reset();
}

// An 800 x 480 movie frame drawn into the whole pbuffer: its corners land
// on the corner pixels whatever the field of view, and the driver gets its
// state back afterwards.
TEST_F(EngineHandlerTest, TheFrameMapsMovieCornersToViewportCornersAndGivesTheDriverItsStateBack)
{
    makeHandler();
    for (float fov : {90.0f, 30.0f}) {
        handler->setPerspective(fov, 800, 480);
        core::CMatrix4 before[3];
        core::CMatrix4 odd;
        // An unusual value in the world matrix makes the later comparison meaningful: a handler
        // that merely reset the matrix, instead of putting back what it found, would fail.
        odd[12] = 5.0f;
        driver->setTransform(ETS_WORLD, odd);
        clear(0xFF000000u);
        for (int t = 0; t < 3; ++t)
            before[t] = driver->getTransform(E_TRANSFORMATION_STATE(t));
        // The state is recorded after clear(), which itself sets the driver's clear colour, so the
        // comparison covers just what happens between beginDisplay and endDisplay. These are
        // copies, not references, and therefore keep the old values while the driver changes.
        const core::recti viewport = driver->getCurrentRenderTarget()->getViewPort();
        const auto output = driver->getOutputState();
        const bool feature2 = driver->isFeatureEnabled(IVideoDriver::EVDF_BATCHING);

        // One screen pixel is 800 / 64 = 12.5 movie units wide and 480 / 64 = 7.5 high. The last
        // four arguments are the movie's left, right, top and bottom.
        handler->beginDisplay(vantle::RGBA{0, 255, 0, 255}, 0, 0, kWidth, kHeight, 0, 800, 0, 480);
        handler->fillStyleColor(0, vantle::RGBA{255, 0, 0, 255});
        // Squares of 1/64 of the frame at the top-left and bottom-right corners.
        fillRect(0, 0, 12.5f, 7.5f);
        // The square starts one pixel short of the frame's end, 800 - 12.5 = 787.5 and 480 - 7.5 =
        // 472.5, so it should cover pixel (63, 63) alone. The black probes near both corners catch
        // a mapping that is shifted or too large.
        fillRect(787.5f, 472.5f, 800, 480);
        handler->endDisplay();
        EXPECT_TRUE(near(probe(0, 0), 255, 0, 0)) << fov;
        EXPECT_TRUE(near(probe(kWidth - 1, kHeight - 1), 255, 0, 0)) << fov;
        EXPECT_TRUE(near(probe(1, 2), 0, 0, 0)) << fov;
        EXPECT_TRUE(near(probe(kWidth - 2, kHeight - 3), 0, 0, 0)) << fov;
        // The background colour is not drawn.
        EXPECT_TRUE(near(probe(32, 32), 0, 0, 0)) << fov;

        for (int t = 0; t < 3; ++t)
            for (int k = 0; k < 16; ++k)
                EXPECT_EQ(driver->getTransform(E_TRANSFORMATION_STATE(t))[k], before[t][k]) << t << " " << k;
        const core::recti after = driver->getCurrentRenderTarget()->getViewPort();
        EXPECT_TRUE(after == viewport);
        EXPECT_EQ(driver->isFeatureEnabled(IVideoDriver::EVDF_BATCHING), feature2);
        const auto& outputAfter = driver->getOutputState();
        EXPECT_EQ(outputAfter.Word, output.Word);
        EXPECT_EQ(outputAfter.ClearColor, output.ClearColor);
        EXPECT_EQ(outputAfter.ClearDepth, output.ClearDepth);
        EXPECT_EQ(outputAfter.DepthRangeNear, output.DepthRangeNear);
        EXPECT_EQ(outputAfter.DepthRangeFar, output.DepthRangeFar);
        EXPECT_TRUE(outputAfter.Scissor == output.Scissor);
    }
}

TEST_F(EngineHandlerTest, AZeroSizeFrameDrawsNothing)
{
    makeHandler();
    // Left equals right and top equals bottom, so the movie's size is zero and there is no scale
    // from movie units to pixels.
    handler->beginDisplay(vantle::RGBA(), 0, 0, kWidth, kHeight, 0, 0, 0, 0);
    handler->fillStyleColor(0, vantle::RGBA{255, 0, 0, 255});
    fillRect(-100, -100, 100, 100);
    // The count is taken after the fill, so the check is about what endDisplay submits from the
    // batch. The counter is shared by all tests and not reset between them, so only differences of
    // it mean anything.
    const std::uint32_t before = draws();
    handler->endDisplay();
    EXPECT_EQ(draws(), before);
}

TEST_F(EngineHandlerTest, IsVisibleTestsAgainstTheFrameSize)
{
    makeHandler();
    // The frame runs from 10 to 110 and from 20 to 70, a size of 100 x 50. The queries come after
    // endDisplay, so the size has to outlast the frame.
    handler->beginDisplay(vantle::RGBA(), 0, 0, kWidth, kHeight, 10, 110, 20, 70);
    handler->endDisplay();
    struct Case
    {
        vantle::Rect r;
        bool visible;
    };
    // Rectangles are given as left, right, top, bottom and measured from zero, not from the
    // frame's origin: one starting at 101 lies beyond the width of 100, one starting at 51 beyond
    // the height of 50. The last case overlaps the far corner by one unit and counts as visible.
    const Case cases[] = {{{0, 10, 0, 10}, true}, {{101, 120, 0, 10}, false}, {{-20, -1, 0, 10}, false},
        {{0, 10, -20, -1}, false}, {{0, 10, 51, 60}, false}, {{99, 120, 49, 60}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(handler->isVisible(c.r), c.visible) << c.r.xMin << " " << c.r.yMin;
}

TEST_F(EngineHandlerTest, ThePlayerMakesTheHandlerOverItsVideoDriver)
{
    // The fixture's player runs without a renderer: started again with one.
    vantle::shutdown();
    // The maker must be set before init, which calls it to create the renderer from the
    // parameters.
    vantle::setRenderHandlerMaker(&render_handler_zanith::make);
    vantle::PlayerInitParams params;
    params.hostInterface = &session.host;
    params.videoDriver = driver.get();
    vantle::init(&params);
    auto* made = dynamic_cast<render_handler_zanith*>(vantle::s_render_handler);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->getEffect(0).material);
    vantle::SmartPtr<vantle::BitmapInfo> bitmap(vantle::render::createBitmapInfoEmpty(4, 4));
    EXPECT_NE(dynamic_cast<vantle::BitmapInfoImpl*>(bitmap.get()), nullptr);
    // The bitmap is dropped while the handler that made it still exists, since the shutdown that
    // follows destroys the handler.
    bitmap = nullptr;
    vantle::shutdown();
    EXPECT_EQ(vantle::s_render_handler, nullptr);
    // Without a driver none is made.
    params.videoDriver = nullptr;
    // The maker is still installed here, so the null result comes from the missing driver alone.
    vantle::init(&params);
    EXPECT_EQ(vantle::s_render_handler, nullptr);
    vantle::shutdown();
    vantle::setRenderHandlerMaker(nullptr);
    // Leaves a player running without a renderer, the state the fixture's session was in when the
    // test began.
    vantle::init(nullptr);
}

// Bitmaps.

TEST_F(EngineHandlerTest, RGBAndRGBASourcesArePreparedAlphaFirst)
{
    makeHandler();
    vantle::ImageRGB rgb(2, 1);
    const std::uint8_t rgbBytes[6] = {10, 20, 30, 40, 50, 60};
    std::memcpy(rgb.scanline(0), rgbBytes, 6);
    vantle::BitmapInfo::Params params;
    params.format = vantle::BitmapInfo::Params::RGB;
    params.width = 2;
    params.height = 1;
    params.rgb = &rgb;
    vantle::SmartPtr<vantle::BitmapInfo> made(handler->createBitmapInfo(params));
    auto* bitmap = static_cast<vantle::BitmapInfoImpl*>(made.get());
    ASSERT_NE(bitmap->getImage(), nullptr);
    // Pixels are stored as alpha, red, green, blue. RGB sources have no alpha and get 255, so 10,
    // 20, 30 becomes 255, 10, 20, 30.
    const std::uint8_t wanted[8] = {255, 10, 20, 30, 255, 40, 50, 60};
    EXPECT_EQ(std::memcmp(bitmap->getImage()->getData(), wanted, 8), 0);

    vantle::ImageRGBA rgba(1, 1);
    rgba.setPixel(0, 0, 1, 2, 3, 4);
    // The record is reused and still holds the RGB image; the format decides which source is read.
    // Its width also stays 2 while the new image is 1 x 1, so a single texel is compared.
    params.format = vantle::BitmapInfo::Params::RGBA;
    params.rgba = &rgba;
    vantle::SmartPtr<vantle::BitmapInfo> second(handler->createBitmapInfo(params));
    const std::uint8_t wantedRGBA[4] = {4, 1, 2, 3};
    EXPECT_EQ(std::memcmp(static_cast<vantle::BitmapInfoImpl*>(second.get())->getImage()->getData(), wantedRGBA, 4), 0);

    // An image that is not there, or of no size, makes no pixels.
    params.rgba = nullptr;
    vantle::SmartPtr<vantle::BitmapInfo> none(handler->createBitmapInfo(params));
    EXPECT_EQ(static_cast<vantle::BitmapInfoImpl*>(none.get())->getImage(), nullptr);
    // Asking for a texture without pixels must be harmless and simply leave the bitmap without
    // one.
    none->createTexture();
    EXPECT_FALSE(none->hasTexture());
}

TEST_F(EngineHandlerTest, TexturesAreMadeOnceUnderUniqueNamesAndReleasedBackToTheLogicalSize)
{
    makeHandler();
    vantle::ImageRGBA image(4, 2);
    vantle::BitmapInfo::Params params = rgbaParams(image);
    // The logical size differs from the 4 x 2 image on purpose, so that getWidth shows which of
    // the two it answers with: the image's before and while the texture exists, the record's 40 x
    // 20 after the release.
    params.width = 40;
    params.height = 20;
    params.name = vantle::String("logo");
    vantle::SmartPtr<vantle::BitmapInfo> a(handler->createBitmapInfo(params));
    vantle::SmartPtr<vantle::BitmapInfo> b(handler->createBitmapInfo(params));
    EXPECT_FALSE(a->hasTexture());
    EXPECT_EQ(a->getWidth(), 4);
    a->createTexture();
    auto* impl = static_cast<vantle::BitmapInfoImpl*>(a.get());
    const ITexture* first = impl->getTexture().get();
    ASSERT_NE(first, nullptr);
    // A second call keeps the texture already made; the pointer comparison would notice a
    // replacement.
    a->createTexture();
    EXPECT_EQ(impl->getTexture().get(), first);
    b->createTexture();
    const std::string nameA = impl->getTexture()->getName();
    const std::string nameB = static_cast<vantle::BitmapInfoImpl*>(b.get())->getTexture()->getName();
    // rfind with position 0 matches at the start alone, so this tests the prefix. What follows
    // "0x" must differ between the two bitmaps, as both come from the same record and name.
    EXPECT_EQ(nameA.rfind("swf_logo_0x", 0), 0u) << nameA;
    EXPECT_NE(nameA, nameB);
    EXPECT_EQ(nameA, impl->textureName());
    EXPECT_EQ(a->getWidth(), 4);
    EXPECT_EQ(a->getHeight(), 2);

    a->releaseTexture();
    EXPECT_FALSE(a->hasTexture());
    EXPECT_EQ(a->getWidth(), 40);
    EXPECT_EQ(a->getHeight(), 20);
}

TEST_F(EngineHandlerTest, AlphaBitmapsDrawAWhiteCarrierWithTheirAlphaAsCompanion)
{
    makeHandler();
    // Row by row this is transparent, opaque on top and opaque, transparent below. Stretched over
    // 64 x 64 pixels each texel covers 32 x 32, and the probes sit at the centres of three of
    // those squares.
    const std::uint8_t alpha[4] = {0, 255, 255, 0};
    vantle::BitmapInfo::Params params;
    params.format = vantle::BitmapInfo::Params::ALPHA;
    params.width = params.imageWidth = 2;
    params.height = params.imageHeight = 2;
    params.alphaData = alpha;
    vantle::SmartPtr<vantle::BitmapInfo> made(handler->createBitmapInfo(params));
    auto* bitmap = static_cast<vantle::BitmapInfoImpl*>(made.get());
    ASSERT_TRUE(bitmap->getAlphaCarrier());
    char carrier[64];
    // The carrier's name contains the bitmap's own address, which keeps the names of bitmaps alive
    // at the same time apart.
    std::snprintf(carrier, sizeof carrier, "bitmap_info_ogl_0x%" PRIxPTR "_lum", std::uintptr_t(bitmap));
    EXPECT_STREQ(bitmap->getAlphaCarrier()->getName(), carrier);
    EXPECT_EQ(bitmap->getAlphaCarrier()->getWidth(), 1u);
    EXPECT_EQ(bitmap->getImage()->getPixelFormat(), EPF_L8);
    bitmap->createTexture();
    // The link is checked after createTexture because the bitmap's own texture, which holds the
    // alpha, does not exist before that.
    EXPECT_EQ(bitmap->getAlphaCarrier()->getState().AlphaTexture, bitmap->getTexture());

    // Drawn red through the split technique: opaque where the alpha is 255.
    clear(0xFF000000u);
    begin();
    bitmap->setMinFilter(0);
    bitmap->setMagFilter(0);
    handler->drawBitmap(vantle::Matrix(), made.get(), vantle::Rect{0, 64, 0, 64}, vantle::Rect{0, 1, 0, 1},
        vantle::RGBA{255, 0, 0, 255});
    handler->endDisplay();
    EXPECT_TRUE(near(probe(48, 16), 255, 0, 0));
    EXPECT_TRUE(near(probe(16, 16), 0, 0, 0));
    EXPECT_TRUE(near(probe(16, 48), 255, 0, 0));

    // Without alpha data the bitmap is transparent, not whatever memory held.
    params.alphaData = nullptr;
    vantle::SmartPtr<vantle::BitmapInfo> empty(handler->createBitmapInfo(params));
    const auto* pixels = static_cast<const std::uint8_t*>(
        static_cast<vantle::BitmapInfoImpl*>(empty.get())->getImage()->getData());
    EXPECT_EQ(pixels[0] | pixels[1], 0);
}

TEST_F(EngineHandlerTest, EncodedImagesAndRenderTargetsMakeTheirTextures)
{
    makeHandler();
    imagetest::PngSpec spec;
    spec.Width = 3;
    spec.Height = 2;
    spec.ColorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // Red, green and blue texels, twice.
    const std::vector<std::uint8_t> row = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    spec.Rows.assign(2, row);
    const std::vector<std::uint8_t> png = imagetest::encodePng(spec);
    vantle::BitmapInfo::Params params;
    params.format = vantle::BitmapInfo::Params::MEMORY;
    // The record says 30 x 20 while the picture is 3 x 2. The width turns to 3 once the picture is
    // decoded, and stays 30 for the bytes that cannot be decoded.
    params.width = 30;
    params.height = 20;
    params.buffer = new vantle::MemBuf(png.data(), std::int32_t(png.size()));
    vantle::SmartPtr<vantle::BitmapInfo> decoded(handler->createBitmapInfo(params));
    EXPECT_FALSE(decoded->hasTexture());
    decoded->createTexture();
    ASSERT_TRUE(decoded->hasTexture());
    EXPECT_EQ(decoded->getWidth(), 3);
    EXPECT_EQ(decoded->getHeight(), 2);
    // Drawn in its own colours.
    decoded->setMinFilter(0);
    decoded->setMagFilter(0);
    clear(0xFF000000u);
    begin();
    // The 3 x 2 picture is stretched to 48 x 32, so a texel covers 16 x 16 pixels and the probes
    // hit texel centres: x = 8, 24 and 40 for red, green and blue, the last in the second row.
    handler->drawBitmap(vantle::Matrix(), decoded.get(), vantle::Rect{0, 48, 0, 32}, vantle::Rect{0, 1, 0, 1},
        vantle::RGBA{});
    handler->endDisplay();
    EXPECT_TRUE(near(probe(8, 8), 255, 0, 0));
    EXPECT_TRUE(near(probe(24, 8), 0, 255, 0));
    EXPECT_TRUE(near(probe(40, 24), 0, 0, 255));

    // Bytes that are no image leave the bitmap without texture.
    params.buffer = new vantle::MemBuf("not an image", 12);
    vantle::SmartPtr<vantle::BitmapInfo> broken(handler->createBitmapInfo(params));
    broken->createTexture();
    EXPECT_FALSE(broken->hasTexture());
    EXPECT_EQ(broken->getWidth(), 30);

    vantle::BitmapInfo::Params target;
    target.format = vantle::BitmapInfo::Params::RENDER_TARGET;
    target.width = target.imageWidth = 16;
    target.height = target.imageHeight = 8;
    vantle::SmartPtr<vantle::BitmapInfo> drawn(handler->createBitmapInfo(target));
    auto* impl = static_cast<vantle::BitmapInfoImpl*>(drawn.get());
    // Unlike the encoded picture, a render target bitmap has its texture from creation, without a
    // call of createTexture.
    ASSERT_TRUE(drawn->hasTexture());
    EXPECT_NE(impl->getRenderTarget(), nullptr);
    EXPECT_TRUE(impl->getTexture()->getFlags() & ITexture::ETF_RENDER_TARGET);
    EXPECT_EQ(drawn->getWidth(), 16);

    // A record over an existing texture, and the record of no texture.
    vantle::BitmapInfo::Params wrapped = handler->createBitmapParams(impl->getTexture());
    EXPECT_EQ(wrapped.format, vantle::BitmapInfo::Params::TEXTURE);
    EXPECT_EQ(wrapped.width, 16);
    EXPECT_EQ(wrapped.height, 8);
    EXPECT_EQ(handler->createBitmapParams(nullptr).format, vantle::BitmapInfo::Params::NONE);
}

TEST_F(EngineHandlerTest, LockedPixelsAreUploadedAtUnlock)
{
    makeHandler();
    vantle::ImageRGBA image(2, 2);
    vantle::SmartPtr<vantle::BitmapInfo> made(handler->createBitmapInfo(rgbaParams(image)));
    // No createTexture comes first: lock makes the texture itself when there is none.
    std::uint8_t* pixels = made->lock();
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(made->hasTexture());
    // Alpha, red, green, blue: opaque green everywhere.
    for (int i = 0; i < 4; ++i) {
        // The four texels are written one after another, which takes the 2 x 2 image to be stored
        // without padding between its rows.
        const std::uint8_t texel[4] = {255, 0, 255, 0};
        std::memcpy(pixels + 4 * i, texel, 4);
    }
    made->unlock();
    clear(0xFF000000u);
    begin();
    handler->drawBitmap(vantle::Matrix(), made.get(), vantle::Rect{0, 16, 0, 16}, vantle::Rect{0, 1, 0, 1},
        vantle::RGBA{});
    handler->endDisplay();
    EXPECT_TRUE(near(probe(8, 8), 0, 255, 0));
}

TEST_F(EngineHandlerTest, MipmapsAreGeneratedOnlyWhenAskedForAndPossible)
{
    makeHandler();
    vantle::ImageRGBA image(8, 8);
    const vantle::BitmapInfo::Params params = rgbaParams(image);
    vantle::SmartPtr<vantle::BitmapInfo> plain(handler->createBitmapInfo(params));
    plain->createTexture();
    EXPECT_EQ(static_cast<vantle::BitmapInfoImpl*>(plain.get())->getTexture()->getLevelCount(), 1u);
    // Whether levels can be generated depends on the driver, so the expectation follows it: more
    // than one level with both capabilities, exactly one otherwise.
    const bool capable = driver->hasCapability(14) && driver->hasCapability(15);
    vantle::SmartPtr<vantle::BitmapInfo> mipmapped(handler->createBitmapInfo(params));
    // The request has to precede createTexture, since the number of levels is settled when the
    // texture is made.
    mipmapped->enableMipmaps();
    mipmapped->createTexture();
    EXPECT_EQ(static_cast<vantle::BitmapInfoImpl*>(mipmapped.get())->getTexture()->getLevelCount() > 1, capable);
    // A compressed picture asked for mip-maps gets none generated.
    imagetest::DDSSpec dds;
    dds.Width = dds.Height = 8;
    dds.PFFlags = 0x4;
    dds.FourCC = "DXT1";
    // DXT1 stores each 4 x 4 block in 8 bytes, so an 8 x 8 picture has 4 blocks and 32 bytes, with
    // no further levels in the file.
    dds.Payload = 32;
    const std::vector<std::uint8_t> file = imagetest::ddsFile(dds);
    vantle::BitmapInfo::Params encoded;
    encoded.format = vantle::BitmapInfo::Params::MEMORY;
    encoded.width = encoded.height = 8;
    encoded.buffer = new vantle::MemBuf(file.data(), std::int32_t(file.size()));
    vantle::SmartPtr<vantle::BitmapInfo> compressed(handler->createBitmapInfo(encoded));
    compressed->enableMipmaps();
    compressed->createTexture();
    ASSERT_TRUE(compressed->hasTexture());
    const auto& texture = static_cast<vantle::BitmapInfoImpl*>(compressed.get())->getTexture();
    EXPECT_TRUE(pixel_format::getFlags(texture->getPixelFormat()) & pixel_format::EPFF_COMPRESSED);
    EXPECT_EQ(texture->getLevelCount(), 1u);
    // The driver's own setting is back as it was.
    EXPECT_TRUE(driver->isFeatureEnabled(IVideoDriver::EVDF_AUTOMATIC_MIPMAPS) ||
        !(driver->getAllowedFeatures() & IVideoDriver::EVDF_AUTOMATIC_MIPMAPS));
}

} // namespace
} // namespace vantle_test
