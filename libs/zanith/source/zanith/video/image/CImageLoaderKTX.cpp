/*
 * Reads KTX textures level by level from the file straight into texture buffers. readKTXHeader
 * brings the header into machine byte order and checks it, and describe turns its GL codes into an
 * engine format through two tables. loadHeader stops there; loadData repeats both steps, skips the
 * key/value data and gives the file to a CDataReader. From then on the file position is shared
 * state: setLevelRange has to place it before the first readLevel, and each readLevel continues
 * where the previous one stopped, going through the faces of one level before the next level.
 */
#include "zanith/video/image/CImageLoaderKTX.h"

#include "zanith/io/readLittleEndian.h"
#include "zanith/os/Printer.h"
#include "zanith/video/image/imageFileTests.h"
#include "zanith/video/image/pixelFormat.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace video {

const std::uint8_t detail::KTXFileIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                                                    0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

namespace {

// Reverses the four bytes: 0x01020304 becomes 0x04030201.
std::uint32_t swap32(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

struct SFormatRow
{
    std::uint32_t GLFormat, GLType;
    E_PIXEL_FORMAT Format;
};

// Keyed by format and type together, as neither is enough alone: 0x1908 gives EPF_R8G8B8A8 with
// 0x1401 but EPF_R4G4B4A4 with 0x8033. A pair that is not listed ends in EPF_UNKNOWN, which
// loadData refuses.
const SFormatRow uncompressed[] = {
    {0x1906, 0x1401, EPF_A8},          {0x1907, 0x1401, EPF_R8G8B8},     {0x1907, 0x8363, EPF_R5G6B5},
    {0x1907, 0x1406, EPF_RGB32F},      {0x1907, 0x8D61, EPF_RGB16F},     {0x1908, 0x1401, EPF_R8G8B8A8},
    {0x1908, 0x8033, EPF_R4G4B4A4},    {0x1908, 0x8034, EPF_R5G5B5A1},   {0x1908, 0x8035, EPF_R8G8B8A8},
    {0x1908, 0x8367, EPF_A8B8G8R8},    {0x1908, 0x8368, EPF_A2B10G10R10}, {0x1908, 0x1406, EPF_RGBA32F},
    {0x1908, 0x8D61, EPF_RGBA16F},     {0x1909, 0x1401, EPF_L8},         {0x1909, 0x1403, EPF_L16},
    {0x1909, 0x1406, EPF_LF},          {0x190A, 0x1401, EPF_L8A8},       {0x80E0, 0x1401, EPF_B8G8R8},
    {0x80E1, 0x1401, EPF_A8R8G8B8},    {0x80E1, 0x8365, EPF_A4R4G4B4},   {0x80E1, 0x8366, EPF_A1R5G5B5},
    {0x80E1, 0x8035, EPF_B8G8R8A8},    {0x80E1, 0x8367, EPF_A8R8G8B8},   {0x84F9, 0x84FA, EPF_DEPTH24_STENCIL8},
    {0x8D99, 0x1404, EPF_RGBA32I},     {0x1902, 0x1403, EPF_DEPTH16},    {0x1902, 0x1405, EPF_DEPTH32},
};

// Searched by GLInternalFormat alone, and only when the header's GLFormat is 0, which is how KTX
// marks compressed data.
const struct
{
    std::uint32_t GLInternalFormat;
    E_PIXEL_FORMAT Format;
} compressed[] = {
    {0x83F0, EPF_COMPRESSED_RGB_S3TC_DXT1},
    {0x83F1, EPF_COMPRESSED_RGBA_S3TC_DXT1},
    {0x83F2, EPF_COMPRESSED_RGBA_S3TC_DXT3},
    {0x83F3, EPF_COMPRESSED_RGBA_S3TC_DXT5},
    {0x87EE, EPF_COMPRESSED_ATC_RGBA_INTERPOLATED_ALPHA},
    {0x87F9, EPF_COMPRESSED_3DC_X},
    {0x87FA, EPF_COMPRESSED_3DC_XY},
    {0x8C00, EPF_COMPRESSED_RGB_PVRTC_4BPP},
    {0x8C01, EPF_COMPRESSED_RGB_PVRTC_2BPP},
    {0x8C02, EPF_COMPRESSED_RGBA_PVRTC_4BPP},
    {0x8C03, EPF_COMPRESSED_RGBA_PVRTC_2BPP},
    {0x8C92, EPF_COMPRESSED_ATC_RGB},
    {0x8C93, EPF_COMPRESSED_ATC_RGBA_EXPLICIT_ALPHA},
    {0x8D64, EPF_COMPRESSED_RGB8_ETC},
};

} // namespace

// Reads the levels of a KTX file: per level an image size, then each face's
// bytes padded to a multiple of 4.
class CImageLoaderKTX::CDataReader : public IImageLoader::IDataReader
{
public:
    // The header is copied but the description is only referenced, so it must outlive the reader.
    // The file has to stand at the image size of level 0.
    CDataReader(io::IReadFile* file, const SHeader& header, const STextureDesc& desc)
        : IDataReader(file, desc.Width, desc.Height, desc.Depth, false, header.native(), false), m_header(header),
          m_desc(desc)
    {
    }

