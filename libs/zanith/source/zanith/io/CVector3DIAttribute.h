/*
 * Stores three integers through the number-list base. Unlike the float 3D vector, it gives no
 * translation: getMatrix ignores the components.
 */
#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A 3D vector of integers.
class CVector3DIAttribute : public CNumbersAttribute
{
public:
    CVector3DIAttribute(const char* name, const core::vector3di& value, bool readOnly) : CNumbersAttribute(name, 3, false, readOnly)
    {
        // X, Y, Z is the storage order, and the length must match the count given to the base.
        const int values[3] = {value.X, value.Y, value.Z};
        storeInts(values, 3);
    }

    core::CMatrix4 getMatrix() const override { return core::CMatrix4(); }

    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR3DI; }
    const wchar_t* getTypeString() const override { return L"vector3di"; }
};

} // namespace io
} // namespace zanith
