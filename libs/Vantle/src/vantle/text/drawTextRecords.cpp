/*
 * Turns text records into draw calls on the installed render handler. drawTextRecords walks the
 * records once, carrying a pen position and a running glyph number across them, and builds a
 * matrix for each glyph it draws as a quad, an outline or an empty box. textureQuad works out
 * which part of a glyph cache a texture glyph shows and how large its quad is in font units. The
 * glyph effect is part of the lookup in the outline font cache, so preloadGlyphs asks for regions
 * with the effects that filterGlyphEffect makes from the field's filters.
 */
#include "vantle/text/drawTextRecords.h"

#include "vantle/core/log.h"
#include "vantle/display/Character.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/FillStyle.h"
#include "vantle/geometry/LineStyle.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/Quaternion.h"
#include "vantle/geometry/Rect.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/render/GlyphBatch.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/render/TextureCache.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/text/BitmapGlyphProvider.h"
#include "vantle/text/FreeTypeGlyphProvider.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vantle {

bool g_disableEffectsOnText = false;

namespace {

// The empty box of a glyph the font lacks, in 1024-unit font space.
const float kGlyphBox[10] = {32, 32, 480, 32, 480, -656, 32, -656, 32, 32};
// Two triangles sharing the edge between corners 1 and 2, so corners 0 and 3 must be opposite each
// other, as appendToMesh lays them out.
const std::uint16_t kQuadIndices[6] = {0, 1, 2, 1, 2, 3};
constexpr std::uint16_t kSpace = 32;
constexpr std::uint16_t kDrawTextRecordsLineBreak = 10;
constexpr std::uint16_t kNoGlyph = 0xFFFF;
// Shape vertices are twips to the render handler; font space is handed to
// it at this scale.
constexpr float kShapeUnits = 20.0f;
constexpr float kPi = 3.14159265358979f;

// Keeps matrix translations finite: infinities become the largest float of their sign and NaN
// becomes 0.
float clampToFloat(float value)
{
    // NaN is the one value unequal to itself. It has to be caught first, because the min and max
    // below would turn it into FLT_MAX.
    if (!(value == value))
        return 0.0f;
    return std::max(-FLT_MAX, std::min(FLT_MAX, value));
}

// Moves the matrix's origin by (x, y) of its own space.
void translateBy(Matrix& m, float x, float y)
{
    m.m[0][2] = clampToFloat(m.m[0][2] + m.m[0][0] * x + m.m[0][1] * y);
    m.m[1][2] = clampToFloat(m.m[1][2] + m.m[1][0] * x + m.m[1][1] * y);
}

// Scales the linear part only and leaves the translation alone, so a glyph already moved to the
// pen position stays there while its size changes.
void scaleBy(Matrix& m, float s)
{
    m.m[0][0] *= s;
    m.m[0][1] *= s;
    m.m[1][0] *= s;
    m.m[1][1] *= s;
}

// Length of a row's linear part, which leaves out the translation: a row of 3, 4 gives 5.
float drawTextRecordsRowLength(const Matrix& m, int row)
{
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1]);
}

// Red sits in the lowest byte and alpha in the highest, so 0x04030201 gives r 1, g 2, b 3 and a 4.
// pack must keep the same order, as colours go through both around the colour transform.
RGBA unpack(std::uint32_t c)
{
    RGBA out;
    out.r = std::uint8_t(c);
    out.g = std::uint8_t(c >> 8);
    out.b = std::uint8_t(c >> 16);
    out.a = std::uint8_t(c >> 24);
    return out;
}

std::uint32_t pack(const RGBA& c)
{
    return std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16 | std::uint32_t(c.a) << 24;
}

// A glyph's transform object read by standard member, with the neutral
// value where the object gives none.
struct GlyphTransform
{
    float x = 0.0f, y = 0.0f;
    float xScale = 1.0f, yScale = 1.0f;
    float rotation = 0.0f;
    float alpha = 1.0f;
    float z = 0.0f, xRotation = 0.0f, yRotation = 0.0f;

