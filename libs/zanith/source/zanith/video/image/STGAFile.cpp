/*
 * Reads TGA headers and pixels and writes uncompressed TGA files. readHeader has to succeed first,
 * because the decoding methods work from the fields it fills. decodeForTexture leaves the pixels
 * in the file when they can be used as stored, while decodeForImage loads and converts them into
 * top-down rows. Both load through readPixels, which sets the alpha bits of opaque 16-bit pixels
 * after readStoredPixels has checked the sizes and fetched or expanded the data. write uses none
 * of these fields.
 */
#include "zanith/video/image/STGAFile.h"

#include "zanith/io/IReadFile.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/image/imageRunLength.h"
#include "zanith/video/image/pixelFormatConvert.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace video {

namespace {

const char* fileName(io::IReadFile* file)
{
    const char* name = file ? file->getFileName() : nullptr;
    return name ? name : "";
}

// A run packet of one pixel expands to at most 128: an image far larger than
// its packets could fill is refused rather than allocated.
constexpr std::uint64_t TGARunLengthExpansion = 128;

const char Signature[] = "TRUEVISION-XFILE.";

} // namespace

bool STGAFile::readHeader(io::IReadFile* file)
{
    if (!file || !file->seek(0))
        return false;
    std::uint8_t h[HeaderSize];
    if (file->read(h, HeaderSize) != static_cast<std::int32_t>(HeaderSize))
        return false;
    ColourMapType = h[1];
    ImageType = h[2];
    // Two-byte fields are stored low byte first: 0x80 followed by 0x02 gives 0x0280, which is 640.
    ColourMapLength = std::uint32_t(h[5]) | std::uint32_t(h[6]) << 8;
    ColourMapEntryBits = h[7];
    Width = std::uint32_t(h[12]) | std::uint32_t(h[13]) << 8;
    Height = std::uint32_t(h[14]) | std::uint32_t(h[15]) << 8;
    PixelDepth = h[16];
    Descriptor = h[17];
    // h[0] is the length of a block between the header and the colour map; a length of 10 moves
    // the map 10 bytes further.
    ColourMapOffset = HeaderSize + h[0];
    if (h[0] && !file->seek(h[0], true))
        return false;
    // Type 10 is run-length coded, 2 and 3 are uncompressed. Colour-mapped types are refused,
    // though an accepted file may still carry a map.
    if (ImageType != 2 && ImageType != 3 && ImageType != 10) {
        os::Printer::log("Unsupported TGA file type", fileName(file), 3);
        return false;
    }
    return true;
}

// Both decode methods call this before they use PixelDepth / 8. Only whole-byte depths pass, so
// that division gives 1 to 4 bytes per pixel.
E_PIXEL_FORMAT STGAFile::getFileFormat(io::IReadFile* file) const
{
    switch (PixelDepth) {
    case 8:
        return EPF_L8;
    case 16:
        return EPF_A1R5G5B5;
    case 24:
        return EPF_B8G8R8;
    case 32:
        return EPF_B8G8R8A8;
    default:
        os::Printer::log("Unsupported TGA format", fileName(file), 3);
        return EPF_UNKNOWN;
    }
}

std::uint32_t STGAFile::getDataOffset() const
{
    // A map is skipped, not read: 256 entries of 24 bits put the pixels 768 bytes after
    // ColourMapOffset.
    const std::uint32_t mapSize = ColourMapType ? ColourMapLength * (ColourMapEntryBits / 8) : 0;
    return ColourMapOffset + mapSize;
}

bool STGAFile::readStoredPixels(io::IReadFile* file, std::vector<std::uint8_t>& data) const
{
    const std::uint64_t size = std::uint64_t(Width) * Height * (PixelDepth / 8);
    // A negative size counts as an empty file; converted directly, it would become a huge unsigned
    // number and pass the checks below.
    const std::uint64_t fileSize = static_cast<std::uint64_t>(std::max(file->getSize(), 0));
    const std::uint64_t offset = getDataOffset();
    if (offset > fileSize || !file->seek(static_cast<std::int32_t>(offset))) {
        os::Printer::logf(3, "loading %s: read error", fileName(file));
        return false;
    }
    const std::uint64_t available = fileSize - offset;
    if (ImageType != 10) {
        if (size > available) {
            os::Printer::logf(3, "loading %s: read error", fileName(file));
            return false;
        }
        data.assign(static_cast<std::size_t>(size), 0);
        if (file->read(data.data(), static_cast<std::uint32_t>(size)) != static_cast<std::int32_t>(size)) {
            os::Printer::logf(3, "loading %s: read error", fileName(file));
            return false;
        }
        return true;
    }
    // The limit is looser than real packets can reach: at 8 bits per pixel, 2 bytes expand to at
    // most 128, and at 32 bits, 5 bytes to at most 512.
    if (size > available * TGARunLengthExpansion) {
        os::Printer::logf(3, "loading %s: read error", fileName(file));
        return false;
    }
    // The header does not give the packed length, so everything up to the end of the file is read,
    // including a footer if there is one.
    std::vector<std::uint8_t> packets(static_cast<std::size_t>(available));
    if (file->read(packets.data(), static_cast<std::uint32_t>(available)) != static_cast<std::int32_t>(available)) {
        os::Printer::logf(3, "loading %s: read error", fileName(file));
        return false;
    }
    data.assign(static_cast<std::size_t>(size), 0);
    // Packets that end before the image is full leave it incomplete: refused.
    if (decodeTGARunLength(packets.data(), packets.size(), data.data(), data.size(), PixelDepth / 8) != size) {
        os::Printer::logf(3, "loading %s: read error", fileName(file));
        data.clear();
        return false;
    }
    return true;
}

