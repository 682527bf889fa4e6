/*
 * Recognises DDS textures by file name or by the four bytes at the start of the file, and creates
 * the loader.
 */
#include "zanith/video/CImageLoaderDDS.h"

#include "zanith/video/imageFileTests.h"

#include <cstring>

namespace zanith {
namespace video {

bool CImageLoaderDDS::isALoadableFileExtension(const char* name) const { return image_file::contains(name, ".dds"); }

bool CImageLoaderDDS::isALoadableFileFormat(io::IReadFile* file) const
{
    char magic[4];
    // The array has no terminating zero, hence memcmp; a failed read ends the test before it.
    return image_file::readExactly(file, magic, 4) && std::memcmp(magic, "DDS ", 4) == 0;
}

boost::intrusive_ptr<CImage> CImageLoaderDDS::loadImage(io::IReadFile*) const { return nullptr; }

IImageLoader* createImageLoaderDDS() { return new CImageLoaderDDS; }

} // namespace video
} // namespace zanith
