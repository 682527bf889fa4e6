/*
 * Reads glyph outlines, code table, layout and kerning from a movie's font tags, answers lookups
 * in them, and passes texture and metric requests on to the glyph providers. The size of m_glyphs,
 * set while the outlines' tag is read, is the glyph count that the code table, layout and align
 * zones are read by, so the info and align-zone tags have to come after it. The wide-codes flag
 * must likewise be set before codes or kerning pairs are read. Name, bold and italic select the
 * font in the providers, which are reached through the player's context. Counts taken from a tag
 * are checked against the bytes left before arrays are sized by them.
 */
#include "vantle/text/Font.h"

#include "vantle/core/log.h"
#include "vantle/geometry/Rect.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/text/BitmapGlyphProvider.h"
#include "vantle/text/FreeTypeGlyphProvider.h"
#include "vantle/text/TextGlyph.h"
#include "vantle/text/bitmap_font_entity.h"
#include "vantle/text/face_entity.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace vantle {

namespace {

constexpr int kDefineFont = 10;
constexpr int kDefineFont2 = 48;
constexpr int kDefineFont3 = 75;
constexpr int kDefineFontInfo2 = 62;
// Glyph outlines of DefineFont are read as DefineShape, those of the later
// forms as DefineShape2.
constexpr int kShapeTag = 2;
constexpr int kShape2Tag = 22;

// DefineFontInfo style flags, by bit.
constexpr std::uint8_t kInfoWideCodes = 0x01;
constexpr std::uint8_t kInfoBold = 0x02;
constexpr std::uint8_t kInfoItalic = 0x04;
constexpr std::uint8_t kInfoAnsi = 0x08;
constexpr std::uint8_t kInfoShiftJis = 0x10;
constexpr std::uint8_t kInfoSmallText = 0x20;

// The bytes left in the innermost open tag.
std::int64_t bytesLeft(const Stream* in)
{
    // The subtraction is signed and 64-bit, so a position past the tag end gives a negative
    // number, which fails the callers' size checks, rather than a huge one.
    return std::int64_t(in->getTagEndPosition()) - in->getPosition();
}

// Null for a font without a player; the callers then act as if there were no glyph providers.
PlayerContext* contextOf(const Font* font)
{
    Player* player = font->getPlayer();
    return player ? player->getContext() : nullptr;
}

} // namespace

Font::Font(Player* player)
    : CharacterDef(player)
    , m_name("Times New Roman")
{
}

Font::~Font() = default;

void Font::read(Stream* in, int tagType, MovieDefinitionSub* owningMovie)
{
    if (tagType == kDefineFont2 || tagType == kDefineFont3) {
        // Set before parsing, so the font knows its movie even when the tag turns out to be too
        // short.
        m_owningMovie = owningMovie;
        readDefineFont2(in, owningMovie);
    } else if (tagType == kDefineFont) {
        m_owningMovie = owningMovie;
        readDefineFont(in, owningMovie);
    }
}

