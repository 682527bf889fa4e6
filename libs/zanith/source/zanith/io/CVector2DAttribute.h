/*
 * Stores a float pair through the number-list base and answers getMatrix with a
 * default-constructed matrix, whatever the vector holds.
 */
#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A 2D vector of floats.
class CVector2DAttribute : public CNumbersAttribute
{
public:
    CVector2DAttribute(const char* name, const core::vector2df& value, bool readOnly) : CNumbersAttribute(name, 2, true, readOnly)
    {
        // The array length must match the count of 2 given to the base.
        const float values[2] = {value.X, value.Y};
        storeFloats(values, 2);
    }

    core::CMatrix4 getMatrix() const override { return core::CMatrix4(); }

    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR2D; }
    const wchar_t* getTypeString() const override { return L"vector2d"; }
};

} // namespace io
} // namespace zanith