bool STGAFile::decodeForTexture(io::IReadFile* file, SDecodedPixels& out) const
{
    out = SDecodedPixels();
    const E_PIXEL_FORMAT format = getFileFormat(file);
    if (format == EPF_UNKNOWN)
        return false;
    out.Format = format;
    out.Pitch = Width * (PixelDepth / 8);
    out.TopDown = isTopDown();
    // Run-length data must be expanded and opaque 16-bit pixels need their alpha bit set, so
    // neither can be read straight from the file.
    if (ImageType != 10 && !isOpaque16()) {
        const std::uint64_t fileSize = static_cast<std::uint64_t>(std::max(file->getSize(), 0));
        // Direct pixels do not pass through readStoredPixels, so their extent is checked against
        // the file here.
        if (std::uint64_t(getDataOffset()) + std::uint64_t(out.Pitch) * Height > fileSize) {
            os::Printer::logf(3, "loading %s: read error", fileName(file));
            return false;
        }
        out.Direct = true;
        out.Offset = getDataOffset();
        return true;
    }
    return readPixels(file, out.Data);
}

bool STGAFile::readPixels(io::IReadFile* file, std::vector<std::uint8_t>& data) const
{
    if (!readStoredPixels(file, data))
        return false;
    // Alpha is the top bit of each pixel's second byte, hence the start at 1 and the step of 2:
    // the bytes 00 7C become 00 FC, red with alpha set.
    if (isOpaque16())
        for (std::size_t i = 1; i < data.size(); i += 2)
            data[i] |= 0x80;
    return true;
}

bool STGAFile::decodeForImage(io::IReadFile* file, SDecodedPixels& out) const
{
    out = SDecodedPixels();
    const E_PIXEL_FORMAT source = getFileFormat(file);
    if (source == EPF_UNKNOWN)
        return false;
    std::vector<std::uint8_t> data;
    if (!readPixels(file, data))
        return false;
    out.Format = source == EPF_B8G8R8 ? EPF_R8G8B8 : source;
    out.Pitch = pixel_format::computePitch(out.Format, Width);
    out.TopDown = true;
    // The target format has as many bytes per pixel as the source, so the same size fits.
    out.Data.assign(data.size(), 0);
    // Bottom-up files are flipped during the conversion, which is why TopDown is true for both row
    // orders.
    return pixel_format::convert(source, data.data(), 0, out.Format, out.Data.data(), 0, Width, Height, !isTopDown());
}

bool STGAFile::write(io::IWriteFile* file, std::uint32_t width, std::uint32_t height, const void* data,
                     E_PIXEL_FORMAT format, std::uint32_t pitch)
{
    if (!file || !data || format >= EPF_UNKNOWN)
        return false;
    if (width > 0xFFFF || height > 0xFFFF) {
        os::Printer::logf(3, "TGA writer: %ux%u does not fit the header's 16-bit sides", width, height);
        return false;
    }
    // Formats of 16 and 24 bits keep their depth; all others, 8-bit ones included, are written
    // with 32.
    const std::uint32_t bits = pixel_format::detail::PFDTable[format].BitsPerPixel;
    const E_PIXEL_FORMAT written = bits == 16 ? EPF_A1R5G5B5 : bits == 24 ? EPF_B8G8R8 : EPF_B8G8R8A8;
    const std::uint8_t depth = bits == 16 ? 16 : bits == 24 ? 24 : 32;
    std::uint8_t header[HeaderSize] = {};
    header[2] = 2;
    header[12] = static_cast<std::uint8_t>(width);
    header[13] = static_cast<std::uint8_t>(width >> 8);
    header[14] = static_cast<std::uint8_t>(height);
    header[15] = static_cast<std::uint8_t>(height >> 8);
    header[16] = depth;
    // 0x20 marks the rows as top-down, and the low four bits give the number of alpha bits: 1, 0
    // or 8.
    header[17] = depth == 16 ? 0x21 : depth == 24 ? 0x20 : 0x28;
    if (file->write(header, HeaderSize) != static_cast<std::int32_t>(HeaderSize))
        return false;
    const std::uint32_t rowSize = pixel_format::computePitch(written, width);
    std::vector<std::uint8_t> row(rowSize);
    const std::uint32_t sourcePitch = pitch ? pitch : pixel_format::computePitch(format, width);
    bool complete = true;
    // Rows are converted one at a time, so only a single row is held in memory. A failure ends the
    // loop, and complete carries it into the result after the footer.
    for (std::uint32_t y = 0; y < height && complete; ++y) {
        const auto* source = static_cast<const std::uint8_t*>(data) + std::uint64_t(y) * sourcePitch;
        complete = pixel_format::convert(format, source, sourcePitch, written, row.data(), rowSize, width, 1) &&
                   file->write(row.data(), rowSize) == static_cast<std::int32_t>(rowSize);
    }
    std::uint8_t footer[FooterSize] = {};
    // The 17 characters and their terminating zero fill 18 bytes. The 8 bytes before them stay
    // zero, which means no extension or developer area.
    std::memcpy(footer + 8, Signature, sizeof Signature);
    return file->write(footer, FooterSize) >= static_cast<std::int32_t>(FooterSize) && complete;
}

} // namespace video
} // namespace zanith
