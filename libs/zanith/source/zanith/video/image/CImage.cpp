/*
 * Holds an image as one level 0 block and a list of pointers to the lower mipmap levels, which
 * either point into that block or are blocks of their own. The constructors pass format and size
 * through setUp, may then set the data pointer and level list themselves, and let initData work
 * out the pitch and size and allocate what is still absent. makeEmpty gives a failed image its
 * empty state, while freeData goes by m_ownsData and m_levelsSeparate to decide what to delete.
 * Copies, conversions and scaling read level 0 and are handed to pixel_format.
 */
#include "zanith/video/image/CImage.h"

#include "zanith/video/image/pixelFormatConvert.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zanith {
namespace video {

using pixel_format::detail::PFDTable;

namespace {

// Counts the levels below level 0. Each side is held at 1 while the other goes on halving: 8×2
// becomes 4×1, 2×1 and 1×1, which gives 3. A size with neither side above 1 gives 0.
std::uint32_t halvings(std::uint32_t width, std::uint32_t height)
{
    std::uint32_t n = 0;
    while (width > 1 || height > 1)
    {
        width = std::max(width >> 1, 1u);
        height = std::max(height >> 1, 1u);
        ++n;
    }
    return n;
}

// Repeats the top bits in the freed low bits, so that the largest value reaches 255: 31 gives 248
// | 7 = 255, and 16 gives 128 | 4 = 132. expand6 does the same for six bits.
std::uint32_t expand5(std::uint32_t v) { return (v << 3) | (v >> 2); }
std::uint32_t expand6(std::uint32_t v) { return (v << 2) | (v >> 4); }

// Low bits are cut off, not rounded. Red 255, green 128 and blue 8 give 0xF800 | 0x0400 | 0x0001 =
// 0xFC01.
std::uint16_t to565(const SColor& c)
{
    return std::uint16_t((c.getRed() & 0xF8) << 8 | (c.getGreen() & 0xFC) << 3 | c.getBlue() >> 3);
}

// Alpha keeps its top bit alone: 128 and above sets bit 15, 127 and below clears it.
std::uint16_t to1555(const SColor& c)
{
    return std::uint16_t((c.getAlpha() & 0x80) << 8 | (c.getRed() & 0xF8) << 7 | (c.getGreen() & 0xF8) << 2
                         | c.getBlue() >> 3);
}

// The bytes of a colour in a 32-bit format's memory order.
void toBytes32(E_PIXEL_FORMAT format, const SColor& c, std::uint8_t* out)
{
    const std::uint8_t r = std::uint8_t(c.getRed()), g = std::uint8_t(c.getGreen()), b = std::uint8_t(c.getBlue()),
                       a = std::uint8_t(c.getAlpha());
    switch (format)
    {
    case EPF_A8R8G8B8: out[0] = a, out[1] = r, out[2] = g, out[3] = b; break;
    case EPF_B8G8R8A8: out[0] = b, out[1] = g, out[2] = r, out[3] = a; break;
    // EPF_R8G8B8A8 lands here; it is the one other format that setPixel and fill pass in.
    default: out[0] = r, out[1] = g, out[2] = b, out[3] = a; break;
    }
}

// Returns null both for a size beyond the 32-bit limit and when memory runs out. The nothrow form
// matters, because the callers test for null and do not catch exceptions.
std::uint8_t* allocate(std::uint64_t size, bool zero)
{
    if (!pixel_format::fitsIn32(size))
        return nullptr;
    // The trailing () sets the array to zero; without it the bytes are indeterminate.
    std::uint8_t* p = zero ? new (std::nothrow) std::uint8_t[std::size_t(size)]()
                           : new (std::nothrow) std::uint8_t[std::size_t(size)];
    return p;
}

} // namespace

CImage::CImage(E_PIXEL_FORMAT format, const Size& size)
{
    setUp(format, size);
    initData(true);
}

CImage::CImage(E_PIXEL_FORMAT format, const Size& size, bool hasMipmaps)
{
    setUp(format, size);
    // Has to be set before initData, which reads it to decide whether to allocate the lower
    // levels.
    m_hasMipmaps = hasMipmaps;
    initData(true);
}

CImage::CImage(E_PIXEL_FORMAT format, const Size& size, void* data, bool useForeignMemory, bool deleteMemory)
{
    setUp(format, size);
    if (m_format == EPF_UNKNOWN)
        return;
    // Set before initData, which allocates a block only while m_data is null.
    if (useForeignMemory)
        m_data = static_cast<std::uint8_t*>(data);
    initData(true);
    if (!useForeignMemory && m_data && data)
        std::memcpy(m_data, data, m_dataSize);
    // A null foreign pointer made initData allocate a block, so the image owns that one whatever
    // deleteMemory says.
    m_ownsData = (useForeignMemory && data) ? deleteMemory : true;
}

CImage::CImage(E_PIXEL_FORMAT format, const Size& size, void* data, std::uint32_t dataSize,
               std::uint32_t levelCount, bool useForeignMemory, bool deleteMemory)
{
    setUp(format, size);
    if (m_format == EPF_UNKNOWN)
        return;
    // Only the levels that lie inside the block are taken.
    std::uint64_t end = pixel_format::checkedSizeInBytes(format, m_width, m_height);
    std::uint32_t kept = 0;
    // Levels past 1×1 do not exist, so a larger levelCount is cut down here.
    const std::uint32_t most = std::min(levelCount, halvings(m_width, m_height));
    // end is the offset just past the last level kept. If the levels take 64, 16 and 4 bytes and
    // dataSize is 82, level 1 ends at 80 and is kept, while level 2 would end at 84 and is
    // dropped, so kept is 1.
    while (kept < most && end <= dataSize)
    {
        const Size d = getLevelDimension(kept + 1);
        const std::uint64_t next = end + pixel_format::checkedSizeInBytes(format, d.Width, d.Height);
        if (next > dataSize)
            break;
        end = next;
        ++kept;
    }
    if (useForeignMemory)
        m_data = static_cast<std::uint8_t*>(data);
    else if (end <= dataSize && data)
    {
        // The whole block is copied, not just the kept levels, so the offsets computed below hold
        // for the copy as well as for a foreign block.
        m_data = allocate(dataSize, false);
        if (m_data)
            std::memcpy(m_data, data, dataSize);
    }
    if (!m_data || end > dataSize)
    {
        // Level 0 itself is larger than the block; a block handed over is still freed.
        if (!useForeignMemory || deleteMemory)
            delete[] m_data;
        m_data = nullptr;
        makeEmpty();
        return;
    }
    // Counts level 0 alone, not the chain; level 1 therefore starts at m_data + m_dataSize.
    m_dataSize = std::uint32_t(pixel_format::checkedSizeInBytes(format, m_width, m_height));
    m_hasMipmaps = levelCount != 0;
    if (kept)
    {
        std::uint8_t* p = m_data + m_dataSize;
        // These pointers lie inside the data block. m_levelsSeparate stays false, so freeData
        // deletes the block once and leaves them alone.
        for (std::uint32_t l = 0; l < kept; ++l)
        {
            m_levels.push_back(p);
            const Size d = getLevelDimension(l + 1);
            p += pixel_format::computeSizeInBytes(format, d.Width, d.Height);
        }
        // The closing null is what callers of getLevels stop at.
        m_levels.push_back(nullptr);
        m_levelCount = kept;
    }
    // Only the pitch is still to be worked out. Passing true would reset m_levelCount to 0.
    initData(false);
    m_ownsData = useForeignMemory ? deleteMemory : true;
}

CImage::CImage(E_PIXEL_FORMAT format, const Size& size, void* data, void** levels, bool useForeignMemory,
               bool deleteMemory)
{
    setUp(format, size);
    if (m_format == EPF_UNKNOWN)
        return;
    std::uint32_t count = 0;
    const std::uint32_t most = halvings(m_width, m_height);
    // levels must end in a null entry: the entry is read before count is compared with most, so
    // the one after a full chain is read too.
    while (levels && levels[count] && count < most)
        ++count;
    m_hasMipmaps = levels != nullptr;
    if (useForeignMemory)
    {
        m_data = static_cast<std::uint8_t*>(data);
        for (std::uint32_t l = 0; l < count; ++l)
            m_levels.push_back(levels[l]);
        // Tells freeData to delete the levels one by one, so with deleteMemory each has to be a
        // std::uint8_t array of its own.
        m_levelsSeparate = true;
        m_ownsData = deleteMemory;
    }
    else
    {
        // Passing false allocates level 0 without lower levels; those are copied one at a time
        // below.
        initData(false);
        if (m_data && data)
            std::memcpy(m_data, data, m_dataSize);
        m_levelsSeparate = true;
        for (std::uint32_t l = 0; l < count; ++l)
        {
            const Size d = getLevelDimension(l + 1);
            const std::uint32_t bytes = pixel_format::computeSizeInBytes(format, d.Width, d.Height);
            std::uint8_t* copy = allocate(bytes, false);
            if (!copy)
                break;
            std::memcpy(copy, levels[l], bytes);
            m_levels.push_back(copy);
        }
        // A failed allocation ends the chain early, so the count is taken from the copies made.
        count = std::uint32_t(m_levels.size());
        m_ownsData = true;
    }
    if (!m_levels.empty())
        m_levels.push_back(nullptr);
    m_levelCount = count;
    // For foreign memory this sets the pitch and data size; after the copying branch they are
    // already in place.
    initData(false);
}

CImage::CImage(const boost::intrusive_ptr<CImage>& source, const core::vector2d<std::int32_t>& position,
               const Size& size)
{
    if (!source || source->m_format == EPF_UNKNOWN)
        return;
    setUp(source->m_format, size);
    if (m_format == EPF_UNKNOWN)
        return;
    m_hasMipmaps = source->m_hasMipmaps;
    // Zeroed, so that the part of the box outside the source stays 0.
    m_data = allocate(pixel_format::checkedSizeInBytes(m_format, m_width, m_height), true);
    if (!m_data)
    {
        makeEmpty();
        return;
    }
    // The zeroed block is kept because m_data is set. This call adds the pitch and, when the
    // source has mipmaps, lower levels that hold a fill value and no source pixels.
    initData(true);
    // The sums are made in 64 bits and capped, since a plain 32-bit sum could overflow: position
    // 2147483600 plus width 100 becomes 2147483647.
    const core::recti box(position.X, position.Y,
                          std::int32_t(std::min<std::int64_t>(std::int64_t(position.X) + m_width, INT32_MAX)),
                          std::int32_t(std::min<std::int64_t>(std::int64_t(position.Y) + m_height, INT32_MAX)));
    pixel_format::copyRegion(source->m_data, source->m_format, source->m_pitch, source->getDimension(), m_data,
                             m_format, m_pitch, getDimension(), core::vector2d<std::int32_t>(0, 0), box, nullptr);
}

CImage::CImage(E_PIXEL_FORMAT format, const boost::intrusive_ptr<CImage>& source)
{
    if (!source || source->m_format == EPF_UNKNOWN)
        return;
    setUp(format, source->getDimension());
    if (m_format == EPF_UNKNOWN)
        return;
    m_hasMipmaps = source->m_hasMipmaps;
    initData(true);
    if (!m_data
        || !pixel_format::convert(source->m_format, source->m_data, source->m_pitch, m_format, m_data, m_pitch,
                                  m_width, m_height, false))
    {
        // Freeing comes first, because makeEmpty clears the pointers and the ownership flag that
        // freeData needs.
        freeData();
        makeEmpty();
    }
}

CImage::~CImage() { freeData(); }

// Leaves the image empty when the format is out of range or its byte count does not fit 32 bits.
// The range test stands first so that no size is computed for a format outside the table. Callers
// test m_format before going on.
void CImage::setUp(E_PIXEL_FORMAT format, const Size& size)
{
    m_width = size.Width;
    m_height = size.Height;
    m_format = format;
    if (format >= EPF_UNKNOWN || !pixel_format::fitsIn32(pixel_format::checkedSizeInBytes(format, size.Width, size.Height)))
        makeEmpty();
}

// Forgets the pointers without deleting them, so owned memory has to be freed before this is
// called.
void CImage::makeEmpty()
{
    m_format = EPF_UNKNOWN;
    m_width = m_height = m_pitch = m_dataSize = 0;
    m_levelCount = 0;
    m_levels.clear();
    m_data = nullptr;
    m_ownsData = false;
    m_hasMipmaps = false;
}

// Memory handed over with deleteMemory is released with delete[] on std::uint8_t and must have
// been allocated that way. The null entry that ends the level list is harmless to delete.
void CImage::freeData()
{
    if (m_ownsData)
    {
        if (m_levelsSeparate)
            for (void* level : m_levels)
                delete[] static_cast<std::uint8_t*>(level);
        delete[] m_data;
    }
    m_data = nullptr;
    m_levels.clear();
}

std::uint32_t CImage::getBytesPerPixel() const { return PFDTable[m_format].BytesPerPixel; }

// Keeps a data pointer or data size that is already set, which lets constructors supply their own
// block first. A failed level 0 allocation empties the image; a failed lower level just shortens
// the chain.
void CImage::initData(bool allocateLevels)
{
    if (m_format == EPF_UNKNOWN)
        return;
    m_pitch = pixel_format::computePitch(m_format, m_width);
    // The block-exact size: pitch × height would count rows of blocks once per
    // pixel row for compressed formats.
    if (!m_dataSize)
        m_dataSize = std::uint32_t(pixel_format::checkedSizeInBytes(m_format, m_width, m_height));
    if (!m_data)
    {
        m_data = allocate(m_dataSize, false);
        if (!m_data)
        {
            makeEmpty();
            return;
        }
    }
    if (!allocateLevels)
        return;
    m_levelCount = 0;
    if (!m_hasMipmaps || !m_levels.empty())
        return;
    const std::uint32_t n = halvings(m_width, m_height);
    // One entry more than there are levels, so the list ends in null even when the chain is
    // complete.
    m_levels.assign(n + 1, nullptr);
    m_levelsSeparate = true;
    const std::uint32_t bpp = getBytesPerPixel();
    for (std::uint32_t i = 1; i <= n; ++i)
    {
        const Size d = getLevelDimension(i);
        // Takes the larger of the plain pixel size and the format's own size, as a small level of
        // a compressed format still needs whole blocks.
        const std::uint64_t bytes = std::max<std::uint64_t>(std::uint64_t(d.Width) * d.Height * bpp,
                                                            pixel_format::checkedSizeInBytes(m_format, d.Width, d.Height));
        std::uint8_t* level = allocate(bytes, false);
        if (!level)
            break;
        // Gives each level a flat byte value, not pixels scaled from level 0: level 1 gets 0,
        // level 2 gets 15 and level 19 gets 270 % 256 = 14.
        std::memset(level, int((15 * (i - 1)) % 256), std::size_t(bytes));
        m_levels[i - 1] = level;
        m_levelCount = i;
    }
    // Trims the list after an early break to the levels allocated plus one null entry.
    m_levels.resize(m_levelCount + 1);
}

void* CImage::getLevelData(std::uint32_t level) const
{
    if (level == 0)
        return m_data;
    // The list starts at level 1, hence the offset of one.
    return level <= m_levelCount ? m_levels[level - 1] : nullptr;
}

// Reads level 0. A position outside the image, an empty image or a format not listed, such as a
// compressed one, gives SColor(0).
SColor CImage::getPixel(std::uint32_t x, std::uint32_t y) const
{
    if (x >= m_width || y >= m_height || !m_data)
        return SColor(0);
    const std::uint8_t* p = m_data + std::size_t(y) * m_pitch + std::size_t(x) * getBytesPerPixel();
    switch (m_format)
    {
    case EPF_A8: return SColor(0, 0, 0, p[0]);
    case EPF_R5G6B5:
    {
        // The two bytes are joined low byte first, whatever the byte order of the machine: 0x00,
        // 0xF8 gives 0xF800, which is full red.
        const std::uint32_t v = std::uint32_t(p[0] | p[1] << 8);
        return SColor(expand5(v >> 11), expand6((v >> 5) & 0x3F), expand5(v & 0x1F), 255);
    }
    case EPF_A1R5G5B5:
    {
        const std::uint32_t v = std::uint32_t(p[0] | p[1] << 8);
        return SColor(expand5((v >> 10) & 0x1F), expand5((v >> 5) & 0x1F), expand5(v & 0x1F), (v & 0x8000) ? 255 : 0);
    }
    case EPF_R8G8B8: return SColor(p[0], p[1], p[2], 255);
    case EPF_A8R8G8B8: return SColor(p[1], p[2], p[3], p[0]);
    case EPF_B8G8R8A8: return SColor(p[2], p[1], p[0], p[3]);
    case EPF_R8G8B8A8: return SColor(p[0], p[1], p[2], p[3]);
    default: return SColor(0);
    }
}

// Positions outside the image are ignored. The 16-bit formats lose low bits: red 200 is stored as
// 25 in EPF_R5G6B5 and getPixel returns 200 | 6 = 206.
void CImage::setPixel(std::uint32_t x, std::uint32_t y, const SColor& color)
{
    if (x >= m_width || y >= m_height || !m_data)
        return;
    std::uint8_t* p = m_data + std::size_t(y) * m_pitch + std::size_t(x) * getBytesPerPixel();
    switch (m_format)
    {
    case EPF_A8: p[0] = std::uint8_t(color.getAlpha()); break;
    case EPF_R5G6B5:
    case EPF_A1R5G5B5:
    {
        const std::uint16_t v = m_format == EPF_R5G6B5 ? to565(color) : to1555(color);
        p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8);
        break;
    }
    case EPF_R8G8B8: p[0] = std::uint8_t(color.getRed()), p[1] = std::uint8_t(color.getGreen()), p[2] = std::uint8_t(color.getBlue()); break;
    case EPF_A8R8G8B8:
    case EPF_B8G8R8A8:
    case EPF_R8G8B8A8: toBytes32(m_format, color, p); break;
    default: break;
    }
}