void Font::readDefineFont2(Stream* in, MovieDefinitionSub* owningMovie)
{
    // The eight flags are single bits of one byte and must be read in this order; together they
    // leave the stream on a byte boundary for the language code.
    const bool hasLayout = in->readBool();
    const std::uint8_t shiftJis = std::uint8_t(in->readUInt(1));
    const std::uint8_t smallText = std::uint8_t(in->readUInt(1));
    const std::uint8_t ansi = std::uint8_t(in->readUInt(1));
    const bool wideOffsets = in->readBool();
    const std::uint8_t wideCodes = std::uint8_t(in->readUInt(1));
    const std::uint8_t italic = std::uint8_t(in->readUInt(1));
    const std::uint8_t bold = std::uint8_t(in->readUInt(1));
    in->readU8(); // language code
    String name;
    in->readStringWithLength(&name);
    const int glyphCount = in->readU16();
    // The header is taken whole or not at all.
    if (in->isOverrun()) {
        logError("font tag ends inside its header\n");
        return;
    }
    m_shiftJis = shiftJis;
    m_smallText = smallText;
    m_ansi = ansi;
    m_wideCodes = wideCodes;
    m_italic = italic;
    m_bold = bold;
    setName(name);

    // Glyph and code-table offsets count from the start of the offset table, not from the start of
    // the tag.
    const std::int64_t base = in->getPosition();
    const int offsetBytes = wideOffsets ? 4 : 2;
    // The offset table and the code-table offset must fit before anything
    // is sized by the count.
    if (std::int64_t(glyphCount + 1) * offsetBytes > bytesLeft(in)) {
        logError("font tag too short for its %d glyph offsets\n", glyphCount);
        return;
    }
    array<std::uint32_t> offsets;
    offsets.resize(glyphCount);
    for (int i = 0; i < glyphCount; ++i)
        offsets[i] = wideOffsets ? in->readU32() : in->readU16();
    const std::uint32_t codeTableOffset = wideOffsets ? in->readU32() : in->readU16();
    // This fixes the glyph count for the code table and layout even if the outlines are skipped;
    // getGlyphShape gives null for a slot that was not filled.
    m_glyphs.resize(glyphCount);

    // A nonzero setting skips the outlines. The font then still has its codes, advances and
    // kerning, and is drawn from the providers' glyphs.
    const bool skipOutlines = owningMovie && owningMovie->getCreateFontShapes() != 0;
    const std::int64_t end = in->getTagEndPosition();
    if (!skipOutlines) {
        for (int i = 0; i < glyphCount; ++i)
            if (!readGlyph(in, i, base, offsets[i], kShape2Tag, owningMovie))
                return;
        // Outlines that do not end where the code table starts leave the
        // font without code table and layout.
        if (std::int64_t(in->getPosition()) != base + codeTableOffset)
            return;
    } else {
        // With the outlines skipped, the stream has to jump to the code table, which is possible
        // only if its offset lies inside the tag.
        if (base + codeTableOffset >= end)
            return;
        in->setPosition(int(base + codeTableOffset));
    }
    // The layout has no offset of its own and starts where the code table ends, so it can't be
    // read after a code table that failed.
    if (!readCodeTable(in))
        return;
    if (hasLayout)
        readLayout(in);
}

void Font::readDefineFont(Stream* in, MovieDefinitionSub* owningMovie)
{
    const std::int64_t base = in->getPosition();
    const std::uint32_t first = in->readU16();
    if (in->isOverrun()) {
        logError("font tag ends inside its header\n");
        return;
    }
    // The glyph count isn't stored. The first outline follows the table of 2-byte offsets
    // directly, so the first offset is also the table's size: 20 means 10 glyphs.
    const int glyphCount = int(first >> 1);
    // Measured from base, not from the current position, because the first entry has already been
    // read.
    if (std::int64_t(glyphCount) * 2 > std::int64_t(in->getTagEndPosition()) - base) {
        logError("font tag too short for its %d glyph offsets\n", glyphCount);
        return;
    }
    array<std::uint32_t> offsets;
    offsets.resize(glyphCount);
    // Entry 0 was used up to find the count, so it is put back here and the loop below starts at
    // 1.
    if (glyphCount > 0)
        offsets[0] = first;
    for (int i = 1; i < glyphCount; ++i)
        offsets[i] = in->readU16();
    m_glyphs.resize(glyphCount);
    // Nothing after the outlines is read from this form of the tag; its name, style and codes come
    // through readFontInfo.
    if (owningMovie && owningMovie->getCreateFontShapes() != 0)
        return;
    for (int i = 0; i < glyphCount; ++i)
        if (!readGlyph(in, i, base, offsets[i], kShapeTag, owningMovie))
            return;
}

