// The line layout of EditTextCharacter: glyphs into runs, runs into words,
// words into lines broken at the field's width, lines placed and aligned,
// the line table, the text bounds and the caret.
#include "vantle/text/EditTextCharacter.h"

#include "vantle/HostInterface.h"
#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/core/utf8.h"
#include "vantle/player/Player.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/text/Font.h"
#include "vantle/text/FreeTypeGlyphProvider.h"
#include "vantle/vantle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace vantle {

namespace {

// Lines of the missing-glyph message per run of the program.
constexpr int kMissingGlyphMessages = 10;
int s_missingGlyphMessages = 0;

// Every field keeps this much room at its right edge.
constexpr float kRightGutter = 4.0f;

// Names leave out the '&', which is already consumed when the table is searched, but include the
// semicolon, so "&amp" without one is drawn as it stands. The space made from "nbsp;" gives no
// chance to break, since breaking is decided by the source character and that is '&'.
struct Entity
{
    const char* name;
    std::uint16_t code;
};
constexpr Entity kEntities[] = {{"nbsp;", 32}, {"amp;", '&'}, {"gt;", '>'}, {"lt;", '<'}};

float widthOf(const array<TextRecord>& runs)
{
    float width = 0.0f;
    for (const TextRecord& run : runs) {
        for (const TextGlyph& glyph : run.m_glyphs)
            width += glyph.m_advance;
    }
    return width;
}

std::int32_t glyphCountOf(const array<TextRecord>& runs)
{
    std::int32_t count = 0;
    for (const TextRecord& run : runs)
        count += run.m_glyphs.size();
    return count;
}

// The last glyph of the runs, or null.
const TextGlyph* lastGlyphOf(const array<TextRecord>& runs)
{
    // Runs without glyphs do occur, because appendText flushes its last run even when it is empty,
    // so the search steps over them.
    for (std::int32_t i = runs.size() - 1; i >= 0; --i) {
        if (runs[i].m_glyphs.size() != 0)
            return &runs[i].m_glyphs.back();
    }
    return nullptr;
}

// Decides whether two neighbouring runs on a line can become one. Horizontal offsets are left out
// of the comparison because positionLine assigns them afresh when the line closes.
bool sameStyle(const TextRecord& a, const TextRecord& b)
{
    return a.m_color.r == b.m_color.r && a.m_color.g == b.m_color.g && a.m_color.b == b.m_color.b
        && a.m_color.a == b.m_color.a && a.m_font == b.m_font && a.m_underline == b.m_underline
        && a.m_textHeight == b.m_textHeight;
}

// Both linear terms of the row count, so a field that is only rotated still gives 1.
float rowLength(const Matrix& m, int row)
{
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1]);
}

} // namespace

