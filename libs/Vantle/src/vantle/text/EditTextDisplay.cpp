// The drawing of a text field: queued as one item outside the render
// handler's replay, then background and border, pixel snapping, the filter
// emulation, the text or its cached quads, the caret and the host's render
// callback.
#include "vantle/text/EditTextCharacter.h"

#include "vantle/display/DrawRecord.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/Mesh.h"
#include "vantle/player/Player.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/render/FilterEngine.h"
#include "vantle/text/drawTextRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vantle {

namespace {

// Text drawn inside the box keeps this gutter from its edges.
constexpr float kGutter = 2.0f;
// Bit of the millisecond clock that blinks the caret (512 ms on, 512 off).
constexpr std::int64_t kCaretBlinkBit = 512;
constexpr float kCaretWidth = 2.0f;
// The caret reaches this far below the text height.
constexpr float kCaretExtra = 10.0f;
// Below this, an off-diagonal matrix term counts as no rotation or skew.
constexpr float kSnapSkew = 0.001f;

// A filter's 0xAARRGGBB colour.
RGBA filterColor(const FilterRecord& filter)
{
    const std::uint32_t c = filter.get<std::uint32_t>(FilterRecord::COLOR);
    return RGBA{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), std::uint8_t(c >> 24)};
}

DrawRecord lineRecord(const float* points, std::uint16_t count)
{
    DrawRecord record;
    record.kind = DrawRecord::LINE_STRIP;
    record.vertices = points;
    record.vertexCount = count;
    record.bounds = pointBounds(points, count);
    return record;
}

} // namespace

void EditTextCharacter::display()
{
    if (!isVisible())
        return;
    if (isWorldMatrixDirty())
        m_matrixChanged = 1;
    if (isWorldCxFormDirty())
        m_cxformChanged = 1;
    refreshWorldTransforms();
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    if (!handler->replaying) {
        queueForDisplay();
        return;
    }
    const Matrix& world = getWorldMatrix();
    if (m_def->m_border)
        drawBackground();
    // Snapping is this field's own: what the handler had goes back after it.
    const std::uint8_t outerSnap = handler->pixelSnap;
    const bool snapWanted = m_def->m_gridFit != 0 || s_forcePrettyFonts;
    handler->pixelSnap = snapWanted && std::fabs(world.m[0][1]) < kSnapSkew && std::fabs(world.m[1][0]) < kSnapSkew;

    const float offsetX = m_bounds.xMin + kGutter;
    const float offsetY = m_bounds.yMin + kGutter;
    // A dead glyph-transform reference reads null (and is dropped).
    ASObject* transforms = m_glyphTransforms.get();
    Player* player = getPlayer();
    bool fillCache = false;
    if (player && player->getTextMeshCaching() && !transforms) {
        if (!m_glyphMeshDirty && GlyphBatch::isCurrent(m_glyphMeshStamps, this) && m_readOnly) {
            // The batch's renderer rewrites its vertices when the field
            // moved or changed colour since they were last written.
            if (m_matrixChanged)
                m_glyphMesh.positionsChanged = 1;
            if (m_cxformChanged)
                m_glyphMesh.colorsChanged = 1;
            m_matrixChanged = 0;
            m_cxformChanged = 0;
            handler->drawGlyphBatch(&m_glyphMesh, this);
            drawCaret();
            handler->pixelSnap = outerSnap;
            runRenderCallback();
            return;
        }
        m_glyphMesh = GlyphBatch();
        m_matrixChanged = 1;
        m_cxformChanged = 1;
        fillCache = true;
    }
    if (!g_disableEffectsOnText && !FilterEngine::s_instance)
        drawFilterPasses(offsetX, offsetY);
    drawTextRecords(this, m_textRecords, m_def->getOwningMovie(), offsetX, offsetY, nullptr, 0, 0, 0,
        fillCache ? &m_glyphMesh : nullptr, transforms);
    if (fillCache)
        m_glyphMeshDirty = false;
    drawCaret();
    handler->pixelSnap = outerSnap;
    runRenderCallback();
}

