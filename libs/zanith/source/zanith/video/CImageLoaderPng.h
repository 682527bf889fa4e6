#pragma once

#include "zanith/video/IImageLoader.h"

namespace zanith {
namespace video {

// Loader of PNG files.
class CImageLoaderPng : public IImageLoader
{
public:
    bool isALoadableFileExtension(const char* name) const override;
    bool isALoadableFileFormat(io::IReadFile* file) const override;
    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
    bool supportsTextureLoading() const override { return true; }
};

// A new loader with reference count 0.
IImageLoader* createImageLoaderPNG();

} // namespace video
} // namespace zanith
