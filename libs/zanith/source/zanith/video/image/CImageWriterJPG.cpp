/*
 * Writes an uncompressed image as a JPEG. writeImage checks the image and hands encodeJPEG the
 * imageRow callback with the image as its context. The rows are converted to RGB one at a time
 * through that callback, so no full RGB copy is made here. Texture level data is refused.
 */
#include "zanith/video/image/CImageWriterJPG.h"

#include "zanith/video/image/SJPEGDecoder.h"
#include "zanith/video/image/imageFileTests.h"
#include "zanith/video/image/pixelFormatConvert.h"

namespace zanith {
namespace video {

bool CImageWriterJPG::isAWriteableFileExtension(const char* name) const
{
    return image_file::endsWithSuffix(name, ".jpg") || image_file::endsWithSuffix(name, ".jpeg")
        || image_file::endsWithSuffix(name, ".JPG") || image_file::endsWithSuffix(name, ".JPEG");
}

namespace {

// One row of the image converted to RGB.
bool imageRow(void* context, std::uint32_t y, std::uint8_t* out)
{
    const CImage* image = static_cast<const CImage*>(context);
    const std::uint32_t width = image->getDimension().Width;
    // The row offset is computed in 64 bits so that a large image does not wrap it.
    const auto* row = static_cast<const std::uint8_t*>(image->getData()) + std::uint64_t(y) * image->getPitch();
    return pixel_format::convert(image->getPixelFormat(), row, image->getPitch(), EPF_R8G8B8, out,
                                 pixel_format::computePitch(EPF_R8G8B8, width), width, 1);
}

} // namespace

bool CImageWriterJPG::writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image,
                                 std::uint32_t parameter)
{
    // Compressed formats have no separate pixel rows for imageRow to convert. The unknown format
    // is ruled out before its flags are looked up.
    if (!image || !image->getData() || image->getPixelFormat() >= EPF_UNKNOWN ||
        (pixel_format::getFlags(image->getPixelFormat()) & pixel_format::EPFF_COMPRESSED))
        return false;
    return encodeJPEG(file, image->getDimension().Width, image->getDimension().Height, static_cast<int>(parameter),
                      imageRow, image.get());
}

bool CImageWriterJPG::writeImageData(io::IWriteFile*, const STextureDesc&, const void* const*, std::uint8_t, std::uint32_t)
{
    return false;
}

IImageWriter* createImageWriterJPG() { return new CImageWriterJPG; }

} // namespace video
} // namespace zanith
