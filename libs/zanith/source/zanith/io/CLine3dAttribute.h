#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A 3D line: start x, y, z, end x, y, z.
class CLine3dAttribute : public CNumbersAttribute
{
public:
    CLine3dAttribute(const char* name, const core::line3df& value, bool readOnly) : CNumbersAttribute(name, 6, true, readOnly)
    {
        const float values[6] = {value.start.X, value.start.Y, value.start.Z, value.end.X, value.end.Y, value.end.Z};
        storeFloats(values, 6);
    }

    E_ATTRIBUTE_KIND getType() const override { return EAK_LINE3D; }
    const wchar_t* getTypeString() const override { return L"line3d"; }
};

} // namespace io
} // namespace zanith
