#pragma once

#include "zanith/io/IZanithXMLReader.h"

#include <string>
#include <vector>

namespace zanith {
namespace io {

class IFileReadCallBack;

template <class char_type>
struct SXMLAttribute
{
    std::basic_string<char_type> Name;
    std::basic_string<char_type> Value;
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

    const char_type* getNodeName() const override { return m_nodeName.c_str(); }
    const char_type* getNodeText() const override { return m_nodeName.c_str(); }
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
    // The text with the known entities replaced, into out (whose storage is reused).
    template <class S>
    void replaceEntities(const S* begin, const S* end, string_type& out) const;
    const SXMLAttribute<char_type>* findAttribute(const char_type* name) const;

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
    string_type m_nodeName;
    string_type m_emptyString;
    bool m_emptyElement = false;
    std::vector<string_type> m_specialCharacters;
    // The current element's attributes are the first m_attributeCount; the
    // entries and their strings are kept from element to element and reused.
    std::vector<SXMLAttribute<char_type>> m_attributes;
    std::size_t m_attributeCount = 0;
};

extern template class CXMLReaderImpl<char, IReferenceCounted>;
extern template class CXMLReaderImpl<wchar_t, IReferenceCounted>;

} // namespace io
} // namespace zanith
