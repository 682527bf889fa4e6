#include "zanith/io/CXMLAttributesReader.h"

#include "zanith/core/toNarrow.h"
#include "zanith/io/IAttributes.h"

#include <cwchar>
#include <string>
#include <vector>

namespace zanith {
namespace io {

namespace {

bool sameText(const wchar_t* a, const wchar_t* b)
{
    return std::wcscmp(a ? a : L"", b ? b : L"") == 0;
}

using AddFromText = void (IAttributes::*)(const char*, const wchar_t*, bool);

// Elements whose "value" text makes the attribute. Integer vectors and bytes
// are read back too, so that everything the writer stores survives a round
// trip; lights, user pointers and number lists have no form to read.
const struct
{
    const wchar_t* element;
    AddFromText add;
} kTextKinds[] = {
    {L"int", &IAttributes::addIntFromText},
    {L"float", &IAttributes::addFloatFromText},
    {L"string", &IAttributes::addStringW},
    {L"bool", &IAttributes::addBoolFromText},
    {L"color", &IAttributes::addColorFromText},
    {L"colorf", &IAttributes::addColorfFromText},
    {L"vector2d", &IAttributes::addVector2DFromText},
    {L"vector3d", &IAttributes::addVector3DFromText},
    {L"vector4d", &IAttributes::addVector4DFromText},
    {L"vector2di", &IAttributes::addVector2DIFromText},
    {L"vector3di", &IAttributes::addVector3DIFromText},
    {L"vector4di", &IAttributes::addVector4DIFromText},
    {L"rect", &IAttributes::addRectFromText},
    {L"matrix", &IAttributes::addMatrixFromText},
    {L"quaternion", &IAttributes::addQuaternionFromText},
    {L"box3d", &IAttributes::addBBoxFromText},
    {L"plane", &IAttributes::addPlaneFromText},
    {L"triangle", &IAttributes::addTriangleFromText},
    {L"line2d", &IAttributes::addLine2dFromText},
    {L"line3d", &IAttributes::addLine3dFromText},
    {L"binary", &IAttributes::addBinaryFromText},
    {L"texture", &IAttributes::addTextureFromText},
};

} // namespace

CXMLAttributesReader::CXMLAttributesReader(
    const boost::intrusive_ptr<IZanithXMLReader<wchar_t, IReferenceCounted>>& xmlReader, bool checkCurrentElement,
    const wchar_t* rootElementName)
    : m_xmlReader(xmlReader), m_checkCurrentElement(checkCurrentElement), m_rootElementName(rootElementName)
{
}

bool CXMLAttributesReader::read(IAttributes* attributes)
{
    attributes->clear();
    const wchar_t* root = m_rootElementName ? m_rootElementName : L"attributes";
    if (m_checkCurrentElement && !sameText(m_xmlReader->getNodeName(), root))
        return false;

    while (m_xmlReader->read()) {
        switch (m_xmlReader->getNodeType()) {
        case EXNT_ELEMENT:
            readElement(attributes);
            break;
        case EXNT_ELEMENT_END:
            if (sameText(m_xmlReader->getNodeName(), root))
                return true;
            // A stray end at the top-level group leaves the set where it is.
            if (sameText(m_xmlReader->getNodeName(), L"group"))
                attributes->leaveGroup();
            break;
        default:
            break;
        }
    }
    return true;
}

void CXMLAttributesReader::readElement(IAttributes* attributes)
{
    const wchar_t* element = m_xmlReader->getNodeName();
    const std::string name = core::toNarrow(m_xmlReader->getAttributeValue(L"name"));

    if (sameText(element, L"group")) {
        attributes->enterGroup(name.c_str());
    } else if (sameText(element, L"enum")) {
        const std::string value = core::toNarrow(m_xmlReader->getAttributeValue(L"value"));
        attributes->addEnum(name.c_str(), value.c_str(), nullptr, false);
    } else if (sameText(element, L"stringwarray")) {
        readStringArray(attributes, name.c_str());
    } else {
        for (const auto& kind : kTextKinds) {
            if (sameText(element, kind.element)) {
                (attributes->*kind.add)(name.c_str(), m_xmlReader->getAttributeValue(L"value"), false);
                return;
            }
        }
    }
}

void CXMLAttributesReader::readStringArray(IAttributes* attributes, const char* name)
{
    // The strings are value0, value1 and so on. The stored count is only an
    // upper bound: the list ends at the first string the element lacks, so a
    // huge count cannot make the reader search on and on.
    const int count = m_xmlReader->getAttributeValueAsInt(L"count");
    std::vector<std::wstring> strings;
    for (int i = 0; i < count; ++i) {
        const std::wstring key = L"value" + std::to_wstring(i);
        // Written files carry the strings in order right after "name" and
        // "count"; look there before searching the whole element.
        const wchar_t* value = nullptr;
        if (sameText(m_xmlReader->getAttributeName(i + 2), key.c_str()))
            value = m_xmlReader->getAttributeValue(i + 2);
        else
            value = m_xmlReader->getAttributeValue(key.c_str());
        if (!value)
            break;
        strings.push_back(value);
    }
    attributes->addStringWArray(name, strings, false);
}

} // namespace io
} // namespace zanith
