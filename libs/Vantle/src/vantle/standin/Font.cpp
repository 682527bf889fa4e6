/*
 * Keeps a font's name, style, glyph shapes and kerning, and fills the name, style and table hint
 * from font tags. Both tag readers take their fields first and store them only if the stream did
 * not run out, so a cut-off tag leaves the font as it was.
 */
#include "vantle/standin/Font.h"

#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/io/Stream.h"

namespace vantle {

namespace {

// DefineFontInfo style flags, by bit.
constexpr std::uint8_t kSmallText = 0x20;
constexpr std::uint8_t kShiftJis = 0x10;
constexpr std::uint8_t kAnsi = 0x08;
constexpr std::uint8_t kItalic = 0x04;
constexpr std::uint8_t kBold = 0x02;
constexpr std::uint8_t kWideCodes = 0x01;

constexpr int kDefineFontInfo2 = 62;

} // namespace

Font::Font(Player* player)
    : CharacterDef(player)
    , m_name("Times New Roman")
{
}

Font::~Font() = default;

// Consumes nothing from the stream, so the font keeps its defaults until other calls set them.
void Font::read(Stream*, int, MovieDefinitionSub*)
{
}

void Font::readFontInfo(Stream* in, int tagType)
{
    String name;
    in->readStringWithLength(&name);
    std::uint8_t flags = in->readU8();
    // This tag has one more byte after the flags; it is read only to move past it.
    if (tagType == kDefineFontInfo2)
        in->readU8();
    if (in->isOverrun())
        return;
    setName(name);
    // Every style is overwritten, not merged: flags 0x06 turn italic and bold on and the rest off,
    // including ANSI, which is on by default.
    m_style[SMALL_TEXT] = (flags & kSmallText) ? 1 : 0;
    m_style[SHIFT_JIS] = (flags & kShiftJis) ? 1 : 0;
    m_style[ANSI] = (flags & kAnsi) ? 1 : 0;
    m_style[ITALIC] = (flags & kItalic) ? 1 : 0;
    m_style[BOLD] = (flags & kBold) ? 1 : 0;
    m_style[WIDE_CODES] = (flags & kWideCodes) ? 1 : 0;
}

void Font::readAlignZones(Stream* in)
{
    // The hint takes two bits; the next six are skipped to complete the byte.
    std::uint8_t hint = std::uint8_t(in->readUInt(2));
    in->readUInt(6);
    if (!in->isOverrun())
        csmTableHint = hint;
}

ShapeCharacterDef* Font::getGlyphShape(int index) const
{
    return index >= 0 && index < m_glyphs.size() ? m_glyphs[index].get() : nullptr;
}

void Font::addGlyphShape(ShapeCharacterDef* shape)
{
    // A shape's index is its place in the order of adding, starting at 0.
    m_glyphs.push_back(SmartPtr<ShapeCharacterDef>(shape));
}

void Font::copyAttributes(const Font& source)
{
    m_name = source.m_name;
    for (int i = 0; i < STYLE_COUNT; ++i)
        m_style[i] = source.m_style[i];
    ascent = source.ascent;
    descent = source.descent;
    leading = source.leading;
    csmTableHint = source.csmTableHint;
}

float Font::getKerning(std::uint16_t first, std::uint16_t second) const
{
    // The order of the codes matters: after setKerning(65, 86, -2), the pair (65, 86) gives -2 but
    // (86, 65) still gives 0.
    auto it = m_kerning.find(KerningPair{first, second});
    return it != m_kerning.end() ? it.value() : 0.0f;
}

void Font::setKerning(std::uint16_t first, std::uint16_t second, float adjustment)
{
    m_kerning.set(KerningPair{first, second}, adjustment);
}

void Font::setName(const String& name)
{
    m_name = name;
    // Called for its side effect: the hash is worked out now, so copies of the name can carry it.
    m_name.getHashI();
}

} // namespace vantle
