/*
 * Stores an integer pair through the number-list base; its matrix is default-constructed and does
 * not depend on the vector.
 */
#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A 2D vector of integers.
class CVector2DIAttribute : public CNumbersAttribute
{
public:
    CVector2DIAttribute(const char* name, const core::vector2di& value, bool readOnly) : CNumbersAttribute(name, 2, false, readOnly)
    {
        // Copied as int, without a detour through float, which cannot hold each integer above 2^24
        // exactly.
        const int values[2] = {value.X, value.Y};
        storeInts(values, 2);
    }

    core::CMatrix4 getMatrix() const override { return core::CMatrix4(); }

    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR2DI; }
    const wchar_t* getTypeString() const override { return L"vector2di"; }
};

} // namespace io
} // namespace zanith
