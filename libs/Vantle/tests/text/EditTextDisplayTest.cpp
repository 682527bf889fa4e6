// The drawing of text fields: the queued item, background and border, pixel
// snapping, the gutter, the quad cache, the filter emulation, the caret, the
// render callback, and a pixel probe of a bordered field.
#include "support/CompositingRenderHandler.h"
#include "support/TestClock.h"
#include "text/TextFixture.h"

#include "vantle/display/Character.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/Point.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/RenderState.h"
#include "vantle/render/TextureCache.h"
#include "vantle/render/FilterEngine.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/EditTextCharacterDef.h"
#include "vantle/text/drawTextRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace edit_text_display_test {

using vantle::DrawRecord;
using vantle::EditTextCharacter;
using vantle::EditTextCharacterDef;
using vantle::FilterRecord;
using vantle::Matrix;
using vantle::Rect;
using vantle::RGBA;
using vantle::SmartPtr;
using vantle::String;

// One glyph as handed to drawBitmap, with its colour after the field's colour transform.
struct Quad
{
    Matrix matrix;
    Rect coords;
    RGBA color;
};

// The compositing handler (160 x 64 pixels) that keeps every glyph quad and
// also fills the strips and lines it is handed, each pixel whose centre lies
// in the transformed rectangle of a strip or on the pixel row or column of
// an axis-aligned line.
class FieldCompositor : public vantle_test::CompositingRenderHandler
{
public:
    explicit FieldCompositor(vantle_test::CallLog& log)
        : vantle_test::CompositingRenderHandler(log, 160, 64)
    {
    }
    // Sees glyphs drawn one at a time. A replayed quad cache goes to the renderer as a batch and
    // adds nothing to quads, which is how the tests tell the two apart.
    void drawBitmap(const Matrix& m, vantle::BitmapInfo* bitmap, const Rect& coords, const Rect& uv,
        const RGBA& c) override
    {
        vantle_test::CompositingRenderHandler::drawBitmap(m, bitmap, coords, uv, c);
        quads.push_back({m, coords, c});
    }
    void drawIndexed(const DrawRecord& record) override
    {
        vantle_test::CompositingRenderHandler::drawIndexed(record);
        // The base class has already recorded the draw, so other kinds still appear in draws
        // without being painted here.
        if (record.kind != DrawRecord::TRIANGLE_STRIP && record.kind != DrawRecord::LINE_STRIP)
            return;
        std::vector<vantle::Point> points;
        for (int i = 0; i < record.vertexCount; ++i) {
            vantle::Point p{record.vertices[2 * i], record.vertices[2 * i + 1]};
            // Vertices are in the field's own space, and the matrix set last takes them to surface
            // pixels.
            currentMatrix.transform(&p);
            points.push_back(p);
        }
        if (record.kind == DrawRecord::TRIANGLE_STRIP) {
            // Grown from the first point to cover the rest, so a rotated strip would fill its
            // bounding rectangle.
            Rect box{points[0].x, points[0].x, points[0].y, points[0].y};
            for (const vantle::Point& p : points) {
                box.xMin = std::min(box.xMin, p.x);
                box.xMax = std::max(box.xMax, p.x);
                box.yMin = std::min(box.yMin, p.y);
                box.yMax = std::max(box.yMax, p.y);
            }
            fill(box);
            return;
        }
        // Written as i + 1 < size because size() - 1 would wrap round for an empty list.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const vantle::Point& a = points[i];
            const vantle::Point& b = points[i + 1];
            // Both ends count: a line at y = 10 from x = 20 to 140 paints row 10 in columns 20 to
            // 140. A slanted segment would fill its whole bounding block.
            const int x0 = int(std::floor(std::min(a.x, b.x))), x1 = int(std::floor(std::max(a.x, b.x)));
            const int y0 = int(std::floor(std::min(a.y, b.y))), y1 = int(std::floor(std::max(a.y, b.y)));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    put(x, y);
        }
    }
    // Gives 0xRRGGBB without alpha, so black and never painted look alike; a test that must tell
    // them apart reads the alpha byte in rgba.
    std::uint32_t pixel(int x, int y) const
    {
        const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }

    std::vector<Quad> quads;

