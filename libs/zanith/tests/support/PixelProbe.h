#pragma once

// One pixel of what a driver's current target shows, for the GL pixel tests.

#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/CImage.h"

#include <cstdint>
#include <cstring>

namespace zanith {
namespace test {

// Pixel (x, y) of the whole target, top-left origin, as 0xAABBGGRR;
// 0xDEADBEEF where nothing could be read.
inline std::uint32_t probePixel(video::IVideoDriver& driver, std::int32_t x, std::int32_t y)
{
    const boost::intrusive_ptr<video::CImage> image = driver.readPixels(core::recti(0, 0, 0, 0));
    if (!image)
        return 0xDEADBEEFu;
    const std::size_t at = (std::size_t(y) * image->getDimension().Width + std::size_t(x)) * 4;
    std::uint32_t v = 0;
    std::memcpy(&v, static_cast<const std::uint8_t*>(image->getData()) + at, 4);
    return v;
}

} // namespace test
} // namespace zanith
