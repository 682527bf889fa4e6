// A RenderFX's bitmaps through the engine render handler: preloaded
// textures exist before the movie's first frame and the drawing pass puts
// them on the screen; exported bitmaps take a host's texture.
#include "EngineHandlerFixture.h"

#include "support/MemoryFileHost.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/SizedTexture.h"

#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Root.h"
#include "vantle/render/RenderFX.h"
#include "vantle/vantle.h"

namespace {

using vantle_test::EngineHandlerTest;

// A 4 x 4 pixel movie holding one opaque red 4 x 4 bitmap that nothing
// places, exported as "portrait".
vantle_test::Bytes bitmapMovie()
{
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 4 * 20, 4 * 20, 30 << 8, 1);
    vantle_test::Bytes pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {255, 255, 0, 0});
    // DefineBitsLossless2: id, 32-bit format, size, the pixels deflated.
    vantle_test::BitWriter bitmap;
    bitmap.writeU16(1);
    bitmap.writeU8(5);
    bitmap.writeU16(4);
    bitmap.writeU16(4);
    bitmap.writeBytes(vantle_test::compress(pixels));
    vantle_test::writeTag(out, 36, bitmap.bytes());
    vantle_test::writeExportAssets(out, {{1, "portrait"}});
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false, 8);
}

// The player started again with the engine handler over the fixture's
// driver, and a RenderFX that loaded the bitmap movie.
class HostBitmapTest : public EngineHandlerTest
{
protected:
    void SetUp() override
    {
        EngineHandlerTest::SetUp();
        vantle::shutdown();
        vantle::setRenderHandlerMaker(&vantle::render_handler_zanith::make);
        host.files["bitmap.swf"] = bitmapMovie();
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        params.videoDriver = driver.get();
        vantle::init(&params);
        ASSERT_NE(vantle::s_render_handler, nullptr);
        fx.reset(new vantle::RenderFX());
        fx->load("bitmap.swf", nullptr);
        ASSERT_NE(fx->getRoot(), nullptr);
        ASSERT_EQ(fx->getRoot()->getDefinition()->getBitmapInfoCount(), 1);
        bitmap = fx->getRoot()->getDefinition()->getBitmapInfo(0);
    }
    void TearDown() override
    {
        fx.reset();
        vantle::shutdown();
        vantle::setRenderHandlerMaker(nullptr);
        vantle::init(nullptr);
        EngineHandlerTest::TearDown();
    }

    vantle_test::MemoryFileHost host;
    std::unique_ptr<vantle::RenderFX> fx;
    vantle::BitmapInfo* bitmap = nullptr;
};

TEST_F(HostBitmapTest, PreloadedBitmapsHaveTexturesBeforeTheFirstFrame)
{
    EXPECT_FALSE(bitmap->hasTexture());
    const std::uint32_t before = draws();
    fx->preloadBitmaps(false);
    EXPECT_TRUE(bitmap->hasTexture());
    EXPECT_EQ(draws(), before);

    // The movie's frame fills the pbuffer; the drawing pass shows the bitmap
    // over the whole of it without the movie playing a frame.
    fx->setViewport(0, 0, kWidth, kHeight, 0);
    clear(0xFF000000u);
    fx->preloadBitmaps(true);
    EXPECT_GT(draws(), before);
    EXPECT_TRUE(near(probe(kWidth / 2, kHeight / 2), 255, 0, 0)) << probe(kWidth / 2, kHeight / 2).g;
    EXPECT_FALSE(fx->getRoot()->isStarted());

    fx->releaseBitmaps();
    EXPECT_FALSE(bitmap->hasTexture());
}

TEST_F(HostBitmapTest, AnExportedBitmapTakesTheHostsTexture)
{
    boost::intrusive_ptr<zanith::video::ITexture> texture(new vantle_test::SizedTexture(32, 16));
    const std::pair<std::int32_t, std::int32_t> size(20, 10);
    fx->replaceExportedBitmap("missing", texture, &size);
    EXPECT_FALSE(bitmap->hasTexture());
    fx->replaceExportedBitmap("portrait", texture, &size);
    auto* impl = static_cast<vantle::BitmapInfoImpl*>(bitmap);
    EXPECT_EQ(impl->getTexture().get(), texture.get());
    EXPECT_EQ(bitmap->width, 20);
    EXPECT_EQ(bitmap->height, 10);
    // Without a size the logical size stays.
    fx->replaceExportedBitmap("portrait", texture, nullptr);
    EXPECT_EQ(bitmap->width, 20);
}

} // namespace
