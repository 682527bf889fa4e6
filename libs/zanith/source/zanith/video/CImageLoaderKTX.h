#pragma once

#include "zanith/video/IImageLoader.h"

namespace zanith {
namespace video {

// Loader of KTX 1.1 texture files; textures only, no images.
class CImageLoaderKTX : public IImageLoader
{
public:
    bool isALoadableFileExtension(const char* name) const override;
    bool isALoadableFileFormat(io::IReadFile* file) const override;
    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
    bool supportsTextureLoading() const override { return true; }
    bool supportsImageLoading() const override { return false; }
};

// A new loader with reference count 0.
IImageLoader* createImageLoaderKTX();

} // namespace video
} // namespace zanith
