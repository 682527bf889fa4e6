#include "zanith/io/CXMLReaderImpl.h"

#include "zanith/io/CZanithXMLFileReadCallBack.h"
#include "zanith/io/parseFloatText.h"
#include "zanith/io/truncateToInt.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>

namespace zanith {
namespace io {

namespace {

template <class char_type>
bool isWhitespace(char_type c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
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

template <class char_type>
std::string narrowText(const std::basic_string<char_type>& text)
{
    std::string result;
    result.reserve(text.size());
    for (char_type c : text)
        result.push_back(static_cast<char>(static_cast<unsigned char>(static_cast<std::uint32_t>(c) & 0xFFu)));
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
    const std::size_t capacity = static_cast<std::size_t>(size) + 4;
    auto* buffer = static_cast<unsigned char*>(::operator new(capacity, std::nothrow));
    if (!buffer)
        return false;
    std::int32_t bytesRead = size > 0 ? callback->read(buffer, size) : 0;
    if (bytesRead <= 0) {
        ::operator delete(buffer);
        return false;
    }
    if (bytesRead > size)
        bytesRead = size;
    // The text ends after what actually arrived, however much was announced.
    std::memset(buffer + bytesRead, 0, capacity - static_cast<std::size_t>(bytesRead));

    const unsigned char* b = buffer;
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

    if (!convertText(buffer, static_cast<std::size_t>(bytesRead), markLength)) {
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
        if (!wide) {
            m_textData = buffer;
            m_textBegin = reinterpret_cast<const char_type*>(buffer);
            m_textSize = static_cast<std::uint32_t>(size + 4);
            return true;
        }
        const std::size_t count = size + 4;
        auto* text = static_cast<char_type*>(::operator new(count * sizeof(char_type), std::nothrow));
        if (!text) {
            ::operator delete(buffer);
            return false;
        }
        for (std::size_t i = 0; i < count; ++i)
            text[i] = static_cast<char_type>(static_cast<signed char>(buffer[i]));
        ::operator delete(buffer);
        m_textData = text;
        m_textBegin = text;
        m_textSize = static_cast<std::uint32_t>(count);
        return true;
    }

    const std::size_t unitSize = markLength == 2 ? 2 : 4;
    // Whole units after the mark; a trailing partial unit is dropped. A mark
    // longer than the data (its last bytes being the appended zeros) leaves no text.
    const std::size_t units = size > markLength ? (size - markLength) / unitSize : 0;
    unsigned char* source = buffer + markLength;

    if (unitSize == 4 && wide && size >= markLength) {
        // The loaded buffer is the text: swap in place when needed, end it with a zero unit.
        for (std::size_t i = 0; i < units; ++i) {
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
        m_attributes.clear();
        return true;
    }
    if (!m_cursor || static_cast<std::uint32_t>(m_cursor - m_textBegin) >= m_textSize - 1 || *m_cursor == 0)
        return false;
    return parseNode();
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
bool CXMLReaderImpl<char_type, super_class>::parseNode()
{
    const char_type* start = m_cursor;
    while (*m_cursor != '<' && *m_cursor)
        ++m_cursor;
    // Text after the last tag is never reported.
    if (!*m_cursor)
        return false;
    if (m_cursor != start && setTextNode(start, m_cursor))
        return true;

    ++m_cursor;
    switch (*m_cursor) {
    case '/':
        parseClosingElement();
        break;
    case '?':
        skipInstruction();
        break;
    case '!':
        if (m_cursor[1] == '[')
            parseCDATA();
        else
            parseComment();
        break;
    default:
        parseElement();
        break;
    }
    return true;
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::setTextNode(const char_type* begin, const char_type* end)
{
    // Short whitespace between tags is layout, not text.
    if (end - begin < 3) {
        bool onlyWhitespace = true;
        for (const char_type* p = begin; p != end; ++p)
            onlyWhitespace = onlyWhitespace && isWhitespace(*p);
        if (onlyWhitespace)
            return false;
    }
    m_nodeName = replaceEntities(begin, end);
    m_nodeType = EXNT_TEXT;
    return true;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseClosingElement()
{
    m_nodeType = EXNT_ELEMENT_END;
    m_emptyElement = false;
    m_attributes.clear();
    ++m_cursor;
    const char_type* start = m_cursor;
    while (*m_cursor && *m_cursor != '>')
        ++m_cursor;
    m_nodeName.assign(start, m_cursor);
    if (*m_cursor)
        ++m_cursor;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::skipInstruction()
{
    m_nodeType = EXNT_INSTRUCTION;
    while (*m_cursor && *m_cursor != '>')
        ++m_cursor;
    if (*m_cursor)
        ++m_cursor;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseElement()
{
    m_nodeType = EXNT_ELEMENT;
    m_emptyElement = false;
    m_attributes.clear();
    m_attributes.shrink_to_fit();

    const char_type* nameBegin = m_cursor;
    while (*m_cursor && *m_cursor != '>' && !isWhitespace(*m_cursor))
        ++m_cursor;
    const char_type* nameEnd = m_cursor;

    // A document cut inside the tag leaves the attributes completed so far and
    // the previous node's name; the cursor stays on the end of the text.
    while (*m_cursor != '>') {
        if (!*m_cursor)
            return;
        if (isWhitespace(*m_cursor)) {
            ++m_cursor;
            continue;
        }
        if (*m_cursor == '/') {
            m_emptyElement = true;
            ++m_cursor;
            break;
        }

        const char_type* attributeName = m_cursor;
        while (*m_cursor && !isWhitespace(*m_cursor) && *m_cursor != '=')
            ++m_cursor;
        if (!*m_cursor)
            return;
        const char_type* attributeNameEnd = m_cursor;
        ++m_cursor;
        while (*m_cursor && *m_cursor != '"' && *m_cursor != '\'')
            ++m_cursor;
        if (!*m_cursor)
            return;
        const char_type quote = *m_cursor;
        ++m_cursor;
        const char_type* valueBegin = m_cursor;
        while (*m_cursor && *m_cursor != quote)
            ++m_cursor;
        if (!*m_cursor)
            return;
        SXMLAttribute<char_type> attribute;
        attribute.Name.assign(attributeName, attributeNameEnd);
        attribute.Value = replaceEntities(valueBegin, m_cursor);
        m_attributes.push_back(std::move(attribute));
        ++m_cursor;
    }

    string_type name(nameBegin, nameEnd);
    if (!name.empty() && name.back() == '/') {
        name.pop_back();
        m_emptyElement = true;
    }
    m_nodeName = std::move(name);
    if (*m_cursor)
        ++m_cursor;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseCDATA()
{
    m_nodeType = EXNT_CDATA;
    // Over "![CDATA[" (the letters are not compared).
    for (int i = 0; i < 8 && *m_cursor; ++i)
        ++m_cursor;
    if (!*m_cursor)
        return;
    const char_type* start = m_cursor;
    while (*m_cursor) {
        if (*m_cursor == '>' && m_cursor - start >= 2 && m_cursor[-1] == ']' && m_cursor[-2] == ']') {
            m_nodeName.assign(start, m_cursor - 2);
            ++m_cursor;
            return;
        }
        ++m_cursor;
    }
    m_nodeName.clear();
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseComment()
{
    m_nodeType = EXNT_COMMENT;
    const char_type* bang = m_cursor;
    if (bang[1] == '-' && bang[2] == '-') {
        // A real comment ends at the first "-->", whatever brackets it holds.
        const char_type* p = bang + 3;
        while (*p && !(p[0] == '-' && p[1] == '-' && p[2] == '>'))
            ++p;
        if (!*p) {
            m_nodeName.clear();
            m_cursor = p;
            return;
        }
        m_nodeName.assign(bang + 3, p);
        m_cursor = p + 3;
        return;
    }
    // Brackets nest, so a document type with an internal subset stays one node.
    int depth = 1;
    const char_type* p = bang + 1;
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
        m_nodeName.clear();
        m_cursor = p;
        return;
    }
    // Two characters after the '!' and two before the '>' are dropped ("<!--" and "--").
    if (p - bang >= 5)
        m_nodeName.assign(bang + 3, p - 2);
    else
        m_nodeName.clear();
    m_cursor = p + 1;
}

template <class char_type, class super_class>
typename CXMLReaderImpl<char_type, super_class>::string_type
CXMLReaderImpl<char_type, super_class>::replaceEntities(const char_type* begin, const char_type* end) const
{
    const char_type* p = begin;
    while (p != end && *p != '&')
        ++p;
    if (p == end)
        return string_type(begin, end);

    string_type result;
    const char_type* copyFrom = begin;
    while (p != end) {
        if (*p == '&') {
            bool matched = false;
            for (const string_type& entry : m_specialCharacters) {
                const std::size_t nameLength = entry.size() - 1;
                if (static_cast<std::size_t>(end - (p + 1)) >= nameLength &&
                    std::char_traits<char_type>::compare(p + 1, entry.data() + 1, nameLength) == 0) {
                    result.append(copyFrom, p);
                    result.push_back(entry[0]);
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
    result.append(copyFrom, end);
    return result;
}

template <class char_type, class super_class>
const SXMLAttribute<char_type>* CXMLReaderImpl<char_type, super_class>::findAttribute(const char_type* name) const
{
    if (!name)
        return nullptr;
    const std::size_t length = std::char_traits<char_type>::length(name);
    for (const SXMLAttribute<char_type>& attribute : m_attributes) {
        if (attribute.Name.size() == length &&
            std::char_traits<char_type>::compare(attribute.Name.data(), name, length) == 0)
            return &attribute;
    }
    return nullptr;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeName(int index) const
{
    if (static_cast<unsigned>(index) >= m_attributes.size())
        return nullptr;
    return m_attributes[static_cast<unsigned>(index)].Name.c_str();
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(int index) const
{
    if (static_cast<unsigned>(index) >= m_attributes.size())
        return nullptr;
    return m_attributes[static_cast<unsigned>(index)].Value.c_str();
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(const char_type* name) const
{
    const SXMLAttribute<char_type>* attribute = findAttribute(name);
    return attribute ? attribute->Value.c_str() : nullptr;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValueOrEmpty(const char_type* name) const
{
    const SXMLAttribute<char_type>* attribute = findAttribute(name);
    return attribute ? attribute->Value.c_str() : m_emptyString.c_str();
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
    const SXMLAttribute<char_type>* attribute = findAttribute(name);
    if (!attribute)
        return 0.0f;
    return static_cast<float>(atofC(narrowText(attribute->Value).c_str()));
}

template <class char_type, class super_class>
float CXMLReaderImpl<char_type, super_class>::getAttributeValueAsFloat(int index) const
{
    if (static_cast<unsigned>(index) >= m_attributes.size())
        return 0.0f;
    return parseFloatText(narrowText(m_attributes[static_cast<unsigned>(index)].Value).c_str());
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
