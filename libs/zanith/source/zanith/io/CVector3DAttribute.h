#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A 3D vector of floats.
class CVector3DAttribute : public CNumbersAttribute
{
public:
    CVector3DAttribute(const char* name, const core::vector3df& value, bool readOnly) : CNumbersAttribute(name, 3, true, readOnly)
    {
        const float values[3] = {value.X, value.Y, value.Z};
        storeFloats(values, 3);
    }

    // The identity translated by the vector.
    core::CMatrix4 getMatrix() const override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR3D; }
    const wchar_t* getTypeString() const override { return L"vector3d"; }
};

} // namespace io
} // namespace zanith
