#pragma once

#include "zanith/io/IAttribute.h"

namespace zanith {
namespace io {

// A list of wide strings. It has no text form of its own: attribute XML
// stores the list element by element.
class CStringWArrayAttribute : public IAttribute
{
public:
    CStringWArrayAttribute(const char* name, const std::vector<std::wstring>& strings, bool readOnly)
        : IAttribute(name, readOnly), m_strings(strings)
    {
    }

    std::vector<std::wstring> getStringWArray() const override { return m_strings; }
    void setStringWArray(const std::vector<std::wstring>& strings) override { m_strings = strings; }

    E_ATTRIBUTE_KIND getType() const override { return EAK_STRINGWARRAY; }
    const wchar_t* getTypeString() const override { return L"stringwarray"; }

private:
    std::vector<std::wstring> m_strings;
};

} // namespace io
} // namespace zanith