    bool setLevelRange(const std::uint8_t range[2]) override
    {
        // A count of 0 still means that the base level is stored.
        const std::uint32_t fileLevels = std::max(m_header.NumberOfMipmapLevels, 1u);
        // KTX has no table of offsets, so the levels in front are walked by their sizes. A size of
        // 10 with 6 faces is rounded up to 12 and skips 72 bytes. The target is summed in 64 bits
        // because seek takes a signed 32-bit position.
        for (std::uint32_t l = 0; l < range[0]; ++l)
        {
            std::uint32_t size = 0;
            if (!readImageSize(size))
                return false;
            const std::uint64_t skip = std::uint64_t(m_header.NumberOfFaces) * ((std::uint64_t(size) + 3) & ~3ull);
            const std::int64_t target = std::int64_t(m_file->getPos()) + std::int64_t(skip);
            if (target > 0x7FFFFFFF || !m_file->seek(std::int32_t(target)))
            {
                os::Printer::logf(3, "loading %s: seek error", getFileName());
                return false;
            }
        }
        // readLevel expects the size of its level already in m_imageSize and the file at the first
        // byte of the face.
        if (!readImageSize(m_imageSize))
            return false;
        m_level = range[0];
        m_face = 0;
        // Levels the file does not hold cannot be read.
        const std::uint8_t stored[2] = {range[0], std::uint8_t(std::min<std::uint32_t>(range[1], fileLevels))};
        return IDataReader::setLevelRange(stored);
    }

    bool readLevel(IOutputBufferPolicy& policy, std::uint32_t& face, std::uint8_t& level) override
    {
        if (m_level >= m_endLevel)
            return false;
        // The stored size must be the level's size in the file's format: the
        // buffer is sized from the texture, not from the file.
        const std::uint32_t w = std::max(m_width >> m_level, 1u), h = std::max(m_height >> m_level, 1u),
                            d = std::max(m_depth >> m_level, 1u);
        // A value above EPF_UNKNOWN is brought down to it before the cast.
        const E_PIXEL_FORMAT format = E_PIXEL_FORMAT(std::min<std::uint32_t>(m_desc.PixelFormat, EPF_UNKNOWN));
        const std::uint64_t expected = pixel_format::checkedSizeInBytes(format, w, h, d);
        // Uncompressed rows are stored padded to 4 bytes (as GL unpacks them),
        // which only adds bytes when a row is not a multiple of 4 already.
        const std::uint64_t row = m_header.GLFormat != 0 ? pixel_format::checkedSizeInBytes(format, w, 1, 1) : 0;
        const std::uint64_t paddedRow = (row + 3) & ~3ull;
        // For EPF_R8G8B8 at 5 by 4 a row has 15 bytes and is padded to 16, so a stored size of 60
        // or 64 is accepted. Compressed files have row 0 here and can match the exact size only.
        const bool padded = row && paddedRow != row && m_imageSize == paddedRow * h * d;
        std::uint32_t capacity = 0;
        // Levels are numbered from the start of the range: when it starts at 2, file level 2 goes
        // to buffer level 0.
        void* buffer = policy.getOutputBuffer(m_face, std::uint8_t(m_level - m_firstLevel), capacity);
        // The capacity test covers both ways of reading below: an unpadded m_imageSize equals
        // expected, and the padded way stores no padding.
        if (!buffer || (m_imageSize != expected && !padded) || expected > capacity)
            return false;
        if (!padded && !image_file::readExactly(m_file, buffer, m_imageSize))
            return false;
        // Rows are written tightly, at r * row, and the padding after each one is skipped relative
        // to the current position.
        for (std::uint64_t r = 0; padded && r < std::uint64_t(h) * d; ++r)
            if (!image_file::readExactly(m_file, static_cast<std::uint8_t*>(buffer) + r * row, std::uint32_t(row)) ||
                !m_file->seek(std::int32_t(paddedRow - row), true))
                return false;
        // The outer modulo turns 4 into 0: a size of 10 gives 2 and a size of 12 gives 0.
        const std::uint32_t padding = (4 - m_imageSize % 4) % 4;
        if (padding && !m_file->seek(std::int32_t(padding), true))
            return false;
        face = m_face;
        level = std::uint8_t(m_level - m_firstLevel);
        // All faces of a level share one size field, so the next size is read only after the last
        // face. After the final level of the range nothing is read, as the file may end there.
        if (++m_face >= m_header.NumberOfFaces)
        {
            m_face = 0;
            if (++m_level < m_endLevel && !readImageSize(m_imageSize))
                return false;
        }
        return true;
    }

private:
    bool readImageSize(std::uint32_t& size)
    {
        std::uint8_t b[4];
        if (!image_file::readExactly(m_file, b, 4))
        {
            os::Printer::logf(3, "loading %s: read error", getFileName());
            return false;
        }
        std::memcpy(&size, b, 4);
        if (!m_header.native())
            size = swap32(size);
        // Sizes above 0x7FFFFFFF are refused, without a message.
        return std::int32_t(size) >= 0;
    }

