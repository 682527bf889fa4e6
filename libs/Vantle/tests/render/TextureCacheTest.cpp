// The texture caches of glyphs and cached bitmaps, and the pixel-rectangle
// copy.
#include "support/RecordingRenderHandler.h"

#include "vantle/render/TextureCache.h"
#include "vantle/render/copyPixelRect.h"

#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vantle::TextureCache;
using Region = vantle::TextureCache::Region;

// The free regions as "width x height @ cell", in list order.
std::vector<std::string> freeRegions(const TextureCache& cache)
{
    std::vector<std::string> out;
    for (const Region* r : cache.getFreeRegions())
        out.push_back(std::to_string(r->width) + "x" + std::to_string(r->height) + "@"
            + std::to_string(cache.getCellIndex(r)));
    return out;
}

TextureCache::Key key(std::uint8_t n)
{
    TextureCache::Key k;
    k.bytes[0] = n;
    k.bytes[15] = std::uint8_t(~n);
    return k;
}

// A cache made with the recording renderer installed, so its bitmap is a
// counting one.
struct CacheTest : ::testing::Test
{
    vantle_test::RecordingRenderHandler handler;

    std::unique_ptr<TextureCache> make(std::int32_t w, std::int32_t h, std::int32_t bpp = 1, bool target = false)
    {
        return std::make_unique<TextureCache>(w, h, bpp, target);
    }
    static vantle_test::CountingBitmapInfo* counting(const TextureCache& cache)
    {
        return dynamic_cast<vantle_test::CountingBitmapInfo*>(cache.getBitmap());
    }
};

TEST(TextureCacheTest, AlignSizeRoundsUpToWholeCellsOfAtLeastOne)
{
    const struct
    {
        std::int32_t w, h, alignedW, alignedH;
    } cases[] = {{100, 20, 112, 32}, {16, 17, 16, 32}, {0, 1, 16, 16}, {-7, 33, 16, 48}, {256, 256, 256, 256}};
    for (const auto& c : cases) {
        std::int32_t w = c.w, h = c.h;
        TextureCache::alignSize(w, h);
        EXPECT_EQ(w, c.alignedW) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.alignedH) << c.w << " x " << c.h;
    }
}

TEST_F(CacheTest, EachKindMakesItsBitmapThroughTheRendererWithMipmaps)
{
    const struct
    {
        std::int32_t bpp;
        bool target;
        vantle::BitmapInfo::Params::Format format;
        const char* name;
    } cases[] = {{1, false, vantle::BitmapInfo::Params::ALPHA, "TextureCacheAlpha"},
        {4, false, vantle::BitmapInfo::Params::RGBA, "TextureCacheRGBA"},
        {4, true, vantle::BitmapInfo::Params::RENDER_TARGET, "TextureCacheTarget"}};
    for (const auto& c : cases) {
        auto cache = make(100, 20, c.bpp, c.target);
        vantle_test::CountingBitmapInfo* bitmap = counting(*cache);
        ASSERT_NE(bitmap, nullptr) << c.name;
        EXPECT_EQ(bitmap->format, c.format) << c.name;
        EXPECT_STREQ(bitmap->name.c_str(), c.name);
        EXPECT_EQ(bitmap->width, 112) << c.name;
        EXPECT_EQ(bitmap->height, 32) << c.name;
        EXPECT_EQ(bitmap->imageWidth, 112) << c.name;
        EXPECT_TRUE(bitmap->mipmaps) << c.name;
        // A fresh cache is one free region of all 7 x 2 cells.
        EXPECT_EQ(freeRegions(*cache), (std::vector<std::string>{"7x2@0"})) << c.name;
    }
}

TEST(TextureCacheTest, WithoutARendererTheCacheHasAPlaceholderBitmap)
{
    TextureCache cache(64, 64, 1, false);
    ASSERT_NE(cache.getBitmap(), nullptr);
    EXPECT_FALSE(cache.getBitmap()->hasTexture());
    EXPECT_EQ(cache.getBitmap()->getWidth(), 64);
    EXPECT_NE(cache.allocate(16, 16), nullptr);
}