// Collects glyphs in one run and cuts it at each space or line break: the piece goes to the open
// word through flushRun, and finishLine then puts that word on a line. The run's style and metrics
// are set once and reused for each piece; only its glyphs are cleared.
void EditTextCharacter::appendText(const String& text, TextFormatRun& format, bool appendToText)
{
    // The format belongs to the caller, so a size of 13 raised to 14 stays 14 for later text laid
    // out in the same format.
    if (s_forcePrettyFonts && (format.m_size & 1) != 0)
        format.m_size += 1;
    Font* font = format.m_font.get();
    // Sizes below a pixel lay out nothing; larger ones than glyphs are made
    // at are held there. A text shrunk to fit its words keeps at least a
    // pixel.
    std::int32_t size = std::min(format.m_size, limits::kGlyphPixelSize);
    // Rounded down so that the shrunk text does not come out wider than asked for: size 20 at a
    // fit scale of 0.33 gives 6.6 and is laid out at 6.
    if (size >= 1 && m_fitScale < 1.0f)
        size = std::max(1, std::int32_t(std::floor(float(size) * m_fitScale)));
    float k;
    const float p = getGlyphScale(&k);
    const float unitScale = 1024.0f * p * k;
    // The negated comparison also catches a scale that is not a number. A world matrix collapsed
    // to zero can end here too, through k. The text still joins m_text, so content is kept
    // although nothing is laid out.
    if (!font || size < 1 || !(unitScale > 0.0f) || !std::isfinite(unitScale)) {
        if (appendToText)
            m_text = (std::string(m_text.c_str()) + text.c_str()).c_str();
        return;
    }
    // Turns font units into pixels. With p and k at 1, size 16 gives 16 / 1024 = 0.015625, so an
    // advance of 512 units becomes 8 pixels.
    float s = float(size) / unitScale;
    if (font->hasAlignZones())
        s *= 0.05f;
    const float unitsPerEm = font->getUnitsPerEm();
    float ascent = unitsPerEm != 0.0f ? font->getFontHeight() / unitsPerEm * float(size) : 0.0f;
    // A font that reports no usable height would flatten its lines, so the size stands in for the
    // ascent.
    if (ascent == 0.0f || !std::isfinite(ascent))
        ascent = float(size);

    TextRecord run;
    run.m_fontId = -1;
    run.m_font = format.m_font;
    run.m_color = format.m_color;
    run.m_underline = format.m_underline;
    run.m_xOffset = 0.0f;
    // Until the line is placed, the y offset is the distance from the line's top to the baseline,
    // and getLineMetrics takes the rest of the line height as the part below. With size 16, scaled
    // leading 2, scaled descent 4, ascent 18 and no field leading, the offset is 14 and the line
    // height 20, which leaves 6 below the baseline.
    run.m_yOffset = float(size) + s * (font->m_leading - font->m_descent);
    run.m_textHeight = float(size);
    run.m_lineHeight = m_leading + s * font->m_leading + ascent;
    run.m_hasXOffset = 1;
    run.m_hasYOffset = 1;
    run.m_usesFont = 1;
    run.m_verticalAlign = 0;

    float floatLeft, floatRight;
    getFloatWidths(&floatLeft, &floatRight);
    float runWidth = 0.0f;
    const char* cursor = text.c_str();
    std::uint32_t previous = 0;
    while (true) {
        const std::uint32_t c = decodeNextUtf8Char(&cursor);
        if (c == 0)
            break;
        const std::uint32_t before = previous;
        previous = c;
        // Glyphs are asked for by the full code, beyond 16 bits too.
        std::uint32_t drawn = m_password ? std::uint32_t('*') : c;
        float factor = 1.0f;
        bool breakAfter = false;
        if (c == 13 || c == 10) {
            // CR LF counts once.
            if (before == 13 && c == 10)
                continue;
            // The break is kept as a glyph without width, so it takes an index in the line table
            // and for the caret.
            TextGlyph lineBreak;
            lineBreak.m_code = 10;
            lineBreak.m_glyphIndex = 0xFFFF;
            lineBreak.m_advance = 0.0f;
            lineBreak.m_fontSize = std::uint16_t(size);
            run.m_glyphs.push_back(lineBreak);
            flushRun(run);
            // The first call puts the last word on the open line, or wraps it onto a new one; the
            // second closes whichever line now holds it. Forcing at once would close the line
            // without that word.
            finishLine(false);
            finishLine(true);
            run.m_glyphs.clear();
            runWidth = 0.0f;
            continue;
        }
        // Reaches back only within the current piece: right after a space or a line break the run
        // is empty and the code is just dropped.
        if (c == 8) {
            // A backspace lets the next glyph cover the previous one.
            if (run.m_glyphs.size() != 0)
                run.m_glyphs.back().m_advance = 0.0f;
            continue;
        }
        // Becomes a space of zero width: it takes an index but no room.
        if (c == 17) {
            drawn = 32;
            factor = 0.0f;
        } else if (c == 32) {
            drawn = 32;
            breakAfter = true;
        } else if (c == 160) {
            // Drawn like a space, but the word stays open, so the text on both sides of it wraps
            // as one.
            drawn = 32;
        } else if (c == '&' && appendToText) {
            drawn = '&';
            for (const Entity& entity : kEntities) {
                const std::size_t length = std::strlen(entity.name);
                if (std::strncmp(cursor, entity.name, length) == 0) {
                    drawn = entity.code;
                    // Stepping over the name makes one glyph of the whole entity: "&lt;" draws a
                    // single '<'. A name not in the table leaves the '&' and the letters after it
                    // to be drawn one by one.
                    cursor += length;
                    break;
                }
            }
        }

        TextGlyph glyph;
        // A missing glyph is reported but still added below, so its character keeps an index.
        if (!font->getGlyphTexture(glyph, drawn, size)) {
            if (s_missingGlyphMessages < kMissingGlyphMessages) {
                ++s_missingGlyphMessages;
                logError("EditTextCharacter::display() -- missing glyph for char %d -- make sure character shapes for "
                         "font %s are being exported into your SWF file!\n",
                    int(c), font->getName().c_str());
            }
            m_hasMissingGlyphs = 1;
        }
        // Both letter spacings are added before scaling, so they are in font units and grow with
        // the text size.
        glyph.m_advance = s * (glyph.m_advance + m_letterSpacing + s_forceLetterSpacing) * factor;
        glyph.m_code = drawn;
        glyph.m_fontSize = std::uint16_t(size);
        // A word too long for any line stays whole; how much too wide it
        // is tells the relayout how far to shrink the text.
        const float room = boxWidth() - m_rightMargin - floatRight - kRightGutter - floatLeft - m_penX;
        // Runs already waiting in the open word are included, so a word that changes style halfway
        // is measured whole. A word 300 wide in a room of 100 raises m_widestWord to 3.
        const float wordWidth = glyph.m_advance + runWidth + widthOf(m_wordRecords);
        if (room > 0.0f && wordWidth >= room)
            m_widestWord = std::max(m_widestWord, wordWidth / room);
        run.m_glyphs.push_back(glyph);
        runWidth += glyph.m_advance;
        if (breakAfter) {
            // The space has already joined the run, so it counts as part of the word it ends when
            // finishLine tests the fit.
            flushRun(run);
            finishLine(false);
            run.m_glyphs.clear();
            runWidth = 0.0f;
        }
    }
    // The last word is left open on purpose, since the next piece of text may continue it in
    // another format. It reaches a line only through a later finishLine.
    flushRun(run);
    m_lineDescent = std::max(m_lineDescent, font->getFontDescent() * s);
    if (appendToText)
        m_text = (std::string(m_text.c_str()) + text.c_str()).c_str();
}

