/*
 * Recognises JPEG files by file name or by the JFIF tag near their start.
 */
#include "zanith/video/CImageLoaderJPG.h"

#include "zanith/video/imageFileTests.h"

#include <cstring>

namespace zanith {
namespace video {

bool CImageLoaderJPG::isALoadableFileExtension(const char* name) const { return image_file::contains(name, ".jpg") || image_file::contains(name, ".JPG"); }

bool CImageLoaderJPG::isALoadableFileFormat(io::IReadFile* file) const
{
    // The tag follows the start marker, the segment marker and the segment length, 2 bytes each.
    if (!file || file->getSize() < 6 || !file->seek(6))
        return false;
    char marker[4];
    // The tag is accepted in either byte order; a 9-byte file passes the size test but fails this
    // read.
    return image_file::readExactly(file, marker, 4)
        && (std::memcmp(marker, "JFIF", 4) == 0 || std::memcmp(marker, "FIFJ", 4) == 0);
}

boost::intrusive_ptr<CImage> CImageLoaderJPG::loadImage(io::IReadFile*) const { return nullptr; }

IImageLoader* createImageLoaderJPG() { return new CImageLoaderJPG; }

} // namespace video
} // namespace zanith
