/*
 * Recognises TGA files and turns them into textures or images. The parsing and pixel decoding are
 * done by STGAFile; the code here checks its results and passes them on. loadHeader and loadData
 * each read the header afresh, so they share no state, and loadData compares the size in the file
 * with the one it is given.
 */
#include "zanith/video/image/CImageLoaderTGA.h"

#include "zanith/os/Printer.h"
#include "zanith/video/image/STGAFile.h"
#include "zanith/video/image/imageFileTests.h"

#include <cstring>

namespace zanith {
namespace video {

bool CImageLoaderTGA::isALoadableFileExtension(const char* name) const { return image_file::contains(name, ".tga") || image_file::contains(name, ".TGA"); }

bool CImageLoaderTGA::isALoadableFileFormat(io::IReadFile* file) const
{
    if (!file || file->getSize() < 26 || !file->seek(file->getSize() - 26))
        return false;
    char footer[26] = {};
    // The footer is the last 26 bytes: the signature starts at offset 8, and its 17 characters
    // plus the terminating zero make the 18 bytes compared. A TGA file without this footer is not
    // recognised here.
    return image_file::readExactly(file, footer, 26) && std::memcmp(footer + 8, "TRUEVISION-XFILE.", 18) == 0;
}

bool CImageLoaderTGA::loadHeader(io::IReadFile* file, STextureDesc& desc) const
{
    STGAFile tga;
    if (!tga.readHeader(file))
        return false;
    const E_PIXEL_FORMAT format = tga.getFileFormat(file);
    if (format == EPF_UNKNOWN)
        return false;
    // The other fields of desc keep the values the caller gave them.
    desc.PixelFormat = format;
    desc.Width = tga.Width;
    desc.Height = tga.Height;
    return true;
}

bool CImageLoaderTGA::loadData(io::IReadFile* file, const STextureDesc& desc,
                               const boost::intrusive_ptr<ITexture>& texture) const
{
    STGAFile tga;
    if (!tga.readHeader(file))
        return false;
    if (desc.Width != tga.Width || desc.Height != tga.Height) {
        os::Printer::logf(3, "loading %s: TGA Format does not support loading of low res mipmap", file->getFileName());
        return false;
    }
    SDecodedPixels pixels;
    if (!tga.decodeForTexture(file, pixels))
        return false;
    return readDecodedPixels(file, pixels, tga.Width, tga.Height, texture);
}

boost::intrusive_ptr<CImage> CImageLoaderTGA::loadImage(io::IReadFile* file) const
{
    STGAFile tga;
    SDecodedPixels pixels;
    if (!tga.readHeader(file) || !tga.decodeForImage(file, pixels))
        return nullptr;
    return new CImage(pixels.Format, CImage::Size(tga.Width, tga.Height), pixels.Data.data(), false, false);
}

IImageLoader* createImageLoaderTGA() { return new CImageLoaderTGA; }

} // namespace video
} // namespace zanith
