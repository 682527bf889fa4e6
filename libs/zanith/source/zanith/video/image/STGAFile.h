#pragma once

#include "zanith/video/image/SDecodedPixels.h"
#include "zanith/video/image/pixelFormat.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace io {
class IReadFile;
class IWriteFile;
}
namespace video {

// A Truevision TGA file: the 18-byte header, the ID field and colour map that
// are skipped, and uncompressed (types 2 and 3) or run-length (type 10) pixels
// of 8, 16, 24 or 32 bits. Every size is checked against the file in 64 bits.
struct STGAFile
{
    static constexpr std::uint32_t HeaderSize = 18;
    static constexpr std::uint32_t FooterSize = 26;

    std::uint32_t ImageType = 0;
    std::uint32_t ColourMapType = 0;
    std::uint32_t ColourMapLength = 0;
    std::uint32_t ColourMapEntryBits = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t PixelDepth = 0;
    std::uint32_t Descriptor = 0;
    // Where the colour map (if any) starts: after the header and the ID field.
    std::uint32_t ColourMapOffset = 0;

    // Seeks to 0, reads the header and skips the ID field. A short read fails
    // silently; an image type other than 2, 3 or 10 logs "Unsupported TGA file type".
    bool readHeader(io::IReadFile* file);
    // The pixel format of the file's pixels; EPF_UNKNOWN after "Unsupported TGA
    // format" for another depth.
    E_PIXEL_FORMAT getFileFormat(io::IReadFile* file) const;
    bool isTopDown() const { return (Descriptor & 0x20) != 0; }
    // 16-bit pixels whose header gives no alpha bits: the top bit is not
    // alpha, and the pixels are opaque.
    bool isOpaque16() const { return PixelDepth == 16 && (Descriptor & 0x0F) == 0; }

    // The pixels for a texture: read straight from the file after the colour map
    // (types 2 and 3, Direct) or expanded from run-length packets into Data;
    // read into Data as well when 16-bit pixels are made opaque.
    bool decodeForTexture(io::IReadFile* file, SDecodedPixels& out) const;
    // The pixels in the image format (R8G8B8 for 24 bits), top-down.
    bool decodeForImage(io::IReadFile* file, SDecodedPixels& out) const;

    // Writes an uncompressed true-colour file with the footer: 16-bit sources as
    // A1R5G5B5, 24-bit as B8G8R8, others as B8G8R8A8. False for sides above
    // 65535 (the header holds 16 bits) and when any write comes up short.
    static bool write(io::IWriteFile* file, std::uint32_t width, std::uint32_t height, const void* data,
                      E_PIXEL_FORMAT format, std::uint32_t pitch);

private:
    std::uint32_t getDataOffset() const;
    // The pixels as stored (run-length packets expanded).
    bool readStoredPixels(io::IReadFile* file, std::vector<std::uint8_t>& data) const;
    // The stored pixels, 16-bit ones made opaque when the header says so.
    bool readPixels(io::IReadFile* file, std::vector<std::uint8_t>& data) const;
};

} // namespace video
} // namespace zanith
