/*
 * Recognises JPEG files and decodes them by way of SJPEGDecoder, either into a CImage or into the
 * output buffer of a texture. loadHeader parses just enough of the file to fill an STextureDesc,
 * and loadData later decodes the pixels against such a description, refusing one whose sides
 * differ from the file's. loadData and loadImage pull the bytes into memory with readRest and hand
 * the decoder an array of row pointers, so the pixels land directly in their destination. Texture
 * loading keeps one-component pictures as EPF_L8, while loadImage gives EPF_R8G8B8 for them too.
 */
#include "zanith/video/image/CImageLoaderJPG.h"

#include "zanith/os/Printer.h"
#include "zanith/video/image/SJPEGDecoder.h"
#include "zanith/video/image/imageFileTests.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace zanith {
namespace video {

bool CImageLoaderJPG::isALoadableFileExtension(const char* name) const { return image_file::contains(name, ".jpg") || image_file::contains(name, ".JPG"); }

// The tag sits at byte 6 because the start marker, the APP0 marker and the segment length in front
// of it take two bytes each. A JPEG that opens with another segment, such as Exif, is therefore
// not recognised here. The file is not rewound afterwards.
bool CImageLoaderJPG::isALoadableFileFormat(io::IReadFile* file) const
{
    if (!file || file->getSize() < 6 || !file->seek(6))
        return false;
    char marker[4];
    return image_file::readExactly(file, marker, 4)
        && (std::memcmp(marker, "JFIF", 4) == 0 || std::memcmp(marker, "FIFJ", 4) == 0);
}

namespace {

constexpr std::uint32_t HeaderBytes = 4096;

// The largest side accepted, as for PNG: a header of a few bytes may announce
// a picture of gigabytes, which is refused before anything is allocated.
constexpr std::uint32_t MaxSide = 16384;

bool sidesWithinLimit(const jpeg_decompress_struct& info, io::IReadFile* file)
{
    if (info.image_width <= MaxSide && info.image_height <= MaxSide)
        return true;
    os::Printer::logf(3, "loading %s: requested texture size too large", file->getFileName());
    return false;
}

// The bytes from the current position to the end of the file, or as many of
// them as limit allows; as many as were read when the read comes up short.
// The size may be what a container claims rather than what it holds, so the
// buffer grows with the bytes that reads give, never far ahead of them.
std::vector<std::uint8_t> readRest(io::IReadFile* file, std::uint32_t limit = 0xFFFFFFFFu)
{
    const std::int32_t size = file->getSize();
    const std::int32_t position = file->getPos();
    if (size <= 0 || position < 0 || position > size)
        return {};
    const std::size_t wanted = std::min<std::uint32_t>(std::uint32_t(size - position), limit);
    constexpr std::size_t FirstStep = std::size_t(1) << 20;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < wanted) {
        const std::size_t at = bytes.size();
        // The step doubles the buffer once it has reached 1 MiB: a file of 5 MiB arrives in reads
        // of 1, 1, 2 and 1 MiB. A false size thus costs at most one step beyond the bytes really
        // read.
        const std::size_t step = std::min(wanted - at, std::max(FirstStep, at));
        bytes.resize(at + step);
        const std::int32_t read = file->read(bytes.data() + at, static_cast<std::uint32_t>(step));
        bytes.resize(at + (read > 0 ? std::size_t(read) : 0));
        if (read <= 0 || std::size_t(read) < step)
            break;
    }
    return bytes;
}

E_PIXEL_FORMAT formatOf(const jpeg_decompress_struct& info) { return info.num_components == 1 ? EPF_L8 : EPF_R8G8B8; }

} // namespace

// Decodes the one level of a JPEG into the output buffer the texture road gives.
class CImageLoaderJPG::CDataReader : public IImageLoader::IDataReader
{
public:
    // Keeps references to the decoder and the description, so both must outlive the reader;
    // loadData holds them on its stack.
    CDataReader(io::IReadFile* file, SJPEGDecoder& decoder, const STextureDesc& desc)
        : IDataReader(file, desc.Width, desc.Height, 1, false, true, false), m_decoder(decoder), m_desc(desc)
    {
    }

    bool setLevelRange(const std::uint8_t range[2]) override
    {
        // range[1] is the end of the range, not its last level. A JPEG has level 0 alone, so {0,
        // 1} passes and {1, 2} is refused.
        return (range[0] == 0 || range[1] == 1) && IDataReader::setLevelRange(range);
    }

    bool readLevel(IOutputBufferPolicy& policy, std::uint32_t& face, std::uint8_t& level) override
    {
        if (m_done)
            return false;
        std::uint32_t capacity = 0;
        auto* buffer = static_cast<std::uint8_t*>(policy.getOutputBuffer(0, 0, capacity));
        const E_PIXEL_FORMAT format = E_PIXEL_FORMAT(m_desc.PixelFormat);
        const std::uint32_t pitch = pixel_format::computePitch(format, m_desc.Width);
        // Multiplied in 64 bits so that a large picture cannot wrap to a small size and pass the
        // capacity check.
        if (!buffer || std::uint64_t(pitch) * m_desc.Height > capacity)
            return false;
        std::vector<std::uint8_t*> rows(m_desc.Height);
        for (std::uint32_t y = 0; y < m_desc.Height; ++y)
            rows[y] = buffer + std::uint64_t(y) * pitch;
        if (!m_decoder.decode(rows.data(), m_desc.Height, pitch))
            return false;
        face = 0;
        level = 0;
        m_done = true;
        return true;
    }

private:
    SJPEGDecoder& m_decoder;
    const STextureDesc& m_desc;
    bool m_done = false;
};

