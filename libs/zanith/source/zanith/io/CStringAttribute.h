#pragma once

#include "zanith/io/IAttribute.h"

namespace zanith {
namespace io {

// Text of the width it was made with: narrow text makes a narrow attribute,
// wide text a wide one, and text of the other width is converted on the way in.
// Its bytes (getBinary, setBinary) are always the narrow text read as hexadecimal.
class CStringAttribute : public IAttribute
{
public:
    CStringAttribute(const char* name, const char* text, bool readOnly);
    CStringAttribute(const char* name, const wchar_t* text, bool readOnly);

    int getInt() const override;
    float getFloat() const override;
    // True for "true" in any ASCII case.
    bool getBool() const override;
    std::string getString() const override;
    std::wstring getStringW() const override;
    void getBinary(void* target, int maxLength) const override;
    void setInt(int value) override;
    void setFloat(float value) override;
    void setString(const char* text) override;
    void setStringW(const wchar_t* text) override;
    void setBinary(const void* data, int length) override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_STRING; }
    const wchar_t* getTypeString() const override { return L"string"; }

protected:
    // The text narrowed when it is wide.
    std::string narrowText() const;

    bool m_isWide;
    std::string m_value;
    std::wstring m_wideValue;
};

} // namespace io
} // namespace zanith
