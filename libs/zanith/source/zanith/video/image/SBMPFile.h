#pragma once

#include "zanith/video/image/SDecodedPixels.h"
#include "zanith/video/image/pixelFormat.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace io {
class IReadFile;
}
namespace video {

// A Windows bitmap: the 14-byte file header and the information header (40
// bytes, or the 108 and 124 of versions 4 and 5, whose first 40 bytes are the
// same), the palette or mask words up to the pixel data, and the pixel data
// (uncompressed, RLE8, RLE4 or bit fields), stored bottom-up or, with a
// negative height, top-down. Every offset and size is checked against the
// file, in 64 bits, before anything is allocated.
struct SBMPFile
{
    static constexpr std::uint32_t HeaderSize = 54;

    std::uint32_t FileSize = 0;
    std::uint32_t DataOffset = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t BitsPerPixel = 0;
    std::uint32_t Compression = 0;
    // The stored pixel-data size (or the rest of the file when 0), rounded up
    // to 4 unless the file ends first.
    std::uint64_t ImageSize = 0;
    // Rows are stored top row first (a negative height in the file).
    bool TopDownRows = false;
    // Where the words start: the palette follows the information header, the
    // bit-field masks start at byte 54 (after a 40-byte header, or inside a
    // longer one).
    std::uint32_t WordsOffset = HeaderSize;
    // Palette or mask words from WordsOffset up to the pixel data.
    std::uint32_t WordCount = 0;
    // Bytes of one stored row.
    std::uint64_t RowPitch = 0;

    // Seeks to 0 and reads the headers: false without a message for a short read
    // or another signature; with one for a compression above 3, run-length
    // rows stored top-down, or a data offset outside the file.
    bool readHeader(io::IReadFile* file);

    // The texture format the file's pixels have (reads the masks); EPF_UNKNOWN
    // after a message when there is none.
    E_PIXEL_FORMAT getTextureFormat(io::IReadFile* file) const;

    // The pixels for a texture created in textureFormat: either read straight
    // from the file (Direct) or decoded, expanded and alpha-filled into Data.
    bool decodeForTexture(io::IReadFile* file, E_PIXEL_FORMAT textureFormat, SDecodedPixels& out) const;

    // The pixels in the image format, top-down.
    bool decodeForImage(io::IReadFile* file, SDecodedPixels& out) const;

private:
    bool readWords(io::IReadFile* file, std::vector<std::uint32_t>& words) const;
    // The stored pixel data, run-length codes expanded (RowPitch is then the
    // expanded rows' pitch).
    bool readPixelData(io::IReadFile* file, std::vector<std::uint8_t>& data, std::uint64_t& pitch) const;
    bool expandPalette(const std::vector<std::uint32_t>& words, const std::vector<std::uint8_t>& data,
                       std::uint64_t pitch, E_PIXEL_FORMAT format, SDecodedPixels& out) const;
    const char* name(io::IReadFile* file) const;
};

} // namespace video
} // namespace zanith
