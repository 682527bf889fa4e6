#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>
#include <string>

namespace zanith {
namespace video {

// What kind of image a texture holds; a sampler parameter of value type 12 + t
// takes textures of type t.
enum E_TEXTURE_TYPE : std::uint8_t
{
    ETT_1D = 0,
    ETT_2D,
    ETT_3D,
    ETT_CUBE_MAP,
    ETT_RECTANGLE,
    ETT_SHADOW_2D,
    ETT_SHADOW_CUBE,
    ETT_PROJECTION,
    ETT_COUNT
};

// A texture of the video driver. So far it carries what attribute values and
// parameter values use: its own name, its type and its id in the driver's
// texture manager; image data, sampling state and binding come with the
// texture code.
class ITexture : public IReferenceCounted
{
public:
    explicit ITexture(const char* name, E_TEXTURE_TYPE type = ETT_2D) : m_name(name ? name : ""), m_type(type) {}

    E_TEXTURE_TYPE getType() const { return m_type; }

    const char* getName() const { return m_name.c_str(); }
    // The id under which the texture manager holds the texture; 0xFFFF when none.
    std::uint16_t getID() const { return m_id; }
    void setID(std::uint16_t id) { m_id = id; }

protected:
    std::string m_name;
    E_TEXTURE_TYPE m_type;
    std::uint16_t m_id = 0xFFFF;
};

} // namespace video
} // namespace zanith