void EditTextCharacter::queueForDisplay()
{
    RenderHandler* handler = s_render_handler;
    const float textWidth = m_textBounds.xMax - m_textBounds.xMin;
    Rect bounds;
    bounds.xMin = m_textBounds.xMin;
    if (m_alignment == 1)
        bounds.xMin = m_bounds.xMax - textWidth;
    else if (m_alignment == 2)
        bounds.xMin = m_bounds.xMin + (boxWidth() - textWidth) / 2.0f;
    bounds.xMax = bounds.xMin + textWidth;
    bounds.yMin = m_textBounds.yMin;
    bounds.yMax = m_textBounds.yMax + m_lineDescent;
    if (m_def->m_border) {
        bounds.xMin = std::max(m_bounds.xMin, std::min(m_bounds.xMax, bounds.xMin));
        bounds.xMax = std::max(m_bounds.xMin, std::min(m_bounds.xMax, bounds.xMax));
        bounds.yMin = std::max(m_bounds.yMin, std::min(m_bounds.yMax, bounds.yMin));
        bounds.yMax = std::max(m_bounds.yMin, std::min(m_bounds.yMax, bounds.yMax));
    }
    handler->currentMatrix = getWorldMatrix();
    DrawRecord record;
    record.kind = DrawRecord::CHARACTER;
    record.character = this;
    record.bounds = bounds;
    handler->drawIndexed(record);
}

void EditTextCharacter::drawBackground()
{
    RenderHandler* handler = s_render_handler;
    const Rect& b = m_bounds;
    handler->currentMatrix = getWorldMatrix();
    handler->currentCxForm = CxForm::identity;
    handler->currentBitmap = nullptr;
    handler->currentColor = m_backgroundColor;
    const float strip[8] = {b.xMin, b.yMin, b.xMax, b.yMin, b.xMin, b.yMax, b.xMax, b.yMax};
    DrawRecord fill;
    fill.kind = DrawRecord::TRIANGLE_STRIP;
    fill.vertices = strip;
    fill.vertexCount = 4;
    fill.bounds = b;
    handler->drawIndexed(fill);
    const float outline[10] = {b.xMin, b.yMin, b.xMax, b.yMin, b.xMax, b.yMax, b.xMin, b.yMax, b.xMin, b.yMin};
    handler->currentColor = RGBA{0, 0, 0, 255};
    // Width 0: the handler's thinnest line.
    handler->currentLineWidth = 0.0f;
    handler->drawIndexed(lineRecord(outline, 5));
}

void EditTextCharacter::drawFilterPasses(float offsetX, float offsetY)
{
    const array<FilterRecord>& filters = getEffect().filters;
    MovieDefinitionSub* movie = m_def->getOwningMovie();
    ASObject* transforms = m_glyphTransforms.get();
    for (std::int32_t i = filters.size() - 1; i >= 0; --i) {
        const FilterRecord& filter = filters[i];
        const GlyphEffect effect = filterGlyphEffect(filter);
        float x = offsetX - float(std::int32_t(filter.getFloat(FilterRecord::BLUR_X)));
        float y = offsetY - float(std::int32_t(filter.getFloat(FilterRecord::BLUR_Y)));
        RGBA color;
        const RGBA* colorOverride = nullptr;
        switch (filter.type) {
        case FilterRecord::GLOW: {
            color = filterColor(filter);
            const float alpha =
                std::min(255.0f, float(color.a) * filter.getFloat(FilterRecord::GLOW_STRENGTH) * 0.1f);
            color.a = alpha > 0.0f ? std::uint8_t(alpha) : 0;
            if (color.a == 0)
                continue;
            colorOverride = &color;
            break;
        }
        case FilterRecord::DROP_SHADOW: {
            color = filterColor(filter);
            colorOverride = &color;
            const float angle = filter.getFloat(FilterRecord::SHADOW_ANGLE);
            const float distance = filter.getFloat(FilterRecord::SHADOW_DISTANCE);
            x += std::cos(angle) * distance;
            y += std::sin(angle) * distance;
            break;
        }
        case FilterRecord::BLUR:
            if (effect.blurX == 0 && effect.blurY == 0)
                continue;
            break;
        default:
            continue;
        }
        // A position that is not a number would reach every vertex.
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        drawTextRecords(this, m_textRecords, movie, x, y, colorOverride, effect.glow, effect.blurX, effect.blurY, nullptr,
            transforms);
    }
}

void EditTextCharacter::drawCaret()
{
    Player* player = getPlayer();
    // A focused text's caret blinks: its next frame may differ.
    if (m_hasFocus && player)
        player->noteDisplayChanged();
    if (!m_hasFocus || !player || !(player->getClockMs() & kCaretBlinkBit))
        return;
    RenderHandler* handler = s_render_handler;
    handler->currentMatrix = getWorldMatrix();
    handler->currentCxForm = CxForm::identity;
    handler->currentBitmap = nullptr;
    handler->currentColor = m_color;
    handler->currentLineWidth = kCaretWidth;
    const float line[4] = {m_caretX, m_caretY, m_caretX, m_caretY + m_textHeight + kCaretExtra};
    handler->drawIndexed(lineRecord(line, 2));
}

} // namespace vantle
