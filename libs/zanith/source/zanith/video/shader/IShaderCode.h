#pragma once

#include "zanith/IReferenceCounted.h"

#include <string>

namespace zanith {
namespace io {
class IAttributes;
}
namespace video {

// One compiled shader stage (a vertex or a fragment source), shared by every
// shader that uses it and registered by name with the code shader manager.
class IShaderCode : public IReferenceCounted
{
public:
    explicit IShaderCode(const char* name) : m_name(name ? name : "") {}

    virtual void serializeAttributes(io::IAttributes* out) const = 0;
    virtual void deserializeAttributes(io::IAttributes* in) = 0;

    const char* getName() const { return m_name.c_str(); }

protected:
    std::string m_name;
};

} // namespace video
} // namespace zanith
