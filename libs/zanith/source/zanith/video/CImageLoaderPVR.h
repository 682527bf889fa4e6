#pragma once

#include "zanith/video/IImageLoader.h"

namespace zanith {
namespace video {

// Loader of PVR texture files (52-byte version-2 header).
class CImageLoaderPVR : public IImageLoader
{
public:
    bool isALoadableFileExtension(const char* name) const override;
    bool isALoadableFileFormat(io::IReadFile* file) const override;
    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
    bool supportsTextureLoading() const override { return true; }
};

// A new loader with reference count 0.
IImageLoader* createImageLoaderPVR();

} // namespace video
} // namespace zanith