// For a provider scale below 1, k is the longer row of the world matrix: with p at 0.5 and rows of
// length 2 and 3, k is 3. Sizes computed from it then depend on the world matrix at the time of
// the layout.
float EditTextCharacter::getGlyphScale(float* k)
{
    Player* player = getPlayer();
    PlayerContext* context = player ? player->getContext() : nullptr;
    FreeTypeGlyphProvider* freeType = context ? context->getFreeTypeProvider() : nullptr;
    const float p = freeType ? freeType->getGlyphScale() : 1.0f;
    const Matrix& world = getWorldMatrix();
    *k = p >= 1.0f ? 1.0f : std::max(rowLength(world, 0), rowLength(world, 1));
    return p;
}

void EditTextCharacter::appendImage(const String& source, std::int32_t width, std::int32_t height,
    const TextFormatRun& format)
{
    SmartPtr<BitmapInfo> bitmap = loadInlineImage(source.c_str());
    if (!bitmap)
        return;
    if (width < 1)
        width = bitmap->getWidth();
    if (height < 1)
        height = bitmap->getHeight();
    // Markup gives the size: it is held to the sides images may have.
    width = std::min(width, limits::kImageSide);
    height = std::min(height, limits::kImageSide);
    const float w = float(width);
    const float h = float(height);
    float k;
    const float p = getGlyphScale(&k);
    const float boxHeight = format.m_paddingTop + format.m_paddingBottom + h;

    TextRecord run;
    run.m_fontId = -1;
    run.m_usesFont = 0;
    run.m_color = RGBA{255, 255, 255, 255};
    run.m_hasXOffset = 1;
    run.m_hasYOffset = 1;
    run.m_xOffset = 0.0f;
    // The offset equals the whole padded box, so the box stands on the baseline and only the
    // field's leading lies below it.
    run.m_yOffset = boxHeight;
    run.m_textHeight = 1024.0f * p;
    run.m_lineHeight = boxHeight + m_leading;
    run.m_verticalAlign = format.m_verticalAlign;
    TextGlyph glyph;
    glyph.m_advance = w + format.m_paddingLeft + format.m_paddingRight;
    glyph.m_bitmapInfo = bitmap;
    // The order is left, right, top, bottom, measured from the pen on the baseline with y growing
    // downwards. An image 20 high with a bottom padding of 2 reaches from -22 to -2.
    glyph.m_bounds[0] = format.m_paddingLeft;
    glyph.m_bounds[1] = format.m_paddingLeft + w;
    glyph.m_bounds[2] = -format.m_paddingBottom - h;
    glyph.m_bounds[3] = -format.m_paddingBottom;
    glyph.m_fontSize = 1024;
    glyph.m_glyphIndex = 0xFFFF;
    // Differs from 32, so finishLine does not take an image at a line's end for a trailing space
    // and drop its width.
    glyph.m_code = 0xFFFF;
    glyph.m_kind = TextGlyph::INLINE_IMAGE;
    run.m_glyphs.push_back(glyph);
    // A floating image is placed right away, while any other joins the open word and wraps
    // together with text that touches it.
    if (format.m_float != 0)
        addFloatingImage(run, format, glyph.m_advance, boxHeight);
    else
        flushRun(run);
    // The image keeps its place among the characters.
    m_text = (std::string(m_text.c_str()) + " ").c_str();
}

