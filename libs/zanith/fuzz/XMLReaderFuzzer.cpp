// Feeds arbitrary bytes to both XML readers and walks every node, asking for
// names, texts and attributes the way the engine's loaders do; attribute values
// of the narrow reader are also read as the text forms of attribute kinds.

#include "zanith/io/CBinaryAttribute.h"
#include "zanith/io/CColorAttribute.h"
#include "zanith/io/CFloatAttribute.h"
#include "zanith/io/CIntAttribute.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/CRectAttribute.h"
#include "zanith/io/CTextureAttribute.h"
#include "zanith/io/CUserPointerAttribute.h"
#include "zanith/io/CVector3DAttribute.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/io/IZanithXMLReader.h"

#include <cstddef>
#include <cstdint>

namespace {

void readAsAttributes(const char* text)
{
    using namespace zanith;
    static const boost::intrusive_ptr<io::IAttribute> attributes[] = {
        new io::CIntAttribute("i", 0, false),
        new io::CFloatAttribute("f", 0, false),
        new io::CVector3DAttribute("v", core::vector3df(), false),
        new io::CRectAttribute("r", core::recti(), false),
        new io::CColorAttribute("c", video::SColorf(), false),
        new io::CBinaryAttribute("b", nullptr, 0, false),
        new io::CUserPointerAttribute("p", nullptr, false),
        new io::CTextureAttribute("t", nullptr, nullptr, false)};
    unsigned char bytes[8];
    for (const auto& attribute : attributes) {
        attribute->setString(text);
        attribute->getString();
        attribute->getStringW();
        attribute->getInt();
        attribute->getBinary(bytes, sizeof bytes);
    }
}

void readAsAttributes(const wchar_t*) {}

template <class char_type>
void walk(zanith::io::IZanithXMLReader<char_type, zanith::IReferenceCounted>& reader, std::size_t size)
{
    // A node takes at least one character, a self-closing tag reports two.
    std::size_t limit = 2 * size + 2;
    const char_type name[] = {'a', 0};
    bool ended = false;
    while (limit-- > 0) {
        if (!reader.read()) {
            ended = true;
            break;
        }
        volatile std::size_t sink = 0;
        for (const char_type* p = reader.getNodeName(); *p; ++p)
            sink = sink + 1;
        for (int i = -1; i <= reader.getAttributeCount(); ++i) {
            reader.getAttributeName(i);
            reader.getAttributeValue(i);
            reader.getAttributeValueAsInt(i);
            if (const char_type* value = reader.getAttributeValue(i))
                readAsAttributes(value);
        }
        reader.getAttributeValueOrEmpty(name);
        reader.getAttributeValueAsFloat(name);
    }
    // Every node consumes text, so the walk ends; and the end stays the end.
    if (!ended || reader.read())
        __builtin_trap();
}

// Whether the wide text is the narrow one with each byte sign-extended, as
// the wide reader reports an 8-bit document.
bool sameText(const wchar_t* wide, const char* narrow)
{
    if (!wide || !narrow)
        return !wide && !narrow;
    for (; *narrow; ++wide, ++narrow) {
        if (*wide != static_cast<wchar_t>(static_cast<signed char>(*narrow)))
            return false;
    }
    return *wide == 0;
}

// Over an 8-bit document both readers report the same nodes.
void compareReaders(zanith::io::IZanithXMLReader<wchar_t, zanith::IReferenceCounted>& wide,
                    zanith::io::IZanithXMLReader<char, zanith::IReferenceCounted>& narrow, std::size_t size)
{
    std::size_t limit = 2 * size + 2;
    while (limit-- > 0) {
        const bool more = wide.read();
        if (more != narrow.read())
            __builtin_trap();
        if (!more)
            return;
        if (wide.getNodeType() != narrow.getNodeType() || wide.isEmptyElement() != narrow.isEmptyElement() ||
            !sameText(wide.getNodeName(), narrow.getNodeName()) ||
            wide.getAttributeCount() != narrow.getAttributeCount())
            __builtin_trap();
        for (int i = 0; i < wide.getAttributeCount(); ++i) {
            if (!sameText(wide.getAttributeName(i), narrow.getAttributeName(i)) ||
                !sameText(wide.getAttributeValue(i), narrow.getAttributeValue(i)))
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    boost::intrusive_ptr<zanith::io::IReadFile> file =
        new zanith::io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "fuzz.xml", false);
    if (auto wide = zanith::io::createXMLReader(file))
        walk(*wide, size);
    file->seek(0);
    if (auto narrow = zanith::io::createXMLReaderUTF8(file))
        walk(*narrow, size);
    file->seek(0);
    auto wide = zanith::io::createXMLReader(file);
    file->seek(0);
    auto narrow = zanith::io::createXMLReaderUTF8(file);
    if (wide && narrow && wide->getSourceFormat() == zanith::io::EXTF_8BIT &&
        narrow->getSourceFormat() == zanith::io::EXTF_8BIT)
        compareReaders(*wide, *narrow, size);
    return 0;
}
