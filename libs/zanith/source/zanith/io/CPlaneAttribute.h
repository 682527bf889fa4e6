#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A plane: normal x, y, z and distance.
class CPlaneAttribute : public CNumbersAttribute
{
public:
    CPlaneAttribute(const char* name, const core::plane3df& value, bool readOnly) : CNumbersAttribute(name, 4, true, readOnly)
    {
        const float values[4] = {value.Normal.X, value.Normal.Y, value.Normal.Z, value.D};
        storeFloats(values, 4);
    }

    E_ATTRIBUTE_KIND getType() const override { return EAK_PLANE; }
    const wchar_t* getTypeString() const override { return L"plane"; }
};

} // namespace io
} // namespace zanith