void EditTextCharacter::addFloatingImage(const TextRecord& run, const TextFormatRun& format, float width,
    float height)
{
    m_textRecords.push_back(run);
    TextRecord& placed = m_textRecords.back();
    // The run arrives with its box height as offset, so adding the pen puts the top of the box
    // level with the open line: pen 30 and height 50 give an offset of 80 and a region from 30 to
    // 80.
    placed.m_yOffset += m_penY;
    // A right float ends at the same edge that limits the lines: in a box 200 wide without a right
    // margin, an image 40 wide starts at 200 - 40 - 4 = 156.
    placed.m_xOffset = format.m_float == 1 ? m_penX : boxWidth() - m_rightMargin - width - kRightGutter;
    FloatRegion region;
    region.kind = format.m_float;
    region.xMin = placed.m_xOffset;
    region.xMax = placed.m_xOffset + width;
    region.yMin = m_penY;
    region.yMax = m_penY + height;
    m_floatRegions.push_back(region);
}

SmartPtr<BitmapInfo> EditTextCharacter::loadInlineImage(const char* source)
{
    Player* player = getPlayer();
    HostInterface* host = getHostInterface();
    RenderHandler* handler = s_render_handler;
    if (!player || !host || !handler)
        return nullptr;
    // Both lookups stay inside the player's folder: the name comes from
    // markup.
    HostInterface::ImageRequest request;
    boost::intrusive_ptr<zanith::video::ITexture> texture;
    String path;
    if (getFullUrl(player->getWorkdir(), source, &path))
        texture = host->getImage(path.c_str(), &request);
    if (!texture && isContainedPath(source))
        texture = host->getImage(source, &request);
    if (!texture)
        return nullptr;
    const BitmapInfo::Params params = handler->createBitmapParams(texture);
    // A null result makes appendImage leave early, so neither a glyph nor the placeholder space in
    // m_text is added.
    if (params.format == BitmapInfo::Params::NONE)
        return nullptr;
    return SmartPtr<BitmapInfo>(handler->createBitmapInfo(params));
}

// Stores a copy, which lets appendText clear its run and go on filling it.
void EditTextCharacter::flushRun(const TextRecord& run)
{
    m_wordRecords.push_back(run);
}

