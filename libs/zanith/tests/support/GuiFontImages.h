#pragma once

// Font images in the bitmap font's corner-pixel form, drawn as text: "U" is
// the upper-left marker, "L" the lower-right marker, "." the background and
// "#" a glyph pixel. The first row starts with "UL": the reader takes the
// marker colours from the first pixels. Images are padded with background to
// a square of a power of two, as the drivers make only such 2D textures.

#include "zanith/video/image/CImage.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zanith {
namespace test {

// The four pixel values of a format, in the order marker, marker,
// background, glyph.
struct FontImageColours
{
    std::uint32_t upperLeft, lowerRight, background, glyph;
};

inline FontImageColours fontImageColours(video::E_PIXEL_FORMAT format)
{
    switch (format) {
    case video::EPF_R5G5B5A1:
        return {0xF801, 0xFFC1, 0x0001, 0xFFFF};
    case video::EPF_R5G6B5:
    case video::EPF_A1R5G5B5:
    case video::EPF_A4R4G4B4:
        return {0xF800, 0xFFE0, 0x0000, 0xFFFF};
    default:
        return {0xFF0000FF, 0xFF00FFFF, 0xFF000000, 0xFFFFFFFF};
    }
}

inline std::uint32_t fontImageValue(char c, const FontImageColours& colours)
{
    switch (c) {
    case 'U':
        return colours.upperLeft;
    case 'L':
        return colours.lowerRight;
    case '#':
        return colours.glyph;
    default:
        return colours.background;
    }
}

inline boost::intrusive_ptr<video::CImage> makeFontImage(video::E_PIXEL_FORMAT format,
                                                         const std::vector<std::string>& rows)
{
    const auto width = static_cast<std::uint32_t>(rows.at(0).size());
    const auto height = static_cast<std::uint32_t>(rows.size());
    std::uint32_t side = 1;
    while (side < width || side < height)
        side *= 2;
    boost::intrusive_ptr<video::CImage> image(new video::CImage(format, video::CImage::Size(side, side)));
    const FontImageColours colours = fontImageColours(format);
    const std::uint32_t bytes = image->getBytesPerPixel();
    auto* data = static_cast<std::uint8_t*>(image->getData());
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const char c = y < height && x < rows[y].size() ? rows[y][x] : '.';
            const std::uint32_t value = fontImageValue(c, colours);
            std::memcpy(data + y * image->getPitch() + x * bytes, &value, bytes);
        }
    return image;
}

inline std::uint32_t fontImagePixel(const video::CImage& image, std::uint32_t x, std::uint32_t y)
{
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<const std::uint8_t*>(image.getData()) + y * image.getPitch() +
                            x * image.getBytesPerPixel(),
                image.getBytesPerPixel());
    return value;
}

} // namespace test
} // namespace zanith
