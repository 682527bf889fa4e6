/*
 * Loads PVR files with a 52-byte header, as textures or as images. Both ways start with
 * readPVRHeader, which checks the header and leaves the file at the pixel data. For textures
 * describePVR then demands an exact file size and a known format, and loadData leaves the walk
 * over the levels to CPackedContiguousMipmapChainDataReader. loadImage does its own size checks,
 * uses a smaller format table and reads the data into one block that it hands to a CImage.
 */
#include "zanith/video/image/CImageLoaderPVR.h"

#include "zanith/io/readLittleEndian.h"
#include "zanith/os/Printer.h"
#include "zanith/video/image/CPackedContiguousMipmapChainDataReader.h"
#include "zanith/video/image/imageFileTests.h"
#include "zanith/video/image/pixelFormat.h"

#include <cstring>
#include <new>

namespace zanith {
namespace video {

namespace {

// Single bits of Flags; the low 8 bits hold the pixel type instead.
enum : std::uint32_t
{
    PVR_MIPMAPS = 0x100,
    PVR_TWIDDLED = 0x200,
    PVR_CUBE_MAP = 0x1000,
    PVR_VOLUME = 0x4000,
    PVR_ALPHA = 0x8000
};

// Surfaces has two uses: the depth of a volume and the face count of a cube map, where it must be
// 6.
struct SPVRHeader
{
    std::uint32_t Height, Width, MipMapCount, Flags, DataSize, Surfaces;
    std::uint32_t pixelType() const { return Flags & 0xFF; }
    std::uint32_t depth() const { return (Flags & PVR_VOLUME) ? Surfaces : 1; }
};

// The checks all three reading operations share; silent except for the chain rule.
bool readPVRHeader(io::IReadFile* file, SPVRHeader& h)
{
    std::uint8_t b[52];
    // Success leaves the file at byte 52, and the callers read on from there without seeking.
    if (!file || !file->seek(0) || !image_file::readExactly(file, b, 52) || io::getLittleEndian32(b) != 52
        || std::memcmp(b + 44, "PVR!", 4) != 0)
        return false;
    h.Height = io::getLittleEndian32(b + 4);
    h.Width = io::getLittleEndian32(b + 8);
    h.MipMapCount = io::getLittleEndian32(b + 12);
    h.Flags = io::getLittleEndian32(b + 16);
    h.DataSize = io::getLittleEndian32(b + 20);
    h.Surfaces = io::getLittleEndian32(b + 48);
    if ((h.Flags & PVR_MIPMAPS) && h.MipMapCount == 0)
        return false;
    if ((h.Flags & PVR_CUBE_MAP) && h.Surfaces != 6)
        return false;
    // MipMapCount leaves out the base level, so 256x256 needs 8 for its chain of 9. The addition
    // is made in 64 bits, as 0xFFFFFFFF + 1 would otherwise wrap to 0.
    if ((h.Flags & PVR_MIPMAPS)
        && std::uint64_t(h.MipMapCount) + 1 != fullChainLength(h.Width, h.Height, h.depth()))
    {
        os::Printer::logf(3, "loading %s: incomplete mipmap chain not supported", file->getFileName());
        return false;
    }
    return true;
}

// Several formats have two type codes. The alpha flag decides only for 28, 29, 32 and 96; types
// 12, 13, 24 and 25 give an RGBA format whatever it says.
E_PIXEL_FORMAT textureFormat(std::uint32_t type, bool alpha)
{
    switch (type)
    {
    case 0: return EPF_A4R4G4B4;
    case 1: return EPF_A1R5G5B5;
    case 2: case 19: return EPF_R5G6B5;
    case 4: case 21: return EPF_R8G8B8;
    case 5: case 26: return EPF_B8G8R8A8;
    case 7: case 22: return EPF_L8;
    case 8: case 23: return EPF_L8A8;
    case 12: case 24: return EPF_COMPRESSED_RGBA_PVRTC_2BPP;
    case 13: case 25: return EPF_COMPRESSED_RGBA_PVRTC_4BPP;
    case 16: return EPF_R4G4B4A4;
    case 17: return EPF_R5G5B5A1;
    case 18: return EPF_R8G8B8A8;
    case 28: return alpha ? EPF_COMPRESSED_RGBA_PVRTCII_2BPP : EPF_COMPRESSED_RGB_PVRTCII_2BPP;
    case 29: return alpha ? EPF_COMPRESSED_RGBA_PVRTCII_4BPP : EPF_COMPRESSED_RGB_PVRTCII_4BPP;
    case 32: return alpha ? EPF_COMPRESSED_RGBA_S3TC_DXT1 : EPF_COMPRESSED_RGB_S3TC_DXT1;
    case 33: case 34: return EPF_COMPRESSED_RGBA_S3TC_DXT3;
    case 35: case 36: return EPF_COMPRESSED_RGBA_S3TC_DXT5;
    case 42: return EPF_A2B10G10R10;
    case 54: return EPF_COMPRESSED_RGB8_ETC;
    case 57: return EPF_A8;
    case 59: return EPF_L16;
    case 80: return EPF_RGBA32F;
    case 83: return EPF_RGB32F;
    case 86: return EPF_RGBA16F;
    case 96: return alpha ? EPF_COMPRESSED_RGB8_A4_ETC : EPF_COMPRESSED_RGB8_ETC_ALT;
    default: return EPF_UNKNOWN;
    }
}

// Accepts fewer types than textureFormat: 0 and 32, for example, load as textures but not as
// images. Types 24 and 25 do look at the alpha flag here.
E_PIXEL_FORMAT imageFormat(std::uint32_t type, bool alpha)
{
    switch (type)
    {
    case 1: return EPF_A1R5G5B5;
    case 16: return EPF_R4G4B4A4;
    case 17: return EPF_R5G5B5A1;
    case 18: return EPF_R8G8B8A8;
    case 19: return EPF_R5G6B5;
    case 21: return EPF_R8G8B8;
    case 22: return EPF_L8;
    case 23: return EPF_L8A8;
    case 24: return alpha ? EPF_COMPRESSED_RGBA_PVRTC_2BPP : EPF_COMPRESSED_RGB_PVRTC_2BPP;
    case 25: return alpha ? EPF_COMPRESSED_RGBA_PVRTC_4BPP : EPF_COMPRESSED_RGB_PVRTC_4BPP;
    case 28: case 29: case 54: case 96: return textureFormat(type, alpha);
    default: return EPF_UNKNOWN;
    }
}

// The description the file's header gives, after its own checks.
bool describePVR(io::IReadFile* file, const SPVRHeader& h, STextureDesc& desc)
{
    // A file with both flags set counts as a cube map and so gets a depth of 1.
    desc.Type = (h.Flags & PVR_CUBE_MAP) ? ETT_CUBE_MAP : (h.Flags & PVR_VOLUME) ? ETT_3D : ETT_2D;
    desc.Layout = (h.Flags & PVR_TWIDDLED) ? ETL_SWIZZLED : ETL_LINEAR;
    desc.Width = h.Width;
    desc.Height = h.Height;
    desc.HasMipmaps = h.Flags & PVR_MIPMAPS;
    desc.Depth = desc.Type == ETT_3D ? h.Surfaces : 1;
    const char* name = file->getFileName();
    // DataSize counts one surface: a cube map with 32768 bytes per face must be a file of 6 *
    // 32768 + 52 = 196660 bytes. Below 52 bytes the subtraction wraps, which the second test
    // catches.
    if (std::uint64_t(std::uint32_t(file->getSize())) - 52 != std::uint64_t(h.DataSize) * h.Surfaces
        || file->getSize() < 52)
    {
        os::Printer::logf(3, "loading %s: file size mismatches header info", name);
        return false;
    }
    const E_PIXEL_FORMAT format = textureFormat(h.pixelType(), h.Flags & PVR_ALPHA);
    if (format == EPF_UNKNOWN)
    {
        os::Printer::logf(3, "loading %s: pixel format %0x02u not supported", name, h.pixelType());
        return false;
    }
    desc.PixelFormat = format;
    // The swizzled layout is accepted for compressed formats alone.
    if ((h.Flags & PVR_TWIDDLED) && !(pixel_format::getFlags(format) & pixel_format::EPFF_COMPRESSED))
    {
        os::Printer::logf(3, "loading %s: twiddled format not supported", name);
        return false;
    }
    return true;
}

} // namespace

bool CImageLoaderPVR::isALoadableFileExtension(const char* name) const { return image_file::contains(name, ".pvr"); }

// Checks only the size field and the tag, from the current position, so a file accepted here may
// still fail in readPVRHeader.
bool CImageLoaderPVR::isALoadableFileFormat(io::IReadFile* file) const
{
    std::uint8_t header[52];
    if (!image_file::readExactly(file, header, sizeof header))
        return false;
    return io::getLittleEndian32(header) == 52 && std::memcmp(header + 44, "PVR!", 4) == 0;
}

bool CImageLoaderPVR::loadHeader(io::IReadFile* file, STextureDesc& desc) const
{
    SPVRHeader h;
    return readPVRHeader(file, h) && describePVR(file, h, desc);
}

bool CImageLoaderPVR::loadData(io::IReadFile* file, const STextureDesc&, const boost::intrusive_ptr<ITexture>& texture) const
{
    // The reader walks the file's own levels: the texture may use fewer of them.
    SPVRHeader h;
    STextureDesc fileDesc;
    if (!readPVRHeader(file, h) || !describePVR(file, h, fileDesc))
        return false;
    CPackedContiguousMipmapChainDataReader reader(file, fileDesc, false, true);
    return reader.readToTexture(fileDesc, texture);
}

boost::intrusive_ptr<CImage> CImageLoaderPVR::loadImage(io::IReadFile* file) const
{
    SPVRHeader h;
    if (!readPVRHeader(file, h))
        return nullptr;
    const E_PIXEL_FORMAT format = imageFormat(h.pixelType(), h.Flags & PVR_ALPHA);
    // The block must hold the whole chain the header announces, and the file the block.
    const std::uint32_t levels = (h.Flags & PVR_MIPMAPS) ? h.MipMapCount + 1 : 1;
    std::uint64_t chain = 0;
    // Halves each side down to 1: a 4x4 image in EPF_R8G8B8A8 takes 64 + 16 + 4 = 84 bytes.
    // readPVRHeader has tied the level count to the sides, so the shifts stay below 32. An unknown
    // format leaves the sum at 0.
    for (std::uint32_t l = 0; l < levels && format != EPF_UNKNOWN; ++l)
        chain += pixel_format::checkedSizeInBytes(format, std::max(h.Width >> l, 1u), std::max(h.Height >> l, 1u));
    // Unlike in describePVR, the file may be longer than the block; it must not be shorter.
    const std::uint64_t available = file->getSize() > 52 ? std::uint64_t(file->getSize()) - 52 : 0;
    if (h.DataSize > available || h.DataSize > 0x7FFFFFFF)
    {
        os::Printer::log("corrupt PVR file", file->getFileName(), 3);
        return nullptr;
    }
    // Owned by this function until the CImage is made, so each return in between has to free it;
    // delete[] accepts the null of a failed allocation.
    auto* data = new (std::nothrow) std::uint8_t[h.DataSize];
    if (!data || !image_file::readExactly(file, data, h.DataSize))
    {
        delete[] data;
        os::Printer::log("corrupt PVR file", file->getFileName(), 3);
        return nullptr;
    }
    // Tested after the read, so a truncated file is reported as corrupt even when its format is
    // unknown too.
    if (format == EPF_UNKNOWN)
    {
        delete[] data;
        os::Printer::log("PVR loader", "unsupported format", 3);
        return nullptr;
    }
    // A block larger than the chain is accepted; in a smaller one the last levels would reach past
    // its end.
    if (chain > h.DataSize)
    {
        delete[] data;
        os::Printer::log("corrupt PVR file", file->getFileName(), 3);
        return nullptr;
    }
    // levels - 1 is the number of levels below the base. From here on the block goes with the
    // image and is no longer freed by this function.
    return new CImage(format, CImage::Size(h.Width, h.Height), data, h.DataSize, levels - 1, true, true);
}

IImageLoader* createImageLoaderPVR() { return new CImageLoaderPVR; }

} // namespace video
} // namespace zanith