bool Font::readGlyph(Stream* in, int i, std::int64_t base, std::uint32_t offset, int shapeTag,
    MovieDefinitionSub* owningMovie)
{
    // The sum is taken in 64 bits, so a large 32-bit offset can't wrap round to a place inside the
    // tag.
    const std::int64_t at = base + offset;
    if (at >= in->getTagEndPosition()) {
        logError("font glyph %d offset %u lies outside its tag\n", i, offset);
        return false;
    }
    in->setPosition(int(at));
    // The smart pointer holds the shape while it is read; the slot in m_glyphs then keeps it
    // alive.
    SmartPtr<ShapeCharacterDef> shape(new ShapeCharacterDef(owningMovie ? owningMovie->getPlayer() : getPlayer()));
    shape->read(in, shapeTag, false, owningMovie);
    m_glyphs[i] = shape.get();
    return true;
}

// Needs m_glyphs sized and m_wideCodes set beforehand. The length is checked before the first
// entry is stored, so a short tag leaves the table as it was. If a code occurs twice, the later
// glyph takes it.
bool Font::readCodeTable(Stream* in)
{
    const int codeBytes = m_wideCodes ? 2 : 1;
    const int count = m_glyphs.size();
    if (std::int64_t(count) * codeBytes > bytesLeft(in)) {
        logError("font tag too short for its code table of %d codes\n", count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const std::uint16_t code = m_wideCodes ? in->readU16() : in->readU8();
        m_codeTable.set(code, std::uint16_t(i));
    }
    return true;
}

void Font::readLayout(Stream* in)
{
    const int count = m_glyphs.size();
    // Ascent, descent, leading and the advances come before anything is
    // sized by the count.
    if (6 + std::int64_t(count) * 2 > bytesLeft(in)) {
        logError("font tag too short for its layout of %d glyphs\n", count);
        return;
    }
    m_ascent = float(in->readS16());
    m_descent = float(in->readS16());
    m_leading = float(in->readS16());
    m_advances.resize(count);
    for (int i = 0; i < count; ++i)
        m_advances[i] = float(in->readS16());
    // The bounds are not kept; reading them is what brings the stream to the kerning count.
    for (int i = 0; i < count; ++i) {
        Rect bounds;
        bounds.read(in);
    }
    const int kerningCount = in->readU16();
    const int codeBytes = m_wideCodes ? 2 : 1;
    // A record is two codes and a 16-bit adjustment: 4 bytes with narrow codes, 6 with wide ones.
    // The overrun test also covers the bounds read above. Metrics and advances already stored
    // stay.
    if (in->isOverrun() || std::int64_t(kerningCount) * (2 * codeBytes + 2) > bytesLeft(in)) {
        logError("font tag too short for its glyph bounds and %d kerning records\n", kerningCount);
        return;
    }
    for (int i = 0; i < kerningCount; ++i) {
        // Both codes are read in statements of their own because C++ doesn't fix the order in
        // which call arguments are evaluated.
        const std::uint16_t first = m_wideCodes ? in->readU16() : in->readU8();
        const std::uint16_t second = m_wideCodes ? in->readU16() : in->readU8();
        setKerning(first, second, float(in->readS16()));
    }
}

void Font::readFontInfo(Stream* in, int tagType)
{
    String name;
    in->readStringWithLength(&name);
    const std::uint8_t flags = in->readU8();
    // Only this form has the extra byte; without skipping it, each code would be read one byte too
    // early.
    if (tagType == kDefineFontInfo2)
        in->readU8(); // language code
    if (in->isOverrun()) {
        logError("font info tag ends inside its header\n");
        return;
    }
    setName(name);
    m_wideCodes = (flags & kInfoWideCodes) ? 1 : 0;
    m_bold = (flags & kInfoBold) ? 1 : 0;
    m_italic = (flags & kInfoItalic) ? 1 : 0;
    m_ansi = (flags & kInfoAnsi) ? 1 : 0;
    m_shiftJis = (flags & kInfoShiftJis) ? 1 : 0;
    m_smallText = (flags & kInfoSmallText) ? 1 : 0;
    // A failure here leaves the new name and flags in place and the code table unchanged.
    readCodeTable(in);
}

void Font::readAlignZones(Stream* in)
{
    const std::uint8_t hint = std::uint8_t(in->readUInt(2));
    in->readUInt(6);
    if (in->isOverrun()) {
        logError("align zones tag ends inside its header\n");
        return;
    }
    m_csmTableHint = hint;
    const int count = m_glyphs.size();
    // From here on hasAlignZones is true for a font with glyphs, and getGlyphTexture scales its
    // advances by 20.
    m_alignZones.resize(count);
    for (int i = 0; i < count; ++i) {
        ZoneRecord& record = m_alignZones[i];
        // Emptied first, so that a tag ending at this glyph doesn't leave zones of an earlier
        // reading in the record.
        record.zones.resize(0);
        const int zoneCount = in->readU8();
        // Each zone takes two 16-bit values and the mask byte follows them: 2 zones need 9 bytes.
        if (in->isOverrun() || std::int64_t(zoneCount) * 4 + 1 > bytesLeft(in)) {
            logError("align zones tag too short for glyph %d\n", i);
            return;
        }
        record.zones.resize(zoneCount);
        for (ZoneRecord::Zone& zone : record.zones) {
            zone.alignment = in->readFloat16();
            zone.range = in->readFloat16();
        }
        // Six unused bits come first in the mask byte, then the Y bit, then the X bit.
        in->readUInt(6);
        record.maskY = std::uint8_t(in->readUInt(1));
        record.maskX = std::uint8_t(in->readUInt(1));
    }
}

void Font::findEntity(bitmap_font_entity** bitmapEntity, face_entity** face)
{
    *bitmapEntity = nullptr;
    *face = nullptr;
    PlayerContext* context = contextOf(this);
    if (!context)
        return;
    if (BitmapGlyphProvider* bitmaps = context->getBitmapProvider())
        *bitmapEntity = bitmaps->getFontEntity(m_name, m_bold != 0, m_italic != 0);
    if (*bitmapEntity)
        return;
    // Asked only when there is no bitmap entity, since this lookup may search for a font file and
    // open it.
    if (FreeTypeGlyphProvider* freeType = context->getFreeTypeProvider())
        *face = freeType->getFaceEntity(m_name, m_bold != 0, m_italic != 0);
}

bool Font::getGlyphTexture(TextGlyph& glyph, std::uint32_t code, int size)
{
    // These values stand for a glyph that was not found, so they are set before the first return.
    glyph.m_advance = 512.0f;
    glyph.m_glyphIndex = 0xFFFF;
    PlayerContext* context = contextOf(this);
    if (!context)
        return false;
    bool found = false;
    if (BitmapGlyphProvider* bitmaps = context->getBitmapProvider()) {
        glyph.m_kind = TextGlyph::FONT_GLYPH;
        bitmap_font_entity* entity = bitmaps->getFontEntity(m_name, m_bold != 0, m_italic != 0);
        glyph.m_fontEntity = entity;
        // A bitmap font that lacks this one character leaves found false, and FreeType is tried
        // for it below.
        if (entity) {
            glyph.m_bitmapInfo = entity->getGlyph(code, size, glyph.m_bounds, &glyph.m_advance);
            found = glyph.m_bitmapInfo.get() != nullptr;
        }
    }
    if (!found) {
        if (FreeTypeGlyphProvider* freeType = context->getFreeTypeProvider()) {
            glyph.m_kind = TextGlyph::FONT_GLYPH;
            glyph.m_bitmapInfo =
                freeType->getGlyph(code, m_name, m_bold != 0, m_italic != 0, size, glyph.m_bounds, &glyph.m_advance);
            glyph.m_fontEntity = freeType->getFaceEntity(m_name, m_bold != 0, m_italic != 0);
            found = glyph.m_bitmapInfo.get() != nullptr;
        }
    }
    if (!found) {
        // The bitmap provider was given a pointer to the advance, so the fallback value is set
        // again.
        glyph.m_advance = 512.0f;
        return false;
    }
    // Providers give advances at 1024 per EM, while a font with align zones uses units 20 times
    // finer: 512 becomes 10240.
    if (hasAlignZones())
        glyph.m_advance *= 20.0f;
    return true;
}

float Font::getFontHeight()
{
    bitmap_font_entity* bitmapEntity;
    face_entity* face;
    findEntity(&bitmapEntity, &face);
    if (bitmapEntity)
        return bitmapEntity->getHeight();
    if (face && face->getFace())
        return float(face->getFace()->ascender - face->getFace()->descender);
    return 0.0f;
}

float Font::getFontDescent()
{
    bitmap_font_entity* bitmapEntity;
    face_entity* face;
    findEntity(&bitmapEntity, &face);
    if (bitmapEntity)
        return 0.0f;
    // The sign is turned, so a descender of -500 is returned as a descent of 500.
    if (face && face->getFace())
        return float(-face->getFace()->descender);
    return 0.0f;
}

float Font::getUnitsPerEm()
{
    bitmap_font_entity* bitmapEntity;
    face_entity* face;
    findEntity(&bitmapEntity, &face);
    if (bitmapEntity)
        return 1024.0f;
    if (face && face->getFace())
        return float(face->getFace()->units_per_EM);
    // With no entity the height is 0, and an EM of 1 keeps a division by it defined.
    return 1.0f;
}

ShapeCharacterDef* Font::getGlyphShape(int index) const
{
    return index >= 0 && index < m_glyphs.size() ? m_glyphs[index].get() : nullptr;
}

void Font::addGlyphShape(ShapeCharacterDef* shape)
{
    // The new glyph gets the index that getGlyphCount gave before the call; no code or advance is
    // added for it.
    m_glyphs.push_back(SmartPtr<ShapeCharacterDef>(shape));
}

void Font::copyAttributes(const Font& source)
{
    // Align zones and the owning movie stay this font's own too, so hasAlignZones doesn't follow
    // the source.
    if (&source == this)
        return;
    // The source's hash is worked out first, so both keep it.
    source.m_name.getHashI();
    m_name = source.m_name;
    m_smallText = source.m_smallText;
    m_shiftJis = source.m_shiftJis;
    m_ansi = source.m_ansi;
    m_italic = source.m_italic;
    m_bold = source.m_bold;
    m_wideCodes = source.m_wideCodes;
    m_ascent = source.m_ascent;
    m_descent = source.m_descent;
    m_leading = source.m_leading;
    m_csmTableHint = source.m_csmTableHint;
}

float Font::getKerning(std::uint16_t first, std::uint16_t second) const
{
    // The key holds character codes, not glyph indices, and order counts: a record for (A, V)
    // isn't found as (V, A).
    auto it = m_kerning.find(KerningPair{first, second});
    return it != m_kerning.end() ? it.value() : 0.0f;
}

void Font::setKerning(std::uint16_t first, std::uint16_t second, float adjustment)
{
    m_kerning.set(KerningPair{first, second}, adjustment);
}

int Font::getGlyphIndex(std::uint16_t code) const
{
    auto it = m_codeTable.find(code);
    // The -1 may be passed straight on: getGlyphShape answers it with null and getAdvance with 0.
    return it != m_codeTable.end() ? int(it.value()) : -1;
}

float Font::getAdvance(int glyphIndex) const
{
    // Checked against the advances, not the glyphs, because a font without layout has glyphs but
    // no advances.
    return glyphIndex >= 0 && glyphIndex < m_advances.size() ? m_advances[glyphIndex] : 0.0f;
}

void Font::setName(const String& name)
{
    m_name = name;
    m_name.getHashI();
}

} // namespace vantle
