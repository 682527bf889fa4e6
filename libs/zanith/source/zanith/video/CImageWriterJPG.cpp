/*
 * Matches file names against the JPEG extensions and creates the writer.
 */
#include "zanith/video/CImageWriterJPG.h"

#include "zanith/video/imageFileTests.h"

namespace zanith {
namespace video {

bool CImageWriterJPG::isAWriteableFileExtension(const char* name) const
{
    // The short and the long extension are each tested in lower and upper case, at the end of the
    // name; one match is enough.
    return image_file::endsWithSuffix(name, ".jpg") || image_file::endsWithSuffix(name, ".jpeg")
        || image_file::endsWithSuffix(name, ".JPG") || image_file::endsWithSuffix(name, ".JPEG");
}

bool CImageWriterJPG::writeImage(io::IWriteFile*, const boost::intrusive_ptr<CImage>&, std::uint32_t) { return false; }

bool CImageWriterJPG::writeImageData(io::IWriteFile*, const STextureDesc&, const void* const*, std::uint8_t, std::uint32_t)
{
    return false;
}

IImageWriter* createImageWriterJPG() { return new CImageWriterJPG; }

} // namespace video
} // namespace zanith
