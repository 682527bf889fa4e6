#pragma once

#include "zanith/video/image/IImageWriter.h"

namespace zanith {
namespace video {

// Writer of uncompressed TGA 2.0 files.
class CImageWriterTGA : public IImageWriter
{
public:
    bool isAWriteableFileExtension(const char* name) const override;
    bool writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, std::uint32_t parameter) override;
    bool writeImageData(io::IWriteFile* file, const STextureDesc& desc, const void* const* levels,
                        std::uint8_t levelCount, std::uint32_t parameter) override;
};

// A new writer with reference count 0.
IImageWriter* createImageWriterTGA();

} // namespace video
} // namespace zanith
