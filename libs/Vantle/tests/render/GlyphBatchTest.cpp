// Glyph batches: runs of quads by texture and colour, and whether a text's
// batch survives its glyph caches.
#include "support/CapturingHost.h"
#include "support/DisplayFixtures.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/render/DummyBitmapInfo.h"
#include "vantle/render/GlyphBatch.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/TextureCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using vantle::GlyphBatch;

// Two triangles that share the diagonal from corner 0 to corner 2. The indices count from the
// quad's own first vertex.
const std::uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};

// Adds the same unit quad each time, so that only texture and colour can decide which run it
// joins. Four vertices take 4 x 3 position floats and 4 x 2 texture coordinates.
void addGlyph(GlyphBatch& batch, vantle::BitmapInfo* texture, const vantle::RGBA& color)
{
    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    batch.addQuads(texture, positions, uv, color, 4, kQuad, 6);
}

std::vector<std::uint16_t> indices(const GlyphBatch& batch)
{
    const auto& all = batch.getIndices();
    return std::vector<std::uint16_t>(all.data(), all.data() + all.size());
}

vantle::RGBA rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    vantle::RGBA c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

TEST(GlyphBatchTest, GlyphsJoinARunOfTheirTextureAndColour)
{
    vantle_test::PlayerSession session;
    vantle::SmartPtr<vantle::BitmapInfo> texture(vantle::render::createBitmapInfoEmpty(16, 16));
    GlyphBatch batch;
    const vantle::RGBA red = rgba(255, 0, 0, 255);
    addGlyph(batch, texture.get(), red);
    addGlyph(batch, texture.get(), red);
    ASSERT_EQ(batch.getRuns().size(), 1);
    const GlyphBatch::Run& run = batch.getRuns()[0];
    EXPECT_EQ(run.vertexCount, 8);
    EXPECT_EQ(run.indexCount, 12);
    EXPECT_EQ(batch.getPositions().size(), 24);
    EXPECT_EQ(batch.getTexCoords().size(), 16);
    // The second quad's indices are moved up by the 4 vertices already in the run: 0, 1, 2, 0, 2,
    // 3 becomes 4, 5, 6, 4, 6, 7.
    EXPECT_EQ(indices(batch), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

    // Another colour starts a run whose indices stay as given.
    addGlyph(batch, texture.get(), rgba(0, 255, 0, 255));
    ASSERT_EQ(batch.getRuns().size(), 2);
    const GlyphBatch::Run& green = batch.getRuns()[1];
    // The run begins after the 8 vertices and 12 indices of the red one. Its indices count from
    // firstVertex, so index 0 means vertex 8 of the batch. The glyph's colour is found in
    // secondColor.
    EXPECT_EQ(green.firstVertex, 8);
    EXPECT_EQ(green.firstIndex, 12);
    EXPECT_EQ(green.secondColor.g, 255);
    EXPECT_EQ(green.secondColor.r, 0);
    const std::vector<std::uint16_t> all = indices(batch);
    EXPECT_EQ(std::vector<std::uint16_t>(all.begin() + 12, all.end()), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
}

// Here the colour passed in lands in the run's color and secondColor is white, and the vertices go
// to an array of their own, leaving the positions empty.
TEST(GlyphBatchTest, ColouredQuadsCarryOpaqueWhiteAsSecondColour)
{
    GlyphBatch batch;
    GlyphBatch::ColoredVertex vertices[4];
    const vantle::RGBA blue = rgba(0, 0, 255, 128);
    batch.addColoredQuads(nullptr, vertices, blue, 4, kQuad, 6);
    batch.addColoredQuads(nullptr, vertices, blue, 4, kQuad, 6);
    ASSERT_EQ(batch.getRuns().size(), 1);
    const GlyphBatch::Run& run = batch.getRuns()[0];
    EXPECT_EQ(run.color.b, 255);
    EXPECT_EQ(run.color.a, 128);
    EXPECT_EQ(run.secondColor.r, 255);
    EXPECT_EQ(run.secondColor.g, 255);
    EXPECT_EQ(run.secondColor.b, 255);
    EXPECT_EQ(run.secondColor.a, 255);
    EXPECT_EQ(batch.getColoredVertices().size(), 8);
    EXPECT_EQ(batch.getPositions().size(), 0);
    // Entry 6 is the second quad's first index, 0 moved up by the 4 vertices before it.
    EXPECT_EQ(indices(batch)[6], 4);
}

TEST(GlyphBatchTest, ARunNeverOutgrowsItsSixteenBitIndices)
{
    GlyphBatch batch;
    // One colour object serves all the quads, so only the vertex limit can start a new run.
    const vantle::RGBA white;
    // 16,384 quads fill one run with exactly 65,536 vertices.
    for (int i = 0; i < GlyphBatch::kRunVertexLimit / 4; ++i)
        addGlyph(batch, nullptr, white);
    ASSERT_EQ(batch.getRuns().size(), 1);
    // The last quad starts at vertex 16,383 x 4 = 65,532, so its highest index is 65,535, the
    // largest a 16-bit value holds. One more quad in this run would need 65,536 and wrap to 0.
    EXPECT_EQ(indices(batch).back(), 65535);
    addGlyph(batch, nullptr, white);
    ASSERT_EQ(batch.getRuns().size(), 2);
    EXPECT_EQ(batch.getRuns()[1].firstVertex, GlyphBatch::kRunVertexLimit);
    const std::vector<std::uint16_t> all = indices(batch);
    EXPECT_EQ(std::vector<std::uint16_t>(all.end() - 6, all.end()), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
}

// isCurrent does more than answer: when it finds the caches changed it also records their present
// state in validity, so the same change is reported once and the next call returns true. The
// checks therefore come in pairs, and their order matters.
TEST(GlyphBatchTest, ABatchIsStaleOnceAfterItsCachesGaveRegionsAway)
{
    vantle_test::PlayerSession session;
    vantle::PlayerInitParams params;
    params.alphaCacheWidth = params.alphaCacheHeight = 64;
    params.rgbaCacheWidth = params.rgbaCacheHeight = 64;
    vantle::SmartPtr<vantle::PlayerContext> context(vantle::createPlayerContext(&params));
    vantle::SmartPtr<vantle::Player> player(new vantle::Player(context.get()));
    vantle_test::CallLog log;
    vantle::SmartPtr<vantle::Character> text(new vantle_test::LoggingCharacter(player.get(), nullptr, &log, "text"));
    vantle::TextureCache* alpha = context->getAlphaGlyphCache();
    vantle::TextureCache* bitmap = context->getBitmapGlyphCache();

    GlyphBatch::Validity validity;
    // A batch that never saw the caches is laid out first.
    EXPECT_FALSE(GlyphBatch::isCurrent(validity, text.get()));
    EXPECT_TRUE(GlyphBatch::isCurrent(validity, text.get()));

    // New regions alone leave it current.
    alpha->addUsed(vantle::TextureCache::Key(), alpha->allocate(16, 16));
    bitmap->addUsed(vantle::TextureCache::Key(), bitmap->allocate(16, 16));
    EXPECT_TRUE(GlyphBatch::isCurrent(validity, text.get()));

    // A reset of either cache, or an eviction, makes it stale once.
    vantle::clearGlyphCaches(context.get());
    EXPECT_FALSE(GlyphBatch::isCurrent(validity, text.get()));
    EXPECT_TRUE(GlyphBatch::isCurrent(validity, text.get()));
    alpha->addUsed(vantle::TextureCache::Key(), alpha->allocate(16, 16));
    // Moving the clock on puts the region just added in the past before evict is asked for one of
    // its size. The assertion makes sure something was evicted, as the check after it would
    // otherwise prove nothing.
    alpha->clock += 5;
    ASSERT_NE(alpha->evict(16, 16), nullptr);
    EXPECT_FALSE(GlyphBatch::isCurrent(validity, text.get()));
    EXPECT_TRUE(GlyphBatch::isCurrent(validity, text.get()));
    // The bitmap cache is reset alone here, which shows that it is watched separately from the
    // alpha cache.
    bitmap->reset();
    EXPECT_FALSE(GlyphBatch::isCurrent(validity, text.get()));
    EXPECT_TRUE(GlyphBatch::isCurrent(validity, text.get()));

    // The text's own dirty flag holds until it clears it.
    validity.dirty = 1;
    // Unlike a change in the caches, the flag is not cleared by isCurrent, so both calls return
    // false.
    EXPECT_FALSE(GlyphBatch::isCurrent(validity, text.get()));
    EXPECT_FALSE(GlyphBatch::isCurrent(validity, text.get()));
}

} // namespace
