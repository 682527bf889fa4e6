#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A quaternion x, y, z, w.
class CQuaternionAttribute : public CNumbersAttribute
{
public:
    CQuaternionAttribute(const char* name, const core::quaternion& value, bool readOnly) : CNumbersAttribute(name, 4, true, readOnly)
    {
        const float values[4] = {value.X, value.Y, value.Z, value.W};
        storeFloats(values, 4);
    }

    // The rotation matrix of the quaternion as it is, not normalised.
    core::CMatrix4 getMatrix() const override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_QUATERNION; }
    const wchar_t* getTypeString() const override { return L"quaternion"; }
};

} // namespace io
} // namespace zanith
