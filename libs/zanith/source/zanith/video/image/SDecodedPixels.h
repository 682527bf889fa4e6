#pragma once

#include "zanith/video/image/pixelFormat.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace io {
class IReadFile;
}
namespace video {

class ITexture;

// Pixels decoded from an image file: rows of Pitch bytes in Format.
struct SDecodedPixels
{
    std::vector<std::uint8_t> Data;
    E_PIXEL_FORMAT Format = EPF_UNKNOWN;
    std::uint32_t Pitch = 0;
    bool TopDown = false;
    // The pixels are read straight from the file at Offset instead.
    bool Direct = false;
    std::uint32_t Offset = 0;
};

// Reads decoded pixels of width × height into a texture through the packed
// mip-chain reader: straight from the file when they are Direct and packed,
// otherwise from a memory file over Data (rows repacked to the natural pitch).
bool readDecodedPixels(io::IReadFile* file, SDecodedPixels& pixels, std::uint32_t width, std::uint32_t height,
                       const boost::intrusive_ptr<ITexture>& texture);

} // namespace video
} // namespace zanith
