#include "zanith/io/CXMLReaderImpl.h"

#include "zanith/core/toNarrow.h"
#include "zanith/io/CZanithXMLFileReadCallBack.h"
#include "zanith/io/parseFloatText.h"
#include "zanith/io/truncateToInt.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <locale.h>
#include <new>
#include <type_traits>

namespace zanith {
namespace io {

namespace {

// The first piece read, which tells the text format.
const std::size_t READ_PIECE_BYTES = 64 * 1024;

template <class char_type>
bool isWhitespace(char_type c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Classes of the characters that end a scan, so that each step of a scan is
// one table test rather than a comparison with each character that ends it.
enum : std::uint8_t {
    CLASS_END = 1,   // the zero that ends the text
    CLASS_SPACE = 2, // whitespace as isWhitespace has it
    CLASS_OPEN = 4,  // '<'
    CLASS_CLOSE = 8, // '>'
    CLASS_EQUALS = 16,
    CLASS_QUOTE = 32, // '"' and '\''
};

struct CharacterClasses
{
    std::uint8_t of[256] = {};
    constexpr CharacterClasses()
    {
        of[0] = CLASS_END;
        for (const unsigned char c : {' ', '\t', '\n', '\r'})
            of[c] = CLASS_SPACE;
        of[static_cast<unsigned char>('<')] = CLASS_OPEN;
        of[static_cast<unsigned char>('>')] = CLASS_CLOSE;
        of[static_cast<unsigned char>('=')] = CLASS_EQUALS;
        for (const unsigned char c : {'"', '\''})
            of[c] = CLASS_QUOTE;
    }
};
constexpr CharacterClasses kClasses;

// The classes of a source unit; characters beyond the 8-bit range have none.
template <class S>
std::uint8_t classOf(S unit)
{
    if constexpr (sizeof(S) == 1)
        return kClasses.of[static_cast<unsigned char>(unit)];
    else
        return static_cast<std::uint32_t>(unit) < 256 ? kClasses.of[static_cast<std::uint32_t>(unit)] : 0;
}

// Moves cursor to the first unit of one of the classes.
template <class S>
void skipUntil(const S*& cursor, std::uint8_t classes)
{
    while (!(classOf(*cursor) & classes))
        ++cursor;
}

bool isBigEndian(E_XML_TEXT_FORMAT format) { return format == EXTF_UTF16_BE || format == EXTF_UTF32_BE; }

std::uint32_t unit16(const unsigned char* p, bool bigEndian)
{
    return bigEndian ? (std::uint32_t(p[0]) << 8) | p[1] : std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
}

std::uint32_t unit32(const unsigned char* p, bool bigEndian)
{
    if (bigEndian)
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// A character of the reader's own type from a source unit: bytes are cut to
// their low 8 bits for the narrow reader, kept whole for the wide one.
template <class char_type>
char_type fromUnit(std::uint32_t unit)
{
    return static_cast<char_type>(unit);
}
template <>
char fromUnit<char>(std::uint32_t unit)
{
    return static_cast<char>(static_cast<unsigned char>(unit & 0xFFu));
}

// The C library's number reading in the C locale, whatever the user's locale is.
double atofC(const char* text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale ? strtod_l(text, nullptr, cLocale) : std::strtod(text, nullptr);
}

// Whether the source units equal the characters (the entity names, all ASCII).
template <class S, class char_type>
bool sameUnits(const S* units, const char_type* characters, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (static_cast<char_type>(units[i]) != characters[i])
            return false;
    }
    return true;
}

template <class char_type>
std::string narrowText(const char_type* text)
{
    std::string result;
    for (; *text; ++text)
        result.push_back(core::narrowUnit(static_cast<wchar_t>(*text)));
    return result;
}

} // namespace

template <class char_type, class super_class>
CXMLReaderImpl<char_type, super_class>::CXMLReaderImpl(IFileReadCallBack* callback)
    : m_targetFormat(sizeof(char_type) == 1 ? EXTF_UTF8 : EXTF_UTF32_LE)
{
    if (callback)
        readFile(callback);
    createSpecialCharacterList();
    m_cursor = m_textBegin;
    m_byteCursor = m_byteBegin;
}

template <class char_type, class super_class>
CXMLReaderImpl<char_type, super_class>::~CXMLReaderImpl()
{
    ::operator delete(m_textData);
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::readFile(IFileReadCallBack* callback)
{
    const std::int32_t size = callback->getSize();
    // Four zero bytes follow the data; a size that leaves no room for them is refused.
    if (size < 0 || size > INT32_MAX - 4)
        return false;
    // The first piece tells the text format. A piece shorter than asked for is
    // the end of what arrives, however much was announced.
    const std::size_t announced = static_cast<std::size_t>(size);
    const std::size_t firstWant = std::min(announced, READ_PIECE_BYTES);
    std::unique_ptr<unsigned char[]> piece(new (std::nothrow) unsigned char[READ_PIECE_BYTES + 4]);
    if (!piece)
        return false;
    std::int32_t got = firstWant > 0 ? callback->read(piece.get(), static_cast<std::int32_t>(firstWant)) : 0;
    if (got <= 0)
        return false;
    std::size_t bytesRead = std::min(static_cast<std::size_t>(got), firstWant);
    std::memset(piece.get() + bytesRead, 0, 4);

    const unsigned char* b = piece.get();
    if (b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF)
        m_sourceFormat = EXTF_UTF32_BE;
    else if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00)
        m_sourceFormat = EXTF_UTF32_LE;
    else if (b[0] == 0xFE && b[1] == 0xFF)
        m_sourceFormat = EXTF_UTF16_BE;
    else if (b[0] == 0xFF && b[1] == 0xFE)
        m_sourceFormat = EXTF_UTF16_LE;
    else
        m_sourceFormat = EXTF_8BIT;

    std::size_t markLength = 0;
    if (m_sourceFormat == EXTF_UTF32_BE || m_sourceFormat == EXTF_UTF32_LE)
        markLength = 4;
    else if (m_sourceFormat == EXTF_UTF16_BE || m_sourceFormat == EXTF_UTF16_LE)
        markLength = 2;
    else if (bytesRead >= 4 && b[0] != 0 && b[1] == 0 && b[2] == 0 && b[3] == 0)
        // UTF-32LE written without its mark (the writer's output without a
        // header): an 8-bit document cannot hold a zero byte there anyway.
        m_sourceFormat = EXTF_UTF32_LE;

    const std::size_t capacity = announced + 4;
    auto* buffer = static_cast<unsigned char*>(::operator new(capacity, std::nothrow));
    if (!buffer)
        return false;
    std::memcpy(buffer, piece.get(), bytesRead);
    piece.reset();
    if (bytesRead == firstWant && announced > firstWant) {
        const std::int32_t rest = callback->read(buffer + bytesRead, static_cast<std::int32_t>(announced - bytesRead));
        if (rest > 0)
            bytesRead += std::min(static_cast<std::size_t>(rest), announced - bytesRead);
    }
    // The text ends after what actually arrived.
    std::memset(buffer + bytesRead, 0, capacity - bytesRead);

    if (!convertText(buffer, bytesRead, markLength)) {
        m_sourceFormat = EXTF_8BIT;
        return false;
    }
    return true;
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::convertText(unsigned char* buffer, std::size_t size,
                                                          std::size_t markLength)
{
    const bool bigEndian = isBigEndian(m_sourceFormat);
    const bool wide = sizeof(char_type) == 4;

    if (m_sourceFormat == EXTF_8BIT) {
        // The bytes are the text. The wide reader parses them as they are and
        // widens only what it reports, each byte sign-extended into one
        // character: no converted copy four times their size is made.
        m_textData = buffer;
        m_textSize = static_cast<std::uint32_t>(size + 4);
        if (wide)
            m_byteBegin = reinterpret_cast<const signed char*>(buffer);
        else
            m_textBegin = reinterpret_cast<const char_type*>(buffer);
        return true;
    }

    const std::size_t unitSize = markLength == 2 ? 2 : 4;
    // Whole units after the mark; a trailing partial unit is dropped. A mark
    // longer than the data (its last bytes being the appended zeros) leaves no text.
    const std::size_t units = size > markLength ? (size - markLength) / unitSize : 0;
    unsigned char* source = buffer + markLength;

    if (unitSize == 4 && wide && size >= markLength) {
        // The loaded buffer is the text: swap in place when needed, end it with a zero unit.
        // Units already in the machine's order are left as they are.
        const bool machineOrder = bigEndian == (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__);
        for (std::size_t i = 0; !machineOrder && i < units; ++i) {
            const std::uint32_t unit = unit32(source + 4 * i, bigEndian);
            std::memcpy(source + 4 * i, &unit, 4);
        }
        std::memset(source + 4 * units, 0, 4);
        m_textData = buffer;
        m_textBegin = reinterpret_cast<const char_type*>(source);
        m_textSize = static_cast<std::uint32_t>(units + 1);
        return true;
    }

    auto* text = static_cast<char_type*>(::operator new((units + 1) * sizeof(char_type), std::nothrow));
    if (!text) {
        ::operator delete(buffer);
        return false;
    }
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t unit =
            unitSize == 2 ? unit16(source + 2 * i, bigEndian) : unit32(source + 4 * i, bigEndian);
        text[i] = fromUnit<char_type>(unit);
    }
    text[units] = 0;
    ::operator delete(buffer);
    m_textData = text;
    m_textBegin = text;
    m_textSize = static_cast<std::uint32_t>(units + 1);
    return true;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::createSpecialCharacterList()
{
    static const char* const entries[] = {"&amp;", "<lt;", ">gt;", "\"quot;", "'apos;", "\n#10;", "\r#13;"};
    m_specialCharacters.clear();
    for (const char* entry : entries) {
        string_type text;
        for (const char* p = entry; *p; ++p)
            text.push_back(static_cast<char_type>(*p));
        m_specialCharacters.push_back(text);
    }
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::read()
{
    if (this->isEmptyElement()) {
        // A self-closing tag is reported as its element and then its end.
        m_nodeType = EXNT_ELEMENT_END;
        m_emptyElement = false;
        m_attributeCount = 0;
        return true;
    }
    if (m_byteCursor) {
        if (static_cast<std::uint32_t>(m_byteCursor - m_byteBegin) >= m_textSize - 1 || *m_byteCursor == 0)
            return false;
        return parseNode(m_byteCursor);
    }
    if (!m_cursor || static_cast<std::uint32_t>(m_cursor - m_textBegin) >= m_textSize - 1 || *m_cursor == 0)
        return false;
    return parseNode(m_cursor);
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::readToNextElement()
{
    while (true) {
        if (!this->read())
            return false;
        if (this->getNodeType() == EXNT_ELEMENT)
            return true;
    }
}

template <class char_type, class super_class>
template <class S>
bool CXMLReaderImpl<char_type, super_class>::parseNode(const S*& cursor)
{
    const S* start = cursor;
    skipUntil(cursor, CLASS_OPEN | CLASS_END);
    // Text after the last tag is never reported.
    if (!*cursor)
        return false;
    if (cursor != start && setTextNode(start, cursor))
        return true;

    ++cursor;
    switch (*cursor) {
    case '/':
        parseClosingElement(cursor);
        break;
    case '?':
        skipInstruction(cursor);
        break;
    case '!':
        if (cursor[1] == '[')
            parseCDATA(cursor);
        else
            parseComment(cursor);
        break;
    default:
        parseElement(cursor);
        break;
    }
    return true;
}

template <class char_type, class super_class>
template <class S>
bool CXMLReaderImpl<char_type, super_class>::setTextNode(const S* begin, const S* end)
{
    // Short whitespace between tags is layout, not text.
    if (end - begin < 3) {
        bool onlyWhitespace = true;
        for (const S* p = begin; p != end; ++p)
            onlyWhitespace = onlyWhitespace && isWhitespace(*p);
        if (onlyWhitespace)
            return false;
    }
    m_nodeName.clear();
    replaceEntities(begin, end, m_nodeName);
    m_nodeType = EXNT_TEXT;
    return true;
}

template <class char_type, class super_class>
template <class S>
void CXMLReaderImpl<char_type, super_class>::parseClosingElement(const S*& cursor)
{
    m_nodeType = EXNT_ELEMENT_END;
    m_emptyElement = false;
    m_attributeCount = 0;
    ++cursor;
    const S* start = cursor;
    while (*cursor && *cursor != '>')
        ++cursor;
    setNodeName(start, cursor);
    if (*cursor)
        ++cursor;
}

template <class char_type, class super_class>
template <class S>
void CXMLReaderImpl<char_type, super_class>::skipInstruction(const S*& cursor)
{
    m_nodeType = EXNT_INSTRUCTION;
    while (*cursor && *cursor != '>')
        ++cursor;
    if (*cursor)
        ++cursor;
}

template <class char_type, class super_class>
template <class S>
void CXMLReaderImpl<char_type, super_class>::parseElement(const S*& cursor)
{
    m_nodeType = EXNT_ELEMENT;
    m_emptyElement = false;
    m_attributeCount = 0;
    m_attributeText.clear();

    const S* nameBegin = cursor;
    skipUntil(cursor, CLASS_END | CLASS_CLOSE | CLASS_SPACE);
    const S* nameEnd = cursor;

    // A document cut inside the tag leaves the attributes completed so far and
    // the previous node's name; the cursor stays on the end of the text.
    while (*cursor != '>') {
        if (!*cursor)
            return;
        if (isWhitespace(*cursor)) {
            ++cursor;
            continue;
        }
        if (*cursor == '/') {
            m_emptyElement = true;
            ++cursor;
            break;
        }

        const S* attributeName = cursor;
        skipUntil(cursor, CLASS_END | CLASS_SPACE | CLASS_EQUALS);
        if (!*cursor)
            return;
        const S* attributeNameEnd = cursor;
        ++cursor;
        skipUntil(cursor, CLASS_END | CLASS_QUOTE);
        if (!*cursor)
            return;
        const S quote = *cursor;
        ++cursor;
        const S* valueBegin = cursor;
        for (;;) {
            skipUntil(cursor, CLASS_END | CLASS_QUOTE);
            if (!*cursor || *cursor == quote)
                break;
            ++cursor; // the other quote character is part of the value
        }
        if (!*cursor)
            return;
        if (m_attributeCount == m_attributes.size())
            m_attributes.emplace_back();
        SXMLAttribute& attribute = m_attributes[m_attributeCount];
        attribute.Name = m_attributeText.size();
        attribute.NameLength = static_cast<std::size_t>(attributeNameEnd - attributeName);
        m_attributeText.append(attributeName, attributeNameEnd);
        m_attributeText.finish();
        attribute.Value = m_attributeText.size();
        replaceEntities(valueBegin, cursor, m_attributeText);
        ++m_attributeCount;
        ++cursor;
    }

    if (nameEnd != nameBegin && nameEnd[-1] == '/') {
        --nameEnd;
        m_emptyElement = true;
    }
    setNodeName(nameBegin, nameEnd);
    if (*cursor)
        ++cursor;
}

template <class char_type, class super_class>
template <class S>
void CXMLReaderImpl<char_type, super_class>::parseCDATA(const S*& cursor)
{
    m_nodeType = EXNT_CDATA;
    // Over "![CDATA[" (the letters are not compared).
    for (int i = 0; i < 8 && *cursor; ++i)
        ++cursor;
    if (!*cursor)
        return;
    const S* start = cursor;
    while (*cursor) {
        if (*cursor == '>' && cursor - start >= 2 && cursor[-1] == ']' && cursor[-2] == ']') {
            setNodeName(start, cursor - 2);
            ++cursor;
            return;
        }
        ++cursor;
    }
    setNodeName(cursor, cursor);
}

template <class char_type, class super_class>
template <class S>
void CXMLReaderImpl<char_type, super_class>::parseComment(const S*& cursor)
{
    m_nodeType = EXNT_COMMENT;
    const S* bang = cursor;
    if (bang[1] == '-' && bang[2] == '-') {
        // A real comment ends at the first "-->", whatever brackets it holds.
        const S* p = bang + 3;
        while (*p && !(p[0] == '-' && p[1] == '-' && p[2] == '>'))
            ++p;
        if (!*p) {
            setNodeName(p, p);
            cursor = p;
            return;
        }
        setNodeName(bang + 3, p);
        cursor = p + 3;
        return;
    }
    // Brackets nest, so a document type with an internal subset stays one node.
    int depth = 1;
    const S* p = bang + 1;
    while (*p) {
        if (*p == '<') {
            ++depth;
        } else if (*p == '>') {
            if (--depth == 0)
                break;
        }
        ++p;
    }
    if (!*p) {
        setNodeName(p, p);
        cursor = p;
        return;
    }
    // Two characters after the '!' and two before the '>' are dropped ("<!--" and "--").
    if (p - bang >= 5)
        setNodeName(bang + 3, p - 2);
    else
        setNodeName(p, p);
    cursor = p + 1;
}

template <class char_type, class super_class>
template <class S>
void CXMLReaderImpl<char_type, super_class>::replaceEntities(const S* begin, const S* end, Text& out) const
{
    const S* p = begin;
    if constexpr (sizeof(S) == 1) {
        const void* ampersand = std::memchr(begin, '&', static_cast<std::size_t>(end - begin));
        p = ampersand ? static_cast<const S*>(ampersand) : end;
    } else {
        while (p != end && *p != '&')
            ++p;
    }
    out.append(begin, p);

    const S* copyFrom = p;
    while (p != end) {
        if (*p == '&') {
            bool matched = false;
            for (const string_type& entry : m_specialCharacters) {
                const std::size_t nameLength = entry.size() - 1;
                if (static_cast<std::size_t>(end - (p + 1)) >= nameLength && sameUnits(p + 1, entry.data() + 1, nameLength)) {
                    out.append(copyFrom, p);
                    out.push(entry[0]);
                    p += 1 + nameLength;
                    copyFrom = p;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        ++p;
    }
    out.append(copyFrom, end);
    out.finish();
}

template <class char_type, class super_class>
template <class S>
void CXMLReaderImpl<char_type, super_class>::setNodeName(const S* begin, const S* end)
{
    m_nodeName.clear();
    m_nodeName.append(begin, end);
    m_nodeName.finish();
}

template <class char_type, class super_class>
const SXMLAttribute* CXMLReaderImpl<char_type, super_class>::findAttribute(const char_type* name) const
{
    if (!name)
        return nullptr;
    const std::size_t length = std::char_traits<char_type>::length(name);
    for (std::size_t i = 0; i < m_attributeCount; ++i) {
        const SXMLAttribute& attribute = m_attributes[i];
        // Names are short: compared here rather than by a library call each.
        if (attribute.NameLength == length && std::equal(name, name + length, m_attributeText.at(attribute.Name)))
            return &attribute;
    }
    return nullptr;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeName(int index) const
{
    if (static_cast<std::size_t>(static_cast<unsigned>(index)) >= m_attributeCount)
        return nullptr;
    return m_attributeText.at(m_attributes[static_cast<unsigned>(index)].Name);
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(int index) const
{
    if (static_cast<std::size_t>(static_cast<unsigned>(index)) >= m_attributeCount)
        return nullptr;
    return m_attributeText.at(m_attributes[static_cast<unsigned>(index)].Value);
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(const char_type* name) const
{
    const SXMLAttribute* attribute = findAttribute(name);
    return attribute ? m_attributeText.at(attribute->Value) : nullptr;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValueOrEmpty(const char_type* name) const
{
    const SXMLAttribute* attribute = findAttribute(name);
    return attribute ? m_attributeText.at(attribute->Value) : m_emptyString.c_str();
}

template <class char_type, class super_class>
int CXMLReaderImpl<char_type, super_class>::getAttributeValueAsInt(const char_type* name) const
{
    return truncateToInt(this->getAttributeValueAsFloat(name));
}

template <class char_type, class super_class>
int CXMLReaderImpl<char_type, super_class>::getAttributeValueAsInt(int index) const
{
    return truncateToInt(this->getAttributeValueAsFloat(index));
}

template <class char_type, class super_class>
float CXMLReaderImpl<char_type, super_class>::getAttributeValueAsFloat(const char_type* name) const
{
    const SXMLAttribute* attribute = findAttribute(name);
    if (!attribute)
        return 0.0f;
    return static_cast<float>(atofC(narrowText(m_attributeText.at(attribute->Value)).c_str()));
}

template <class char_type, class super_class>
float CXMLReaderImpl<char_type, super_class>::getAttributeValueAsFloat(int index) const
{
    if (static_cast<std::size_t>(static_cast<unsigned>(index)) >= m_attributeCount)
        return 0.0f;
    return parseFloatText(narrowText(m_attributeText.at(m_attributes[static_cast<unsigned>(index)].Value)).c_str());
}

template class CXMLReaderImpl<char, IReferenceCounted>;
template class CXMLReaderImpl<wchar_t, IReferenceCounted>;

boost::intrusive_ptr<IZanithXMLReader<wchar_t, IReferenceCounted>>
createXMLReader(const boost::intrusive_ptr<IReadFile>& file)
{
    if (!file)
        return nullptr;
    CZanithXMLFileReadCallBack callback(file);
    return new CXMLReaderImpl<wchar_t, IReferenceCounted>(&callback);
}

boost::intrusive_ptr<IZanithXMLReader<char, IReferenceCounted>>
createXMLReaderUTF8(const boost::intrusive_ptr<IReadFile>& file)
{
    if (!file)
        return nullptr;
    CZanithXMLFileReadCallBack callback(file);
    return new CXMLReaderImpl<char, IReferenceCounted>(&callback);
}

} // namespace io
} // namespace zanith
