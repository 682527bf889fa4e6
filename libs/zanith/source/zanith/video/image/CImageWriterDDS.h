#pragma once

#include "zanith/video/image/IImageWriter.h"

namespace zanith {
namespace video {

// Writer of DirectDraw Surface files.
class CImageWriterDDS : public IImageWriter
{
public:
    bool isAWriteableFileExtension(const char* name) const override;
    bool writeImageData(io::IWriteFile* file, const STextureDesc& desc, const void* const* levels,
                        std::uint8_t levelCount, std::uint32_t parameter) override;
};

// A new writer with reference count 0.
IImageWriter* createImageWriterDDS();

} // namespace video
} // namespace zanith
