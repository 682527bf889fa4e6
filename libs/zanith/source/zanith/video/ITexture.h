#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>
#include <string>

namespace zanith {
namespace video {

// A texture of the video driver. So far it carries what attribute values use:
// its own name and its id in the driver's texture manager; image data, sampling
// state and binding come with the texture code.
class ITexture : public IReferenceCounted
{
public:
    explicit ITexture(const char* name) : m_name(name ? name : "") {}

    const char* getName() const { return m_name.c_str(); }
    // The id under which the texture manager holds the texture; 0xFFFF when none.
    std::uint16_t getID() const { return m_id; }
    void setID(std::uint16_t id) { m_id = id; }

protected:
    std::string m_name;
    std::uint16_t m_id = 0xFFFF;
};

} // namespace video
} // namespace zanith
