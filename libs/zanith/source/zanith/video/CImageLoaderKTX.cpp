/*
 * Recognises KTX textures by file name or by the identifier that opens the file, and creates the
 * loader.
 */
#include "zanith/video/CImageLoaderKTX.h"

#include "zanith/video/imageFileTests.h"

#include <cstring>

namespace zanith {
namespace video {

bool CImageLoaderKTX::isALoadableFileExtension(const char* name) const { return image_file::contains(name, ".ktx"); }

bool CImageLoaderKTX::isALoadableFileFormat(io::IReadFile* file) const
{
    static const std::uint8_t identifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    std::uint8_t bytes[12];
    // All 12 bytes must match; a file too short for them is refused before the comparison, so
    // unread bytes are never compared.
    return image_file::readExactly(file, bytes, 12) && std::memcmp(bytes, identifier, 12) == 0;
}

boost::intrusive_ptr<CImage> CImageLoaderKTX::loadImage(io::IReadFile*) const { return nullptr; }

IImageLoader* createImageLoaderKTX() { return new CImageLoaderKTX; }

} // namespace video
} // namespace zanith
