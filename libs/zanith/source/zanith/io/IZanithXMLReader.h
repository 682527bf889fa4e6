#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace io {

class IReadFile;

enum E_XML_NODE_TYPE : std::int32_t
{
    EXNT_NONE = 0,
    EXNT_ELEMENT = 1,
    EXNT_ELEMENT_END = 2,
    EXNT_TEXT = 3,
    EXNT_COMMENT = 4,
    EXNT_CDATA = 5,
    EXNT_INSTRUCTION = 6
};

enum E_XML_TEXT_FORMAT : std::int32_t
{
    EXTF_8BIT = 0,
    EXTF_UTF8 = 1,
    EXTF_UTF16_BE = 2,
    EXTF_UTF16_LE = 3,
    EXTF_UTF32_BE = 4,
    EXTF_UTF32_LE = 5
};

// A pull reader over a whole XML document held in memory: the caller asks for
// one node after another and inspects the current one. It does not validate;
// malformed input gives the nodes that can be made of it, never an error.
// Returned character pointers stay valid until the next read.
template <class char_type, class super_class>
class IZanithXMLReader : public super_class
{
public:
    // True when a node was read, false at the end of the document.
    virtual bool read() = 0;
    // Reads until an opening element (true) or the end (false).
    virtual bool readToNextElement() = 0;
    virtual E_XML_NODE_TYPE getNodeType() const = 0;

    virtual int getAttributeCount() const = 0;
    // Null when the index is out of range.
    virtual const char_type* getAttributeName(int index) const = 0;
    virtual const char_type* getAttributeValue(int index) const = 0;
    // The first attribute of exactly that name; null when there is none.
    virtual const char_type* getAttributeValue(const char_type* name) const = 0;
    // As above, but the empty text instead of null.
    virtual const char_type* getAttributeValueOrEmpty(const char_type* name) const = 0;
    virtual int getAttributeValueAsInt(const char_type* name) const = 0;
    virtual int getAttributeValueAsInt(int index) const = 0;
    // By name through the C library's number reading, by index through the
    // reader's own smaller parser; 0 when there is no such attribute.
    virtual float getAttributeValueAsFloat(const char_type* name) const = 0;
    virtual float getAttributeValueAsFloat(int index) const = 0;

    // Element name, or the text of a text, comment or CDATA node.
    virtual const char_type* getNodeName() const = 0;
    virtual const char_type* getNodeText() const = 0;
    virtual bool isEmptyElement() const = 0;

    virtual E_XML_TEXT_FORMAT getSourceFormat() const = 0;
    virtual E_XML_TEXT_FORMAT getTargetFormat() const = 0;
};

// Readers over a whole read file, which they load at once and do not keep.
// Null for a null file; otherwise always a reader, one that reports no nodes
// when the file could not be loaded. The wide reader's characters are UTF-32,
// the narrow reader's are bytes (UTF-8 passes through unchanged).
boost::intrusive_ptr<IZanithXMLReader<wchar_t, IReferenceCounted>>
createXMLReader(const boost::intrusive_ptr<IReadFile>& file);
boost::intrusive_ptr<IZanithXMLReader<char, IReferenceCounted>>
createXMLReaderUTF8(const boost::intrusive_ptr<IReadFile>& file);

} // namespace io
} // namespace zanith
