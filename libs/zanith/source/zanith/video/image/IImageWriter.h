#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace io {
class IWriteFile;
}

namespace video {

// Writes one image file format from an image, a texture or a description with
// one data pointer per level and face. The parameter passes through to
// writeImageData unchanged (the JPEG writer takes it as the quality).
class IImageWriter : public IReferenceCounted
{
public:
    virtual bool isAWriteableFileExtension(const char* fileName) const = 0;
    virtual bool writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, std::uint32_t parameter);
    // Reads the texture's client data without mapping it; false without client data.
    virtual bool writeTexture(io::IWriteFile* file, const boost::intrusive_ptr<ITexture>& texture,
                              std::uint32_t parameter);
    // levels holds levelCount pointers per face, face by face (6 faces for a
    // cube map, else 1), level 0 first.
    virtual bool writeImageData(io::IWriteFile* file, const STextureDesc& desc, const void* const* levels,
                                std::uint8_t levelCount, std::uint32_t parameter) = 0;
};

} // namespace video
} // namespace zanith
