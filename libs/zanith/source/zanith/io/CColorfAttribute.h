/*
 * Keeps a float colour in the base class's number storage, in the order r, g, b, a, and converts
 * it to and from one packed integer on request.
 */
#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A colour as four floats, 1 for full intensity.
class CColorfAttribute : public CNumbersAttribute
{
public:
    CColorfAttribute(const char* name, const video::SColorf& value, bool readOnly) : CNumbersAttribute(name, 4, true, readOnly)
    {
        const float values[4] = {value.r, value.g, value.b, value.a};
        storeFloats(values, 4);
    }

    int getInt() const override { return getColorInt(); }
    // Going through unsigned keeps a packed value with its top bit set positive: 0xff000000 gives
    // about 4.28e9, not a negative number.
    float getFloat() const override { return static_cast<float>(static_cast<std::uint32_t>(getColorInt())); }
    void setInt(int value) override { setColorInt(value); }
    void setFloat(float value) override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_COLORF; }
    const wchar_t* getTypeString() const override { return L"colorf"; }
};

} // namespace io
} // namespace zanith