// Either adds the open word to the open line, or closes the line and opens the next one with that
// word. With a limit of 100 and a line of 60 starting at 0, a word of 30 joins, while one of 40
// only reaches the limit exactly and wraps. After the call no word is open in either case.
void EditTextCharacter::finishLine(bool force)
{
    float floatLeft, floatRight;
    getFloatWidths(&floatLeft, &floatRight);
    const float limit = boxWidth() - m_rightMargin - floatRight - kRightGutter;
    const float start = floatLeft + m_penX;
    // A line without glyphs takes any word, one wider than the line too.
    if (!force
        && (start + widthOf(m_lineRecords) + widthOf(m_wordRecords) < limit || glyphCountOf(m_lineRecords) == 0)) {
        // The word joins the open line, runs of one style merged.
        if (m_lineRecords.size() == 0) {
            m_lineRecords = m_wordRecords;
        } else {
            for (TextRecord& run : m_wordRecords) {
                // Fetched again for each run, because a push in the previous round changes which
                // run is last and may move the array's storage.
                TextRecord& last = m_lineRecords.back();
                if (sameStyle(run, last)) {
                    for (const TextGlyph& glyph : run.m_glyphs)
                        last.m_glyphs.push_back(glyph);
                } else {
                    m_lineRecords.push_back(run);
                }
            }
        }
        m_wordRecords.clear();
        return;
    }

    // A trailing space takes no room for alignment.
    float width = widthOf(m_lineRecords);
    if (const TextGlyph* last = lastGlyphOf(m_lineRecords)) {
        if (last->m_code == 32)
            width -= last->m_advance;
    }
    float ascent, height;
    // Has to come before positionLine, which overwrites the line-relative y offsets that the
    // metrics are computed from.
    getLineMetrics(m_lineRecords, &ascent, &height);
    positionLine(m_lineRecords, start, m_penY, ascent, height);
    alignLine(m_alignment, m_lineRecords, limit - (start + width));
    LineEntry entry;
    // Lines follow each other without gaps: after a line that starts at 0 with 5 glyphs, the next
    // starts at 5.
    if (m_lines.size() != 0)
        entry.firstGlyph = m_lines.back().firstGlyph + m_lines.back().glyphCount;
    entry.glyphCount = glyphCountOf(m_lineRecords);
    m_lines.push_back(entry);
    for (TextRecord& run : m_lineRecords)
        m_textRecords.push_back(run);
    m_lineRecords.clear();
    // Each line contributes one point, its right and bottom end, so the left and top edges depend
    // on where the bounds stood before the first line.
    m_textBounds.xMin = std::min(m_textBounds.xMin, m_penX + width);
    m_textBounds.xMax = std::max(m_textBounds.xMax, m_penX + width);
    m_textBounds.yMin = std::min(m_textBounds.yMin, m_penY + height);
    m_textBounds.yMax = std::max(m_textBounds.yMax, m_penY + height);
    m_penY += height;
    // A forced close starts a new paragraph, which takes the indent; a wrapped line gets the
    // margin alone. A hanging indent cannot pull the pen out of the box: margin 10 with indent -15
    // gives 0.
    m_penX = std::max(0.0f, m_leftMargin + (force ? m_indent : 0.0f));
    // The word that did not fit opens the next line without another test, in keeping with the rule
    // that an empty line takes any word.
    m_lineRecords = m_wordRecords;
    m_wordRecords.clear();
}

// Baseline runs go first, because the other alignments are measured against their ascent. With an
// ascent of 12 and a run 40 high, alignment 1 hangs it from the top, giving 28 below and a height
// of 40. Alignment 3 centres it on the middle of that ascent, giving 14 below and 26 above.
void EditTextCharacter::getLineMetrics(const array<TextRecord>& runs, float* ascent, float* height) const
{
    float up = 0.0f;
    float down = 0.0f;
    for (const TextRecord& run : runs) {
        if (run.m_verticalAlign == 0) {
            down = std::max(down, run.m_lineHeight - run.m_yOffset);
            up = std::max(up, run.m_yOffset);
        }
    }
    for (const TextRecord& run : runs) {
        if (run.m_verticalAlign == 1) {
            down = std::max(down, run.m_lineHeight - up);
        } else if (run.m_verticalAlign == 3) {
            // Computed before up is raised. With the raised value the example above would get 7
            // below instead of 14, and the line would be too low for the run.
            down = std::max(down, 0.5f * run.m_lineHeight - 0.5f * up);
            up = std::max(up, 0.5f * (up + run.m_lineHeight));
        }
    }
    *ascent = up;
    *height = up + down;
}

void EditTextCharacter::positionLine(array<TextRecord>& runs, float x, float top, float ascent, float height)
{
    for (TextRecord& run : runs) {
        run.m_xOffset = x;
        if (run.m_verticalAlign == 1)
            run.m_yOffset = top + run.m_yOffset;
        else if (run.m_verticalAlign == 3)
            run.m_yOffset = top + 0.5f * run.m_yOffset + 0.5f * height;
        else
            run.m_yOffset = top + ascent;
        for (const TextGlyph& glyph : run.m_glyphs)
            x += glyph.m_advance;
    }
}

