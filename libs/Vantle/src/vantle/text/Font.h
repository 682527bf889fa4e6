#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/hash.h"
#include "vantle/display/CharacterDef.h"
#include "vantle/script/ClassId.h"

#include <cstdint>

namespace vantle {

class MovieDefinitionSub;
class ShapeCharacterDef;
class bitmap_font_entity;
class face_entity;
class Stream;
struct TextGlyph;

// A font of a movie or of the text code: its name and style, the glyph
// outlines, code table, layout and kerning that the font tags give, and the
// glyph textures and metrics it asks the player context's glyph providers
// for (the bitmap provider first, then FreeType) by its name and style.
//
// Font units: 1024 per EM, 20 times finer once align zones were read.
class Font : public CharacterDef
{
public:
    explicit Font(Player* player);
    ~Font() override;

    bool is(int classId) const override { return classId == CLASS_FONT || CharacterDef::is(classId); }

    // The body of DefineFont (10), DefineFont2 (48) or DefineFont3 (75) after
    // the font id; other tag types are ignored. An offset or a count that the
    // tag cannot hold ends the reading with one log line: the font keeps
    // what was read before it.
    void read(Stream* in, int tagType, MovieDefinitionSub* owningMovie);
    // The body of DefineFontInfo (13) or DefineFontInfo2 (62) after the id.
    void readFontInfo(Stream* in, int tagType);
    // The body of DefineFontAlignZones (73) after the id.
    void readAlignZones(Stream* in);
    // One character code per glyph; false (one log line) when the tag ends
    // first.
    bool readCodeTable(Stream* in);

    // Fills glyph with the texture, placement and advance of code at size
    // from the glyph providers; false when neither has it (the advance then
    // stays 512).
    bool getGlyphTexture(TextGlyph& glyph, std::uint32_t code, int size);
    // Line height, descent and EM size in font units, from the bitmap font
    // entity, else the FreeType face, else 0, 0 and 1.
    float getFontHeight();
    float getFontDescent();
    float getUnitsPerEm();

    // The outline of a glyph, or null outside 0 to count - 1; the font keeps
    // it.
    ShapeCharacterDef* getGlyphShape(int index) const;
    int getGlyphCount() const { return m_glyphs.size(); }
    void addGlyphShape(ShapeCharacterDef* shape);
    // Makes this font describe the face of source: name (with its hash),
    // the six style flags, ascent, descent, leading and table hint. Glyphs,
    // code table, advances and kerning pairs are not copied.
    void copyAttributes(const Font& source);
    // The adjustment of the ordered pair (first, second); 0 when there is
    // none.
    float getKerning(std::uint16_t first, std::uint16_t second) const;
    // A kerning record; a pair already there takes the new adjustment.
    void setKerning(std::uint16_t first, std::uint16_t second, float adjustment);
    // The glyph of a character code, or -1.
    int getGlyphIndex(std::uint16_t code) const;
    // The advance of a glyph in font units; 0 without layout.
    float getAdvance(int glyphIndex) const;
    bool hasAlignZones() const { return m_alignZones.size() != 0; }

    const String& getName() const { return m_name; }
    // The name's case-insensitive hash is worked out with it.
    void setName(const String& name);
    MovieDefinitionSub* getOwningMovie() const { return m_owningMovie; }

    // What DefineFontAlignZones gives for a glyph; only whether there are
    // any matters to drawing.
    struct ZoneRecord
    {
        struct Zone
        {
            float alignment = 0.0f;
            float range = 0.0f;
        };
        array<Zone> zones;
        std::uint8_t maskX = 0;
        std::uint8_t maskY = 0;
    };

    // Style flags; device fonts set name, bold and italic directly.
    std::uint8_t m_smallText = 0;
    std::uint8_t m_shiftJis = 0;
    std::uint8_t m_ansi = 1;
    std::uint8_t m_italic = 0;
    std::uint8_t m_bold = 0;
    // Codes in the code table and kerning records are 16-bit (else 8-bit).
    std::uint8_t m_wideCodes = 0;
    float m_ascent = 0.0f;
    float m_descent = 0.0f;
    float m_leading = 0.0f;
    std::uint8_t m_csmTableHint = 0;

private:
    // Two character codes, first then second: the kerning table's key.
    struct KerningPair
    {
        std::uint16_t first;
        std::uint16_t second;
        bool operator==(const KerningPair& other) const { return first == other.first && second == other.second; }
    };

    void readDefineFont2(Stream* in, MovieDefinitionSub* owningMovie);
    void readDefineFont(Stream* in, MovieDefinitionSub* owningMovie);
    // Reads glyph i's outline at base + offset as a shape of shapeTag; false
    // (one log line) when the offset lies outside [base, tag end).
    bool readGlyph(Stream* in, int i, std::int64_t base, std::uint32_t offset, int shapeTag,
        MovieDefinitionSub* owningMovie);
    // Ascent, descent, leading, advances, bounds and kerning records.
    void readLayout(Stream* in);
    // The glyph providers' entity for this font's name and style, in the
    // providers' order: a bitmap font entity, else a FreeType face (the
    // other left null).
    void findEntity(bitmap_font_entity** bitmapEntity, face_entity** face);

    array<SmartPtr<ShapeCharacterDef>> m_glyphs;
    String m_name;
    MovieDefinitionSub* m_owningMovie = nullptr;
    hash<std::uint16_t, std::uint16_t> m_codeTable;
    array<float> m_advances;
    hash<KerningPair, float> m_kerning;
    array<ZoneRecord> m_alignZones;
};

} // namespace vantle
