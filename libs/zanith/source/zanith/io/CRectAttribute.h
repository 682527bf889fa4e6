#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// An integer rectangle: upper-left x, y, lower-right x, y.
class CRectAttribute : public CNumbersAttribute
{
public:
    CRectAttribute(const char* name, const core::recti& value, bool readOnly) : CNumbersAttribute(name, 4, false, readOnly)
    {
        const int values[4] = {value.UpperLeftCorner.X, value.UpperLeftCorner.Y, value.LowerRightCorner.X, value.LowerRightCorner.Y};
        storeInts(values, 4);
    }

    E_ATTRIBUTE_KIND getType() const override { return EAK_RECT; }
    const wchar_t* getTypeString() const override { return L"rect"; }
};

} // namespace io
} // namespace zanith
