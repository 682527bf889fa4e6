#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A triangle: points A, B, C.
class CTriangleAttribute : public CNumbersAttribute
{
public:
    CTriangleAttribute(const char* name, const core::triangle3df& value, bool readOnly) : CNumbersAttribute(name, 9, true, readOnly)
    {
        const float values[9] = {value.pointA.X, value.pointA.Y, value.pointA.Z, value.pointB.X, value.pointB.Y, value.pointB.Z, value.pointC.X, value.pointC.Y, value.pointC.Z};
        storeFloats(values, 9);
    }

    // The plane through the three points; a degenerate triangle gives normal 0, distance 0.
    core::plane3df getPlane() const override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_TRIANGLE; }
    const wchar_t* getTypeString() const override { return L"triangle"; }
};

} // namespace io
} // namespace zanith
