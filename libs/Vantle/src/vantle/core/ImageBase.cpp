/*
 * Owns one buffer of pixel rows from construction to destruction and can halve the image inside
 * it. Rows lie m_pitch bytes apart, which may be more than the pixels fill, so comparing and
 * hashing read rowBytes of each row and leave padding out. Two equal images therefore get the same
 * hash.
 */
#include "vantle/core/ImageBase.h"

#include "vantle/core/hash_functions.h"

#include <cstring>

namespace vantle {

ImageBase::ImageBase(Format format, std::int32_t width, std::int32_t height, std::int32_t pitch)
    : m_format(format)
    , m_data(static_cast<std::uint8_t*>(heapAlloc(std::size_t(pitch) * std::size_t(height))))
    , m_width(width)
    , m_height(height)
    , m_pitch(pitch)
{
}

ImageBase::~ImageBase()
{
    // Size 0 makes the heap find the buffer by address, as halvePixels may have changed the height
    // and pitch since it was allocated.
    heapFree(m_data, 0);
}

void ImageBase::halvePixels(std::int32_t bytesPerPixel)
{
    std::int32_t width = m_width < 2 ? 1 : m_width / 2;
    std::int32_t height = m_height < 2 ? 1 : m_height / 2;
    std::int32_t pitch = wordPitch(width, bytesPerPixel);
    if (m_width >= 2 && m_height >= 2 && m_width % 2 == 0 && m_height % 2 == 0) {
        // Each output byte lies at or before the first input byte it reads.
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* top = scanline(2 * y);
            const std::uint8_t* bottom = top + m_pitch;
            std::uint8_t* out = m_data + std::int64_t(pitch) * y;
            for (std::int32_t x = 0; x < width; ++x) {
                for (std::int32_t c = 0; c < bytesPerPixel; ++c) {
                    std::int32_t left = 2 * x * bytesPerPixel + c;
                    std::int32_t right = left + bytesPerPixel;
                    // Four bytes sum to 1020 at most, which fits an int; the shift rounds down, so
                    // 10, 11, 12 and 14 give 47 >> 2 = 11.
                    out[x * bytesPerPixel + c] = std::uint8_t((top[left] + top[right] + bottom[left] + bottom[right]) >> 2);
                }
            }
        }
    }
    // These change after the loop, because it still steps through the old rows with m_pitch.
    m_width = width;
    m_height = height;
    m_pitch = pitch;
}

std::size_t ImageBase::rowBytes() const
{
    const std::size_t bytesPerPixel = m_format == RGBA ? 4 : m_format == RGB ? 3 : 1;
    return std::size_t(m_width) * bytesPerPixel;
}

bool ImageBase::equals(const ImageBase& other) const
{
    if (m_format != other.m_format || m_width != other.m_width || m_height != other.m_height)
        return false;
    for (std::int32_t y = 0; y < m_height; ++y) {
        if (std::memcmp(scanline(y), other.scanline(y), rowBytes()) != 0)
            return false;
    }
    return true;
}

std::uint32_t ImageBase::computeHash() const
{
    // The sizes go in first, so a 2 by 8 image and a 4 by 4 one with the same bytes feed the hash
    // differently.
    std::uint32_t h = hashBytes(&m_width, sizeof m_width);
    h = hashBytes(&m_height, sizeof m_height, h);
    for (std::int32_t y = 0; y < m_height; ++y)
        h = hashBytes(scanline(y), rowBytes(), h);
    return h;
}

} // namespace vantle
