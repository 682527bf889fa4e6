#pragma once

#include "zanith/video/image/IImageLoader.h"

namespace zanith {
namespace video {

// Loader of PNG files through libpng: textures of 8-bit luminance, luminance
// with alpha, RGB or RGBA, and RGB or RGBA images.
class CImageLoaderPng : public IImageLoader
{
public:
    class CDataReader;

    bool isALoadableFileExtension(const char* name) const override;
    bool isALoadableFileFormat(io::IReadFile* file) const override;
    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
    bool supportsTextureLoading() const override { return true; }
    bool loadHeader(io::IReadFile* file, STextureDesc& desc) const override;
    bool loadData(io::IReadFile* file, const STextureDesc& desc,
                  const boost::intrusive_ptr<ITexture>& texture) const override;
};

// A new loader with reference count 0.
IImageLoader* createImageLoaderPNG();

} // namespace video
} // namespace zanith
