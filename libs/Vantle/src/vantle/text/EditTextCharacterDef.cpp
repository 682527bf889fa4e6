/*
 * Describes text fields as a movie stores them and makes live fields from that description. The
 * loader reads a character id, lets a new definition fill itself from the body and hands it to the
 * movie under the id. Reading keeps only a font id; the font is looked up when a field is created,
 * so it need not be known to the movie while the body is read.
 */
#include "vantle/text/EditTextCharacterDef.h"

#include "vantle/core/log.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/Font.h"
#include "vantle/text/TextCharacterDef.h"

#include <cstring>
#include <string>

namespace vantle {

namespace {

// A twip is a twentieth of a pixel: a stored height of 240 becomes 12 pixels.
constexpr float kTwipsToPixels = 0.05f;

} // namespace

EditTextCharacterDef::EditTextCharacterDef(Player* player, MovieDefinitionSub* owningMovie)
    : CharacterDef(player)
    , m_owningMovie(owningMovie)
{
}

EditTextCharacterDef::EditTextCharacterDef(Player* player, std::int32_t width, std::int32_t height)
    : CharacterDef(player)
    , m_readOnly(1)
    , m_owningMovie(nullptr)
    , m_ownFont(new Font(player))
{
    m_rect.xMin = 0.0f;
    m_rect.xMax = float(width);
    m_rect.yMin = 0.0f;
    m_rect.yMax = float(height);
    // With the font already set and no movie, createCharacterInstance skips its lookup for such a
    // definition.
    m_font = m_ownFont.get();
}

EditTextCharacterDef::~EditTextCharacterDef() = default;

void EditTextCharacterDef::read(Stream* in)
{
    m_rect.read(in);
    in->align();
    // The flags are single bits in stored order, and the optional fields below follow in an order
    // of their own. Every read moves the stream, so even one whose value is dropped has to stay in
    // its place.
    const bool hasText = in->readBool();
    m_wordWrap = in->readBool();
    m_multiline = in->readBool();
    m_password = in->readBool();
    m_readOnly = in->readBool();
    const bool hasColor = in->readBool();
    const bool hasMaxLength = in->readBool();
    const bool hasFont = in->readBool();
    const bool hasFontClass = in->readBool();
    m_autoSize = in->readBool();
    const bool hasLayout = in->readBool();
    m_noSelect = in->readBool();
    m_border = in->readBool();
    in->readBool(); // was static
    m_html = in->readBool();
    m_useOutlines = in->readBool();
    if (hasFont)
        m_fontId = in->readU16();
    if (hasFontClass) {
        // Fonts are found by id only.
        String fontClass;
        // Read only to step over the name; the height or colour comes right after it.
        in->readString(&fontClass);
    }
    if (hasFont)
        m_textHeight = float(in->readU16()) * kTwipsToPixels;
    if (hasColor)
        m_color.readRGBA(in);
    if (hasMaxLength)
        m_maxLength = in->readU16();
    if (hasLayout) {
        m_alignment = in->readU8();
        m_leftMargin = float(in->readU16()) * kTwipsToPixels;
        m_rightMargin = float(in->readU16()) * kTwipsToPixels;
        // Indent and leading are signed, unlike the margins: a stored -40 gives -2 pixels.
        m_indent = float(in->readS16()) * kTwipsToPixels;
        m_leading = float(in->readS16()) * kTwipsToPixels;
    }
    in->readString(&m_variableName);
    if (hasText) {
        in->readString(&m_initialText);
        reduceInitialText(m_initialText);
    }
    if (in->isOverrun())
        logError("edit text tag ends inside its body\n");
}

void EditTextCharacterDef::reduceInitialText(String& text)
{
    // In "<p><b>Hi</b></p>" the first "</" belongs to the b element, and walking back stops behind
    // "<b>", which leaves "Hi". For "<p></p>" the walk stops at once and the text becomes empty.
    const char* start = text.c_str();
    const char* close = std::strstr(start, "</");
    if (!close)
        return;
    const char* open = close;
    while (open > start && open[-1] != '>')
        --open;
    if (open == start)
        return;
    // Copied out first: the result replaces the text it is taken from.
    const std::string kept(open, std::size_t(close - open));
    text = kept.c_str();
}

void EditTextCharacterDef::getBound(Rect* bounds)
{
    *bounds = m_rect;
}

Character* EditTextCharacterDef::createCharacterInstance(Character* parent, std::int32_t id)
{
    if (!m_font && m_owningMovie) {
        m_font = m_owningMovie->getFont(m_fontId);
        if (!m_font)
            logError("error: text style with undefined font; font_id = %d\n", m_fontId);
    }
    return new EditTextCharacter(getPlayer(), parent, this, id);
}

void EditTextCharacterDef::readCsmTextSettings(Stream* in, std::int32_t)
{
    readCsmTextSettingsBody(in, &m_useFlashType, &m_gridFit, &m_thickness, &m_sharpness);
}

void define_edit_text_loader(Stream* in, int, MovieDefinitionSub* movie)
{
    // The id stands before the body. A tag too short to hold it registers nothing, while a body
    // cut short is still registered, because read only logs that case.
    const int id = in->readU16();
    if (in->isOverrun())
        return;
    Player* player = movie->getPlayer();
    SmartPtr<EditTextCharacterDef> definition(new EditTextCharacterDef(player, movie));
    definition->read(in);
    movie->addCharacter(id, definition.get());
}

} // namespace vantle