TEST_F(CacheTest, AllocateSplitsTheBestFitAndRoundsUpToWholeCells)
{
    auto cache = make(256, 256);
    Region* first = cache->allocate(16, 16);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->getCellIndex(first), 0);
    EXPECT_EQ(freeRegions(*cache), (std::vector<std::string>{"15x1@1", "16x15@16"}));

    // 17 x 1 texels need two cells by one: never a region smaller than asked.
    Region* rounded = cache->allocate(17, 1);
    ASSERT_NE(rounded, nullptr);
    EXPECT_EQ(rounded->width, 2);
    EXPECT_EQ(rounded->height, 1);
    // Nothing asked, nothing given.
    EXPECT_EQ(cache->allocate(0, 16), nullptr);
    EXPECT_EQ(cache->allocate(16, -1), nullptr);
}

TEST_F(CacheTest, BestFitTakesALaterRegionSmallerInEitherDimension)
{
    // 4 x 6 cells: taking 2 x 4 leaves 2 x 4 at cell 2, then 4 x 2 at cell 16.
    auto cache = make(64, 96);
    ASSERT_NE(cache->allocate(32, 64), nullptr);
    ASSERT_EQ(freeRegions(*cache), (std::vector<std::string>{"2x4@2", "4x2@16"}));
    Region* taken = cache->allocate(32, 32);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(cache->getCellIndex(taken), 16);
    EXPECT_EQ(freeRegions(*cache), (std::vector<std::string>{"2x4@2", "2x2@18"}));

    // Two free regions of 3 x 3: the first stays the best.
    auto equal = make(144, 48);
    ASSERT_NE(equal->allocate(48, 48), nullptr);
    equal->split(equal->getFreeRegions()[0], 3, 3);
    ASSERT_EQ(freeRegions(*equal), (std::vector<std::string>{"3x3@3", "3x3@6"}));
    Region* same = equal->allocate(48, 48);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(equal->getCellIndex(same), 3);
}

TEST_F(CacheTest, EvictTakesBackTheOldestLargeEnoughRegion)
{
    auto cache = make(256, 256);
    const std::uint64_t stamps[] = {7, 3, 5};
    Region* regions[3];
    for (int i = 0; i < 3; ++i) {
        regions[i] = cache->allocate(32, 32);
        ASSERT_NE(regions[i], nullptr);
        regions[i]->stamp = stamps[i];
        cache->addUsed(key(std::uint8_t(i)), regions[i]);
    }
    // A small region is never taken for a larger request.
    Region* small = cache->allocate(16, 16);
    small->stamp = 1;
    cache->addUsed(key(9), small);
    cache->clock = 40;

    Region* taken = cache->evict(17, 32);
    EXPECT_EQ(taken, regions[1]);
    EXPECT_EQ(cache->invalidationStamp, 40u);
    EXPECT_EQ(cache->findUsed(key(1)), nullptr);
    EXPECT_EQ(cache->findUsed(key(0)), regions[0]);
    EXPECT_EQ(cache->getUsedRegions()->size(), 3);
    // Larger than asked: split to the request, the rest free.
    EXPECT_EQ(taken->width, 2);
    EXPECT_EQ(taken->height, 2);
}

TEST_F(CacheTest, RequestsLargerThanTheTextureFailAndLeaveTheCacheAlone)
{
    auto cache = make(64, 64);
    Region* r = cache->allocate(16, 16);
    cache->addUsed(key(1), r);
    const std::vector<std::string> before = freeRegions(*cache);
    const std::uint64_t stamp = cache->invalidationStamp;
    EXPECT_EQ(cache->allocate(80, 16), nullptr);
    EXPECT_EQ(cache->allocate(16, 65), nullptr);
    EXPECT_EQ(cache->evict(80, 16), nullptr);
    EXPECT_EQ(freeRegions(*cache), before);
    EXPECT_EQ(cache->invalidationStamp, stamp);
    EXPECT_EQ(cache->findUsed(key(1)), r);

    // Without any used region there is nothing to take back.
    auto empty = make(64, 64);
    EXPECT_EQ(empty->evict(16, 16), nullptr);
}

