#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A colour as four floats from 0 to 1. Its wide text is eight lowercase hexadecimal
// digits, alpha first ("ffff0000" is opaque red); its narrow text is the float list.
class CColorAttribute : public CNumbersAttribute
{
public:
    CColorAttribute(const char* name, const video::SColorf& value, bool readOnly) : CNumbersAttribute(name, 4, true, readOnly)
    {
        const float values[4] = {value.r, value.g, value.b, value.a};
        storeFloats(values, 4);
    }

    int getInt() const override { return getColorInt(); }
    float getFloat() const override { return static_cast<float>(static_cast<std::uint32_t>(getColorInt())); }
    void setInt(int value) override { setColorInt(value); }
    void setFloat(float value) override;
    std::wstring getStringW() const override;
    // Reads the hexadecimal text; channels without digits become 0.
    void setString(const char* text) override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_COLOR; }
    const wchar_t* getTypeString() const override { return L"color"; }
};

} // namespace io
} // namespace zanith
