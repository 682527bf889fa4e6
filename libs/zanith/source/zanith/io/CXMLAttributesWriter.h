#pragma once

#include "zanith/io/IAttributesWriter.h"
#include "zanith/io/IXMLWriter.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace zanith {
namespace io {

// Writes an attribute set as attribute XML (see CXMLAttributesReader).
class CXMLAttributesWriter : public IAttributesWriter
{
public:
    // rootElementName is borrowed and may be null for "attributes".
    CXMLAttributesWriter(const boost::intrusive_ptr<IXMLWriter>& xmlWriter, bool writeHeader,
                         const wchar_t* rootElementName);

    // Writes the set's current group and everything below it, and leaves the
    // set in that group. Always true.
    bool write(IAttributes* attributes) override;

private:
    void writeGroup(IAttributes* attributes);
    void writeAttributes(IAttributes* attributes);

    boost::intrusive_ptr<IXMLWriter> m_xmlWriter;
    bool m_writeHeader;
    const wchar_t* m_rootElementName;
    // Storage for the wide form of a name, reused from one to the next.
    std::wstring m_name;
};

} // namespace io
} // namespace zanith