TEST_F(CacheTest, ResetForgetsEveryRegionAndClearsMappedPixels)
{
    auto cache = make(32, 32);
    cache->addUsed(key(1), cache->allocate(16, 16));
    cache->clock = 9;
    cache->mappedPixels = cache->getBitmap()->lock();
    ASSERT_NE(cache->mappedPixels, nullptr);
    std::memset(cache->mappedPixels, 0xAB, 32 * 32);

    cache->reset();
    EXPECT_EQ(cache->clock, 10u);
    EXPECT_EQ(cache->invalidationStamp, 10u);
    EXPECT_EQ(cache->getUsedRegions(), nullptr);
    EXPECT_EQ(freeRegions(*cache), (std::vector<std::string>{"2x2@0"}));
    const std::vector<std::uint8_t> zeros(32 * 32, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(cache->mappedPixels, cache->mappedPixels + 32 * 32), zeros);
}

TEST_F(CacheTest, RegionOriginsHoldOnAWidthThatIsNoPowerOfTwo)
{
    // 7 cells a row: the region after a full first row is at (0, 16), where
    // masking the cell number with 6 would give column 6.
    auto cache = make(100, 32);
    ASSERT_NE(cache->allocate(112, 16), nullptr);
    Region* second = cache->allocate(16, 16);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cache->getCellIndex(second), 7);
    std::int32_t x = -1, y = -1;
    cache->getRegionOrigin(second, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 16);
    Region* third = cache->allocate(16, 16);
    cache->getRegionOrigin(third, &x, &y);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 16);
}

TEST_F(CacheTest, UnlockGlyphCachesUnlocksOnlyMappedCaches)
{
    vantle::PlayerInitParams params;
    params.alphaCacheWidth = params.alphaCacheHeight = 64;
    params.rgbaCacheWidth = params.rgbaCacheHeight = 32;
    vantle::SmartPtr<vantle::PlayerContext> context(new vantle::PlayerContext(&params));
    TextureCache* alpha = context->getAlphaGlyphCache();
    TextureCache* rgba = context->getBitmapGlyphCache();
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(rgba, nullptr);
    alpha->mappedPixels = alpha->getBitmap()->lock();

    vantle::unlockGlyphCaches(context.get());
    EXPECT_EQ(counting(*alpha)->unlocks, 1);
    EXPECT_EQ(alpha->mappedPixels, nullptr);
    EXPECT_EQ(alpha->uploaded, 1);
    EXPECT_EQ(counting(*rgba)->unlocks, 0);
    EXPECT_EQ(rgba->uploaded, 0);
    vantle::unlockGlyphCaches(nullptr);
}

TEST(CopyPixelRectTest, CopiesRowsFromThePixelAtXY)
{
    // A 4 x 3 source whose every byte tells its row, column and channel.
    constexpr int kWidth = 4, kHeight = 3, kPitch = kWidth * 4;
    std::vector<std::uint8_t> source(kPitch * kHeight);
    for (int i = 0; i < int(source.size()); ++i)
        source[i] = std::uint8_t(i);

    // Two pixels of two rows from (1, 1), into a buffer of exactly that.
    std::vector<std::uint8_t> copied(2 * 8);
    vantle::copyPixelRect(source.data(), 1, 1, kPitch, copied.data(), 8, 2);
    std::vector<std::uint8_t> expected;
    for (int row = 1; row <= 2; ++row)
        for (int b = 0; b < 8; ++b)
            expected.push_back(std::uint8_t(row * kPitch + 4 + b));
    EXPECT_EQ(copied, expected);

    // No rows, or fewer than none: nothing written.
    for (int rows : {0, -1}) {
        std::uint8_t untouched[4] = {7, 7, 7, 7};
        vantle::copyPixelRect(source.data(), 0, 0, kPitch, untouched, 4, rows);
        EXPECT_EQ(untouched[0], 7) << rows;
        EXPECT_EQ(untouched[3], 7) << rows;
    }
}

} // namespace