private:
    // Tests pixel centres: a box from 20 to 140 covers columns 20 to 139.
    void fill(const Rect& box)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (float(x) + 0.5f > box.xMin && float(x) + 0.5f < box.xMax && float(y) + 0.5f > box.yMin
                    && float(y) + 0.5f < box.yMax)
                    put(x, y);
    }
    void put(int x, int y)
    {
        // Boxes and lines may reach past the surface, and those pixels are dropped.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::uint8_t* d = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        d[0] = currentColor.r;
        d[1] = currentColor.g;
        d[2] = currentColor.b;
        // Replaces the pixel with an opaque one and does not blend, whatever the current alpha is.
        d[3] = 255;
    }
};

struct EditTextDisplayTest : vantle_test::TextFixture<FieldCompositor>
{
    SmartPtr<vantle::Character> parent;

    void SetUp() override
    {
        // Comes first, because the lines below use the player it sets up.
        TextFixture::SetUp();
        // Run-time fields use the device font's default face.
        host.fonts["Times New Roman"] = {"fonts/DejaVuSans.ttf"};
        parent = new vantle::Character(player.get());
        player->setClock(vantle_test::TestClock::read);
        // The clock is static and would otherwise carry its time over from an earlier test.
        vantle_test::TestClock::now = 0;
        // With replaying set, display() draws at once; without it, the field queues an item
        // instead.
        handler.replaying = 1;
    }
    void TearDown() override
    {
        // These switches are global, and a test that stops at a failed assertion may leave them
        // set for the next one.
        vantle::s_forcePrettyFonts = false;
        vantle::g_disableEffectsOnText = false;
        vantle::FilterEngine::s_instance = nullptr;
        // Released while the player it was made with still exists.
        parent = nullptr;
        TextFixture::TearDown();
    }