    SHeader m_header;
    const STextureDesc& m_desc;
    std::uint32_t m_imageSize = 0;
    std::uint8_t m_level = 0;
    std::uint8_t m_face = 0;
};

bool CImageLoaderKTX::isALoadableFileExtension(const char* name) const { return image_file::contains(name, ".ktx"); }

// Compares from the current position without seeking, so the file must stand at its start.
bool CImageLoaderKTX::isALoadableFileFormat(io::IReadFile* file) const
{
    std::uint8_t bytes[12];
    return image_file::readExactly(file, bytes, 12) && std::memcmp(bytes, detail::KTXFileIdentifier, 12) == 0;
}

boost::intrusive_ptr<CImage> CImageLoaderKTX::loadImage(io::IReadFile*) const { return nullptr; }

bool CImageLoaderKTX::readKTXHeader(io::IReadFile* file, SHeader& h)
{
    std::uint8_t b[64];
    if (!file || !file->seek(0) || !image_file::readExactly(file, b, 64)
        || std::memcmp(b, detail::KTXFileIdentifier, 12) != 0)
        return false;
    std::memcpy(h.Identifier, b, 12);
    std::uint32_t fields[13];
    std::memcpy(fields, b + 12, sizeof fields);
    // This value is the endianness mark seen with its bytes reversed. fields[0] itself stays
    // unswapped, because native() judges by it afterwards and readImageSize swaps the level sizes
    // on that account.
    if (fields[0] == 0x01020304)
        for (int i = 1; i < 13; ++i)
            fields[i] = swap32(fields[i]);
    h.Endianness = fields[0];
    h.GLType = fields[1];
    h.GLTypeSize = fields[2];
    h.GLFormat = fields[3];
    h.GLInternalFormat = fields[4];
    h.GLBaseInternalFormat = fields[5];
    h.PixelWidth = fields[6];
    h.PixelHeight = fields[7];
    h.PixelDepth = fields[8];
    h.NumberOfArrayElements = fields[9];
    h.NumberOfFaces = fields[10];
    h.NumberOfMipmapLevels = fields[11];
    h.BytesOfKeyValueData = fields[12];
    const char* name = file->getFileName();
    if (h.NumberOfArrayElements != 0)
    {
        os::Printer::logf(3, "loading %s: texture arrays not supported", name);
        return false;
    }
    if (h.PixelWidth == 0)
    {
        os::Printer::logf(3, "loading %s: null width in file", name);
        return false;
    }
    if (h.PixelHeight == 0 && h.PixelDepth != 0)
    {
        os::Printer::logf(3, "loading %s: invalid dimensions in file (height == 0 while detph > 0)", name);
        return false;
    }
    // Counts of 0 and 1 pass as a single level; otherwise the chain must go down to 1x1, so
    // 256x256 needs 9 levels.
    if (h.NumberOfMipmapLevels > 1
        && h.NumberOfMipmapLevels
               != fullChainLength(h.PixelWidth, std::max(h.PixelHeight, 1u), std::max(h.PixelDepth, 1u)))
    {
        os::Printer::logf(3, "loading %s: incomplete mipmap chain not supported", name);
        return false;
    }
    // The count later multiplies the bytes to skip and bounds the face loop of the reader.
    if (h.NumberOfFaces != 1 && h.NumberOfFaces != 6)
    {
        os::Printer::logf(3, "loading %s: invalid number of faces in file", name);
        return false;
    }
    if (h.NumberOfFaces == 6 && (h.PixelHeight == 0 || h.PixelDepth != 0))
    {
        os::Printer::logf(3, "loading %s: invalid cube map dimensions", name);
        return false;
    }
    return true;
}

void CImageLoaderKTX::describe(const SHeader& h, STextureDesc& desc)
{
    // The cube test comes first; after it a height of 0 means one dimension, so 64x0x0 becomes an
    // ETT_1D of 64x1x1.
    desc.Type = h.NumberOfFaces == 6 ? ETT_CUBE_MAP : h.PixelHeight == 0 ? ETT_1D : h.PixelDepth != 0 ? ETT_3D : ETT_2D;
    desc.Width = h.PixelWidth;
    desc.Height = std::max(h.PixelHeight, 1u);
    desc.Depth = std::max(h.PixelDepth, 1u);
    desc.HasMipmaps = h.NumberOfMipmapLevels > 1;
    desc.PixelFormat = EPF_UNKNOWN;
    desc.Layout = ETL_LINEAR;
    if (h.GLFormat == 0)
    {
        for (const auto& row : compressed)
            if (row.GLInternalFormat == h.GLInternalFormat)
                desc.PixelFormat = row.Format;
        // A range test on enum values: a format inserted between these two would become swizzled
        // too.
        if (desc.PixelFormat >= EPF_COMPRESSED_RGB_PVRTC_2BPP && desc.PixelFormat <= EPF_COMPRESSED_RGBA_PVRTC_4BPP)
            desc.Layout = ETL_SWIZZLED;
        return;
    }
    for (const SFormatRow& row : uncompressed)
        if (row.GLFormat == h.GLFormat && row.GLType == h.GLType)
        {
            desc.PixelFormat = row.Format;
            return;
        }
}

// A format without a table row still returns true here, with EPF_UNKNOWN in the description;
// loadData is the one that refuses it.
bool CImageLoaderKTX::loadHeader(io::IReadFile* file, STextureDesc& desc) const
{
    SHeader h;
    if (!readKTXHeader(file, h))
        return false;
    describe(h, desc);
    return true;
}

bool CImageLoaderKTX::loadData(io::IReadFile* file, const STextureDesc&, const boost::intrusive_ptr<ITexture>& texture) const
{
    SHeader h;
    if (!readKTXHeader(file, h))
        return false;
    // The reader walks the file's own levels; a format without a table row has
    // no level sizes to read by.
    STextureDesc fileDesc;
    describe(h, fileDesc);
    if (fileDesc.PixelFormat == EPF_UNKNOWN)
    {
        os::Printer::logf(3, "loading %s: pixel format %s is not supported", file->getFileName(),
                          pixel_format::getName(EPF_UNKNOWN));
        return false;
    }
    // readKTXHeader left the file at byte 64, so 32 bytes of key/value data put the first image
    // size at 96. The addition is made in 64 bits, as the count may be any 32-bit number.
    const std::int64_t target = std::int64_t(file->getPos()) + h.BytesOfKeyValueData;
    if (target > 0x7FFFFFFF || !file->seek(std::int32_t(target)))
        return false;
    CDataReader reader(file, h, fileDesc);
    return reader.readToTexture(fileDesc, texture);
}

IImageLoader* createImageLoaderKTX() { return new CImageLoaderKTX; }

} // namespace video
} // namespace zanith