void CImage::fill(const SColor& color)
{
    // One 4-byte pattern serves both pixel sizes: a 16-bit pixel is stored in it twice, a 32-bit
    // pixel once.
    std::uint8_t word[4];
    switch (m_format)
    {
    case EPF_R5G6B5:
    case EPF_A1R5G5B5:
    {
        const std::uint16_t v = m_format == EPF_R5G6B5 ? to565(color) : to1555(color);
        word[0] = word[2] = std::uint8_t(v);
        word[1] = word[3] = std::uint8_t(v >> 8);
        break;
    }
    case EPF_A8R8G8B8:
    case EPF_B8G8R8A8:
    case EPF_R8G8B8A8: toBytes32(m_format, color, word); break;
    default: return;
    }
    if (!m_data)
        return;
    for (std::uint32_t i = 0; i + 4 <= m_dataSize; i += 4)
        std::memcpy(m_data + i, word, 4);
}

CImage::Size CImage::getLevelDimension(std::uint32_t level) const
{
    // Shifting a 32-bit value by 32 or more is undefined, so such levels are answered directly.
    // Below that each side is held at 1: level 3 of 20×6 is 2×1.
    if (level >= 32)
        return Size(1, 1);
    return Size(std::max(m_width >> level, 1u), std::max(m_height >> level, 1u));
}

