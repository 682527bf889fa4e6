/*
 * Matches file names against the PVR extension in lower and upper case, and creates the writer.
 */
#include "zanith/video/CImageWriterPVR.h"

#include "zanith/video/imageFileTests.h"

namespace zanith {
namespace video {

bool CImageWriterPVR::isAWriteableFileExtension(const char* name) const
{
    return image_file::contains(name, ".pvr") || image_file::contains(name, ".PVR");
}

bool CImageWriterPVR::writeImageData(io::IWriteFile*, const STextureDesc&, const void* const*, std::uint8_t, std::uint32_t)
{
    return false;
}

// Each call makes a new writer; no reference to it is kept here.
IImageWriter* createImageWriterPVR() { return new CImageWriterPVR; }

} // namespace video
} // namespace zanith
