/*
 * Reads DDS files by unpacking the header into SDDSHeader and deriving a format, size and level
 * count from it. loadHeader and loadData share readHeader and describe, so they accept the same
 * headers; loadData then lets the mipmap chain reader fill the texture. loadImage follows a
 * narrower path of its own, with DXT codes only and no depth, and reads the levels as one block
 * for a CImage. The load calls start from readHeader, which seeks by itself, so they can be made
 * in any order.
 */
#include "zanith/video/image/CImageLoaderDDS.h"

#include "zanith/io/readLittleEndian.h"
#include "zanith/os/Printer.h"
#include "zanith/video/image/CPackedContiguousMipmapChainDataReader.h"
#include "zanith/video/image/imageFileTests.h"
#include "zanith/video/image/pixelFormat.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zanith {
namespace video {

namespace {

// Bit masks for the header's flag words. DDPF_ALPHA covers two bits, and either one makes describe
// use the alpha mask; DDSCAPS2_ALL_FACES joins six bits, one for each cube face.
enum : std::uint32_t
{
    DDSD_DEPTH = 0x800000,
    DDPF_ALPHA = 0x3,
    DDPF_FOURCC = 0x4,
    DDPF_RGB = 0x40,
    DDPF_LUMINANCE = 0x20000,
    DDSCAPS2_CUBEMAP = 0x200,
    DDSCAPS2_ALL_FACES = 0xFC00,
    DDSCAPS2_VOLUME = 0x200000
};

// Holds the header values in the machine's byte order. It leaves out fields that are not used, so
// it does not match the file's layout and has to be filled field by field.
struct SDDSHeader
{
    std::uint32_t Size, Flags, Height, Width, Depth, MipMapCount;
    std::uint32_t PFSize, PFFlags;
    char FourCC[4];
    std::uint32_t RedMask, GreenMask, BlueMask, AlphaMask;
    std::uint32_t Caps2;
    std::int32_t BytesRead;
};

// Seeks to 4 and reads the 124-byte header; false (silent) unless the size
// field equals what was read and the pixel-format block is 32 bytes.
bool readHeader(io::IReadFile* file, SDDSHeader& h)
{
    std::uint8_t b[124];
    if (!file || !file->seek(4))
        return false;
    h.BytesRead = file->read(b, sizeof b);
    if (h.BytesRead != 124)
        return false;
    // Offsets count from file byte 4, just after the magic: b + 72, the size of the pixel-format
    // block, is file byte 76.
    h.Size = io::getLittleEndian32(b);
    h.Flags = io::getLittleEndian32(b + 4);
    h.Height = io::getLittleEndian32(b + 8);
    h.Width = io::getLittleEndian32(b + 12);
    h.Depth = io::getLittleEndian32(b + 20);
    h.MipMapCount = io::getLittleEndian32(b + 24);
    h.PFSize = io::getLittleEndian32(b + 72);
    h.PFFlags = io::getLittleEndian32(b + 76);
    std::memcpy(h.FourCC, b + 80, 4);
    h.RedMask = io::getLittleEndian32(b + 88);
    h.GreenMask = io::getLittleEndian32(b + 92);
    h.BlueMask = io::getLittleEndian32(b + 96);
    h.AlphaMask = io::getLittleEndian32(b + 100);
    h.Caps2 = io::getLittleEndian32(b + 108);
    return h.Size == std::uint32_t(h.BytesRead) && h.PFSize == 32;
}

// Compares exactly four bytes, because the code in the header has no terminator. DXT2 and DXT4
// differ from DXT3 and DXT5 in premultiplied alpha, not in block layout, and so share their
// formats.
E_PIXEL_FORMAT fourCCFormat(const char* c)
{
    static const struct
    {
        char code[5];
        E_PIXEL_FORMAT format;
    } table[] = {{"DXT1", EPF_COMPRESSED_RGBA_S3TC_DXT1},
                 {"DXT2", EPF_COMPRESSED_RGBA_S3TC_DXT3},
                 {"DXT3", EPF_COMPRESSED_RGBA_S3TC_DXT3},
                 {"DXT4", EPF_COMPRESSED_RGBA_S3TC_DXT5},
                 {"DXT5", EPF_COMPRESSED_RGBA_S3TC_DXT5},
                 {"ATI1", EPF_COMPRESSED_3DC_X},
                 {"ATI2", EPF_COMPRESSED_3DC_XY},
                 {"PTC2", EPF_COMPRESSED_RGBA_PVRTC_2BPP},
                 {"PTC4", EPF_COMPRESSED_RGBA_PVRTC_4BPP},
                 {"ATC ", EPF_COMPRESSED_ATC_RGB},
                 {"ATCA", EPF_COMPRESSED_ATC_RGBA_EXPLICIT_ALPHA},
                 {"ATCI", EPF_COMPRESSED_ATC_RGBA_INTERPOLATED_ALPHA},
                 {"ETC0", EPF_COMPRESSED_RGB8_ETC}};
    for (const auto& row : table)
        if (std::memcmp(row.code, c, 4) == 0)
            return row.format;
    return EPF_UNKNOWN;
}

// Fills desc as it goes, so after a false result desc may be partly written and must not be used.
bool describe(io::IReadFile* file, const SDDSHeader& h, STextureDesc& desc)
{
    const char* name = file->getFileName();
    if (h.Caps2 & DDSCAPS2_CUBEMAP)
    {
        // The six face bits must all be set; testing for non-zero would let a cube with absent
        // faces through.
        if ((h.Caps2 & DDSCAPS2_ALL_FACES) != DDSCAPS2_ALL_FACES)
        {
            os::Printer::logf(3, "loading %s: partial cube map not supported", name);
            return false;
        }
        desc.Type = ETT_CUBE_MAP;
    }
    else
        desc.Type = (h.Caps2 & DDSCAPS2_VOLUME) ? ETT_3D : ETT_2D;
    desc.Layout = ETL_LINEAR;
    desc.Width = h.Width;
    desc.Height = h.Height;
    // The depth field counts only when its flag is set. Otherwise 1 is used, which keeps a stray
    // value out of the chain length below.
    desc.Depth = (h.Flags & DDSD_DEPTH) ? h.Depth : 1;
    // Counts of 0 and 1 both mean level 0 alone.
    desc.HasMipmaps = h.MipMapCount > 1;
    if (desc.HasMipmaps)
    {
        // A chain has to run down to 1×1. For 8×4 that is 8×4, 4×2, 2×1 and 1×1, so 4 is accepted
        // and 3 is refused.
        const std::uint32_t expected = fullChainLength(desc.Width, desc.Height, desc.Depth);
        if (h.MipMapCount != expected)
        {
            os::Printer::logf(3, "loading %s: only complete mipmap chains are supported; expected %u, got %u", name,
                              expected, h.MipMapCount);
            return false;
        }
    }
    // A FourCC decides the format alone; the masks are not looked at then.
    if (h.PFFlags & DDPF_FOURCC)
    {
        desc.PixelFormat = fourCCFormat(h.FourCC);
        if (desc.PixelFormat == EPF_UNKNOWN)
        {
            os::Printer::logf(3, "loading %s: unknown FourCC -- %c%c%c%c", name, h.FourCC[0], h.FourCC[1], h.FourCC[2],
                              h.FourCC[3]);
            return false;
        }
        return true;
    }
    // Luminance files carry their mask in the red field, which is used for all three colours. With
    // neither flag set the colour masks stay 0 and the lookup rests on alpha.
    std::uint32_t r = 0, g = 0, b = 0;
    if (h.PFFlags & DDPF_LUMINANCE)
        r = g = b = h.RedMask;
    else if (h.PFFlags & DDPF_RGB)
        r = h.RedMask, g = h.GreenMask, b = h.BlueMask;
    const std::uint32_t a = (h.PFFlags & DDPF_ALPHA) ? h.AlphaMask : 0;
    desc.PixelFormat = pixel_format::findByMasks(r, g, b, a);
    if (desc.PixelFormat == EPF_UNKNOWN)
    {
        os::Printer::logf(3, "loading %s: unknown pixel format (0x%08x, 0x%08x, 0x%08x, 0x%08x)", name, r, g, b, a);
        return false;
    }
    return true;
}

} // namespace

bool CImageLoaderDDS::isALoadableFileExtension(const char* name) const { return image_file::contains(name, ".dds"); }

bool CImageLoaderDDS::isALoadableFileFormat(io::IReadFile* file) const
{
    char magic[4];
    return image_file::readExactly(file, magic, 4) && std::memcmp(magic, "DDS ", 4) == 0;
}

bool CImageLoaderDDS::loadHeader(io::IReadFile* file, STextureDesc& desc) const
{
    SDDSHeader h;
    return readHeader(file, h) && describe(file, h, desc);
}

bool CImageLoaderDDS::loadData(io::IReadFile* file, const STextureDesc&, const boost::intrusive_ptr<ITexture>& texture) const
{
    // The reader walks the file's own levels (from offset 128, where the header ends).
    SDDSHeader h;
    STextureDesc fileDesc;
    if (!readHeader(file, h) || !describe(file, h, fileDesc))
        return false;
    // Built from the description just read, not from the one passed in.
    CPackedContiguousMipmapChainDataReader reader(file, fileDesc, false, true);
    return reader.readToTexture(fileDesc, texture);
}

boost::intrusive_ptr<CImage> CImageLoaderDDS::loadImage(io::IReadFile* file) const
{
    SDDSHeader h;
    // Both bits of 0x1001 have to be set, hence the comparison with the full mask.
    if (!readHeader(file, h) || h.Size != 124 || (h.Flags & 0x1001) != 0x1001)
        return nullptr;
    // A depth flag with a depth of 0 is let through as a flat image.
    if ((h.Flags & DDSD_DEPTH) && h.Depth != 0)
    {
        os::Printer::log("UNSUPORTED DDS FORMAT TEXTURE", 3);
        return nullptr;
    }
    // Formats given by masks, which describe accepts, are refused here.
    if (!(h.PFFlags & DDPF_FOURCC))
    {
        os::Printer::log("UNKNOWN DDS FORMAT TEXTURE", 3);
        return nullptr;
    }
    E_PIXEL_FORMAT format;
    if (std::memcmp(h.FourCC, "DXT1", 4) == 0)
    {
        os::Printer::log("DDS : EPF_DXT1 format", 1);
        format = EPF_COMPRESSED_RGBA_S3TC_DXT1;
    }
    else if (std::memcmp(h.FourCC, "DXT2", 4) == 0 || std::memcmp(h.FourCC, "DXT3", 4) == 0)
    {
        os::Printer::log("DDS : EPF_DXT3 format", 1);
        format = EPF_COMPRESSED_RGBA_S3TC_DXT3;
    }
    else if (std::memcmp(h.FourCC, "DXT4", 4) == 0 || std::memcmp(h.FourCC, "DXT5", 4) == 0)
    {
        os::Printer::log("DDS : EPF_DXT5 format", 1);
        format = EPF_COMPRESSED_RGBA_S3TC_DXT5;
    }
    else
        return nullptr;
    // A chain must be complete; its size is the sum of its levels, in 64 bits.
    const std::uint32_t count = std::max(h.MipMapCount, 1u);
    // A count of 0 was raised to 1, so a file without mipmaps skips this test and loads as level 0
    // alone.
    if (count > 1 && count != fullChainLength(h.Width, h.Height))
    {
        os::Printer::logf(3, "loading %s: only complete mipmap chains are supported; expected %u, got %u",
                          file->getFileName(), fullChainLength(h.Width, h.Height), count);
        return nullptr;
    }
    // Small levels still take a whole block: 8×8 in DXT1 needs 32 + 8 + 8 + 8 = 56 bytes.
    std::uint64_t size = 0;
    for (std::uint32_t l = 0; l < count; ++l)
        size += pixel_format::checkedSizeInBytes(format, std::max(h.Width >> l, 1u), std::max(h.Height >> l, 1u));
    // The data starts at 128, after 4 bytes of magic and 124 of header. A shorter file counts as
    // having none, so the subtraction cannot wrap.
    const std::uint64_t available = file->getSize() > 128 ? std::uint64_t(file->getSize()) - 128 : 0;
    // Tested before memory is taken, so a header that claims a huge size does not lead to a huge
    // allocation.
    if (size > available)
    {
        os::Printer::logf(3, "loading %s: read error", file->getFileName());
        return nullptr;
    }
    // Allocated as a std::uint8_t array, because CImage releases its data with delete[] on that
    // type.
    auto* data = new (std::nothrow) std::uint8_t[std::size_t(size)];
    if (!data || !file->seek(128) || !image_file::readExactly(file, data, std::uint32_t(size)))
    {
        // data is null here when the allocation failed, and deleting null does nothing.
        delete[] data;
        os::Printer::logf(3, "loading %s: read error", file->getFileName());
        return nullptr;
    }
    // The image uses the block in place, with its lower levels pointing into it. Level 0 is not
    // counted among the lower levels, so the four levels of the 8×8 case are passed as 3.
    return new CImage(format, CImage::Size(h.Width, h.Height), data, std::uint32_t(size), count - 1, true, true);
}

IImageLoader* createImageLoaderDDS() { return new CImageLoaderDDS; }

} // namespace video
} // namespace zanith