    GlyphTransform() = default;
    explicit GlyphTransform(ASObject* object)
    {
        auto read = [object](int member, float* out) {
            ASValue value;
            if (object->getStandardMember(member, &value)) {
                const double number = value.toNumber();
                // A number that is infinite or NaN counts as missing and leaves the neutral value
                // in place.
                if (std::isfinite(number))
                    *out = float(number);
            }
        };
        read(M_X, &x);
        read(M_Y, &y);
        read(M_XSCALE, &xScale);
        read(M_YSCALE, &yScale);
        read(M_ROTATION, &rotation);
        read(M_ALPHA, &alpha);
        read(M_Z, &z);
        read(M_XROTATION, &xRotation);
        read(M_YROTATION, &yRotation);
        // The colour's alpha byte is multiplied by this and cast back to a byte, so a factor above
        // 1 could leave the byte's range.
        alpha = std::max(0.0f, std::min(1.0f, alpha));
    }
    // A neutral transform lets the glyph take the same path as one without a transform object.
    bool isNeutral() const
    {
        return x == 0.0f && y == 0.0f && xScale == 1.0f && yScale == 1.0f && rotation == 0.0f && alpha == 1.0f
            && !is3D();
    }
    bool is3D() const { return z != 0.0f || xRotation != 0.0f || yRotation != 0.0f; }
};

// What stays the same for every glyph of one call.
struct DrawState
{
    RenderHandler* handler;
    PlayerContext* context;
    FreeTypeGlyphProvider* freeType;
    BitmapGlyphProvider* bitmaps;
    GlyphEffect effect;
    GlyphBatch* mesh;
    float offsetX, offsetY;
};

// A shape draw (box or underline) of a line strip in font space.
void drawLine(RenderHandler* handler, const Matrix& shapeMatrix, const RGBA& color, const float* points, int count)
{
    handler->currentMatrix = shapeMatrix;
    // Callers pass a colour that has already been through the character's colour transform, so the
    // identity keeps it from being applied twice.
    handler->currentCxForm = CxForm::identity;
    handler->currentBitmap = nullptr;
    handler->currentColor = color;
    handler->currentLineWidth = 1.0f;
    DrawRecord record;
    record.kind = DrawRecord::LINE_STRIP;
    record.vertices = points;
    record.vertexCount = std::uint16_t(count);
    // The bounds start as the first point alone and grow over the others, so count must be at
    // least 1. It counts points, each of them two floats.
    record.bounds = Rect{points[0], points[0], points[1], points[1]};
    for (int i = 1; i < count; ++i) {
        record.bounds.xMin = std::min(record.bounds.xMin, points[2 * i]);
        record.bounds.xMax = std::max(record.bounds.xMax, points[2 * i]);
        record.bounds.yMin = std::min(record.bounds.yMin, points[2 * i + 1]);
        record.bounds.yMax = std::max(record.bounds.yMax, points[2 * i + 1]);
    }
    handler->drawIndexed(record);
}

