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

// A texture of the video driver. So far it carries what attribute values,
// parameter values and render targets use: its own name, type, pixel format,
// size and its id in the driver's texture manager; image data, sampling state
// and binding come with the texture code.
class ITexture : public IReferenceCounted
{
public:
    explicit ITexture(const char* name, E_TEXTURE_TYPE type = ETT_2D, std::uint32_t pixelFormat = 52,
                      std::uint32_t width = 0, std::uint32_t height = 0)
        : m_name(name ? name : ""), m_type(type), m_pixelFormat(pixelFormat), m_width(width), m_height(height)
    {
    }

    E_TEXTURE_TYPE getType() const { return m_type; }
    // A pixel_format::E_PIXEL_FORMAT; 52 for none.
    std::uint32_t getPixelFormat() const { return m_pixelFormat; }
    std::uint32_t getWidth() const { return m_width; }
    std::uint32_t getHeight() const { return m_height; }

    const char* getName() const { return m_name.c_str(); }
    // The id under which the texture manager holds the texture; 0xFFFF when none.
    std::uint16_t getID() const { return m_id; }
    void setID(std::uint16_t id) { m_id = id; }

protected:
    std::string m_name;
    E_TEXTURE_TYPE m_type;
    std::uint32_t m_pixelFormat;
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::uint16_t m_id = 0xFFFF;
};

} // namespace video
} // namespace zanith
