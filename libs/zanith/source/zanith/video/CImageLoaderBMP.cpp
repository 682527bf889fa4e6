#include "zanith/video/CImageLoaderBMP.h"

#include "zanith/video/imageFileTests.h"

#include <cstring>

namespace zanith {
namespace video {

bool CImageLoaderBMP::isALoadableFileExtension(const char* name) const { return image_file::contains(name, ".bmp") || image_file::contains(name, ".BMP"); }

bool CImageLoaderBMP::isALoadableFileFormat(io::IReadFile* file) const
{
    // A null file is refused like by every other format.
    char magic[2];
    return image_file::readExactly(file, magic, 2) && magic[0] == 'B' && magic[1] == 'M';
}

boost::intrusive_ptr<CImage> CImageLoaderBMP::loadImage(io::IReadFile*) const { return nullptr; }

IImageLoader* createImageLoaderBMP() { return new CImageLoaderBMP; }

} // namespace video
} // namespace zanith
