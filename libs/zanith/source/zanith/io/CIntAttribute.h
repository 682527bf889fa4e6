#pragma once

#include "zanith/io/IAttribute.h"

namespace zanith {
namespace io {

// A 32-bit integer, written in decimal.
class CIntAttribute : public IAttribute
{
public:
    CIntAttribute(const char* name, int value, bool readOnly) : IAttribute(name, readOnly), m_value(value) {}

    int getInt() const override { return m_value; }
    float getFloat() const override { return static_cast<float>(m_value); }
    bool getBool() const override { return m_value != 0; }
    std::wstring getStringW() const override;
    void setInt(int value) override { m_value = value; }
    // Truncated toward zero.
    void setFloat(float value) override;
    // Leading whitespace, a sign and digits, as atoi reads them; anything else gives 0.
    void setString(const char* text) override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_INT; }
    const wchar_t* getTypeString() const override { return L"int"; }

private:
    int m_value;
};

} // namespace io
} // namespace zanith
