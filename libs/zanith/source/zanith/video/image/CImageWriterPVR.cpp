/*
 * Writes a flat or cube texture as a PVR file: a 52-byte header followed by the levels of each
 * face as raw bytes. pvrFlags turns the pixel format into the header's flags word and so also
 * decides which formats can be written. writeImageData adds the mip-map and cube bits, fills the
 * header in memory and writes the levels in the order it receives them. Nothing reaches the file
 * until the format, shape and arguments have been checked.
 */
#include "zanith/video/image/CImageWriterPVR.h"

#include "zanith/io/IWriteFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/image/imageFileTests.h"
#include "zanith/video/image/pixelFormat.h"

namespace zanith {
namespace video {

namespace {

// The flags word of each format the container names, before the mip-map bit.
bool pvrFlags(std::uint32_t format, std::uint32_t& flags)
{
    switch (format)
    {
    case EPF_L8: flags = 0x07; return true;
    case EPF_L16: flags = 0x3B; return true;
    case EPF_A8: flags = 0x8039; return true;
    case EPF_L8A8: flags = 0x8008; return true;
    case EPF_R5G6B5: flags = 0x02; return true;
    case EPF_A4R4G4B4: flags = 0x8000; return true;
    case EPF_R4G4B4A4: flags = 0x8010; return true;
    case EPF_A1R5G5B5: flags = 0x8001; return true;
    case EPF_R5G5B5A1: flags = 0x8011; return true;
    case EPF_R8G8B8: flags = 0x04; return true;
    case EPF_B8G8R8A8: flags = 0x8005; return true;
    case EPF_R8G8B8A8: flags = 0x8012; return true;
    case EPF_A2B10G10R10: flags = 0x802A; return true;
    case EPF_COMPRESSED_RGB_S3TC_DXT1: flags = 0x20; return true;
    case EPF_COMPRESSED_RGBA_S3TC_DXT1: flags = 0x8020; return true;
    case EPF_COMPRESSED_RGBA_S3TC_DXT3: flags = 0x8021; return true;
    case EPF_COMPRESSED_RGBA_S3TC_DXT5: flags = 0x8023; return true;
    case EPF_COMPRESSED_RGB_PVRTC_2BPP: flags = 0x20C; return true;
    case EPF_COMPRESSED_RGBA_PVRTC_2BPP: flags = 0x820C; return true;
    case EPF_COMPRESSED_RGB_PVRTC_4BPP: flags = 0x20D; return true;
    case EPF_COMPRESSED_RGBA_PVRTC_4BPP: flags = 0x820D; return true;
    case EPF_COMPRESSED_RGB8_ETC: flags = 0x36; return true;
    case EPF_COMPRESSED_RGB8_ETC_ALT: flags = 0x60; return true;
    case EPF_COMPRESSED_RGB8_A4_ETC: flags = 0x8060; return true;
    case EPF_RGBA16F: flags = 0x8056; return true;
    case EPF_RGB32F: flags = 0x8053; return true;
    case EPF_RGBA32F: flags = 0x8050; return true;
    default: return false;
    }
}

bool pvrWriteAll(io::IWriteFile* file, const void* data, std::uint32_t size)
{
    return size == 0 || (data && file->write(data, size) == std::int32_t(size));
}

void pvrPut32(std::uint8_t* p, std::uint32_t v)
{
    // Low byte first on any host: the header size 52 is stored as 34 00 00 00.
    p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8), p[2] = std::uint8_t(v >> 16), p[3] = std::uint8_t(v >> 24);
}

} // namespace

bool CImageWriterPVR::isAWriteableFileExtension(const char* name) const
{
    return image_file::contains(name, ".pvr") || image_file::contains(name, ".PVR");
}

bool CImageWriterPVR::writeImageData(io::IWriteFile* file, const STextureDesc& desc, const void* const* levels,
                                     std::uint8_t levelCount, std::uint32_t)
{
    std::uint32_t flags = 0;
    // Comes before the PFDTable lookup below, so the table is indexed only with formats listed in
    // pvrFlags.
    if (!pvrFlags(desc.PixelFormat, flags))
    {
        os::Printer::logf(3, "Pixel format %0x04u not supported by PVR", desc.PixelFormat);
        return false;
    }
    // Volumes would need every slice of every level; the container form here has none.
    if (desc.Type == ETT_3D && desc.Depth > 1)
    {
        // file has not been tested yet at this point, so a null one must not be asked for its
        // name.
        os::Printer::log("PVR writer: three-dimensional textures not supported", file ? file->getFileName() : "", 3);
        return false;
    }
    if (!file || !levels || levelCount == 0)
        return false;
    const E_PIXEL_FORMAT format = E_PIXEL_FORMAT(desc.PixelFormat);
    const bool cube = desc.Type == ETT_CUBE_MAP;
    // The bits are added to the format's word: a mip-mapped EPF_R8G8B8A8 cube map gives 0x8012 |
    // 0x100 | 0x1000 = 0x9112.
    if (desc.HasMipmaps)
        flags |= 0x100;
    // A cube map is marked as one, so that it reads back with its six faces.
    if (cube)
        flags |= 0x1000;
    const pixel_format::SPixelFormatDesc& d = pixel_format::detail::PFDTable[format];
    // Not zeroed, so each of the 52 bytes has to be set below: eleven words up to offset 43, four
    // tag characters and the face count.
    std::uint8_t header[52];
    pvrPut32(header, 52);
    pvrPut32(header + 4, desc.Height);
    pvrPut32(header + 8, desc.Width);
    // Leaves out the base level, so five levels are stored as 4.
    pvrPut32(header + 12, desc.HasMipmaps ? levelCount - 1u : 0u);
    pvrPut32(header + 16, flags);
    // The size of one face's chain; the number of faces goes separately at offset 48.
    pvrPut32(header + 20, pixel_format::computeMipmapChainSizeInBytes(format, desc.Width, desc.Height, levelCount, false));
    pvrPut32(header + 24, d.BitsPerPixel);
    pvrPut32(header + 28, d.RedMask);
    pvrPut32(header + 32, d.GreenMask);
    pvrPut32(header + 36, d.BlueMask);
    pvrPut32(header + 40, d.AlphaMask);
    header[44] = 'P', header[45] = 'V', header[46] = 'R', header[47] = '!';
    pvrPut32(header + 48, cube ? 6 : 1);
    if (!pvrWriteAll(file, header, sizeof header))
        return false;
    const std::uint32_t faces = cube ? 6 : 1;
    // The levels of one face precede those of the next, so levels needs faces * levelCount
    // entries; level 0 of face 1 is entry levelCount.
    for (std::uint32_t f = 0; f < faces; ++f)
        for (std::uint32_t l = 0; l < levelCount; ++l)
            if (!pvrWriteAll(file, levels[f * levelCount + l],
                          pixel_format::computeMipmapSizeInBytes(format, desc.Width, desc.Height, std::uint8_t(l), false)))
                return false;
    return true;
}

IImageWriter* createImageWriterPVR() { return new CImageWriterPVR; }

} // namespace video
} // namespace zanith
