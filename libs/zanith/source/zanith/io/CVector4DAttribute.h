#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A 4D vector of floats.
class CVector4DAttribute : public CNumbersAttribute
{
public:
    CVector4DAttribute(const char* name, const core::vector4df& value, bool readOnly) : CNumbersAttribute(name, 4, true, readOnly)
    {
        const float values[4] = {value.X, value.Y, value.Z, value.W};
        storeFloats(values, 4);
    }

    // The identity with m12 to m15 from the vector.
    core::CMatrix4 getMatrix() const override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR4D; }
    const wchar_t* getTypeString() const override { return L"vector4d"; }
};

} // namespace io
} // namespace zanith
