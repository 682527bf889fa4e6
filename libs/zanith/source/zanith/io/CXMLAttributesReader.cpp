#include "zanith/io/CXMLAttributesReader.h"

#include "zanith/core/toNarrow.h"
#include "zanith/io/IAttributes.h"

#include <cstdint>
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

struct SKind
{
    const wchar_t* element;
    std::size_t length;
    AddFromText add;
};

template <std::size_t N>
constexpr SKind textKind(const wchar_t (&element)[N], AddFromText add)
{
    return {element, N - 1, add};
}

// Elements whose "value" text makes the attribute. Integer vectors and bytes
// are read back too, so that everything the writer stores survives a round
// trip; lights, user pointers and number lists have no form to read.
const SKind kTextKinds[] = {
    textKind(L"int", &IAttributes::addIntFromText),
    textKind(L"float", &IAttributes::addFloatFromText),
    textKind(L"string", &IAttributes::addStringW),
    textKind(L"bool", &IAttributes::addBoolFromText),
    textKind(L"color", &IAttributes::addColorFromText),
    textKind(L"colorf", &IAttributes::addColorfFromText),
    textKind(L"vector2d", &IAttributes::addVector2DFromText),
    textKind(L"vector3d", &IAttributes::addVector3DFromText),
    textKind(L"vector4d", &IAttributes::addVector4DFromText),
    textKind(L"vector2di", &IAttributes::addVector2DIFromText),
    textKind(L"vector3di", &IAttributes::addVector3DIFromText),
    textKind(L"vector4di", &IAttributes::addVector4DIFromText),
    textKind(L"rect", &IAttributes::addRectFromText),
    textKind(L"matrix", &IAttributes::addMatrixFromText),
    textKind(L"quaternion", &IAttributes::addQuaternionFromText),
    textKind(L"box3d", &IAttributes::addBBoxFromText),
    textKind(L"plane", &IAttributes::addPlaneFromText),
    textKind(L"triangle", &IAttributes::addTriangleFromText),
    textKind(L"line2d", &IAttributes::addLine2dFromText),
    textKind(L"line3d", &IAttributes::addLine3dFromText),
    textKind(L"binary", &IAttributes::addBinaryFromText),
    textKind(L"texture", &IAttributes::addTextureFromText),
};

// The first text may be null (as "") when its length is 0.
bool sameText(const wchar_t* text, std::size_t length, const wchar_t* other, std::size_t otherLength)
{
    return length == otherLength && (length == 0 || std::wmemcmp(text, other, length) == 0);
}

// Each character cut to its low 8 bits, into out (whose storage is reused).
void narrowInto(std::string& out, const wchar_t* text)
{
    out.clear();
    if (!text)
        return;
    const std::size_t length = std::wcslen(text);
    out.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = core::narrowUnit(text[i]);
}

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

    const std::size_t rootLength = std::wcslen(root);
    while (m_xmlReader->read()) {
        switch (m_xmlReader->getNodeType()) {
        case EXNT_ELEMENT:
            readElement(attributes);
            break;
        case EXNT_ELEMENT_END: {
            const wchar_t* node = m_xmlReader->getNodeName();
            const std::size_t length = node ? std::wcslen(node) : 0;
            if (sameText(node, length, root, rootLength))
                return true;
            // A stray end at the top-level group leaves the set where it is.
            if (sameText(node, length, L"group", 5))
                attributes->leaveGroup();
            break;
        }
        default:
            break;
        }
    }
    return true;
}

void CXMLAttributesReader::readElement(IAttributes* attributes)
{
    const wchar_t* element = m_xmlReader->getNodeName();
    if (!element)
        element = L"";
    const std::size_t length = std::wcslen(element);
    // The name's storage is kept from one element to the next.
    narrowInto(m_name, m_xmlReader->getAttributeValue(L"name"));
    const char* name = m_name.c_str();

    // The kinds of values come first: they are most of a file.
    for (const SKind& kind : kTextKinds) {
        if (sameText(element, length, kind.element, kind.length)) {
            (attributes->*kind.add)(name, m_xmlReader->getAttributeValue(L"value"), false);
            return;
        }
    }
    if (sameText(element, length, L"group", 5)) {
        attributes->enterGroup(name);
    } else if (sameText(element, length, L"enum", 4)) {
        const std::string value = core::toNarrow(m_xmlReader->getAttributeValue(L"value"));
        attributes->addEnum(name, value.c_str(), nullptr, false);
    } else if (sameText(element, length, L"stringwarray", 12)) {
        readStringArray(attributes, name);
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
