#pragma once

#include "zanith/io/CStringAttribute.h"

namespace zanith {
namespace io {

// Bytes, kept as their lowercase hexadecimal text (two digits per byte).
class CBinaryAttribute : public CStringAttribute
{
public:
    CBinaryAttribute(const char* name, const void* data, int length, bool readOnly)
        : CStringAttribute(name, static_cast<const char*>(nullptr), readOnly)
    {
        CStringAttribute::setBinary(data, length);
    }

    E_ATTRIBUTE_KIND getType() const override { return EAK_BINARY; }
    const wchar_t* getTypeString() const override { return L"binary"; }
};

} // namespace io
} // namespace zanith