void CImage::copyTo(CImage* target, const core::vector2d<std::int32_t>& position, const core::recti& sourceRect,
                    const core::recti* clipRect, std::uint32_t level)
{
    // The level belongs to the target; the source is read from level 0 whatever level is asked
    // for.
    if (!target || !m_data || level > target->m_levelCount || !target->getLevelData(level))
        return;
    const Size levelSize = target->getLevelDimension(level);
    // Rectangles are signed, so unsigned sizes are capped at INT32_MAX before the cast.
    const core::recti whole(0, 0, std::int32_t(std::min<std::uint32_t>(levelSize.Width, INT32_MAX)),
                            std::int32_t(std::min<std::uint32_t>(levelSize.Height, INT32_MAX)));
    const core::recti clip = clipRect ? *clipRect : whole;
    // The test relies on the PVRTC formats standing together in the enumeration. They are copied
    // only between images of the same format.
    const bool pvrtc = m_format >= EPF_COMPRESSED_RGB_PVRTC_2BPP && m_format <= EPF_COMPRESSED_RGBA_PVRTCII_4BPP;
    if (pvrtc && target->m_format != m_format)
        return;
    // m_pitch describes level 0, so a lower level needs a pitch from its own width.
    const std::uint32_t pitch = level == 0 ? target->m_pitch : pixel_format::computePitch(target->m_format, levelSize.Width);
    // The conversion clips the box to the clip rectangle, the source and the level.
    pixel_format::copyRegion(m_data, m_format, m_pitch, getDimension(), target->getLevelData(level), target->m_format,
                             pitch, levelSize, position, sourceRect, &clip);
}

