#pragma once

namespace zanith {
namespace io {

class IAttributes;

// Stores the current group of an attribute set, with everything below it.
class IAttributesWriter
{
public:
    virtual ~IAttributesWriter() = default;
    virtual bool write(IAttributes* attributes) = 0;
};

} // namespace io
} // namespace zanith