// The texel rectangle, texture coordinates and quad of a texture glyph;
// false when the glyph cannot be drawn (no region, or a size of nothing).
bool textureQuad(const DrawState& state, const TextGlyph& glyph, bool alignZones, Rect* quad, Rect* uv)
{
    if (glyph.m_fontSize == 0)
        return false;
    // Font units covered by one texel: a glyph made at size 32 gives 1024 / 32 = 32. With align
    // zones it is 640, and the 0.05 that drawTextRecords puts into the scale brings it back to the
    // same drawn size.
    const float unitsPerTexel = 1024.0f / float(glyph.m_fontSize) * (alignZones ? 20.0f : 1.0f);
    const float* b = glyph.m_bounds;
    TextureCache* bitmapCache = state.context ? state.context->getBitmapGlyphCache() : nullptr;
    TextureCache* alphaCache = state.context ? state.context->getAlphaGlyphCache() : nullptr;
    float width, height;
    // Texels the effect's picture is shifted by in its cell, and the halo
    // beyond the plain glyph on each side.
    std::int32_t marginX = 0, marginY = 0;
    if (!bitmapCache && !alphaCache) {
        // The glyph's own bitmap.
        BitmapInfo* bitmap = glyph.m_bitmapInfo.get();
        // Without caches the picture holds this glyph alone, so its texture coordinates start at 0
        // and end at the extent factors. The caller comes here only with a bitmap set.
        width = float(bitmap->getWidth());
        height = float(bitmap->getHeight());
        *uv = Rect{0.0f, b[1], 0.0f, b[3]};
    } else {
        float r[4];
        // The far edges of the effect's cell: its texels end there.
        float limitX = FLT_MAX, limitY = FLT_MAX;
        TextureCache* cache;
        bool found = false;
        // The picture the glyph points to tells which cache it came from, and with that which
        // entity type m_fontEntity really is. The casts in both branches depend on this test.
        if (bitmapCache && glyph.m_bitmapInfo.get() == bitmapCache->getBitmap()) {
            cache = bitmapCache;
            found = state.bitmaps->getGlyphRegion(cache, glyph.m_code,
                static_cast<bitmap_font_entity*>(glyph.m_fontEntity), glyph.m_fontSize, r);
        } else {
            cache = alphaCache;
            face_entity* face = static_cast<face_entity*>(glyph.m_fontEntity);
            const GlyphEffect& effect = state.effect;
            const bool plain = effect.glow == 0 && effect.blurX == 0 && effect.blurY == 0;
            // The extent factors are fractions of the plain glyph's cell, so
            // an effect's cell (larger, its picture shifted) takes the plain
            // cell's size and grows by the picture's shift on every side.
            float plainCell[4];
            // A null cache ends the chain with found false, and the check after the branches then
            // stops before it touches the cache. An effect needs both regions, the plain one for
            // its size and its own for its place.
            found = cache
                && (plain || state.freeType->getGlyphRegion(cache, glyph.m_code, face, glyph.m_fontSize,
                                 GlyphEffect(), plainCell))
                && state.freeType->getGlyphRegion(cache, glyph.m_code, face, glyph.m_fontSize, effect, r);
            if (found && !plain) {
                state.freeType->getEffectShift(effect, &marginX, &marginY);
                // The effect cell's real end is saved before r is cut down to the plain glyph's
                // size. Say the cell runs from 100 to 130, the plain glyph is 20 wide and the
                // shift is 4: r[1] becomes 120, then 128 with an extent factor of 1.
                limitX = r[1];
                limitY = r[3];
                r[1] = r[0] + (plainCell[1] - plainCell[0]);
                r[3] = r[2] + (plainCell[3] - plainCell[2]);
            }
        }
        if (!found || cache->getWidth() <= 0 || cache->getHeight() <= 0)
            return false;
        // Measured before the far edges move, because the quad below applies the extent factors to
        // the plain size itself.
        width = r[1] - r[0];
        height = r[3] - r[2];
        r[1] += (b[1] - 1.0f) * width + 2.0f * float(marginX);
        r[3] += (b[3] - 1.0f) * height + 2.0f * float(marginY);
        // Keeps the texture coordinates inside the effect's cell. In the example above, an extent
        // factor of 1.5 would reach 138 and is cut to 130. Plain glyphs have no limit here.
        r[1] = std::min(r[1], limitX);
        r[3] = std::min(r[3], limitY);
        const float w = float(cache->getWidth());
        const float h = float(cache->getHeight());
        *uv = Rect{r[0] / w, r[1] / w, r[2] / h, r[3] / h};
    }
    // The quad is placed around the glyph's origin, which b[0] and b[2] give as fractions of the
    // cell. With a width of 20 texels, 32 units per texel, b[0] = 0.1 and b[1] = 1, it runs from
    // -64 to 576; a margin of 4 texels widens that to -192 and 704, matching the 28 texels
    // sampled.
    const float u = width * unitsPerTexel;
    const float v = height * unitsPerTexel;
    const float growX = float(marginX) * unitsPerTexel;
    const float growY = float(marginY) * unitsPerTexel;
    *quad = Rect{-b[0] * u - growX, (b[1] - b[0]) * u + growX, -b[2] * v - growY, (b[3] - b[2]) * v + growY};
    return true;
}

