// The glyph caches the menu host starts the movie player with, by display
// width.

#include <gtest/gtest.h>

#include "menus/MenuManager.h"

namespace {

TEST(MenuGlyphCaches, TheMainContextFollowsTheDisplayAndThePrettyFontOneItsWholeScale)
{
    // The cache doubles on both sides one pixel past 1024, so 1024 and 1025 stand either side of
    // the step. With the flag off both alpha sizes are 0, yet the scale still follows the width
    // and is 2 at 1920.
    const struct {
        std::int32_t width;
        bool on;
        std::int32_t alphaWidth, alphaHeight;
        float scale;
    } main[] = {{800, true, 1024, 512, 1.0f},
                {1024, true, 1024, 512, 1.0f},
                {1025, true, 2048, 1024, 2.0f},
                {1920, true, 2048, 1024, 2.0f},
                {1920, false, 0, 0, 2.0f}};
    for (const auto& c : main) {
        const MenuManager::GlyphCacheSettings s = MenuManager::MainGlyphCaches(c.width, c.on);
        EXPECT_EQ(s.alphaWidth, c.alphaWidth) << c.width << " " << c.on;
        EXPECT_EQ(s.alphaHeight, c.alphaHeight) << c.width << " " << c.on;
        EXPECT_EQ(s.glyphScale, c.scale) << c.width << " " << c.on;
    }
    // These widths sit at the edges of the whole part of width / 960: 959 gives 0, 1919 still
    // gives 1. The alpha size stays 512 by 256 even where the scale is 0.
    const struct {
        std::int32_t width;
        float scale;
    } pretty[] = {{959, 0.0f}, {960, 1.0f}, {1919, 1.0f}, {1920, 2.0f}};
    for (const auto& c : pretty) {
        const MenuManager::GlyphCacheSettings s = MenuManager::PrettyFontGlyphCaches(c.width);
        EXPECT_EQ(s.alphaWidth, 512);
        EXPECT_EQ(s.alphaHeight, 256);
        EXPECT_EQ(s.glyphScale, c.scale) << c.width;
    }
}

} // namespace
