#include "zanith/io/CXMLAttributesWriter.h"

#include "zanith/io/IAttributes.h"

#include <cstring>
#include <string>
#include <vector>

namespace zanith {
namespace io {

namespace {

// Narrow text becomes one unit per byte, zero-extended, so that bytes above
// 0x7F are written as the characters U+0080..U+00FF other readers know.
// The result goes into out, whose storage is reused.
void widenBytes(const char* text, std::size_t length, std::wstring& out)
{
    out.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
}

// Wide values made from narrow text carry their high bytes sign-extended
// (-128..-1); those units are no characters, so they are written as the bytes
// they stand for. The reader keeps only the low byte of either form.
std::wstring& zeroExtendBytes(std::wstring& text)
{
    for (wchar_t& c : text) {
        if (c < 0 && c >= -128)
            c = static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return text;
}

} // namespace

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
            widenBytes(name.data(), name.size(), m_name);
            m_xmlWriter->writeElement(L"group", false, L"name", m_name.c_str());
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
        const char* narrowName = attributes->getAttributeName(i);
        if (!narrowName)
            narrowName = "";
        widenBytes(narrowName, std::strlen(narrowName), m_name);
        const std::wstring& name = m_name;
        if (attributes->getAttributeType(i) == EAK_STRINGWARRAY) {
            std::vector<std::wstring> strings = attributes->getStringWArrayAt(i);
            for (std::wstring& text : strings)
                zeroExtendBytes(text);
            std::vector<std::wstring> names{L"name", L"count"};
            std::vector<std::wstring> values{name, std::to_wstring(strings.size())};
            for (std::size_t k = 0; k < strings.size(); ++k) {
                names.push_back(L"value" + std::to_wstring(k));
                values.push_back(strings[k]);
            }
            m_xmlWriter->writeElement(attributes->getAttributeTypeString(i), true, names, values);
        } else {
            std::wstring value = attributes->getStringWAt(i);
            zeroExtendBytes(value);
            m_xmlWriter->writeElement(attributes->getAttributeTypeString(i), true, L"name", name.c_str(), L"value",
                                      value.c_str());
        }
        m_xmlWriter->writeLineBreak();
    }
}

} // namespace io
} // namespace zanith