    // A field of the device font at 20 px in a box from (x, y), width x
    // height pixels; read-only unless editable.
    SmartPtr<EditTextCharacter> field(const char* text, float x = 0, float y = 0, float width = 120,
        float height = 40, bool border = false, bool editable = false)
    {
        // The definition is filled in before the character is made from it, so the text is already
        // laid out when the field is returned.
        SmartPtr<EditTextCharacterDef> def(new EditTextCharacterDef(player.get(), 0, 0));
        def->m_rect = Rect{x, x + width, y, y + height};
        def->m_textHeight = 20.0f;
        def->m_border = border ? 1 : 0;
        def->m_readOnly = editable ? 0 : 1;
        def->m_initialText = text;
        return SmartPtr<EditTextCharacter>(new EditTextCharacter(player.get(), parent.get(), def.get(), 1));
    }
    // The draws of the kind, in order.
    std::vector<vantle_test::RecordedDraw> draws(int kind) const
    {
        std::vector<vantle_test::RecordedDraw> out;
        for (const auto& draw : handler.draws)
            if (draw.kind == kind)
                out.push_back(draw);
        return out;
    }
    int logged(const std::string& prefix) const
    {
        int n = 0;
        // The comparison yields 0 or 1, so n counts the lines that start with the prefix.
        for (const std::string& line : calls)
            n += line.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    // Forgets what was recorded but keeps the painted pixels and the handler's settings.
    void reset()
    {
        handler.draws.clear();
        handler.quads.clear();
        calls.clear();
    }
};

// The colour is 0xAARRGGBB. Parameters not set here keep the record's own defaults.
FilterRecord glow(std::uint32_t argb, float strength, float blurX, float blurY)
{
    FilterRecord filter;
    filter.type = FilterRecord::GLOW;
    filter.set<std::uint32_t>(FilterRecord::COLOR, argb);
    filter.setFloat(FilterRecord::GLOW_STRENGTH, strength);
    filter.setFloat(FilterRecord::BLUR_X, blurX);
    filter.setFloat(FilterRecord::BLUR_Y, blurY);
    return filter;
}

// The angle is in radians and the distance in pixels.
FilterRecord dropShadow(std::uint32_t argb, float angle, float distance, float blurX, float blurY)
{
    FilterRecord filter;
    filter.type = FilterRecord::DROP_SHADOW;
    filter.set<std::uint32_t>(FilterRecord::COLOR, argb);
    filter.setFloat(FilterRecord::SHADOW_ANGLE, angle);
    filter.setFloat(FilterRecord::SHADOW_DISTANCE, distance);
    filter.setFloat(FilterRecord::BLUR_X, blurX);
    filter.setFloat(FilterRecord::BLUR_Y, blurY);
    return filter;
}

FilterRecord blur(float blurX, float blurY)
{
    FilterRecord filter;
    filter.type = FilterRecord::BLUR;
    filter.setFloat(FilterRecord::BLUR_X, blurX);
    filter.setFloat(FilterRecord::BLUR_Y, blurY);
    return filter;
}

TEST_F(EditTextDisplayTest, OutsideTheReplayAFieldQueuesOneItemOfItsTextBounds)
{
    // Switches the drawing off again after SetUp, so that display() queues.
    handler.replaying = 0;
    SmartPtr<EditTextCharacter> hidden = field("Abc");
    hidden->setVisible(false);
    hidden->display();
    EXPECT_TRUE(handler.draws.empty());

    struct Case
    {
        int alignment;
        bool border;
        float width;
    };
    // Alignment 1 is right and 2 is centred, as the expected xMin below shows. The bordered cases
    // add clamping to the box.
    const Case cases[] = {{0, false, 120}, {1, false, 120}, {2, false, 120}, {0, true, 20}, {1, true, 120}};
    for (const Case& c : cases) {
        reset();
        SmartPtr<EditTextCharacter> f = field("Abc", 10, 5, c.width, 40, c.border);
        // Set after the layout, so m_textBounds still describes the text laid out from the left
        // and display() has to shift it.
        f->m_alignment = c.alignment;
        const Rect text = f->m_textBounds;
        const float textWidth = text.xMax - text.xMin;
        ASSERT_GT(textWidth, 0.0f);
        f->display();
        ASSERT_EQ(handler.draws.size(), 1u) << c.alignment;
        const auto& item = handler.draws[0];
        EXPECT_EQ(item.kind, DrawRecord::CHARACTER);
        // The glyphs themselves wait for the replay.
        EXPECT_TRUE(handler.quads.empty());
        float xMin = text.xMin;
        if (c.alignment == 1)
            xMin = f->m_bounds.xMax - textWidth;
        if (c.alignment == 2)
            xMin = f->m_bounds.xMin + (c.width - textWidth) / 2.0f;
        // The queued item reaches below the text bounds by the descent of the line.
        Rect expected{xMin, xMin + textWidth, text.yMin, text.yMax + f->m_lineDescent};
        // Each edge is clamped on its own: in a box from 10 to 30, an edge at 47 moves to 30 and
        // one at 12 stays.
        if (c.border) {
            const Rect& box = f->m_bounds;
            expected.xMin = std::max(box.xMin, std::min(box.xMax, expected.xMin));
            expected.xMax = std::max(box.xMin, std::min(box.xMax, expected.xMax));
            expected.yMin = std::max(box.yMin, std::min(box.yMax, expected.yMin));
            expected.yMax = std::max(box.yMin, std::min(box.yMax, expected.yMax));
        }
        EXPECT_FLOAT_EQ(item.bounds.xMin, expected.xMin) << c.alignment << c.border;
        EXPECT_FLOAT_EQ(item.bounds.xMax, expected.xMax) << c.alignment << c.border;
        EXPECT_FLOAT_EQ(item.bounds.yMin, expected.yMin) << c.alignment << c.border;
        EXPECT_FLOAT_EQ(item.bounds.yMax, expected.yMax) << c.alignment << c.border;
    }
}

TEST_F(EditTextDisplayTest, OnlyABorderedFieldDrawsItsBackgroundAndABlackOutline)
{
    SmartPtr<EditTextCharacter> plain = field("Abc", 10, 5);
    // A background colour alone, without a border, must draw nothing.
    plain->m_backgroundColor = RGBA{1, 2, 3, 255};
    plain->display();
    EXPECT_TRUE(draws(DrawRecord::TRIANGLE_STRIP).empty());
    EXPECT_TRUE(draws(DrawRecord::LINE_STRIP).empty());
    EXPECT_FALSE(handler.quads.empty());

    reset();
    SmartPtr<EditTextCharacter> boxed = field("Abc", 10, 5, 120, 40, true);
    boxed->m_backgroundColor = RGBA{0x33, 0x66, 0x99, 255};
    boxed->display();
    const auto strips = draws(DrawRecord::TRIANGLE_STRIP);
    const auto lines = draws(DrawRecord::LINE_STRIP);
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    // Corners in strip order, top pair then bottom pair: 10 + 120 = 130 and 5 + 40 = 45.
    EXPECT_EQ(strips[0].vertices, (std::vector<float>{10, 5, 130, 5, 10, 45, 130, 45}));
    EXPECT_EQ(strips[0].color.r, 0x33);
    EXPECT_EQ(strips[0].color.b, 0x99);
    // The first corner is repeated at the end to close the outline.
    EXPECT_EQ(lines[0].vertices, (std::vector<float>{10, 5, 130, 5, 130, 45, 10, 45, 10, 5}));
    // The channels are unsigned, so a sum of 0 means that all three are 0.
    EXPECT_EQ(lines[0].color.r + lines[0].color.g + lines[0].color.b, 0);
    EXPECT_EQ(lines[0].color.a, 255);
    EXPECT_EQ(lines[0].lineWidth, 0.0f);
    // Both come before the text.
    EXPECT_EQ(handler.draws.front().kind, DrawRecord::TRIANGLE_STRIP);
}

// The handler's snapping flag while the field draws, and after it.
class SnapRecorder : public FieldCompositor
{
public:
    using FieldCompositor::FieldCompositor;
    void drawBitmap(const Matrix& m, vantle::BitmapInfo* bitmap, const Rect& coords, const Rect& uv,
        const RGBA& c) override
    {
        FieldCompositor::drawBitmap(m, bitmap, coords, uv, c);
        snapWhileDrawing = pixelSnap;
    }
    // -1 means that no glyph has been drawn, which matches neither expected value.
    int snapWhileDrawing = -1;
};

struct SnapTest : vantle_test::TextFixture<SnapRecorder>
{
};

TEST_F(SnapTest, PixelSnappingNeedsGridFitOrPrettyFontsAndNoRotation)
{
    // This fixture does not share the set-up of the one above, so the font, the replay flag and
    // the parent are prepared here.
    host.fonts["Times New Roman"] = {"fonts/DejaVuSans.ttf"};
    handler.replaying = 1;
    SmartPtr<vantle::Character> parent(new vantle::Character(player.get()));
    struct Case
    {
        int gridFit;
        bool pretty;
        float skew;
        std::uint8_t snap;
    };
    // Any grid fit other than 0, or the global switch, turns snapping on. A skew of 0.0009 still
    // counts as unrotated, while 0.001 turns snapping off even when both ask for it.
    const Case cases[] = {
        {0, false, 0.0f, 0}, {1, false, 0.0f, 1}, {0, true, 0.0f, 1}, {2, false, 0.0009f, 1}, {1, true, 0.001f, 0},
    };
    for (const Case& c : cases) {
        SmartPtr<EditTextCharacterDef> def(new EditTextCharacterDef(player.get(), 100, 40));
        def->m_gridFit = c.gridFit;
        def->m_initialText = "A";
        SmartPtr<EditTextCharacter> f(new EditTextCharacter(player.get(), parent.get(), def.get(), 1));
        vantle::s_forcePrettyFonts = c.pretty;
        Matrix m;
        // An off-diagonal entry, which stays 0 in a matrix that just scales and moves.
        m.m[0][1] = c.skew;
        f->setMatrix(m);
        // The opposite of the expected value, so the field must both change the flag for its
        // glyphs and put it back afterwards.
        const std::uint8_t outer = std::uint8_t(1 - c.snap);
        handler.pixelSnap = outer;
        handler.snapWhileDrawing = -1;
        f->display();
        EXPECT_EQ(handler.snapWhileDrawing, c.snap) << c.gridFit << c.pretty << c.skew;
        EXPECT_EQ(handler.pixelSnap, outer);
    }
    vantle::s_forcePrettyFonts = false;
}

TEST_F(EditTextDisplayTest, TextDrawsTwoPixelsInsideTheBox)
{
    // Snapping would round the positions that are compared exactly below.
    handler.pixelSnap = 0;
    SmartPtr<EditTextCharacter> f = field("A", 10, 30);
    ASSERT_FALSE(f->m_textRecords.size() == 0);
    f->display();
    ASSERT_EQ(handler.quads.size(), 1u);
    const vantle::TextRecord& run = f->m_textRecords[0];
    // The box's corner, the gutter of 2 and the run's own offset add up in the translation.
    EXPECT_FLOAT_EQ(handler.quads[0].matrix.m[0][2], 10.0f + 2.0f + run.m_xOffset);
    EXPECT_FLOAT_EQ(handler.quads[0].matrix.m[1][2], 30.0f + 2.0f + run.m_yOffset);
}

TEST_F(EditTextDisplayTest, OnlyACleanReadOnlyFieldReplaysItsQuadCache)
{
    vantle::TextureCache* alpha = context->getAlphaGlyphCache();
    ASSERT_NE(alpha, nullptr);
    SmartPtr<EditTextCharacter> f = field("Abc");
    // Built, then checked once against the caches, then replayed.
    f->display();
    EXPECT_EQ(handler.quads.size(), 3u);
    EXPECT_FALSE(f->m_glyphMeshDirty);
    // Three glyphs of four corners with three floats each, 36 in all.
    EXPECT_EQ(f->m_glyphMesh.getPositions().size(), 3 * 4 * 3);
    // The second display still checks the cache against the textures, so what it records is thrown
    // away.
    f->display();
    reset();
    vantle::TextureCache* bitmaps = context->getBitmapGlyphCache();
    ASSERT_NE(bitmaps, nullptr);
    const std::uint64_t stamp = alpha->invalidationStamp;
    const std::uint64_t bitmapStamp = bitmaps->invalidationStamp;
    f->display();
    f->display();
    EXPECT_TRUE(handler.quads.empty());
    // One batch for each of the two displays, in place of six single glyphs.
    EXPECT_EQ(logged("glyphBatch"), 2);
    EXPECT_EQ(alpha->invalidationStamp, stamp);
    EXPECT_EQ(bitmaps->invalidationStamp, bitmapStamp);
    // The mesh remembers the stamps it was built with. If a cache were emptied its stamp would
    // move on, and the mesh's texture coordinates would no longer hold.
    EXPECT_EQ(f->m_glyphMeshStamps.alphaCacheStamp, stamp);
    EXPECT_EQ(f->m_glyphMeshStamps.bitmapCacheStamp, bitmapStamp);

    // The cache keeps the text's own colours: the renderer applies the
    // field's colour transform when it draws the batch.
    ASSERT_GT(f->m_glyphMesh.getRuns().size(), 0);
    EXPECT_EQ(f->m_glyphMesh.getRuns()[0].color.a, f->m_color.a);
    vantle::CxForm half;
    // Row 3 is alpha and column 0 its multiplier, so this halves the opacity.
    half.m[3][0] = 0.5f;
    f->setCxForm(half);
    // Marks the mesh dirty, so the glyphs pass through drawBitmap again, where their transformed
    // colour can be seen.
    f->relayout();
    reset();
    f->display();
    ASSERT_EQ(handler.quads.size(), 3u);
    EXPECT_EQ(handler.quads[0].color.a, half.transform(0xFF000000u) >> 24);
    // Storing the halved alpha would apply the transform a second time when the batch is replayed.
    EXPECT_EQ(f->m_glyphMesh.getRuns()[0].color.a, f->m_color.a);
    f->setCxForm(vantle::CxForm::identity);

    // A relayout makes it dirty: drawn again, and the cache refilled.
    f->relayout();
    reset();
    f->display();
    EXPECT_EQ(handler.quads.size(), 3u);
    EXPECT_EQ(logged("glyphBatch"), 0);
    // Still 36 floats: the mesh was refilled, not added to.
    EXPECT_EQ(f->m_glyphMesh.getPositions().size(), 3 * 4 * 3);

    // An editable field, a field with live glyph transforms and a player
    // without text-mesh caching never replay.
    SmartPtr<EditTextCharacter> editable = field("Abc", 0, 0, 120, 40, false, true);
    SmartPtr<EditTextCharacter> transformed = field("Abc");
    // An object with nothing in it is enough, since the field reacts to its presence.
    SmartPtr<vantle::ASObject> transforms(new vantle::ASObject(player.get()));
    transformed->m_glyphTransforms = transforms.get();
    for (EditTextCharacter* each : {editable.get(), transformed.get()}) {
        reset();
        // Three displays, because a field that may be cached would replay on the third.
        for (int frame = 0; frame < 3; ++frame)
            each->display();
        EXPECT_EQ(logged("glyphBatch"), 0);
        // 3 frames x 3 glyphs.
        EXPECT_EQ(handler.quads.size(), 9u);
    }
    EXPECT_EQ(transformed->m_glyphMesh.getPositions().size(), 0);
    // f has a filled cache by now, and the switch must keep it from being used.
    player->setTextMeshCaching(false);
    reset();
    for (int frame = 0; frame < 3; ++frame)
        f->display();
    EXPECT_EQ(logged("glyphBatch"), 0);
    EXPECT_EQ(handler.quads.size(), 9u);
}

TEST_F(EditTextDisplayTest, FiltersAreEmulatedFromTheLastToTheFirst)
{
    handler.pixelSnap = 0;
    // Every frame draws: a replayed cache would skip the filters.
    player->setTextMeshCaching(false);
    SmartPtr<EditTextCharacter> f = field("A", 10, 20);
    // Where the unfiltered text starts: the box's left edge plus the gutter.
    const float baseX = f->m_bounds.xMin + 2.0f;
    vantle::Effect effect;
    // 0xAARRGGBB: a red glow at alpha 100 and strength 2 (alpha 20), and a
    // blue shadow at a quarter turn, distance 4.
    effect.filters.push_back(glow(0x64FF0000u, 2.0f, 3.0f, 5.0f));
    // At a quarter turn the cosine is nearly 0 and the sine is 1, so the distance moves the shadow
    // down and hardly sideways.
    effect.filters.push_back(dropShadow(0x800000FFu, 1.5707964f, 4.0f, 2.0f, 1.0f));
    f->setEffect(effect);
    f->display();
    // One glyph drawn three times: shadow, glow and text.
    ASSERT_EQ(handler.quads.size(), 3u);
    const vantle::TextRecord& run = f->m_textRecords[0];
    // The shadow first: its colour, moved by -(2, 1) and (cos, sin) x 4.
    const Quad& shadow = handler.quads[0];
    EXPECT_EQ(shadow.color.b, 255);
    EXPECT_EQ(shadow.color.a, 0x80);
    EXPECT_FLOAT_EQ(shadow.matrix.m[0][2], baseX - 2.0f + std::cos(1.5707964f) * 4.0f + run.m_xOffset);
    // The glow: alpha 100 x 2 x 0.1, moved by -(3, 5).
    const Quad& halo = handler.quads[1];
    EXPECT_EQ(halo.color.r, 255);
    EXPECT_EQ(halo.color.a, 20);
    EXPECT_FLOAT_EQ(halo.matrix.m[0][2], baseX - 3.0f + run.m_xOffset);
    EXPECT_FLOAT_EQ(halo.matrix.m[1][2], f->m_bounds.yMin + 2.0f - 5.0f + run.m_yOffset);
    // The text itself in its own colour.
    EXPECT_EQ(handler.quads[2].color.a, f->m_color.a);
    // The filter offsets do not add up; the text is back at its unshifted place.
    EXPECT_FLOAT_EQ(handler.quads[2].matrix.m[0][2], baseX + run.m_xOffset);

    // Skipped: a glow whose alpha comes out 0, a blur of no size, kinds
    // without emulation; a strong glow's alpha stops at 255.
    struct Case
    {
        FilterRecord filter;
        int quads;
        int alpha;
    };
    FilterRecord bevel;
    bevel.type = FilterRecord::BEVEL;
    // The quad count includes the text itself, and alpha -1 stands for no filter quad to look at.
    // 3 x 1 x 0.1 = 0.3 becomes 0 and is skipped; 200 x 100 x 0.1 = 2000 is held at 255. A blur on
    // one axis is enough to draw, and it uses the text's own alpha.
    const Case cases[] = {
        {glow(0x00FF0000u, 5.0f, 2.0f, 2.0f), 1, -1},
        {glow(0x03FF0000u, 1.0f, 2.0f, 2.0f), 1, -1},
        {glow(0xC8FF0000u, 100.0f, 2.0f, 2.0f), 2, 255},
        {blur(0.0f, 0.0f), 1, -1},
        {blur(2.0f, 0.0f), 2, int(f->m_color.a)},
        {bevel, 1, -1},
    };
    for (const Case& c : cases) {
        vantle::Effect one;
        one.filters.push_back(c.filter);
        f->setEffect(one);
        reset();
        f->display();
        // Stops here on a wrong count, so that the access to the first quad below stays in range.
        ASSERT_EQ(int(handler.quads.size()), c.quads) << c.filter.type;
        if (c.alpha >= 0) {
            EXPECT_EQ(int(handler.quads[0].color.a), c.alpha) << c.filter.type;
        }
    }

    // With a filter engine, or with effects on text off, only the text.
    f->setEffect(effect);
    // The effect set above would give three quads if it were still emulated.
    vantle::FilterEngine::createInstance();
    ASSERT_NE(vantle::FilterEngine::s_instance, nullptr);
    reset();
    f->display();
    EXPECT_EQ(handler.quads.size(), 1u);
    // Removed before the switch is tried, so that the next result is due to the switch alone.
    vantle::FilterEngine::destroyInstance();
    vantle::g_disableEffectsOnText = true;
    reset();
    f->display();
    EXPECT_EQ(handler.quads.size(), 1u);
}

TEST_F(EditTextDisplayTest, AFocusedFieldBlinksItsCaretWithBitNineOfTheClock)
{
    SmartPtr<EditTextCharacter> f = field("Ab", 10, 20, 120, 40, false, true);
    // The three channels differ, so the caret's blue of 3 shows that it takes the text's colour.
    f->m_color = RGBA{1, 2, 3, 255};
    f->onFocus();
    ASSERT_EQ(f->m_hasFocus, 1);
    // Bit nine has the value 512: it is clear at 511 and 1024, and set at 512, 1023 and 1536 =
    // 1024 + 512. The caret is thus hidden and shown for 512 ticks in turn.
    const std::int64_t clocks[] = {511, 512, 1023, 1024, 1536};
    for (const std::int64_t now : clocks) {
        vantle_test::TestClock::now = now;
        reset();
        f->display();
        const auto lines = draws(DrawRecord::LINE_STRIP);
        if (!(now & 512)) {
            EXPECT_TRUE(lines.empty()) << now;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << now;
        // At the caret itself: no gutter.
        EXPECT_EQ(lines[0].vertices,
            (std::vector<float>{f->m_caretX, f->m_caretY, f->m_caretX, f->m_caretY + f->m_textHeight + 10.0f}));
        EXPECT_EQ(lines[0].lineWidth, 2.0f);
        EXPECT_EQ(lines[0].color.b, 3);
    }
    f->onKillFocus();
    // A time at which a focused field would show its caret, so its absence comes from the lost
    // focus.
    vantle_test::TestClock::now = 512;
    reset();
    f->display();
    EXPECT_TRUE(draws(DrawRecord::LINE_STRIP).empty());
}

TEST_F(EditTextDisplayTest, TheHostsRenderCallbackRunsAfterTheText)
{
    SmartPtr<EditTextCharacter> f = field("A");
    // Static because a lambda passed as a plain function pointer cannot capture locals. Both are
    // set again below for a repeated run.
    static int seen = 0;
    static EditTextCharacter* target = nullptr;
    seen = 0;
    target = f.get();
    // A call for another character adds 100, so a total of 3 means three calls, each for this
    // field.
    f->setRenderCallback(
        [](const vantle::RenderState& state, void*) { seen += state.character == target ? 1 : 100; }, nullptr);
    // The text of a field like this is replayed from its cache by the third display, and the
    // callback must run then too.
    f->display();
    f->display();
    f->display();
    EXPECT_EQ(seen, 3);
}

TEST_F(EditTextDisplayTest, ABorderedFieldShowsItsBackgroundOutlineAndTextInsideTheGutter)
{
    handler.pixelSnap = 0;
    handler.clear();
    // The box covers 20 to 140 across and 10 to 50 down on the 160 x 64 surface.
    SmartPtr<EditTextCharacter> f = field("Abc", 20, 10, 120, 40, true);
    f->m_backgroundColor = RGBA{0x33, 0x66, 0x99, 255};
    f->m_color = RGBA{255, 255, 255, 255};
    f->display();
    // Inside the box, away from the text: the background.
    EXPECT_EQ(handler.pixel(130, 45), 0x336699u);
    // On the box's edges: black.
    EXPECT_EQ(handler.pixel(70, 10), 0u);
    // The background fill reaches this column as well, so black here shows that the outline was
    // drawn over it.
    EXPECT_EQ(handler.pixel(20, 30), 0u);
    // Outside: nothing drawn.
    EXPECT_EQ(handler.rgba[(5 * 160 + 5) * 4 + 3], 0);
    // The first column with ink of "A" is at or right of the gutter.
    int firstInk = -1;
    // Scans column by column. The break leaves just the inner loop, and the test on firstInk then
    // ends the outer one.
    for (int x = 0; x < 160 && firstInk < 0; ++x)
        for (int y = 0; y < 64; ++y)
            if (handler.coverage[std::size_t(y) * 160 + std::size_t(x)] > 0.5f) {
                firstInk = x;
                break;
            }
    ASSERT_GE(firstInk, 0);
    // The box's left edge at 20 plus the gutter of 2.
    EXPECT_GE(firstInk, 22);
}

} // namespace edit_text_display_test
