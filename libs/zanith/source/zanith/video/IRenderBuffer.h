#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>

namespace zanith {
namespace video {

// Off-screen storage that a render target can draw into instead of a texture.
class IRenderBuffer : public IReferenceCounted
{
public:
    IRenderBuffer(std::uint32_t pixelFormat, std::int32_t width, std::int32_t height)
        : m_pixelFormat(pixelFormat), m_width(width), m_height(height)
    {
    }

    std::uint32_t getPixelFormat() const { return m_pixelFormat; }
    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }

protected:
    std::uint32_t m_pixelFormat;
    std::int32_t m_width;
    std::int32_t m_height;
};

} // namespace video
} // namespace zanith
