/*
 * Recognises PNG files by the end of the file name or by the signature at the start of the file,
 * and creates the loader.
 */
#include "zanith/video/CImageLoaderPng.h"

#include "zanith/video/imageFileTests.h"

#include <cstring>

namespace zanith {
namespace video {

bool CImageLoaderPng::isALoadableFileExtension(const char* name) const { return image_file::endsWithSuffix(name, ".PNG") || image_file::endsWithSuffix(name, ".png"); }

bool CImageLoaderPng::isALoadableFileFormat(io::IReadFile* file) const
{
    static const std::uint8_t signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::uint8_t bytes[8];
    // All 8 bytes must match; a shorter file fails the read, and the comparison is not made.
    return image_file::readExactly(file, bytes, 8) && std::memcmp(bytes, signature, 8) == 0;
}

boost::intrusive_ptr<CImage> CImageLoaderPng::loadImage(io::IReadFile*) const { return nullptr; }

IImageLoader* createImageLoaderPNG() { return new CImageLoaderPng; }

} // namespace video
} // namespace zanith