bool CImageLoaderJPG::loadHeader(io::IReadFile* file, STextureDesc& desc) const
{
    if (!file)
        return false;
    const std::int32_t start = file->getPos();
    std::vector<std::uint8_t> bytes = readRest(file, HeaderBytes);
    if (bytes.empty())
        return false;
    SJPEGDecoder first(bytes.data(), bytes.size(), true);
    const SJPEGDecoder* decoder = &first;
    std::unique_ptr<SJPEGDecoder> whole;
    std::vector<std::uint8_t> all;
    if (!first.isValid()) {
        // Segments in front of the frame (ICC profiles, Exif) may outgrow the
        // first block: the header is parsed again from the whole file.
        if (!file->seek(start))
            return false;
        all = readRest(file);
        // No more bytes than before means that the first block was already the whole file, so a
        // 3000-byte file ends here while one of 10000 bytes is parsed again. The decoder built
        // here lacks the third argument given to the first one, and its result is dropped.
        if (all.size() <= bytes.size()) {
            SJPEGDecoder report(bytes.data(), bytes.size());
            return false;
        }
        whole.reset(new SJPEGDecoder(all.data(), all.size()));
        if (!whole->isValid())
            return false;
        decoder = whole.get();
    }
    SJPEGDecoder& chosen = const_cast<SJPEGDecoder&>(*decoder);
    if (!sidesWithinLimit(chosen.getInfo(), file))
        return false;
    desc.Type = ETT_2D;
    desc.PixelFormat = formatOf(chosen.getInfo());
    desc.Layout = ETL_LINEAR;
    desc.Width = chosen.getInfo().image_width;
    desc.Height = chosen.getInfo().image_height;
    desc.Depth = 1;
    desc.HasMipmaps = false;
    return true;
}

bool CImageLoaderJPG::loadData(io::IReadFile* file, const STextureDesc& desc,
                               const boost::intrusive_ptr<ITexture>& texture) const
{
    if (!file || !file->seek(0))
        return false;
    std::vector<std::uint8_t> bytes = readRest(file);
    // A file that gives fewer bytes than its size says is refused here, whereas loadImage tries to
    // decode whatever was read.
    if (bytes.empty() || bytes.size() != std::size_t(file->getSize()))
        return false;
    SJPEGDecoder decoder(bytes.data(), bytes.size());
    if (!decoder.isValid())
        return false;
    jpeg_decompress_struct& info = decoder.getInfo();
    if (info.image_width != desc.Width || info.image_height != desc.Height) {
        os::Printer::logf(3, "loading %s: JPG Format does not support loading of low res mipmap", file->getFileName());
        return false;
    }
    // Must precede decode: the rows have to come out with the three bytes per pixel that formatOf
    // promises. A single component stays grey to match EPF_L8.
    if (info.num_components > 1) {
        info.out_color_space = JCS_RGB;
        info.out_color_components = 3;
    }
    // The format is taken from the file, not from the caller's description, so that the reader's
    // pitch fits what the decoder writes.
    STextureDesc fileDesc = desc;
    fileDesc.Type = ETT_2D;
    fileDesc.PixelFormat = formatOf(info);
    fileDesc.Depth = 1;
    fileDesc.HasMipmaps = false;
    CDataReader reader(file, decoder, fileDesc);
    return reader.readToTexture(fileDesc, texture);
}

boost::intrusive_ptr<CImage> CImageLoaderJPG::loadImage(io::IReadFile* file) const
{
    if (!file)
        return nullptr;
    // Only the bytes actually read reach the decoder.
    std::vector<std::uint8_t> bytes = readRest(file);
    if (bytes.empty())
        return nullptr;
    SJPEGDecoder decoder(bytes.data(), bytes.size());
    if (!decoder.isValid())
        return nullptr;
    jpeg_decompress_struct& info = decoder.getInfo();
    // Grey pictures are expanded to three components as well, since the image below is EPF_R8G8B8
    // in every case.
    info.out_color_space = JCS_RGB;
    info.out_color_components = 3;
    info.do_fancy_upsampling = FALSE;
    if (!sidesWithinLimit(info, file))
        return nullptr;
    // Two sides of 16384 give 805306368, which still fits in 32 bits; a side of 0 gives 0 and is
    // refused.
    const std::uint64_t size = std::uint64_t(info.image_width) * 3 * info.image_height;
    if (!pixel_format::fitsIn32(size) || size == 0) {
        os::Printer::logf(3, "loading %s: requested texture size too large", file->getFileName());
        return nullptr;
    }
    boost::intrusive_ptr<CImage> image(new CImage(EPF_R8G8B8, CImage::Size(info.image_width, info.image_height)));
    if (!image->getData())
        return nullptr;
    std::vector<std::uint8_t*> rows(info.image_height);
    // Rows are spaced by the image's own pitch rather than by width times 3, and decode is told
    // the same pitch.
    for (std::uint32_t y = 0; y < info.image_height; ++y)
        rows[y] = static_cast<std::uint8_t*>(image->getData()) + std::uint64_t(y) * image->getPitch();
    if (!decoder.decode(rows.data(), info.image_height, image->getPitch()))
        return nullptr;
    return image;
}

IImageLoader* createImageLoaderJPG() { return new CImageLoaderJPG; }

} // namespace video
} // namespace zanith
