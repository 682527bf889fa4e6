/*
 * Turns static text tags into runs of glyphs, passes them to the shared text drawer and reads the
 * settings that belong to a definition. define_text_loader takes the id, builds a definition, lets
 * read fill it and then registers it with the movie. read takes the bounds, the matrix and two bit
 * widths, then alternates between style bytes and glyph runs until a zero byte. Lengths in the
 * records become pixels during parsing, so display hands them on without converting them.
 */
#include "vantle/text/TextCharacterDef.h"

#include "vantle/core/log.h"
#include "vantle/display/Character.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/text/drawTextRecords.h"

namespace vantle {

namespace {

constexpr int kDefineText2 = 33;
// Style-byte flags.
constexpr std::uint8_t kHasFont = 0x08;
constexpr std::uint8_t kHasColor = 0x04;
constexpr std::uint8_t kHasYOffset = 0x02;
constexpr std::uint8_t kHasXOffset = 0x01;
// A bit field wider than this has no defined value.
constexpr int kMaxFieldBits = 32;
constexpr float kTextCharacterDefTwipsToPixels = 0.05f;

} // namespace

TextCharacterDef::TextCharacterDef(Player* player, MovieDefinitionSub* owningMovie)
    : CharacterDef(player)
    , m_owningMovie(owningMovie)
{
}

TextCharacterDef::~TextCharacterDef() = default;

void TextCharacterDef::read(Stream* in, int tagType)
{
    m_rect.read(in);
    m_matrix.read(in);
    const int glyphBits = in->readU8();
    const int advanceBits = in->readU8();
    if (in->isOverrun()) {
        logError("text tag ends inside its header\n");
        return;
    }
    // Both widths apply to every glyph in the tag, so one check before the first record covers all
    // the readUInt and readSInt calls below.
    if (glyphBits > kMaxFieldBits || advanceBits > kMaxFieldBits) {
        logError("text tag glyph fields of %d and %d bits are too wide\n", glyphBits, advanceBits);
        return;
    }
    // The template keeps font, colour and height from one style byte to
    // the next; offsets it does not give are reset.
    TextRecord style;
    bool glyphsNext = false;
    while (true) {
        // glyphsNext decides whether this byte is a style byte or a glyph count; zero ends the
        // list in either role.
        const std::uint8_t b = in->readU8();
        if (in->isOverrun()) {
            logError("text tag ends inside its records\n");
            return;
        }
        if (b == 0)
            return;
        if (!glyphsNext) {
            if (b & kHasFont)
                style.m_fontId = in->readU16();
            if (b & kHasColor) {
                if (tagType == kDefineText2)
                    style.m_color.readRGBA(in);
                else
                    style.m_color.readRGB(in);
            }
            style.m_hasXOffset = (b & kHasXOffset) ? 1 : 0;
            style.m_xOffset = (b & kHasXOffset) ? float(in->readS16()) * kTextCharacterDefTwipsToPixels : 0.0f;
            style.m_hasYOffset = (b & kHasYOffset) ? 1 : 0;
            style.m_yOffset = (b & kHasYOffset) ? float(in->readS16()) * kTextCharacterDefTwipsToPixels : 0.0f;
            // The height hangs on the font flag but is stored after both offsets, so it cannot be
            // read together with the font id above.
            if (b & kHasFont)
                style.m_textHeight = float(in->readU16()) * kTextCharacterDefTwipsToPixels;
            glyphsNext = true;
            continue;
        }
        // The glyph fields must fit in what is left before the run is sized.
        const std::int64_t bits = std::int64_t(b) * (glyphBits + advanceBits);
        // Ten glyphs with 7-bit indexes and 9-bit advances take 160 bits, so at least 20 bytes
        // must remain in the tag.
        if (bits > (std::int64_t(in->getTagEndPosition()) - in->getPosition()) * 8) {
            logError("text tag too short for a run of %d glyphs\n", int(b));
            return;
        }
        // The run gets its own copy of the style, so later style bytes affect only the runs after
        // it.
        m_textRecords.push_back(style);
        TextRecord& record = m_textRecords.back();
        record.m_glyphs.resize(b);
        for (TextGlyph& glyph : record.m_glyphs) {
            glyph.m_glyphIndex = std::uint16_t(in->readUInt(glyphBits));
            // Advances are signed, so the pen can also move back; 240 twips become 12 pixels.
            glyph.m_advance = float(in->readSInt(advanceBits)) * kTextCharacterDefTwipsToPixels;
        }
        glyphsNext = false;
    }
}

void TextCharacterDef::display(Character* instance)
{
    if (!instance || !instance->isVisible())
        return;
    drawTextRecords(instance, m_textRecords, m_owningMovie, 0.0f, 0.0f, nullptr, 0, 0, 0, nullptr, nullptr,
        &m_matrix);
}

void TextCharacterDef::getBound(Rect* bounds)
{
    *bounds = m_rect;
}

void TextCharacterDef::readCsmTextSettings(Stream* in, std::int32_t)
{
    readCsmTextSettingsBody(in, &m_useFlashType, &m_gridFit, &m_thickness, &m_sharpness);
}

bool readCsmTextSettingsBody(Stream* in, std::uint8_t* useFlashType, std::int32_t* gridFit, float* thickness,
    float* sharpness)
{
    // The fields of 2, 3 and 3 bits add up to one byte. The last three bits and the byte after the
    // two floats are read only to move past them.
    const std::uint32_t flashType = in->readUInt(2);
    const std::int32_t fit = std::int32_t(in->readUInt(3));
    in->readUInt(3);
    const float thick = in->readFloat();
    const float sharp = in->readFloat();
    in->readU8();
    // The values wait in locals until this check has passed, which keeps a short tag from leaving
    // the outputs half written.
    if (in->isOverrun()) {
        logError("text settings tag ends inside its body\n");
        return false;
    }
    *useFlashType = flashType != 0 ? 1 : 0;
    *gridFit = fit;
    *thickness = thick;
    *sharpness = sharp;
    return true;
}

void define_text_loader(Stream* in, int tagType, MovieDefinitionSub* movie)
{
    const int id = in->readU16();
    if (in->isOverrun())
        return;
    Player* player = movie->getPlayer();
    if (!player)
        return;
    SmartPtr<TextCharacterDef> text(new TextCharacterDef(player, movie));
    text->read(in, tagType);
    // read returns no result, so a definition whose records broke off is registered too, with the
    // runs it kept.
    movie->addCharacter(id, text.get());
}

} // namespace vantle
