/*
 * Turns an image or a texture into the one form the format writers take: a description and a flat
 * table of level pointers, face by face. Both methods fill the description, build the table in a
 * scoped process buffer and pass both to the virtual writeImageData. The pointers refer to the
 * source's own memory and the table lives only until the method returns, so a writer must not keep
 * either.
 */
#include "zanith/video/image/IImageWriter.h"

#include "zanith/core/ProcessBuffer.h"
#include "zanith/video/image/IImageLoader.h"

namespace zanith {
namespace video {

namespace {

// A level table from the thread's process buffer, released on every path.
class SLevelTable
{
public:
    explicit SLevelTable(std::uint32_t count)
        : m_entries(static_cast<const void**>(core::allocProcessBuffer(count * sizeof(void*))))
    {
    }
    ~SLevelTable() { core::releaseProcessBuffer(m_entries); }
    SLevelTable(const SLevelTable&) = delete;
    SLevelTable& operator=(const SLevelTable&) = delete;
    const void** get() const { return m_entries; }

private:
    const void** m_entries;
};

} // namespace

bool IImageWriter::writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, std::uint32_t parameter)
{
    if (!file || !image || !image->getData())
        return false;
    STextureDesc desc;
    desc.Type = ETT_2D;
    desc.Layout = ETL_LINEAR;
    desc.Usage = 0;
    desc.Depth = 1;
    desc.IsRenderTarget = false;
    desc.ManagerKeepsList = false;
    desc.PixelFormat = image->getPixelFormat();
    desc.Width = image->getWidth();
    desc.Height = image->getHeight();
    desc.HasMipmaps = image->hasMipmaps();
    // The full chain length is the upper limit; a 64x16 image has at most 7 levels.
    std::uint32_t count = image->hasMipmaps() ? fullChainLength(desc.Width, desc.Height) : 1;
    // An image may carry fewer levels than its size allows.
    if (count > image->getLevelCount() + 1)
        count = image->getLevelCount() + 1;
    SLevelTable table(count);
    if (!table.get())
        return false;
    for (std::uint32_t l = 0; l < count; ++l)
        table.get()[l] = image->getLevelData(l);
    return writeImageData(file, desc, table.get(), std::uint8_t(count), parameter);
}

bool IImageWriter::writeTexture(io::IWriteFile* file, const boost::intrusive_ptr<ITexture>& texture,
                                std::uint32_t parameter)
{
    if (!file || !texture || !texture->getState().ClientData)
        return false;
    STextureDesc desc;
    // These values are set before the call so that the fields hold something defined even if
    // getDescription leaves them alone.
    desc.Type = ETT_2D;
    desc.PixelFormat = EPF_A8R8G8B8;
    desc.Width = desc.Height = desc.Depth = 1;
    texture->getDescription(desc);
    std::uint32_t count;
    if (texture->getFlags() & ITexture::ETF_ONLY_LEVEL0)
    {
        desc.HasMipmaps = false;
        count = 1;
    }
    else
    {
        // HasMipmaps follows the texture's flag alone; the number of pointers per face is
        // levelCount.
        desc.HasMipmaps = true;
        count = texture->getLevelCount();
    }
    const std::uint32_t faces = texture->getFaceCount();
    SLevelTable table(count * faces);
    if (!table.get())
        return false;
    // Pointers are grouped by face: with 3 levels, level 1 of face 2 is entry 2 * 3 + 1 = 7.
    // Writers must step through the table by the same count.
    for (std::uint32_t f = 0; f < faces; ++f)
        for (std::uint32_t l = 0; l < count; ++l)
            table.get()[f * count + l] = texture->getFaceLevelData(f, l);
    return writeImageData(file, desc, table.get(), std::uint8_t(count), parameter);
}

} // namespace video
} // namespace zanith
