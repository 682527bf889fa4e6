#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/dimension2d.h"
#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/video/SColor.h"
#include "zanith/video/image/pixelFormat.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace video {

// An image in system memory: level 0 and, optionally, the lower mipmap levels
// (level 1 first). Images whose size does not fit 32-bit byte counts, or whose
// data cannot be had, are empty (format EPF_UNKNOWN, no data); callers test the
// format.
class CImage : public IReferenceCounted
{
public:
    using Size = core::dimension2d<std::uint32_t>;

    // Owns its data; allocates level 0 (and with hasMipmaps every lower level).
    CImage(E_PIXEL_FORMAT format, const Size& size);
    CImage(E_PIXEL_FORMAT format, const Size& size, bool hasMipmaps);
    // With useForeignMemory the image uses data as it is, else it copies level 0.
    CImage(E_PIXEL_FORMAT format, const Size& size, void* data, bool useForeignMemory, bool deleteMemory);
    // A packed chain of level 0 and levelCount lower levels in one block of
    // dataSize bytes. Lower levels that do not fit in dataSize are left out.
    CImage(E_PIXEL_FORMAT format, const Size& size, void* data, std::uint32_t dataSize, std::uint32_t levelCount,
           bool useForeignMemory, bool deleteMemory);
    // Level 0 and a null-terminated array of the lower levels.
    CImage(E_PIXEL_FORMAT format, const Size& size, void* data, void** levels, bool useForeignMemory,
           bool deleteMemory);
    // The box of size at position of the source's level 0; what lies outside the
    // source is zero. A null source gives an empty image.
    CImage(const boost::intrusive_ptr<CImage>& source, const core::vector2d<std::int32_t>& position,
           const Size& size);
    // The source's level 0 converted to format; empty when the conversion fails.
    CImage(E_PIXEL_FORMAT format, const boost::intrusive_ptr<CImage>& source);
    ~CImage() override;

    // Sets the pitch and data size, allocates level 0 when there is none and,
    // with allocateLevels and mipmaps, every lower level.
    void initData(bool allocateLevels);

    SColor getPixel(std::uint32_t x, std::uint32_t y) const;
    void setPixel(std::uint32_t x, std::uint32_t y, const SColor& color);
    void fill(const SColor& color);

    Size getLevelDimension(std::uint32_t level) const;

    // Copies sourceRect of level 0 to position of a level of target, clipped to
    // clipRect (or that level) and converted to the target's format.
    void copyTo(CImage* target, const core::vector2d<std::int32_t>& position, const core::recti& sourceRect,
                const core::recti* clipRect, std::uint32_t level = 0);
    void copyTo(CImage* target, const core::vector2d<std::int32_t>& position, std::uint32_t level = 0);
    // Box-filtered copy into an image or a buffer of any size and format.
    void copyToScaled(CImage* target, std::uint32_t pitch = 0);
    void copyToScaled(void* target, std::uint32_t width, std::uint32_t height, E_PIXEL_FORMAT format,
                      std::uint32_t pitch = 0, std::int32_t bias = 0);

    void* getData() const { return m_data; }
    // Level 0 is the data; null beyond the last level.
    void* getLevelData(std::uint32_t level) const;
    // The lower levels, ended by a null entry; null when there are none.
    void* const* getLevels() const { return m_levels.empty() ? nullptr : m_levels.data(); }
    E_PIXEL_FORMAT getPixelFormat() const { return m_format; }
    Size getDimension() const { return Size(m_width, m_height); }
    std::uint32_t getWidth() const { return m_width; }
    std::uint32_t getHeight() const { return m_height; }
    std::uint32_t getPitch() const { return m_pitch; }
    std::uint32_t getDataSize() const { return m_dataSize; }
    std::uint32_t getLevelCount() const { return m_levelCount; }
    bool hasMipmaps() const { return m_hasMipmaps; }
    bool ownsData() const { return m_ownsData; }
    std::uint32_t getBytesPerPixel() const;

private:
    void setUp(E_PIXEL_FORMAT format, const Size& size);
    void makeEmpty();
    void freeData();

    std::uint8_t* m_data = nullptr;
    std::vector<void*> m_levels; // lower levels and a null entry, or empty
    std::uint32_t m_width = 0, m_height = 0;
    std::uint32_t m_pitch = 0;
    std::uint32_t m_dataSize = 0;
    E_PIXEL_FORMAT m_format = EPF_UNKNOWN;
    std::uint32_t m_levelCount = 0;
    bool m_hasMipmaps = false;
    bool m_ownsData = true;
    // The lower levels are blocks of their own (not inside the data block).
    bool m_levelsSeparate = false;
};

using CImagePtr = boost::intrusive_ptr<CImage>;

} // namespace video
} // namespace zanith
