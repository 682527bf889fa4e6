/*
 * Reads BMP files through SBMPFile, parsing the header afresh in each load call, so loadData and
 * loadImage do not depend on an earlier loadHeader. loadHeader describes a single 2D level without
 * mipmaps, loadData decodes for the pixel format of the description and fills a texture, and
 * loadImage decodes into a system-memory image. Failures come back as false or null.
 */
#include "zanith/video/image/CImageLoaderBMP.h"

#include "zanith/os/Printer.h"
#include "zanith/video/image/SBMPFile.h"
#include "zanith/video/image/imageFileTests.h"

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

bool CImageLoaderBMP::loadHeader(io::IReadFile* file, STextureDesc& desc) const
{
    SBMPFile bmp;
    if (!bmp.readHeader(file))
        return false;
    const E_PIXEL_FORMAT format = bmp.getTextureFormat(file);
    if (format == EPF_UNKNOWN)
        return false;
    desc.Type = ETT_2D;
    desc.PixelFormat = format;
    desc.Layout = ETL_LINEAR;
    desc.Width = bmp.Width;
    desc.Height = bmp.Height;
    desc.Depth = 1;
    desc.HasMipmaps = false;
    return true;
}

bool CImageLoaderBMP::loadData(io::IReadFile* file, const STextureDesc& desc,
                               const boost::intrusive_ptr<ITexture>& texture) const
{
    SBMPFile bmp;
    if (!bmp.readHeader(file))
        return false;
    // The file has one size only, so a description of any other size, such as that of a lower
    // mipmap level, cannot be served.
    if (desc.Width != bmp.Width || desc.Height != bmp.Height) {
        os::Printer::logf(3, "loading %s: BMP Format does not support loading of low res mipmap", file->getFileName());
        return false;
    }
    SDecodedPixels pixels;
    // Values beyond the known formats are folded into EPF_UNKNOWN before the cast.
    if (!bmp.decodeForTexture(file, E_PIXEL_FORMAT(desc.PixelFormat < EPF_UNKNOWN ? desc.PixelFormat : EPF_UNKNOWN),
                              pixels))
        return false;
    return readDecodedPixels(file, pixels, bmp.Width, bmp.Height, texture);
}

boost::intrusive_ptr<CImage> CImageLoaderBMP::loadImage(io::IReadFile* file) const
{
    SBMPFile bmp;
    SDecodedPixels pixels;
    if (!bmp.readHeader(file) || !bmp.decodeForImage(file, pixels))
        return nullptr;
    // The pixels are copied, since the decoded buffer is a local that is gone once this returns.
    return new CImage(pixels.Format, CImage::Size(bmp.Width, bmp.Height), pixels.Data.data(), false, false);
}

IImageLoader* createImageLoaderBMP() { return new CImageLoaderBMP; }

} // namespace video
} // namespace zanith
