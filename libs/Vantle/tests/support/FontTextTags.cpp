/*
 * Serializes font and static-text tag bodies, each into a BitWriter of its own whose bytes are
 * returned. Glyph outlines are made first and passed in as finished byte blocks, since the offset
 * tables that precede them are computed from their sizes. Counts and offsets are narrowed to their
 * field widths without a check, so callers keep their input within those ranges.
 */
#include "support/FontTextTags.h"

namespace vantle_test {

namespace {

// Edges are steps from the previous point, not coordinates, so a closed contour needs steps that
// sum to zero on both axes, as both glyphs below have.
Bytes outline(std::initializer_list<std::pair<std::int32_t, std::int32_t>> edges)
{
    BitWriter out;
    ShapeRecordWriter records(out, 1, 0);
    records.change(true, 0, 0, -1, 1, -1);
    for (const auto& edge : edges)
        records.line(edge.first, edge.second);
    records.end();
    return out.bytes();
}

// A narrow code keeps only its low byte: 0x0141 is written as 0x41.
void writeCode(BitWriter& out, std::uint16_t code, bool wide)
{
    if (wide)
        out.writeU16(code);
    else
        out.writeU8(std::uint8_t(code));
}

} // namespace

Bytes squareGlyph()
{
    return outline({{512, 0}, {0, -512}, {-512, 0}, {0, 512}});
}

Bytes triangleGlyph()
{
    return outline({{600, 0}, {-300, -700}, {-300, 700}});
}

Bytes defineFont2Body(const FontTag& font)
{
    BitWriter out;
    out.writeU16(font.id);
    // The eight one-bit flags fill exactly one byte, so the language byte after them starts on a
    // byte boundary.
    out.writeUInt(font.hasLayout, 1);
    out.writeUInt(font.shiftJis, 1);
    out.writeUInt(font.smallText, 1);
    out.writeUInt(font.ansi, 1);
    out.writeUInt(font.wideOffsets, 1);
    out.writeUInt(font.wideCodes, 1);
    out.writeUInt(font.italic, 1);
    out.writeUInt(font.bold, 1);
    out.writeU8(font.language);
    out.writeU8(std::uint8_t(font.name.size()));
    out.writeBytes(Bytes(font.name.begin(), font.name.end()));
    out.writeU16(std::uint16_t(font.glyphs.size()));
    const std::size_t width = font.wideOffsets ? 4 : 2;
    // Offsets count from the start of the offset table, which has one extra entry for the code
    // table. Two glyphs of 10 and 12 bytes with narrow offsets make a 6-byte table, offsets 6 and
    // 16, and the code table at 28; wide offsets give 12, 22 and 34.
    std::size_t at = (font.glyphs.size() + 1) * width;
    auto writeOffset = [&](std::int64_t offset) {
        if (font.wideOffsets)
            out.writeU32(std::uint32_t(offset));
        else
            out.writeU16(std::uint16_t(offset));
    };
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const bool overridden = i < font.offsetOverrides.size() && font.offsetOverrides[i] >= 0;
        writeOffset(overridden ? font.offsetOverrides[i] : std::int64_t(at));
        // Advances by the real size even when the offset was overridden, so one wrong offset
        // leaves the later ones correct.
        at += font.glyphs[i].size();
    }
    writeOffset(std::int64_t(at) + font.codeTableOffsetDelta);
    for (const Bytes& glyph : font.glyphs)
        out.writeBytes(glyph);
    for (std::uint16_t code : font.codes)
        writeCode(out, code, font.wideCodes);
    if (font.hasLayout) {
        out.writeU16(std::uint16_t(font.ascent));
        out.writeU16(std::uint16_t(font.descent));
        out.writeU16(std::uint16_t(font.leading));
        for (std::int16_t advance : font.advances)
            out.writeU16(std::uint16_t(advance));
        // Each glyph's bounds are one unit wider than the last (512, 513, 514), so a test can tell
        // which glyph a rectangle belongs to.
        for (std::size_t i = 0; i < font.advances.size(); ++i)
            writeRect(out, 0, 512 + std::int32_t(i), -512, 0);
        out.writeU16(std::uint16_t(font.kerning.size()));
        for (const KerningRecord& k : font.kerning) {
            writeCode(out, k.first, font.wideCodes);
            writeCode(out, k.second, font.wideCodes);
            out.writeU16(std::uint16_t(k.adjustment));
        }
    }
    return out.bytes();
}

Bytes defineFontBody(std::uint16_t id, const std::vector<Bytes>& glyphs)
{
    BitWriter out;
    out.writeU16(id);
    // Here the table has no code-table entry and no glyph count is written. The first offset
    // equals the table's size, so half of it is the number of glyphs: two glyphs give a first
    // offset of 4.
    std::size_t at = glyphs.size() * 2;
    for (const Bytes& glyph : glyphs) {
        out.writeU16(std::uint16_t(at));
        at += glyph.size();
    }
    for (const Bytes& glyph : glyphs)
        out.writeBytes(glyph);
    return out.bytes();
}

Bytes alignZonesTag(std::uint16_t id, std::uint8_t hint, const std::vector<std::vector<std::uint16_t>>& zones)
{
    BitWriter out;
    out.writeU16(id);
    out.writeUInt(hint, 2);
    out.writeUInt(0, 6);
    for (const auto& glyph : zones) {
        // The count is of pairs, so four values give 2; each list needs an even length to match
        // it.
        out.writeU8(std::uint8_t(glyph.size() / 2));
        for (std::uint16_t half : glyph)
            out.writeFloat16(half);
        out.writeU8(3);
    }
    return out.bytes();
}

Bytes defineTextBody(std::uint16_t id, int tagType, const ShapeBounds& bounds, const MatrixRecord& matrix,
    int glyphBits, int advanceBits, const std::vector<TextRecordTag>& records)
{
    BitWriter out;
    out.writeU16(id);
    writeRect(out, bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax);
    writeMatrix(out, matrix);
    out.writeU8(std::uint8_t(glyphBits));
    out.writeU8(std::uint8_t(advanceBits));
    for (const TextRecordTag& record : records) {
        const bool hasFont = record.fontId >= 0;
        // The top bit is set in every record, which keeps a style byte from being mistaken for the
        // zero that ends the list. A record with only a font and an x gives 0x80 + 8 + 1 = 0x89.
        out.writeU8(std::uint8_t(0x80 | (hasFont ? 8 : 0) | (record.hasColor ? 4 : 0) | (record.hasY ? 2 : 0)
            | (record.hasX ? 1 : 0)));
        if (hasFont)
            out.writeU16(std::uint16_t(record.fontId));
        if (record.hasColor) {
            if (tagType == 33)
                writeRGBA(out, record.r, record.g, record.b, record.a);
            else
                writeRGB(out, record.r, record.g, record.b);
        }
        if (record.hasX)
            out.writeU16(std::uint16_t(record.x));
        if (record.hasY)
            out.writeU16(std::uint16_t(record.y));
        // The height depends on the font flag but comes after the offsets, apart from the font id.
        if (hasFont)
            out.writeU16(std::uint16_t(record.height));
        out.writeU8(std::uint8_t(record.glyphs.size()));
        for (const TextRecordTag::Glyph& glyph : record.glyphs) {
            out.writeUInt(glyph.index, glyphBits);
            out.writeSInt(glyph.advance, advanceBits);
        }
        // Glyph entries are packed at glyphBits + advanceBits each, so the record is padded to a
        // whole byte before the next style byte.
        out.align();
    }
    out.writeU8(0);
    return out.bytes();
}

} // namespace vantle_test
