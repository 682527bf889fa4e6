#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A 2D line: start x, y, end x, y.
class CLine2dAttribute : public CNumbersAttribute
{
public:
    CLine2dAttribute(const char* name, const core::line2df& value, bool readOnly) : CNumbersAttribute(name, 4, true, readOnly)
    {
        const float values[4] = {value.start.X, value.start.Y, value.end.X, value.end.Y};
        storeFloats(values, 4);
    }

    E_ATTRIBUTE_KIND getType() const override { return EAK_LINE2D; }
    const wchar_t* getTypeString() const override { return L"line2d"; }
};

} // namespace io
} // namespace zanith
