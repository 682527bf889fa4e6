/*
 * Matches file names against the PNG extension in lower and upper case, and creates the writer.
 */
#include "zanith/video/CImageWriterPNG.h"

#include "zanith/video/imageFileTests.h"

namespace zanith {
namespace video {

bool CImageWriterPNG::isAWriteableFileExtension(const char* name) const
{
    return image_file::contains(name, ".png") || image_file::contains(name, ".PNG");
}

bool CImageWriterPNG::writeImage(io::IWriteFile*, const boost::intrusive_ptr<CImage>&, std::uint32_t) { return false; }

bool CImageWriterPNG::writeImageData(io::IWriteFile*, const STextureDesc&, const void* const*, std::uint8_t, std::uint32_t)
{
    return false;
}

// Each call makes a new writer, handed out as a plain pointer; no reference is kept here.
IImageWriter* createImageWriterPNG() { return new CImageWriterPNG; }

} // namespace video
} // namespace zanith
