#pragma once

#include "moviebuilder/MovieBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

// Bodies of the font and static-text tags, byte by byte, for the text tests
// and the fuzz seeds.
namespace vantle_test {

// A glyph outline without styles (fill bits 1, line bits 0), in font units
// of a 1024 EM: a square of side 512 at (0, 0) to (512, -512), or a
// triangle.
Bytes squareGlyph();
Bytes triangleGlyph();

struct KerningRecord
{
    std::uint16_t first;
    std::uint16_t second;
    std::int16_t adjustment;
};

// DefineFont2 (48) or DefineFont3 (75).
struct FontTag
{
    std::uint16_t id = 1;
    bool hasLayout = false;
    bool shiftJis = false;
    bool smallText = false;
    bool ansi = false;
    bool wideOffsets = false;
    bool wideCodes = false;
    bool italic = false;
    bool bold = false;
    std::uint8_t language = 0;
    std::string name = "Arial";
    std::vector<Bytes> glyphs;
    // One per glyph.
    std::vector<std::uint16_t> codes;
    std::int16_t ascent = 0, descent = 0, leading = 0;
    // One per glyph with layout.
    std::vector<std::int16_t> advances;
    std::vector<KerningRecord> kerning;
    // Added to the code-table offset written (a wrong offset).
    std::int32_t codeTableOffsetDelta = 0;
    // Replaces glyph i's offset when i < size and the value is not negative.
    std::vector<std::int64_t> offsetOverrides;
};
Bytes defineFont2Body(const FontTag& font);
// DefineFont (10): the id, the offset table and the outlines.
Bytes defineFontBody(std::uint16_t id, const std::vector<Bytes>& glyphs);
// DefineFontAlignZones (73): the hint and, per glyph, its zones (pairs of
// 16-bit float bits) and the mask byte.
Bytes alignZonesTag(std::uint16_t id, std::uint8_t hint, const std::vector<std::vector<std::uint16_t>>& zones);

// One text record of DefineText / DefineText2: the style byte carries what
// is given (-1 leaves a field out).
struct TextRecordTag
{
    std::int32_t fontId = -1;
    std::int32_t height = -1; // with the font
    bool hasColor = false;
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool hasX = false, hasY = false;
    std::int16_t x = 0, y = 0;
    struct Glyph
    {
        std::uint32_t index;
        std::int32_t advance;
    };
    std::vector<Glyph> glyphs;
};
// DefineText (11) or DefineText2 (33): id, bounds and matrix (twips), the
// field widths and the records, ended by a zero byte.
Bytes defineTextBody(std::uint16_t id, int tagType, const ShapeBounds& bounds, const MatrixRecord& matrix,
    int glyphBits, int advanceBits, const std::vector<TextRecordTag>& records);

} // namespace vantle_test
