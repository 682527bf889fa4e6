#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace io {

// A streaming XML writer producing UTF-32LE. Null names and texts are ignored.
class IXMLWriter : public IReferenceCounted
{
public:
    explicit IXMLWriter(std::int32_t initialCount = 0) : IReferenceCounted(initialCount) {}

    // The byte-order mark, the XML declaration and a line break.
    virtual void writeXMLHeader() = 0;

    // An element with up to five attributes; a pair with a null name or value is left out.
    // An empty element closes itself, any other raises the indentation.
    virtual void writeElement(const wchar_t* name, bool empty = false, const wchar_t* attr1Name = nullptr,
                              const wchar_t* attr1Value = nullptr, const wchar_t* attr2Name = nullptr,
                              const wchar_t* attr2Value = nullptr, const wchar_t* attr3Name = nullptr,
                              const wchar_t* attr3Value = nullptr, const wchar_t* attr4Name = nullptr,
                              const wchar_t* attr4Value = nullptr, const wchar_t* attr5Name = nullptr,
                              const wchar_t* attr5Value = nullptr) = 0;

    // An element with the attributes of two parallel lists, as far as the shorter reaches.
    virtual void writeElement(const wchar_t* name, bool empty, const std::vector<std::wstring>& names,
                              const std::vector<std::wstring>& values) = 0;

    virtual void writeComment(const wchar_t* comment) = 0;
    virtual void writeClosingTag(const wchar_t* name) = 0;
    // Text with the XML special characters escaped.
    virtual void writeText(const wchar_t* text) = 0;
    virtual void writeLineBreak() = 0;
};

} // namespace io
} // namespace zanith
