#pragma once

#include "zanith/io/IAttribute.h"

namespace zanith {
namespace io {

// A bool; its text is "true" or "false", and only the exact text "true" reads as true.
class CBoolAttribute : public IAttribute
{
public:
    CBoolAttribute(const char* name, bool value, bool readOnly) : IAttribute(name, readOnly), m_value(value) {}

    int getInt() const override { return m_value ? 1 : 0; }
    float getFloat() const override { return m_value ? 1.0f : 0.0f; }
    bool getBool() const override { return m_value; }
    std::wstring getStringW() const override { return m_value ? L"true" : L"false"; }
    void setInt(int value) override { m_value = value != 0; }
    void setFloat(float value) override { m_value = value != 0.0f; }
    void setBool(bool value) override { m_value = value; }
    void setString(const char* text) override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_BOOL; }
    const wchar_t* getTypeString() const override { return L"bool"; }

private:
    bool m_value;
};

} // namespace io
} // namespace zanith
