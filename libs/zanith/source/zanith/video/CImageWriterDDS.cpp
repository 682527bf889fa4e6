/*
 * Matches file names against the DDS extension in lower and upper case, and creates the writer.
 */
#include "zanith/video/CImageWriterDDS.h"

#include "zanith/video/imageFileTests.h"

namespace zanith {
namespace video {

bool CImageWriterDDS::isAWriteableFileExtension(const char* name) const
{
    return image_file::contains(name, ".dds") || image_file::contains(name, ".DDS");
}

bool CImageWriterDDS::writeImageData(io::IWriteFile*, const STextureDesc&, const void* const*, std::uint8_t, std::uint32_t)
{
    return false;
}

// Each call makes a new writer; no reference to it is kept here.
IImageWriter* createImageWriterDDS() { return new CImageWriterDDS; }

} // namespace video
} // namespace zanith
