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
// into the reader's own characters; parsing then runs in place over that text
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
    // The 8-bit document for the wide reader, converted piece by piece as it is
    // read; piece holds the first got bytes of want asked for.
    bool widenBytes(IFileReadCallBack* callback, unsigned char* piece, std::size_t got, std::size_t want,
                    std::size_t announced);
    void createSpecialCharacterList();

    bool parseNode();
    bool setTextNode(const char_type* begin, const char_type* end);
    void parseClosingElement();
    void skipInstruction();
    void parseElement();
    void parseCDATA();
    void parseComment();
    // The text with the known entities replaced, into out (whose storage is reused).
    void replaceEntities(const char_type* begin, const char_type* end, string_type& out) const;
    const SXMLAttribute<char_type>* findAttribute(const char_type* name) const;

    void* m_textData = nullptr; // owned storage the text lives in
    const char_type* m_cursor = nullptr;
    const char_type* m_textBegin = nullptr;
    std::uint32_t m_textSize = 0; // characters from m_textBegin, terminating zeros included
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
