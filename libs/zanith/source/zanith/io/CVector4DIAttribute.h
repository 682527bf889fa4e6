/*
 * Stores four integers through the number-list base. Unlike the float 4D vector, it does not put
 * its components into the matrix.
 */
#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A 4D vector of integers.
class CVector4DIAttribute : public CNumbersAttribute
{
public:
    CVector4DIAttribute(const char* name, const core::vector4di& value, bool readOnly) : CNumbersAttribute(name, 4, false, readOnly)
    {
        // W comes last, and the length must match the count of 4 given to the base.
        const int values[4] = {value.X, value.Y, value.Z, value.W};
        storeInts(values, 4);
    }

    core::CMatrix4 getMatrix() const override { return core::CMatrix4(); }

    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR4DI; }
    const wchar_t* getTypeString() const override { return L"vector4di"; }
};

} // namespace io
} // namespace zanith
