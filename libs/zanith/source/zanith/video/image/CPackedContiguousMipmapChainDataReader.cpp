/*
 * Reads pixel data laid out as complete level chains, one after another for each face, and turns
 * level and face numbers into file positions. setLevelRange must run first: it moves the file to
 * the first wanted level and works out the gap between the wanted levels of one face and those of
 * the next. After that the data is taken by one road only, in one piece, face by face or level by
 * level, because all three read on from the file's current position. Sizes are summed in 64 bits
 * and checked before they are narrowed for the 32-bit file calls.
 */
#include "zanith/video/image/CPackedContiguousMipmapChainDataReader.h"

#include "zanith/io/IReadFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/image/pixelFormat.h"

#include <algorithm>
#include <cstdint>

namespace zanith {
namespace video {

// The depth counts only for 3D textures and is 1 otherwise, so a stray Depth in a 2D or cube
// description changes neither the level sizes nor the chain length.
IImageLoader::CPackedContiguousMipmapChainDataReader::CPackedContiguousMipmapChainDataReader(
    io::IReadFile* file, const STextureDesc& desc, bool flip, bool nativeByteOrder)
    : IDataReader(file, desc.Width, desc.Height, desc.Type == ETT_3D ? desc.Depth : 1, flip, nativeByteOrder, true),
      m_desc(&desc), m_faceCount(desc.Type == ETT_CUBE_MAP ? 6 : 1),
      m_levelCount(std::uint8_t(desc.HasMipmaps ? fullChainLength(m_width, m_height, m_depth) : 1))
{
}

std::uint64_t IImageLoader::CPackedContiguousMipmapChainDataReader::getLevelSize(std::uint32_t level) const
{
    // Shifting a 32-bit value by 32 or more is undefined, so such levels count as empty.
    if (level >= 32)
        return 0;
    const std::uint32_t w = std::max(m_width >> level, 1u), h = std::max(m_height >> level, 1u),
                        d = std::max(m_depth >> level, 1u);
    const std::uint32_t format = m_desc->PixelFormat < EPF_UNKNOWN ? m_desc->PixelFormat : EPF_UNKNOWN;
    return pixel_format::checkedSizeInBytes(E_PIXEL_FORMAT(format), w, h, d);
}

std::uint64_t IImageLoader::CPackedContiguousMipmapChainDataReader::getChainSize(std::uint32_t first,
                                                                                  std::uint32_t end) const
{
    std::uint64_t size = 0;
    // Levels beyond the file's chain add nothing, and a range with first >= end gives 0.
    for (std::uint32_t l = first; l < end && l < m_levelCount; ++l)
        size += getLevelSize(l);
    return size;
}

bool IImageLoader::CPackedContiguousMipmapChainDataReader::skip(std::uint64_t bytes)
{
    if (!bytes)
        return true;
    // The seek takes a signed 32-bit absolute position, so both the distance and the target must
    // stay below 2 GiB.
    const std::int64_t target = std::int64_t(m_file->getPos()) + std::int64_t(bytes);
    return bytes <= 0x7FFFFFFF && target <= 0x7FFFFFFF && m_file->seek(std::int32_t(target), false);
}

bool IImageLoader::CPackedContiguousMipmapChainDataReader::setLevelRange(const std::uint8_t range[2])
{
    // Levels the file does not hold cannot be read.
    const std::uint8_t first = range[0], end = std::min(range[1], m_levelCount);
    // This tests the requested end, not the clamped one: only a request for the complete chain may
    // go through readAll. A cube of 64x64 faces at 4 bytes a pixel has a chain of 21844 bytes, 84
    // more than a multiple of 128, so it is read face by face instead.
    m_whole = first == 0 && range[1] >= m_levelCount;
    // Faces of a cube texture start at 128-byte strides.
    if (m_whole && m_faceCount == 6 && getChainSize(0, m_levelCount) % 128 != 0)
        m_whole = false;
    // The constructor leaves the file where it is, so the position on entry must be the start of
    // level 0 of the first face.
    const std::uint64_t before = getChainSize(0, first);
    if (first != 0 && !skip(before))
    {
        os::Printer::logf(3, "loading %s: seek error", getFileName());
        return false;
    }
    // From the end of one face's range to the start of the next lie the levels after the range and
    // those before it. With 5 levels and the range 1 to 3, that is levels 3 and 4 of this face and
    // level 0 of the next. A gap too large becomes 0x80000000, which skip refuses, so a file with
    // one face can still be read.
    const std::uint64_t gap = before + getChainSize(end, m_levelCount);
    m_gap = gap <= 0x7FFFFFFF ? std::uint32_t(gap) : 0x80000000u;
    m_currentLevel = first;
    m_firstLevel = first;
    m_endLevel = end;
    return true;
}

bool IImageLoader::CPackedContiguousMipmapChainDataReader::readAll(void* destination)
{
    const std::uint64_t size = getChainSize(0, m_levelCount) * m_faceCount;
    if (!destination || size > 0x7FFFFFFF)
        return false;
    // A short read counts as failure, though part of the destination may already be written.
    return m_file->read(destination, std::uint32_t(size)) == std::int32_t(size);
}

bool IImageLoader::CPackedContiguousMipmapChainDataReader::readFace(ITexture* texture, std::uint8_t* base)
{
    if (m_currentFace >= m_faceCount || !texture || !base)
        return false;
    // No more than the requested levels of this face lie in the file.
    const std::uint64_t size = std::min<std::uint64_t>(texture->getFaceDataSize(), getChainSize(m_firstLevel, m_endLevel));
    std::uint8_t* start = static_cast<std::uint8_t*>(texture->getFaceLevelData(m_currentFace, 0));
    std::uint8_t* data = static_cast<std::uint8_t*>(texture->getData());
    if (!start || !data || size > 0x7FFFFFFF)
        return false;
    // The mapped base may differ from the client data pointer, so the face's place is carried over
    // as an offset from the start of the data.
    if (m_file->read(base + (start - data), std::uint32_t(size)) != std::int32_t(size))
        return false;
    // There is no gap after the last face, since the file may end there. A further call returns
    // false, which readToTexture relies on.
    if (m_currentFace + 1 < m_faceCount && !skip(m_gap))
        return false;
    ++m_currentFace;
    return true;
}

bool IImageLoader::CPackedContiguousMipmapChainDataReader::readLevel(IOutputBufferPolicy& policy, std::uint32_t& face,
                                                                     std::uint8_t& level)
{
    if (m_currentFace >= m_faceCount || m_currentLevel >= m_endLevel)
        return false;
    face = m_currentFace;
    // The caller counts levels from the first one requested, not from the file's level 0.
    level = std::uint8_t(m_currentLevel - m_firstLevel);
    const std::uint64_t size = getLevelSize(m_currentLevel);
    std::uint32_t capacity = 0;
    void* buffer = policy.getOutputBuffer(face, level, capacity);
    // The size is compared with the capacity in 64 bits before it is narrowed, so a level that
    // doesn't fit is refused before anything is read.
    if (!buffer || size > capacity || m_file->read(buffer, std::uint32_t(size)) != std::int32_t(size))
        return false;
    // The range of this face is done: move over the gap and start again at the first level of the
    // next face. If the skip fails, the level just read is not reported either, and readToTexture
    // finds its count short.
    if (++m_currentLevel >= m_endLevel)
    {
        if (m_currentFace + 1 < m_faceCount && !skip(m_gap))
            return false;
        ++m_currentFace;
        m_currentLevel = m_firstLevel;
    }
    return true;
}

} // namespace video
} // namespace zanith
