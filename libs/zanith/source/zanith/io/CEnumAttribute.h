#pragma once

#include "zanith/io/IAttribute.h"

namespace zanith {
namespace io {

// A text chosen from a list of literals; as a number it is the position of the
// first literal equal to it ignoring ASCII case, or -1.
class CEnumAttribute : public IAttribute
{
public:
    CEnumAttribute(const char* name, const char* value, const char* const* literals, bool readOnly);

    int getInt() const override;
    float getFloat() const override { return static_cast<float>(getInt()); }
    bool getBool() const override { return getInt() != 0; }
    std::string getString() const override { return m_value; }
    std::wstring getStringW() const override;
    const char* getEnum() const override { return m_value.c_str(); }
    // A literal by position; out of range gives the empty text.
    void setInt(int value) override;
    void setFloat(float value) override;
    // Any text, one of the literals or not.
    void setString(const char* text) override { m_value = text ? text : ""; }
    // Appends the literals (without emptying the list first), then sets the text.
    void setEnum(const char* value, const char* const* literals) override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_ENUM; }
    const wchar_t* getTypeString() const override { return L"enum"; }

    // Copied directly by attribute sets.
    std::vector<std::string> literals;

private:
    std::string m_value;
};

} // namespace io
} // namespace zanith
