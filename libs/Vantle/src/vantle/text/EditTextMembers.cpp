// The write side of a text field's script members, and the copy of a
// TextFormat's members into the field.
#include "vantle/text/EditTextCharacter.h"

#include "vantle/display/CharacterDef.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/text/Font.h"

#include <cmath>
#include <cstdint>

namespace vantle {

namespace {

// A script number as red in bits 16 to 23, green 8 to 15, blue 0 to 7,
// always opaque.
RGBA colorFromNumber(const ASValue& value)
{
    const std::uint32_t c = std::uint32_t(value.toInt());
    return RGBA{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 255};
}

// Writes the value's number into field when it is finite: the layout
// divides and compares with sizes and margins, so a script's NaN or
// infinity would reach every glyph position.
bool setFinite(const ASValue& value, float* field)
{
    const float number = float(value.toNumber());
    if (!std::isfinite(number))
        return false;
    *field = number;
    return true;
}

// Reads a member the way a variable is read: standard member first, then
// by name; false when the object has none.
bool readFormatMember(ASObject* format, const char* name, ASValue* out)
{
    return format->getMember(-1, String(name), out);
}

} // namespace

bool EditTextCharacter::setStandardMember(int member, const ASValue& value)
{
    switch (member) {
    case M_WIDTH:
    case M_HEIGHT: {
        float size = 0.0f;
        if (setFinite(value, &size)) {
            if (member == M_WIDTH)
                m_bounds.xMax = m_bounds.xMin + size;
            else
                m_bounds.yMax = m_bounds.yMin + size;
            relayout();
        }
        return true;
    }
    case M_TEXT:
    case M_HTMLTEXT: {
        String buffer;
        setText(value.convertToString(buffer), member == M_HTMLTEXT);
        return true;
    }
    case M_TEXTCOLOR:
        m_color = colorFromNumber(value);
        break;
    case M_BORDER:
        // The definition's flag: every field of the definition shows it.
        m_def->m_border = value.toBool() ? 1 : 0;
        break;
    case M_MULTILINE:
        m_multiline = value.toBool() ? 1 : 0;
        break;
    case M_WORDWRAP:
        m_wordWrap = value.toBool() ? 1 : 0;
        break;
    case M_LEADING:
        setFinite(value, &m_leading);
        break;
    case M_TYPE: {
        String buffer;
        const String type = value.convertToString(buffer).toLowerCase();
        if (type == String("input"))
            m_readOnly = 0;
        else if (type == String("dynamic"))
            m_readOnly = 1;
        return true;
    }
    case M_BACKGROUNDCOLOR:
        m_backgroundColor = colorFromNumber(value);
        break;
    case M_STYLE_SHEET: {
        ASObject* sheet = value.toObject();
        m_styleSheet = sheet && sheet->is(CLASS_STYLE_SHEET) ? sheet : nullptr;
        break;
    }
    case M_MAX_CHARS:
        m_maxChars = value.toInt();
        break;
    case M_DISPLAY_AS_PASSWORD:
        m_password = value.toBool() ? 1 : 0;
        break;
    case M_RESTRICT:
        m_restrict = value;
        return true;
    default:
        return Character::setStandardMember(member, value);
    }
    relayout();
    return true;
}

void EditTextCharacter::setTextFormat(ASObject* format)
{
    if (!format)
        return;
    SmartPtr<ASObject> hold(format);
    ASValue value;
    if (readFormatMember(format, "leftMargin", &value))
        setFinite(value, &m_leftMargin);
    if (readFormatMember(format, "indent", &value))
        setFinite(value, &m_indent);
    if (readFormatMember(format, "rightMargin", &value))
        setFinite(value, &m_rightMargin);
    if (readFormatMember(format, "leading", &value))
        setFinite(value, &m_leading);
    if (readFormatMember(format, "letterSpacing", &value))
        setFinite(value, &m_letterSpacing);
    if (readFormatMember(format, "color", &value))
        m_color = colorFromNumber(value);
    if (readFormatMember(format, "size", &value))
        setFinite(value, &m_textHeight);
    if (readFormatMember(format, "align", &value)) {
        static const char* const kAlignments[] = {"left", "right", "center", "justify"};
        String buffer;
        const String& align = value.convertToString(buffer);
        for (std::int32_t i = 0; i < 4; ++i) {
            if (align == String(kAlignments[i]))
                m_alignment = i;
        }
    }
    // A field without a font asks for the device font's defaults.
    String name = m_font ? m_font->getName() : String("Times New Roman");
    bool bold = m_font && m_font->m_bold;
    bool italic = m_font && m_font->m_italic;
    if (readFormatMember(format, "font", &value)) {
        String buffer;
        name = value.convertToString(buffer);
    }
    if (readFormatMember(format, "bold", &value))
        bold = value.toBool();
    if (readFormatMember(format, "italic", &value))
        italic = value.toBool();
    if (!m_font || name != m_font->getName() || bold != (m_font->m_bold != 0) || italic != (m_font->m_italic != 0))
        m_font = findFormatFont(name, bold, italic);
    relayout();
}

SmartPtr<Font> EditTextCharacter::findFormatFont(const String& name, bool bold, bool italic)
{
    CharacterDef* found = findExportedResource(name);
    Font* exported = found && found->is(CLASS_FONT) ? static_cast<Font*>(found) : nullptr;
    if (exported && exported->getName() == name && (exported->m_bold != 0) == bold
        && (exported->m_italic != 0) == italic)
        return SmartPtr<Font>(exported);
    // The exported font is shared by every text of its movie: a changed
    // style goes on a font of this field's own.
    SmartPtr<Font> font(new Font(getPlayer()));
    if (exported)
        font->copyAttributes(*exported);
    font->setName(name);
    font->m_bold = bold ? 1 : 0;
    font->m_italic = italic ? 1 : 0;
    return font;
}

} // namespace vantle
