/*
 * Flattens a box into six floats for the numbers base class, adding only its own kind and type
 * name.
 */
#pragma once

#include "zanith/io/CNumbersAttribute.h"

namespace zanith {
namespace io {

// An axis-aligned box: minimum edge, then maximum edge.
class CBBoxAttribute : public CNumbersAttribute
{
public:
    CBBoxAttribute(const char* name, const core::aabbox3df& value, bool readOnly) : CNumbersAttribute(name, 6, true, readOnly)
    {
        // A box from (0, 0, 0) to (1, 2, 3) is passed on as 0, 0, 0, 1, 2, 3.
        const float values[6] = {value.MinEdge.X, value.MinEdge.Y, value.MinEdge.Z, value.MaxEdge.X, value.MaxEdge.Y, value.MaxEdge.Z};
        storeFloats(values, 6);
    }

    E_ATTRIBUTE_KIND getType() const override { return EAK_BOX3D; }
    const wchar_t* getTypeString() const override { return L"box3d"; }
};

} // namespace io
} // namespace zanith
