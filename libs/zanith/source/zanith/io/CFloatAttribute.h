#pragma once

#include "zanith/io/IAttribute.h"

namespace zanith {
namespace io {

// A float, written with six significant digits and read by the decimal parser.
class CFloatAttribute : public IAttribute
{
public:
    CFloatAttribute(const char* name, float value, bool readOnly) : IAttribute(name, readOnly), m_value(value) {}

    int getInt() const override;
    float getFloat() const override { return m_value; }
    bool getBool() const override { return m_value != 0.0f; }
    std::wstring getStringW() const override;
    void setInt(int value) override { m_value = static_cast<float>(value); }
    void setFloat(float value) override { m_value = value; }
    void setString(const char* text) override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_FLOAT; }
    const wchar_t* getTypeString() const override { return L"float"; }

private:
    float m_value;
};

} // namespace io
} // namespace zanith
