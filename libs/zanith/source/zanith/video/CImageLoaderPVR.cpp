/*
 * Recognises PVR textures by file name or by their 52-byte header.
 */
#include "zanith/video/CImageLoaderPVR.h"

#include "zanith/video/imageFileTests.h"

#include <cstring>

namespace zanith {
namespace video {

bool CImageLoaderPVR::isALoadableFileExtension(const char* name) const { return image_file::contains(name, ".pvr"); }

bool CImageLoaderPVR::isALoadableFileFormat(io::IReadFile* file) const
{
    std::uint8_t header[52];
    if (!image_file::readExactly(file, header, sizeof header))
        return false;
    // Assembled low byte first, whatever the host's byte order: 52, 0, 0, 0 gives 52. The top byte
    // is widened before the shift, which could otherwise reach the sign bit of int.
    const std::uint32_t size = std::uint32_t(header[0] | header[1] << 8 | header[2] << 16 | std::uint32_t(header[3]) << 24);
    return size == 52 && std::memcmp(header + 44, "PVR!", 4) == 0;
}

boost::intrusive_ptr<CImage> CImageLoaderPVR::loadImage(io::IReadFile*) const { return nullptr; }

IImageLoader* createImageLoaderPVR() { return new CImageLoaderPVR; }

} // namespace video
} // namespace zanith
