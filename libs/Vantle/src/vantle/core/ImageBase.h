#pragma once

#include "vantle/core/HeapAllocated.h"

#include <cstddef>
#include <cstdint>

namespace vantle {

// An image in memory, filled by the bitmap tags, glyph caches and video frames
// before the render handler makes a texture of it. Row y starts at
// data + pitch * y. The pixels come from the player's allocator and belong to
// the image.
class ImageBase : public HeapAllocated
{
public:
    enum Format : std::int32_t
    {
        RGB = 1,
        RGBA = 2,
        ALPHA = 3,
    };

    virtual ~ImageBase();
    ImageBase(const ImageBase&) = delete;
    ImageBase& operator=(const ImageBase&) = delete;

    Format format() const { return m_format; }
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    std::int32_t pitch() const { return m_pitch; }
    std::uint8_t* data() { return m_data; }
    const std::uint8_t* data() const { return m_data; }
    std::uint8_t* scanline(std::int32_t y) { return m_data + std::int64_t(m_pitch) * y; }
    const std::uint8_t* scanline(std::int32_t y) const { return m_data + std::int64_t(m_pitch) * y; }

    // Same format and size, and the pixels of every row equal (the padding
    // that rounds a row up to whole words takes no part).
    bool equals(const ImageBase& other) const;
    // Over the size and the pixel bytes of every row.
    std::uint32_t computeHash() const;

protected:
    // Allocates pitch * height bytes of pixels.
    ImageBase(Format format, std::int32_t width, std::int32_t height, std::int32_t pitch);
    // Rows of whole 32-bit words, as RGB and RGBA images keep them.
    static std::int32_t wordPitch(std::int32_t width, std::int32_t bytesPerPixel)
    {
        return (width * bytesPerPixel + 3) & ~3;
    }
    // Halves the size in place for a mipmap level: each new pixel is the mean
    // of its 2 x 2 block when both sides are even, otherwise only the recorded
    // size and pitch change. The pixel block is kept.
    void halvePixels(std::int32_t bytesPerPixel);

private:
    // Bytes of pixels in one row: width times the format's bytes per pixel.
    std::size_t rowBytes() const;

    Format m_format;
    std::uint8_t* m_data;
    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_pitch;
};

} // namespace vantle
