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
class Stream;

// A font of a movie: its display name and style, its glyph shapes and its
// kerning pairs. The bodies of the font tags (glyphs, code table, layout,
// align zones beyond the table hint) are read by the text classes; until
// they are built the readers below take only the fields the movie's other
// tags need.
class Font : public CharacterDef
{
public:
    explicit Font(Player* player);
    ~Font() override;

    bool is(int classId) const override { return classId == CLASS_FONT || CharacterDef::is(classId); }

    // The body of DefineFont, DefineFont2 or DefineFont3 after the id.
    void read(Stream* in, int tagType, MovieDefinitionSub* definition);
    // The body of DefineFontInfo or DefineFontInfo2 after the id: the name
    // (u8 length), the style flags and, in DefineFontInfo2, a language byte.
    void readFontInfo(Stream* in, int tagType);
    // The body of DefineFontAlignZones after the id: the table hint.
    void readAlignZones(Stream* in);

    // The shape of a glyph, or null outside 0 to count - 1; the font keeps it.
    ShapeCharacterDef* getGlyphShape(int index) const;
    void addGlyphShape(ShapeCharacterDef* shape);
    // Makes this font describe the face of source: name (with its hash),
    // style flags, ascent, descent, leading and table hint. Glyphs and
    // kerning pairs are not copied.
    void copyAttributes(const Font& source);
    // The adjustment of the ordered pair (first, second); 0 when there is
    // none.
    float getKerning(std::uint16_t first, std::uint16_t second) const;
    // A kerning record; a pair already there takes the new adjustment.
    void setKerning(std::uint16_t first, std::uint16_t second, float adjustment);

    const String& getName() const { return m_name; }
    // The name's case-insensitive hash is worked out with it.
    void setName(const String& name);

    enum Style : std::uint8_t { SMALL_TEXT, SHIFT_JIS, ANSI, ITALIC, BOLD, WIDE_CODES, STYLE_COUNT };
    bool getStyle(Style style) const { return m_style[style] != 0; }
    void setStyle(Style style, bool on) { m_style[style] = on ? 1 : 0; }

    float ascent = 0.0f;
    float descent = 0.0f;
    float leading = 0.0f;
    std::uint8_t csmTableHint = 0;

private:
    // Two character codes, first then second: the kerning table's key.
    struct KerningPair
    {
        std::uint16_t first;
        std::uint16_t second;
        bool operator==(const KerningPair& other) const { return first == other.first && second == other.second; }
    };

    array<SmartPtr<ShapeCharacterDef>> m_glyphs;
    String m_name;
    std::uint8_t m_style[STYLE_COUNT] = {0, 0, 1, 0, 0, 0};
    hash<KerningPair, float> m_kerning;
};

} // namespace vantle
