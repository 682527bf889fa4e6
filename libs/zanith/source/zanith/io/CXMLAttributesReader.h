#pragma once

#include "zanith/io/IAttributesReader.h"
#include "zanith/io/IZanithXMLReader.h"

#include <string>

namespace zanith {
namespace io {

// Fills an attribute set from attribute XML: one element per attribute, named
// by its kind's type string, with "name" and "value"; "group" elements nest.
class CXMLAttributesReader : public IAttributesReader
{
public:
    // rootElementName is borrowed and may be null for "attributes". With
    // checkCurrentElement set, the XML reader must stand on the root element.
    CXMLAttributesReader(const boost::intrusive_ptr<IZanithXMLReader<wchar_t, IReferenceCounted>>& xmlReader,
                         bool checkCurrentElement, const wchar_t* rootElementName);

    // Clears the set first. False only when the current element is checked and
    // is not the root; the set is then empty.
    bool read(IAttributes* attributes) override;

private:
    void readElement(IAttributes* attributes);
    void readStringArray(IAttributes* attributes, const char* name);

    boost::intrusive_ptr<IZanithXMLReader<wchar_t, IReferenceCounted>> m_xmlReader;
    bool m_checkCurrentElement;
    const wchar_t* m_rootElementName;
    std::string m_name;
};

} // namespace io
} // namespace zanith