// The four corners of a quad appended to the glyph-quad cache: the offset
// plus the pen plus each corner at the glyph scale.
void appendToMesh(GlyphBatch* mesh, const DrawState& state, float penX, float penY, float s, const Rect& quad,
    const Rect& uv, BitmapInfo* bitmap, const RGBA& color)
{
    // The quad comes in font units and s brings it to the pen's units. The character's world
    // matrix is not applied to these positions.
    const float x0 = state.offsetX + penX + quad.xMin * s, x1 = state.offsetX + penX + quad.xMax * s;
    const float y0 = state.offsetY + penY + quad.yMin * s, y1 = state.offsetY + penY + quad.yMax * s;
    const float positions[12] = {x0, y0, 0, x1, y0, 0, x0, y1, 0, x1, y1, 0};
    const float texCoords[8] = {uv.xMin, uv.yMin, uv.xMax, uv.yMin, uv.xMin, uv.yMax, uv.xMax, uv.yMax};
    mesh->addQuads(bitmap, positions, texCoords, color, 4, kQuadIndices, 6);
}

// The 3D transform of a glyph about its pen position in the character's
// space: offset, depth and the rotations about X then Y, then its own
// scale and rotation.
Matrix4 glyphTransform3D(const Matrix& base, float penX, float penY, const GlyphTransform& t, float ox, float oy)
{
    // The glyph is still drawn with a matrix that holds the pen, so the inverse at the end takes
    // that out before the glyph's own transform, and the pen at the front puts it back. With a
    // neutral transform and no offset the product is the identity.
    Matrix4 around;
    Matrix pen = base;
    translateBy(pen, penX, penY);
    around.setMatrix(pen);
    around.translate(t.x + ox, t.y + oy, t.z);
    Quaternion q;
    q.setAxisAngle(t.xRotation, 1.0f, 0.0f, 0.0f);
    around.rotate(q);
    q.setAxisAngle(t.yRotation, 0.0f, 1.0f, 0.0f);
    around.rotate(q);
    Matrix own;
    own.setScaleRotation(t.xScale, t.yScale, t.rotation * kPi / 180.0f);
    Matrix4 ownMatrix;
    ownMatrix.setMatrix(own);
    around.multiply(ownMatrix);
    Matrix4 back;
    back.setMatrix(pen);
    Matrix4 inverse;
    inverse.setInverse(back);
    around.multiply(inverse);
    return around;
}

} // namespace