void CImage::copyTo(CImage* target, const core::vector2d<std::int32_t>& position, std::uint32_t level)
{
    const core::recti whole(0, 0, std::int32_t(std::min<std::uint32_t>(m_width, INT32_MAX)),
                            std::int32_t(std::min<std::uint32_t>(m_height, INT32_MAX)));
    copyTo(target, position, whole, nullptr, level);
}

void CImage::copyToScaled(CImage* target, std::uint32_t pitch)
{
    if (!target)
        return;
    // Equal sizes need no filtering. This path uses the target's own pitch, and the pitch argument
    // counts only when scaling.
    if (target->getDimension() == getDimension())
        copyTo(target, core::vector2d<std::int32_t>(0, 0), 0);
    else
        copyToScaled(target->m_data, target->m_width, target->m_height, target->m_format, pitch, 0);
}

void CImage::copyToScaled(void* target, std::uint32_t width, std::uint32_t height, E_PIXEL_FORMAT format,
                          std::uint32_t pitch, std::int32_t bias)
{
    // An empty source has no pixels to average: nothing is written.
    if (!target || !width || !height || !m_data || !m_width || !m_height || format >= EPF_UNKNOWN)
        return;
    pixel_format::convertScaled(m_data, m_width, m_height, m_format, m_pitch, target, width, height, format, pitch,
                                bias);
}

} // namespace video
} // namespace zanith
