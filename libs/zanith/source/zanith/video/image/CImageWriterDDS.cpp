/*
 * Writes a texture as a DDS file: the four-byte magic, a 124-byte header, then the raw bytes of
 * each level. writeImageData builds the header in memory from the texture description, and whether
 * fourCC finds a code decides between a header that names the format and one that describes it by
 * masks. The pixels are written as they come, without conversion. A failed write ends the call at
 * once with false, when part of the file may already be written.
 */
#include "zanith/video/image/CImageWriterDDS.h"

#include "zanith/io/IWriteFile.h"
#include "zanith/video/image/imageFileTests.h"
#include "zanith/video/image/pixelFormat.h"

#include <cstring>

namespace zanith {
namespace video {

namespace {

// Null means the format has no code, and the header then describes it by bit count and masks.
const char* fourCC(std::uint32_t format)
{
    switch (format)
    {
    case EPF_COMPRESSED_RGBA_S3TC_DXT1: return "DXT1";
    case EPF_COMPRESSED_RGBA_S3TC_DXT3: return "DXT3";
    case EPF_COMPRESSED_RGBA_S3TC_DXT5: return "DXT5";
    case EPF_COMPRESSED_RGBA_PVRTC_2BPP: return "PTC2";
    case EPF_COMPRESSED_RGBA_PVRTC_4BPP: return "PTC4";
    case EPF_COMPRESSED_RGB8_ETC: return "ETC0";
    case EPF_COMPRESSED_ATC_RGB: return "ATC ";
    case EPF_COMPRESSED_ATC_RGBA_EXPLICIT_ALPHA: return "ATCA";
    case EPF_COMPRESSED_ATC_RGBA_INTERPOLATED_ALPHA: return "ATCI";
    case EPF_COMPRESSED_3DC_X: return "ATI1";
    case EPF_COMPRESSED_3DC_XY: return "ATI2";
    default: return nullptr;
    }
}

// Stores the value low byte first whatever the host's byte order: 0x1007 becomes 07 10 00 00.
void put32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8), p[2] = std::uint8_t(v >> 16), p[3] = std::uint8_t(v >> 24);
}

bool writeAll(io::IWriteFile* file, const void* data, std::uint32_t size)
{
    // An empty level succeeds even with a null pointer; a short write counts as failure.
    return size == 0 || (data && file->write(data, size) == std::int32_t(size));
}

} // namespace

bool CImageWriterDDS::isAWriteableFileExtension(const char* name) const
{
    return image_file::contains(name, ".dds") || image_file::contains(name, ".DDS");
}

bool CImageWriterDDS::writeImageData(io::IWriteFile* file, const STextureDesc& desc, const void* const* levels,
                                     std::uint8_t levelCount, std::uint32_t)
{
    // The format is used as an index into PFDTable below, so values from EPF_UNKNOWN up are
    // refused first.
    if (!file || !levels || levelCount == 0 || desc.PixelFormat >= EPF_UNKNOWN)
        return false;
    const E_PIXEL_FORMAT format = E_PIXEL_FORMAT(desc.PixelFormat);
    const pixel_format::SPixelFormatDesc& d = pixel_format::detail::PFDTable[format];
    const char* code = fourCC(format);
    const bool cube = desc.Type == ETT_CUBE_MAP;
    const bool volume = desc.Type == ETT_3D && desc.Depth >= 2;
    const std::uint32_t depth = volume ? desc.Depth : 1;

    std::uint8_t h[124] = {};
    std::uint32_t flags = 0x1007;
    if (volume)
        flags |= 0x800000;
    if (desc.HasMipmaps)
        flags |= 0x20000;
    // The same test picks the flag here and the value at offset 16: the total size of level 0 with
    // a code, its row pitch without. A mipmapped 2D EPF_R8G8B8A8 texture ends with 0x1007 |
    // 0x20000 | 0x8 = 0x2100F.
    flags |= code ? 0x80000 : 0x8;
    put32(h, 124);
    put32(h + 4, flags);
    put32(h + 8, desc.Height);
    put32(h + 12, desc.Width);
    put32(h + 16, code ? pixel_format::computeSizeInBytes(format, desc.Width, desc.Height, depth)
                       : pixel_format::computePitch(format, desc.Width));
    put32(h + 20, depth);
    put32(h + 24, desc.HasMipmaps ? levelCount : 0);
    put32(h + 72, 32);
    if (code)
    {
        put32(h + 76, 0x4);
        std::memcpy(h + 80, code, 4);
    }
    else
    {
        std::uint32_t pfFlags = 0;
        if (d.Flags & pixel_format::EPFF_LUMINANCE)
        {
            // The red mask goes with the luminance flag: without it the file
            // would read back as a format whose masks are all zero.
            pfFlags |= 0x20000;
            put32(h + 88, d.RedMask);
        }
        // Formats of one or two components skip this, so a two-component format flagged as
        // luminance and alpha ends with 0x20000 | 0x3 = 0x20003.
        if (d.ComponentCount > 2)
        {
            pfFlags |= 0x40;
            put32(h + 88, d.RedMask);
            put32(h + 92, d.GreenMask);
            put32(h + 96, d.BlueMask);
        }
        if (d.Flags & pixel_format::EPFF_ALPHA)
        {
            pfFlags |= 0x1 | 0x2;
            put32(h + 100, d.AlphaMask);
        }
        put32(h + 76, pfFlags);
        put32(h + 84, d.BitsPerPixel);
    }
    put32(h + 104, 0x1000 | (cube ? 0x8 : 0) | (desc.HasMipmaps ? 0x400000 : 0));
    put32(h + 108, cube ? 0xFE00 : volume ? 0x200000 : 0);

    if (!writeAll(file, "DDS ", 4) || !writeAll(file, h, sizeof h))
        return false;
    const std::uint32_t faces = cube ? 6 : 1;
    // levels runs face by face and must hold faces * levelCount pointers: with 3 levels, level 1
    // of face 2 is entry 7.
    for (std::uint32_t f = 0; f < faces; ++f)
        for (std::uint32_t l = 0; l < levelCount; ++l)
        {
            // A volume level holds all its slices.
            const std::uint32_t size =
                pixel_format::computeMipmapSizeInBytes(format, desc.Width, desc.Height, depth, std::uint8_t(l), false);
            if (!writeAll(file, levels[f * levelCount + l], size))
                return false;
        }
    return true;
}

IImageWriter* createImageWriterDDS() { return new CImageWriterDDS; }

} // namespace video
} // namespace zanith
