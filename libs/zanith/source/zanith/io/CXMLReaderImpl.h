#pragma once

#include "zanith/io/IZanithXMLReader.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zanith {
namespace io {

class IFileReadCallBack;

// An attribute of the current element: where its name and its value start in
// the reader's attribute text.
struct SXMLAttribute
{
    std::size_t Name = 0;
    std::size_t NameLength = 0;
    std::size_t Value = 0;
};

// The XML reader for both character widths. At creation the whole source is
// loaded, its text format recognised by byte-order mark and converted once
// into the reader's own characters (an 8-bit document is kept as its bytes,
// also by the wide reader); parsing then runs in place over that text
// with a single cursor. The text always ends with a zero character, and every
// scan stops at the first zero, so no read goes past the loaded text.
template <class char_type, class super_class>
class CXMLReaderImpl : public IZanithXMLReader<char_type, super_class>
{
public:
    using string_type = std::basic_string<char_type>;

    // Loads the whole document through callback (which is not kept).
    explicit CXMLReaderImpl(IFileReadCallBack* callback);
    ~CXMLReaderImpl() override;

    bool read() override;
    bool readToNextElement() override;
    E_XML_NODE_TYPE getNodeType() const override { return m_nodeType; }

    int getAttributeCount() const override { return static_cast<int>(m_attributeCount); }
    const char_type* getAttributeName(int index) const override;
    const char_type* getAttributeValue(int index) const override;
    const char_type* getAttributeValue(const char_type* name) const override;
    const char_type* getAttributeValueOrEmpty(const char_type* name) const override;
    int getAttributeValueAsInt(const char_type* name) const override;
    int getAttributeValueAsInt(int index) const override;
    float getAttributeValueAsFloat(const char_type* name) const override;
    float getAttributeValueAsFloat(int index) const override;

    const char_type* getNodeName() const override { return m_nodeName.at(0); }
    const char_type* getNodeText() const override { return m_nodeName.at(0); }
    bool isEmptyElement() const override { return m_emptyElement; }

    E_XML_TEXT_FORMAT getSourceFormat() const override { return m_sourceFormat; }
    E_XML_TEXT_FORMAT getTargetFormat() const override { return m_targetFormat; }

private:
    bool readFile(IFileReadCallBack* callback);
    bool convertText(unsigned char* buffer, std::size_t size, std::size_t markLength);
    void createSpecialCharacterList();

    // The parser runs over source units S: the reader's own characters, or
    // for the wide reader over an 8-bit document its bytes, each standing for
    // the character it sign-extends to. The cursor is moved on in place.
    template <class S>
    bool parseNode(const S*& cursor);
    template <class S>
    bool setTextNode(const S* begin, const S* end);
    template <class S>
    void parseClosingElement(const S*& cursor);
    template <class S>
    void skipInstruction(const S*& cursor);
    template <class S>
    void parseElement(const S*& cursor);
    template <class S>
    void parseCDATA(const S*& cursor);
    template <class S>
    void parseComment(const S*& cursor);
    // Characters written one after another into storage kept from node to
    // node. (A string fills what it grows by, and builds a temporary string
    // from units of another type.)
    class Text
    {
    public:
        Text() { finish(); }
        void clear() { m_size = 0; }
        std::size_t size() const { return m_size; }
        const char_type* at(std::size_t offset) const { return m_data.get() + offset; }
        // Appends the units, each as the character it stands for.
        template <class S>
        void append(const S* begin, const S* end)
        {
            const std::size_t count = static_cast<std::size_t>(end - begin);
            char_type* to = grow(count);
            for (std::size_t i = 0; i < count; ++i)
                to[i] = static_cast<char_type>(begin[i]);
        }
        void push(char_type c) { *grow(1) = c; }
        // Ends what was appended since the last finish with a zero.
        void finish() { push(0); }

    private:
        // Room for count more characters: where they go.
        char_type* grow(std::size_t count)
        {
            if (m_capacity - m_size < count) {
                const std::size_t capacity = std::max({std::size_t(64), m_capacity * 2, m_size + count});
                std::unique_ptr<char_type[]> data(new char_type[capacity]);
                std::copy(m_data.get(), m_data.get() + m_size, data.get());
                m_data = std::move(data);
                m_capacity = capacity;
            }
            char_type* to = m_data.get() + m_size;
            m_size += count;
            return to;
        }

        std::unique_ptr<char_type[]> m_data;
        std::size_t m_size = 0;
        std::size_t m_capacity = 0;
    };

    // Appends the text with the known entities replaced to out, and finishes it.
    template <class S>
    void replaceEntities(const S* begin, const S* end, Text& out) const;
    // The units as the node's name (or text).
    template <class S>
    void setNodeName(const S* begin, const S* end);
    const SXMLAttribute* findAttribute(const char_type* name) const;

    void* m_textData = nullptr; // owned storage the text lives in
    const char_type* m_cursor = nullptr;
    const char_type* m_textBegin = nullptr;
    // Set instead of the two above when the wide reader parses an 8-bit document's bytes.
    const signed char* m_byteCursor = nullptr;
    const signed char* m_byteBegin = nullptr;
    std::uint32_t m_textSize = 0; // units of the text, terminating zeros included
    E_XML_NODE_TYPE m_nodeType = EXNT_NONE;
    E_XML_TEXT_FORMAT m_sourceFormat = EXTF_8BIT;
    E_XML_TEXT_FORMAT m_targetFormat;
    Text m_nodeName;
    string_type m_emptyString;
    bool m_emptyElement = false;
    std::vector<string_type> m_specialCharacters;
    // The current element's attributes are the first m_attributeCount; their
    // names and values are in m_attributeText. Both are kept from element to
    // element and reused.
    std::vector<SXMLAttribute> m_attributes;
    std::size_t m_attributeCount = 0;
    Text m_attributeText;
};

extern template class CXMLReaderImpl<char, IReferenceCounted>;
extern template class CXMLReaderImpl<wchar_t, IReferenceCounted>;

} // namespace io
} // namespace zanith