void drawTextRecords(Character* ch, array<TextRecord>& records, MovieDefinitionSub* movie, float offsetX,
    float offsetY, const RGBA* colorOverride, std::uint8_t glow, std::uint8_t blurX, std::uint8_t blurY,
    GlyphBatch* mesh, ASObject* glyphTransforms, const Matrix* textMatrix)
{
    RenderHandler* handler = s_render_handler;
    if (!handler || !ch)
        return;
    Player* player = ch->getPlayer();
    DrawState state;
    state.handler = handler;
    state.context = player ? player->getContext() : nullptr;
    state.freeType = state.context ? state.context->getFreeTypeProvider() : nullptr;
    state.bitmaps = state.context ? state.context->getBitmapProvider() : nullptr;
    state.effect.glow = glow;
    state.effect.blurX = blurX;
    state.effect.blurY = blurY;
    state.mesh = mesh;
    state.offsetX = offsetX;
    state.offsetY = offsetY;

    const Matrix& world = ch->getWorldMatrix();
    Matrix base = world;
    if (textMatrix)
        base.concatenate(*textMatrix);
    // Stays null unless an AS3 player passes a real array; the text is then drawn as if no
    // transforms were given.
    ASArray* transforms = nullptr;
    if (glyphTransforms && player && player->isAS3() && glyphTransforms->is(CLASS_ARRAY))
        transforms = static_cast<ASArray*>(glyphTransforms);
    // With an array the offset is added glyph by glyph further down, so adding it here as well
    // would move the text twice.
    if (!transforms)
        translateBy(base, offsetX, offsetY);

    const float p = state.freeType ? state.freeType->getGlyphScale() : 1.0f;
    // Larger of the world matrix's two row lengths, used only when the glyph scale is below 1.
    const float k = p >= 1.0f ? 1.0f : std::max(drawTextRecordsRowLength(world, 0), drawTextRecordsRowLength(world, 1));
    const CxForm& worldCxForm = ch->getWorldCxForm();
    const bool snap = handler->pixelSnap != 0;

    // The pen runs on from record to record: a record without an x or y offset continues where the
    // one before it ended.
    float penX = 0.0f, penY = 0.0f;
    int glyphNumber = 0;
    for (TextRecord& record : records) {
        // A font found here stays in the record, so later draws skip the lookup.
        if (!record.m_font && record.m_usesFont && movie)
            record.m_font = movie->getFont(record.m_fontId);
        if (!record.m_font && record.m_usesFont) {
            logError("error: text style with undefined font; font_id = %d\n", record.m_fontId);
            // The skipped glyphs still count, because glyphNumber indexes the transform array.
            // After a skipped record of five glyphs, the next one must read element 5.
            glyphNumber += record.m_glyphs.size();
            continue;
        }
        Font* font = record.m_font.get();
        const bool alignZones = font && font->hasAlignZones();
        const float divisor = 1024.0f * p * k;
        // Font units to text units: a height of 12 with p and k at 1 gives 12 / 1024, about
        // 0.0117. A zero divisor gives a scale of 0, with which no glyph is drawn.
        float s = divisor != 0.0f ? record.m_textHeight / divisor : 0.0f;
        // One twentieth, the counterpart of the factor of 20 in textureQuad. Outlines have no such
        // factor, so they are drawn at a twentieth of the scale.
        if (alignZones)
            s *= 0.05f;
        if (record.m_hasXOffset)
            penX = record.m_xOffset;
        if (record.m_hasYOffset)
            penY = record.m_yOffset;
        // Kept apart from runColor because the mesh needs the colour before the character's colour
        // transform.
        const RGBA& ownColor = colorOverride ? *colorOverride : record.m_color;
        const RGBA runColor = unpack(worldCxForm.transform(pack(ownColor)));

        for (const TextGlyph& glyph : record.m_glyphs) {
            // Taken before any skip, so spaces and line breaks use up an element of the transform
            // array too.
            const int number = glyphNumber++;
            if (glyph.m_code == kSpace || glyph.m_code == kDrawTextRecordsLineBreak) {
                penX += glyph.m_advance;
                continue;
            }
            // A scale of nothing (or not a number) draws nothing.
            if (!(s > 0.0f) || !std::isfinite(s)) {
                penX += glyph.m_advance;
                continue;
            }
            RGBA color = runColor;
            Matrix glyphMatrix = base;
            bool own3D = false;
            GlyphTransform transform;
            bool transformed = false;
            if (transforms) {
                ASValue element;
                // An element that is missing or not an object leaves the glyph untransformed.
                ASObject* object = transforms->getAt(number, &element) ? element.toObject() : nullptr;
                if (object)
                    transform = GlyphTransform(object);
                transformed = object && !transform.isNeutral();
            }
            if (transformed && transform.is3D()) {
                // Drawn through a 3D transform of its own, on top of the
                // handler's current one.
                Matrix4 top;
                // The pushed matrix includes the current top of the stack, so a glyph inside 3D
                // content keeps that content's transform as well.
                const array<Transform3D>& stack = handler->get3DStack();
                if (stack.size() != 0)
                    top = stack.back().matrix;
                top.multiply(glyphTransform3D(base, penX, penY, transform, offsetX, offsetY));
                handler->pushMatrix3D(top, ch);
                own3D = true;
                // Only the pen is added here, since the offset is already part of the 3D
                // transform.
                translateBy(glyphMatrix, penX, penY);
            } else {
                translateBy(glyphMatrix, penX, penY);
                // The array case left the offset out of base. An untransformed glyph gets it here,
                // one with a flat transform gets it in its own matrix below.
                if (transforms && !transformed)
                    translateBy(glyphMatrix, offsetX, offsetY);
            }
            if (transformed)
                color.a = std::uint8_t(float(color.a) * transform.alpha);
            // The glyph matrix in font units, and the one its shapes go with.
            Matrix scaled = glyphMatrix;
            scaleBy(scaled, s);
            if (transformed && !transform.is3D()) {
                Matrix own;
                own.setScaleRotation(transform.xScale, transform.yScale, transform.rotation * kPi / 180.0f);
                // This matrix is applied inside the scaled space, so distances are divided by s
                // first: 10 units at a scale of 0.01 become 1000 and come out as 10 again. s is
                // above 0 here, as other values were skipped earlier.
                own.m[0][2] = (transform.x + offsetX) / s;
                own.m[1][2] = (transform.y + offsetY) / s;
                scaled.concatenate(own);
                // Rebuilt from the finished matrix with s taken out again, because the snapping
                // branch starts from glyphMatrix and would otherwise lose the glyph's own
                // transform.
                glyphMatrix = scaled;
                scaleBy(glyphMatrix, 1.0f / s);
            }
            Matrix shapeMatrix = scaled;
            scaleBy(shapeMatrix, kShapeUnits);
            // Quads: with pixel snapping the matrix keeps the scale of one,
            // its translation lands on a whole pixel and the quads carry s.
            Matrix quadMatrix = scaled;
            float quadScale = 1.0f;
            if (snap) {
                quadMatrix = glyphMatrix;
                quadScale = s;
                const float toPixels = handler->xScale;
                const float toUnits = handler->inverseScale;
                // Rounds to the nearest whole pixel and converts back: with toPixels 2 and toUnits
                // 0.5, 3.3 becomes 6.6, then 7, then 3.5.
                quadMatrix.m[0][2] = clampToFloat(std::floor(quadMatrix.m[0][2] * toPixels + 0.5f) * toUnits);
                quadMatrix.m[1][2] = clampToFloat(std::floor(quadMatrix.m[1][2] * toPixels + 0.5f) * toUnits);
            }

            BitmapInfo* bitmap = glyph.m_bitmapInfo.get();
            // The missing index alone is not enough, since a glyph with a bitmap is still drawn as
            // a quad.
            if (glyph.m_glyphIndex == kNoGlyph && !bitmap) {
                // Five points for four corners: the last repeats the first, which closes the
                // strip.
                drawLine(handler, shapeMatrix, color, kGlyphBox, 5);
            } else {
                if (record.m_underline) {
                    // The matrix multiplies by s, so the advance is divided by it to end up at its
                    // real length. Each glyph's line reaches exactly to the next pen position.
                    const float line[4] = {0.0f, 60.0f, glyph.m_advance / s, 60.0f};
                    drawLine(handler, shapeMatrix, color, line, 2);
                }
                if (!bitmap) {
                    ShapeCharacterDef* shape = font ? font->getGlyphShape(glyph.m_glyphIndex) : nullptr;
                    if (shape) {
                        // The outline gets a single solid fill in the run's colour and an empty
                        // line list. The colour is already transformed, hence the identity.
                        array<FillStyle> fills;
                        FillStyle solid;
                        solid.color = color;
                        fills.push_back(solid);
                        array<LineStyle> lines;
                        shape->displayWithStyles(shapeMatrix, CxForm::identity, 1.0f, fills, lines);
                    }
                } else {
                    Rect quad, uv;
                    bool drawn = true;
                    if (glyph.m_kind == TextGlyph::INLINE_IMAGE) {
                        // An inline image's bounds are the quad's edges themselves, not fractions
                        // of a cell, and it shows its whole picture.
                        quad = Rect{glyph.m_bounds[0], glyph.m_bounds[1], glyph.m_bounds[2], glyph.m_bounds[3]};
                        uv = Rect{0.0f, 1.0f, 0.0f, 1.0f};
                    } else {
                        drawn = textureQuad(state, glyph, alignZones, &quad, &uv);
                    }
                    if (drawn) {
                        // A scaled copy, because the mesh below takes the quad in font units and
                        // multiplies by s itself.
                        Rect handed = quad;
                        handed.xMin *= quadScale;
                        handed.xMax *= quadScale;
                        handed.yMin *= quadScale;
                        handed.yMax *= quadScale;
                        handler->drawBitmap(quadMatrix, bitmap, handed, uv, color);
                        if (mesh) {
                            // The renderer puts the character's colour
                            // transform on a cached quad when it draws it.
                            RGBA meshColor = ownColor;
                            if (transformed)
                                meshColor.a = std::uint8_t(float(meshColor.a) * transform.alpha);
                            appendToMesh(mesh, state, penX, penY, s, quad, uv, bitmap, meshColor);
                        }
                    }
                }
            }
            if (own3D) {
                // Flushed before the pop, so that whatever is queued for this glyph is drawn while
                // its matrix is still on the stack.
                handler->flush();
                handler->popMatrix3D();
            }
            // The advance ignores the glyph's own transform, so scaling or moving one glyph does
            // not shift those after it.
            penX += glyph.m_advance;
        }
    }
}

