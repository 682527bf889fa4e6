/*
 * Gives a box-shaped part of another texture the interface of a texture of its own. create()
 * checks the window; after that each data access goes to the parent, and getWindowOffset() moves
 * the returned pointer to the window's first texel. Sizes are worked out from the window's own
 * dimensions, while pitches come from the parent, because rows and slices still lie in the
 * parent's memory. The state, with its map count and dirty bits, is the parent's.
 */
#include "zanith/video/texture/CVirtualTexture.h"

#include "zanith/os/Printer.h"
#include "zanith/video/image/pixelFormat.h"

#include <algorithm>

namespace zanith {
namespace video {

namespace {

// Gives -1 for 0, so one plus the result counts levels: 0 for size 0, 1 for size 1, 4 for size 8.
int virtualFloorLog2(std::uint32_t v)
{
    int result = -1;
    while (v)
        v >>= 1, ++result;
    return result;
}

E_PIXEL_FORMAT virtualTextureFormatOf(const ITexture& texture)
{
    const std::uint32_t format = texture.getPixelFormat();
    return E_PIXEL_FORMAT(format < EPF_UNKNOWN ? format : EPF_UNKNOWN);
}

} // namespace

boost::intrusive_ptr<CVirtualTexture> CVirtualTexture::create(const char* name,
                                                              const boost::intrusive_ptr<ITexture>& parent,
                                                              const std::int32_t origin[3], std::uint32_t width,
                                                              std::uint32_t height, std::uint32_t depth)
{
    if (!parent || !origin)
        return nullptr;
    if (pixel_format::detail::PFDTable[virtualTextureFormatOf(*parent)].Flags & pixel_format::EPFF_COMPRESSED)
    {
        os::Printer::log("virtual texture on a compressed texture not supported", name ? name : "", 3);
        return nullptr;
    }
    // 64-bit sums keep origin plus size from wrapping. Origin 200 with width 100 ends at 300 and
    // is refused in a parent 256 wide.
    const std::int64_t sizes[3] = {width, height, depth}, limits[3] = {parent->getWidth(), parent->getHeight(),
                                                                         parent->getDepth()};
    for (int axis = 0; axis < 3; ++axis)
        if (origin[axis] < 0 || origin[axis] + sizes[axis] > limits[axis])
        {
            os::Printer::log("virtual texture window outside its parent", name ? name : "", 3);
            return nullptr;
        }
    return new CVirtualTexture(name, parent, origin, width, height, depth);
}

// Makes no check of its own, so origin must point to three values and the window must fit;
// create() tests this first.
CVirtualTexture::CVirtualTexture(const char* name, const boost::intrusive_ptr<ITexture>& parent,
                                 const std::int32_t origin[3], std::uint32_t width, std::uint32_t height,
                                 std::uint32_t depth)
    : ITexture(name, parent, width, height, depth), m_origin{origin[0], origin[1], origin[2]}
{
}

std::uint32_t CVirtualTexture::ownLevelCount() const
{
    // The longest side decides: 64 × 16 × 1 gives 1 + 6 = 7 levels, however many the parent has.
    return std::uint32_t(1 + std::max(virtualFloorLog2(m_width), std::max(virtualFloorLog2(m_height), virtualFloorLog2(m_depth))));
}

std::uint32_t CVirtualTexture::getDataSize() const
{
    if (getFlags() & ETF_ONLY_LEVEL0)
        return getFaceCount() * getLevelSize(0);
    return getFaceCount()
         * pixel_format::computeMipmapChainSizeInBytes(virtualTextureFormatOf(*this), m_width, m_height, m_depth,
                                                       std::uint8_t(std::min(ownLevelCount(), 255u)), false);
}

std::uint32_t CVirtualTexture::getFaceDataSize() const { return getDataSize() / getFaceCount(); }

std::uint32_t CVirtualTexture::getLevelSize(std::uint32_t level) const
{
    if (!m_depth)
        level = 0;
    level = std::min(level, ownLevelCount());
    return pixel_format::computeMipmapSizeInBytes(virtualTextureFormatOf(*this), m_width, m_height, m_depth,
                                                  std::uint8_t(std::min(level, 255u)), false);
}

std::uint32_t CVirtualTexture::getPitch() const { return m_parent->getPitch(); }
std::uint32_t CVirtualTexture::getLevelPitch(std::uint32_t level) const { return m_parent->getLevelPitch(level); }
std::uint32_t CVirtualTexture::getImageSize() const { return m_parent->getImageSize(); }
std::uint32_t CVirtualTexture::getLevelImageSize(std::uint32_t level) const
{
    return m_parent->getLevelImageSize(level);
}

std::int64_t CVirtualTexture::getWindowOffset(std::uint32_t level) const
{
    const pixel_format::SPixelFormatDesc& d = pixel_format::detail::PFDTable[virtualTextureFormatOf(*this)];
    // Shifting a 32-bit value by 32 or more is undefined, hence the cap at 31.
    const std::uint32_t shift = std::min(level, 31u);
    const std::int64_t blockWidth = d.BlockWidth ? d.BlockWidth : 1;
    // Origin (16, 8, 0) at level 1 becomes (8, 4, 0); with a level pitch of 512 and 4-byte texels
    // the offset is 4 × 512 + 8 × 4 = 2080.
    return std::int64_t(m_origin[1] >> shift) * getLevelPitch(level)
         + std::int64_t(m_origin[2] >> shift) * getLevelImageSize(level)
         + std::int64_t(m_origin[0] >> shift) * d.BytesPerPixel / blockWidth;
}

void* CVirtualTexture::offsetPointer(void* parentData, std::uint32_t level) const
{
    // A null from the parent stays null; adding the offset would make it look like a valid
    // address.
    return parentData ? static_cast<std::uint8_t*>(parentData) + getWindowOffset(level) : nullptr;
}

void* CVirtualTexture::map(std::uint32_t access, std::uint32_t face, std::uint32_t level)
{
    return offsetPointer(m_parent->map(access, face, level), level);
}

void CVirtualTexture::getUVTransform(core::vector3df& scale, core::vector3df& offset) const
{
    // For a parent with scale 1 and offset 0, 256 wide, a window at 64 of width 128 gets offset
    // 0.25 and scale 0.5, so u from 0 to 1 covers 0.25 to 0.75.
    m_parent->getUVTransform(scale, offset);
    const float pW = float(std::int32_t(m_parent->getWidth())), pH = float(std::int32_t(m_parent->getHeight()));
    const float pD = float(m_parent->getDepth());
    const float w = float(std::int32_t(m_width)), h = float(std::int32_t(m_height)), d = float(m_depth);
    offset.X = float(m_origin[0]) / pW + (w / pW) * offset.X;
    offset.Y = float(m_origin[1]) / pH + (h / pH) * offset.Y;
    offset.Z = float(m_origin[2]) / pD + (d / pD) * offset.Z;
    scale.X = (w / pW) * scale.X;
    scale.Y = (h / pH) * scale.Y;
    scale.Z = (d / pD) * scale.Z;
}

void* CVirtualTexture::getData() const { return offsetPointer(m_parent->getData(), 0); }

void* CVirtualTexture::getLevelData(std::uint32_t level) const
{
    return offsetPointer(m_parent->getLevelData(level), level);
}

void* CVirtualTexture::getFaceLevelData(std::uint32_t face, std::uint32_t level) const
{
    return offsetPointer(m_parent->getFaceLevelData(face, level), level);
}

// unmap() reaches this only for a mapping flagged as the driver's, which has to be ended through
// the parent. For client memory, unmap() just clears the shared state.
void CVirtualTexture::commit() { m_parent->unmap(); }

} // namespace video
} // namespace zanith
