// The markup of EditTextCharacter: the tags that push run formats, line
// breaks and inline images, tag attributes, class styling through the
// field's style sheet, and the style properties that change a run format.
#include "vantle/text/EditTextCharacter.h"

#include "vantle/core/hash_functions.h"
#include "vantle/core/limits.h"
#include "vantle/core/number.h"
#include "vantle/script/ASStyleSheet.h"
#include "vantle/script/ClassId.h"
#include "vantle/text/Font.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace vantle {

namespace {

// The decimal value at the start of text (spaces and a sign allowed, up to
// the first other character; 0 without digits), held to 32 bits so that
// sums and products of sizes stay exact in 64.
std::int64_t decimalOf(const char* text)
{
    const long value = parseLongC(text, nullptr, 10);
    if (value < INT32_MIN)
        return INT32_MIN;
    return value > INT32_MAX ? INT32_MAX : value;
}

std::int32_t pixelsOf(const char* text)
{
    return std::int32_t(decimalOf(text));
}

// A text size from markup or style: below a pixel nothing is laid out,
// above the largest glyph size it is held there.
std::int32_t textSize(std::int64_t size)
{
    if (size < 1)
        return 0;
    return size > limits::kGlyphPixelSize ? limits::kGlyphPixelSize : std::int32_t(size);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const int lower = toLowerC(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Red, green and blue from bits 16-23, 8-15 and 0-7; alpha 255.
RGBA editTextMarkupColorOf(std::uint32_t bits)
{
    RGBA color;
    color.r = std::uint8_t(bits >> 16);
    color.g = std::uint8_t(bits >> 8);
    color.b = std::uint8_t(bits);
    color.a = 255;
    return color;
}

// The characters after the first read as hexadecimal from the last one
// back: the k-th from the end counts 16^k. Other characters count nothing
// but keep their place; places from 8 on count nothing.
RGBA hexColorAfterFirst(const String& text)
{
    std::uint32_t bits = 0;
    int place = 0;
    for (int i = text.length() - 1; i >= 1 && place < 8; --i, ++place) {
        const int digit = hexDigit(text.c_str()[i]);
        if (digit >= 0)
            bits |= std::uint32_t(digit) << (4 * place);
    }
    return editTextMarkupColorOf(bits);
}

// Property names match without regard to case.
bool isProperty(const String& name, const char* property)
{
    const char* text = name.c_str();
    std::size_t i = 0;
    for (; property[i]; ++i) {
        if (toLowerC(static_cast<unsigned char>(text[i])) != property[i])
            return false;
    }
    return text[i] == 0;
}

bool sameText(const String& value, const char* word)
{
    return std::strcmp(value.c_str(), word) == 0;
}

// A new font of player that describes the same face as the format's font;
// the format takes it in place of the old one.
Font* deriveFont(Player* player, TextFormatRun& format)
{
    SmartPtr<Font> font(new Font(player));
    if (format.m_font)
        font->copyAttributes(*format.m_font);
    format.m_font = font;
    return font.get();
}

// The attribute's value, or null when the tag has no such attribute.
const String* attribute(const PropertyTable& attributes, const char* name)
{
    auto it = attributes.find(StringI(name));
    return it != attributes.end() ? &it.value() : nullptr;
}

const char* attributeText(const PropertyTable& attributes, const char* name)
{
    const String* value = attribute(attributes, name);
    return value ? value->c_str() : "";
}

// The attributes face, color and size of a font tag; enclosing is the size
// of the format the tag is nested in.
void applyFontAttributes(Player* player, const PropertyTable& attributes, std::int32_t enclosing,
    TextFormatRun& format)
{
    if (const String* face = attribute(attributes, "face"))
        deriveFont(player, format)->setName(*face);
    const String* color = attribute(attributes, "color");
    if (color && color->length() != 0) {
        if (color->c_str()[0] == '#')
            format.m_color = hexColorAfterFirst(*color);
        else
            format.m_color = editTextMarkupColorOf(std::uint32_t(parseLongC(color->c_str(), nullptr, 10)));
    }
    if (const String* size = attribute(attributes, "size")) {
        const char* text = size->c_str();
        const std::int64_t p = enclosing;
        if (std::strchr(text, '%')) {
            const String number = String::fromBytes(text, text + size->length() - 1);
            format.m_size = textSize(p * decimalOf(number.c_str()) / 100);
        } else if (text[0] == '+') {
            format.m_size = textSize(p + decimalOf(text + 1));
        } else if (text[0] == '-') {
            format.m_size = textSize(p - decimalOf(text + 1));
        } else if (decimalOf(text) > 0) {
            format.m_size = textSize(decimalOf(text));
        }
    }
}

} // namespace

void EditTextCharacter::parseHtml(array<TextFormatRun>& formatStack)
{
    if (m_htmlText.length() == 0)
        return;
    // Laying out appends to m_text only; the copy keeps the scan's bytes
    // whatever happens to the field.
    const String markup(m_htmlText);
    formatStack.push_back(baseFormat());
    std::int32_t paragraphs = 0;
    const char* text = markup.c_str();
    const char* end = text + markup.length();
    const char* at = text;
    while (at < end) {
        if (*at == '<') {
            const char* close = static_cast<const char*>(std::memchr(at, '>', std::size_t(end - at)));
            if (!close)
                return;
            if (at[1] == '/') {
                // Closing tags pop one format whatever their name.
                if (formatStack.size() > 1)
                    formatStack.resize(formatStack.size() - 1);
            } else {
                // The whole tag text, however long: a tag is never cut into
                // the next one.
                openTag(String::fromBytes(at + 1, close), formatStack, &paragraphs);
            }
            at = close + 1;
            continue;
        }
        const char* next = static_cast<const char*>(std::memchr(at, '<', std::size_t(end - at)));
        const String piece = String::fromBytes(at, next ? next : end);
        appendText(piece, formatStack.back(), true);
        if (!next)
            return;
        at = next;
    }
}

void EditTextCharacter::openTag(const String& tagText, array<TextFormatRun>& formatStack, std::int32_t* paragraphs)
{
    PropertyTable attributes;
    parseTagAttributes(tagText, attributes);
    const String* name = attribute(attributes, "name");
    if (!name)
        return;
    Player* player = getPlayer();
    TextFormatRun format = formatStack.back();
    if (m_styleSheet && m_styleSheet->is(CLASS_STYLE_SHEET)) {
        // The class as written: a leading '.' is part of the name looked for.
        if (const String* className = attribute(attributes, "class"))
            applyTextStyle(player, format, static_cast<ASStyleSheet*>(m_styleSheet.get())->findRule(*className));
    }
    if (sameText(*name, "p")) {
        formatStack.push_back(format);
        if (*paragraphs != 0)
            appendText(String("\n"), formatStack.back(), true);
        ++*paragraphs;
    } else if (sameText(*name, "span")) {
        formatStack.push_back(format);
    } else if (sameText(*name, "font")) {
        applyFontAttributes(player, attributes, formatStack.back().m_size, format);
        formatStack.push_back(format);
    } else if (sameText(*name, "b")) {
        deriveFont(player, format)->m_bold = 1;
        formatStack.push_back(format);
    } else if (sameText(*name, "i")) {
        deriveFont(player, format)->m_italic = 1;
        formatStack.push_back(format);
    } else if (sameText(*name, "u")) {
        format.m_underline = 1;
        formatStack.push_back(format);
    } else if (sameText(*name, "img")) {
        if (const String* style = attribute(attributes, "style")) {
            PropertyTable properties;
            parseStyleAttribute(properties, String((std::string("{") + style->c_str() + "}").c_str()));
            applyTextStyle(player, format, &properties);
        }
        const char* align = attributeText(attributes, "align");
        if (std::strcmp(align, "left") == 0)
            format.m_float = 1;
        else if (std::strcmp(align, "right") == 0)
            format.m_float = 2;
        appendImage(String(attributeText(attributes, "src")), pixelsOf(attributeText(attributes, "width")),
            pixelsOf(attributeText(attributes, "height")), format);
    } else if (sameText(*name, "br")) {
        // The break takes the enclosing format, not the tag's.
        appendText(String("\n"), formatStack.back(), true);
    }
}

void EditTextCharacter::parseTagAttributes(const String& tagText, PropertyTable& attributes)
{
    const char* text = tagText.c_str();
    const std::size_t length = std::size_t(tagText.length());
    const char* end = text + length;
    if (text[0] == '/')
        return;
    const char* nameEnd = static_cast<const char*>(std::memchr(text, ' ', length));
    if (!nameEnd)
        nameEnd = static_cast<const char*>(std::memchr(text, '/', length));
    attributes.set(StringI("name"), String::fromBytes(text, nameEnd ? nameEnd : end));
    const char* equals = static_cast<const char*>(std::memchr(text, '=', length));
    // The name runs from the last space before its '=' (or from the start of
    // the tag text when there is none). The spaces are looked for going
    // forward, each byte once, so that a long tag of many attributes costs
    // no more than its length.
    const char* scanned = text;
    const char* afterSpace = text;
    while (equals) {
        for (; scanned < equals; ++scanned) {
            if (*scanned == ' ')
                afterSpace = scanned + 1;
        }
        const char* attributeName = afterSpace;
        const char* open = equals;
        while (open < end && *open != '"' && *open != '\'')
            ++open;
        if (open == end)
            return;
        const char* close = static_cast<const char*>(std::memchr(open + 1, *open, std::size_t(end - open - 1)));
        if (!close)
            return;
        attributes.set(StringI(String::fromBytes(attributeName, equals)), String::fromBytes(open + 1, close));
        equals = static_cast<const char*>(std::memchr(close, '=', std::size_t(end - close)));
    }
}

void EditTextCharacter::applyTextStyle(Player* player, TextFormatRun& format, const PropertyTable* properties)
{
    if (!properties)
        return;
    // Each font change starts from the font the format has at that moment,
    // so the order of the entries does not matter.
    for (auto it = properties->begin(); it != properties->end(); ++it) {
        const String& name = it.key();
        const String& value = it.value();
        if (isProperty(name, "font-family")) {
            deriveFont(player, format)->setName(value);
        } else if (isProperty(name, "color")) {
            format.m_color = value.length() <= 1 ? editTextMarkupColorOf(0) : hexColorAfterFirst(value);
        } else if (isProperty(name, "font-size")) {
            format.m_size = textSize(decimalOf(value.c_str()));
        } else if (isProperty(name, "font-style")) {
            deriveFont(player, format)->m_italic = sameText(value, "italic") ? 1 : 0;
        } else if (isProperty(name, "font-weight")) {
            deriveFont(player, format)->m_bold = sameText(value, "bold") ? 1 : 0;
        } else if (isProperty(name, "text-decoration")) {
            format.m_underline = sameText(value, "underline") ? 1 : 0;
        } else if (isProperty(name, "vertical-align")) {
            if (sameText(value, "middle"))
                format.m_verticalAlign = 3;
            else if (sameText(value, "bottom"))
                format.m_verticalAlign = 2;
            else if (sameText(value, "top"))
                format.m_verticalAlign = 1;
        } else if (isProperty(name, "padding-left")) {
            format.m_paddingLeft = float(pixelsOf(value.c_str()));
        } else if (isProperty(name, "padding-right")) {
            format.m_paddingRight = float(pixelsOf(value.c_str()));
        } else if (isProperty(name, "padding-top")) {
            format.m_paddingTop = float(pixelsOf(value.c_str()));
        } else if (isProperty(name, "padding-bottom")) {
            format.m_paddingBottom = float(pixelsOf(value.c_str()));
        } else if (isProperty(name, "float")) {
            if (sameText(value, "left"))
                format.m_float = 1;
            else if (sameText(value, "right"))
                format.m_float = 2;
        }
    }
}

} // namespace vantle
