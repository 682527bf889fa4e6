#include "zanith/io/CXMLAttributesWriter.h"

#include "zanith/core/toWideString.h"
#include "zanith/io/IAttributes.h"

#include <string>
#include <vector>

namespace zanith {
namespace io {

CXMLAttributesWriter::CXMLAttributesWriter(const boost::intrusive_ptr<IXMLWriter>& xmlWriter, bool writeHeader,
                                           const wchar_t* rootElementName)
    : m_xmlWriter(xmlWriter), m_writeHeader(writeHeader), m_rootElementName(rootElementName)
{
}

bool CXMLAttributesWriter::write(IAttributes* attributes)
{
    if (m_writeHeader)
        m_xmlWriter->writeXMLHeader();
    const wchar_t* root = m_rootElementName ? m_rootElementName : L"attributes";
    m_xmlWriter->writeElement(root, false);
    m_xmlWriter->writeLineBreak();
    writeGroup(attributes);
    m_xmlWriter->writeClosingTag(root);
    m_xmlWriter->writeLineBreak();
    return true;
}

void CXMLAttributesWriter::writeGroup(IAttributes* attributes)
{
    // Depth first without recursion, so that however deeply a set nests its
    // groups the walk needs no more stack: one entry per open group, holding
    // the index of its next child. A group with an empty name gets no "group"
    // element; its contents join its parent's.
    std::vector<int> nextChild;
    auto open = [&] {
        const std::string& name = attributes->getGroupName();
        if (!name.empty()) {
            const std::wstring wideName = core::toWideString(name.c_str());
            m_xmlWriter->writeElement(L"group", false, L"name", wideName.c_str());
            m_xmlWriter->writeLineBreak();
        }
        writeAttributes(attributes);
        nextChild.push_back(0);
    };

    open();
    while (!nextChild.empty()) {
        const int child = nextChild.back();
        if (child < attributes->getChildGroupCount()) {
            ++nextChild.back();
            attributes->enterChildGroup(child);
            open();
            continue;
        }
        if (!attributes->getGroupName().empty()) {
            m_xmlWriter->writeClosingTag(L"group");
            m_xmlWriter->writeLineBreak();
        }
        nextChild.pop_back();
        // The group the walk started in stays current.
        if (!nextChild.empty())
            attributes->leaveGroup();
    }
}

void CXMLAttributesWriter::writeAttributes(IAttributes* attributes)
{
    for (int i = 0; i < attributes->getAttributeCount(); ++i) {
        const std::wstring name = core::toWideString(attributes->getAttributeName(i));
        if (attributes->getAttributeType(i) == EAK_STRINGWARRAY) {
            const std::vector<std::wstring> strings = attributes->getStringWArrayAt(i);
            std::vector<std::wstring> names{L"name", L"count"};
            std::vector<std::wstring> values{name, std::to_wstring(strings.size())};
            for (std::size_t k = 0; k < strings.size(); ++k) {
                names.push_back(L"value" + std::to_wstring(k));
                values.push_back(strings[k]);
            }
            m_xmlWriter->writeElement(attributes->getAttributeTypeString(i), true, names, values);
        } else {
            const std::wstring value = attributes->getStringWAt(i);
            m_xmlWriter->writeElement(attributes->getAttributeTypeString(i), true, L"name", name.c_str(), L"value",
                                      value.c_str());
        }
        m_xmlWriter->writeLineBreak();
    }
}

} // namespace io
} // namespace zanith
