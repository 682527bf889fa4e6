// The bitmap glyph cache of a player context and the pixel-rectangle copy.
#include "vantle/core/SmartPtr.h"
#include "vantle/render/BitmapGlyphTextureCache.h"
#include "vantle/render/PlayerContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(GlyphCacheTest, AContextHasACacheOnlyWhenBothSidesArePositive)
{
    const struct
    {
        std::int32_t width, height;
        bool made;
    } cases[] = {{256, 128, true}, {1, 1, true}, {0, 128, false}, {256, 0, false}, {-4, 16, false}, {16, -4, false}};
    for (const auto& c : cases) {
        vantle::SmartPtr<vantle::PlayerContext> context(new vantle::PlayerContext());
        context->createBitmapGlyphCache(c.width, c.height);
        const vantle::BitmapGlyphTextureCache* cache = context->getBitmapGlyphCache();
        ASSERT_EQ(cache != nullptr, c.made) << c.width << " x " << c.height;
        if (!cache)
            continue;
        EXPECT_EQ(cache->getWidth(), c.width);
        EXPECT_EQ(cache->getHeight(), c.height);
        EXPECT_EQ(cache->getBytesPerPixel(), 4);
        EXPECT_FALSE(cache->getOption());
        EXPECT_STREQ(cache->getName().c_str(), "");
    }
}

TEST(GlyphCacheTest, CopyPixelRectCopiesRowsFromThePixelAtXY)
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
