/*
 * Saves an image, or the first level of a 2D texture, as a TGA file. Both entry points check their
 * input and end in STGAFile::write, which gets the size, pixels, format and row pitch. An image
 * brings its own pitch, while for a texture level it is computed from the format and width.
 */
#include "zanith/video/image/CImageWriterTGA.h"

#include "zanith/os/Printer.h"
#include "zanith/video/image/STGAFile.h"
#include "zanith/video/image/imageFileTests.h"

namespace zanith {
namespace video {

bool CImageWriterTGA::isAWriteableFileExtension(const char* name) const
{
    return image_file::contains(name, ".tga") || image_file::contains(name, ".TGA");
}

bool CImageWriterTGA::writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, std::uint32_t)
{
    if (!image || !image->getData())
        return false;
    return STGAFile::write(file, image->getDimension().Width, image->getDimension().Height, image->getData(),
                           image->getPixelFormat(), image->getPitch());
}

bool CImageWriterTGA::writeImageData(io::IWriteFile* file, const STextureDesc& desc, const void* const* levels,
                                     std::uint8_t levelCount, std::uint32_t)
{
    if (desc.Type != ETT_2D || !levels || !levelCount || !levels[0] || desc.PixelFormat >= EPF_UNKNOWN)
        return false;
    if (desc.HasMipmaps)
        os::Printer::log("Trying to save texture with mipmaps in TGA: only the first level will be used.", 2);
    // No pitch comes with the level data, so its rows must be spaced as computePitch says. The
    // cast relies on the range test of PixelFormat above.
    const E_PIXEL_FORMAT format = E_PIXEL_FORMAT(desc.PixelFormat);
    return STGAFile::write(file, desc.Width, desc.Height, levels[0], format,
                           pixel_format::computePitch(format, desc.Width));
}

IImageWriter* createImageWriterTGA() { return new CImageWriterTGA; }

} // namespace video
} // namespace zanith
