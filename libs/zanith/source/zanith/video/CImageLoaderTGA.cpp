/*
 * Recognises TGA files by file name or by the footer that ends the file.
 */
#include "zanith/video/CImageLoaderTGA.h"

#include "zanith/video/imageFileTests.h"

#include <cstring>

namespace zanith {
namespace video {

bool CImageLoaderTGA::isALoadableFileExtension(const char* name) const { return image_file::contains(name, ".tga") || image_file::contains(name, ".TGA"); }

bool CImageLoaderTGA::isALoadableFileFormat(io::IReadFile* file) const
{
    // The size test keeps the subtraction from going below zero; a file of exactly 26 bytes is
    // read from offset 0.
    if (!file || file->getSize() < 26 || !file->seek(file->getSize() - 26))
        return false;
    char footer[26] = {};
    // The 18 bytes are 17 characters and the terminating zero, filling footer bytes 8 to 25.
    return image_file::readExactly(file, footer, 26) && std::memcmp(footer + 8, "TRUEVISION-XFILE.", 18) == 0;
}

boost::intrusive_ptr<CImage> CImageLoaderTGA::loadImage(io::IReadFile*) const { return nullptr; }

IImageLoader* createImageLoaderTGA() { return new CImageLoaderTGA; }

} // namespace video
} // namespace zanith