namespace {

// A filter's blur size as a glyph effect byte.
std::uint8_t effectByte(float size)
{
    // Written as a negated test so that NaN gives 0 along with zero and negative sizes.
    if (!(size > 0.0f))
        return 0;
    // Fractions are cut off and large sizes capped: 3.7 gives 3 and 300 gives 255.
    return size >= 255.0f ? 255 : std::uint8_t(size);
}

} // namespace

GlyphEffect filterGlyphEffect(const FilterRecord& filter)
{
    GlyphEffect effect;
    const float blurX = filter.getFloat(FilterRecord::BLUR_X);
    const float blurY = filter.getFloat(FilterRecord::BLUR_Y);
    switch (filter.type) {
    case FilterRecord::GLOW:
        // A glow has one size for both directions, so blurs of 4 and 6 give 6.
        effect.glow = effectByte(std::max(blurX, blurY));
        break;
    case FilterRecord::DROP_SHADOW:
    case FilterRecord::BLUR:
        effect.blurX = effectByte(blurX);
        effect.blurY = effectByte(blurY);
        break;
    default:
        break;
    }
    return effect;
}

void preloadGlyphs(Character* field, array<TextRecord>& records)
{
    Player* player = field ? field->getPlayer() : nullptr;
    PlayerContext* context = player ? player->getContext() : nullptr;
    if (!context)
        return;
    TextureCache* alphaCache = context->getAlphaGlyphCache();
    TextureCache* bitmapCache = context->getBitmapGlyphCache();
    if (!alphaCache && !bitmapCache)
        return;
    // Runs over all records for one effect. The rectangles it gets back are dropped; the region
    // calls are made to have the glyphs placed.
    auto place = [&](const GlyphEffect& effect) {
        for (TextRecord& record : records) {
            Font* font = record.m_font.get();
            if (!font)
                continue;
            // The height is cut to a whole size, so 12.8 asks for glyphs of size 12.
            const int size = int(record.m_textHeight);
            for (const TextGlyph& entry : record.m_glyphs) {
                // A local glyph takes the lookup's result, so the record's own glyphs stay as they
                // are; only their codes are read.
                TextGlyph glyph;
                if (!font->getGlyphTexture(glyph, entry.m_code, size))
                    continue;
                float rect[4];
                // The picture decides the cache and the entity type, as in textureQuad. Bitmap
                // font glyphs take no effect, so each pass asks for the same region.
                if (alphaCache && glyph.m_bitmapInfo.get() == alphaCache->getBitmap())
                    context->getFreeTypeProvider()->getGlyphRegion(alphaCache, entry.m_code,
                        static_cast<face_entity*>(glyph.m_fontEntity), size, effect, rect);
                else if (bitmapCache)
                    context->getBitmapProvider()->getGlyphRegion(bitmapCache, entry.m_code,
                        static_cast<bitmap_font_entity*>(glyph.m_fontEntity), size, rect);
            }
        }
    };
    if (!g_disableEffectsOnText)
        for (const FilterRecord& filter : field->getEffect().filters)
            place(filterGlyphEffect(filter));
    // The plain glyphs are needed even when filters are on, because textureQuad takes an effect
    // quad's size from the plain cell.
    place(GlyphEffect());
}

} // namespace vantle
