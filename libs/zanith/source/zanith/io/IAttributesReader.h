#pragma once

namespace zanith {
namespace io {

class IAttributes;

// Fills an attribute set from some stored form.
class IAttributesReader
{
public:
    virtual ~IAttributesReader() = default;
    virtual bool read(IAttributes* attributes) = 0;
};

} // namespace io
} // namespace zanith
