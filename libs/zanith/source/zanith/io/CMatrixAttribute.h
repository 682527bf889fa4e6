#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// A 4x4 matrix, m0 to m15 in storage order.
class CMatrixAttribute : public CNumbersAttribute
{
public:
    CMatrixAttribute(const char* name, const core::CMatrix4& value, bool readOnly) : CNumbersAttribute(name, 16, true, readOnly)
    {
        storeFloats(value.pointer(), 16);
    }

    // The rotation of the matrix.
    core::quaternion getQuaternion() const override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_MATRIX; }
    const wchar_t* getTypeString() const override { return L"matrix"; }
};

} // namespace io
} // namespace zanith