// Moves a placed line into its free width: with 30 left over, right alignment shifts by 30 and
// centring by 15. A word wider than its line makes the free width negative, and the same shift
// then moves it to the left.
void EditTextCharacter::alignLine(std::int32_t alignment, array<TextRecord>& runs, float freeWidth)
{
    if (alignment == 0)
        return;
    // Justified lines are laid out as left-aligned ones.
    const float shift = alignment == 1 ? freeWidth : alignment == 2 ? freeWidth * 0.5f : 0.0f;
    for (TextRecord& run : runs) {
        if (run.m_hasXOffset)
            run.m_xOffset += shift;
    }
    m_caretX += shift;
}

void EditTextCharacter::getFloatWidths(float* left, float* right)
{
    *left = 0.0f;
    *right = 0.0f;
    if (m_floatRegions.size() == 0)
        return;
    // The open line's current height decides how far down to look, so a tall run can bring a
    // region into reach. Touching edges count as overlap: a region from 30 to 80 still narrows a
    // line starting at 80.
    float ascent, height;
    getLineMetrics(m_lineRecords, &ascent, &height);
    const float bottom = m_penY + height;
    for (const FloatRegion& region : m_floatRegions) {
        if (region.xMin <= 10000.0f && region.xMax >= -10000.0f && region.yMax >= m_penY && region.yMin <= bottom) {
            if (region.kind == 1)
                *left = region.xMax - region.xMin;
            else
                *right = region.xMax - region.xMin;
            // The first region that overlaps decides, so at most one of the two widths is not
            // zero.
            return;
        }
    }
}

// Collapses the bounds to a single point, from which finishLine widens them line by line.
void EditTextCharacter::setTextBoundsToPoint(float x, float y)
{
    m_textBounds.xMin = m_textBounds.xMax = x;
    m_textBounds.yMin = m_textBounds.yMax = y;
}

void EditTextCharacter::getCharBounds(std::int32_t index, Rect* out, bool countRunEnds)
{
    *out = Rect();
    float height = 0.0f;
    bool hit = false;
    std::int32_t n = 0;
    // With countRunEnds the end of the last run takes an index too: the
    // place after the last character. Other runs end where the next one
    // starts (after a line break, a wrap or a change of style), so their
    // ends take none; the character after them has it.
    const TextRecord* lastRun = m_textRecords.size() > 0 ? &m_textRecords[m_textRecords.size() - 1] : nullptr;
    // A miss walks the runs once more, the count going on.
    for (int pass = 0; pass < 2 && !hit; ++pass) {
        for (const TextRecord& run : m_textRecords) {
            // The left edge starts at the run's offset and moves on by each advance, so at a hit
            // it is the left side of that glyph.
            out->xMin = run.m_xOffset;
            out->yMax = run.m_yOffset;
            for (const TextGlyph& glyph : run.m_glyphs) {
                if (n == index) {
                    out->xMax = out->xMin + glyph.m_advance;
                    height = run.m_textHeight;
                    hit = true;
                    break;
                }
                out->xMin += glyph.m_advance;
                ++n;
            }
            if (hit)
                break;
            if (countRunEnds && &run == lastRun) {
                // After 5 glyphs in a single run, index 5 matches here, with xMin just behind the
                // last glyph. No glyph stands there, so xMax is not set; updateCaret reads only
                // xMin and yMin.
                if (n == index) {
                    height = run.m_textHeight;
                    hit = true;
                    break;
                }
                ++n;
            }
        }
    }
    // The y offset of a placed text run is its baseline, so the box extends upwards from there by
    // the text height. An index that was not found uses the field's own height.
    out->yMin = out->yMax - (hit ? height : m_textHeight);
}

// Reads placed runs only, so it has to follow the closing of the last line: glyphs still in the
// open word or line are not in m_textRecords yet.
void EditTextCharacter::updateCaret()
{
    Rect bounds;
    getCharBounds(m_cursor, &bounds, true);
    m_caretX = bounds.xMin;
    m_caretY = bounds.yMin;
}

} // namespace vantle
