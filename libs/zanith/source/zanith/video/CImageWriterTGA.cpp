/*
 * Matches file names against the TGA extension in lower and upper case, and creates the writer.
 */
#include "zanith/video/CImageWriterTGA.h"

#include "zanith/video/imageFileTests.h"

namespace zanith {
namespace video {

bool CImageWriterTGA::isAWriteableFileExtension(const char* name) const
{
    return image_file::contains(name, ".tga") || image_file::contains(name, ".TGA");
}

bool CImageWriterTGA::writeImage(io::IWriteFile*, const boost::intrusive_ptr<CImage>&, std::uint32_t) { return false; }

bool CImageWriterTGA::writeImageData(io::IWriteFile*, const STextureDesc&, const void* const*, std::uint8_t, std::uint32_t)
{
    return false;
}

// Each call makes a new writer, handed out as a plain pointer; no reference is kept here.
IImageWriter* createImageWriterTGA() { return new CImageWriterTGA; }

} // namespace video
} // namespace zanith
