#pragma once

#include "zanith/video/image/IImageLoader.h"

namespace zanith {
namespace video {

// Loader of DirectDraw Surface files: uncompressed formats by bit masks and
// compressed ones by FourCC, with mip chains, cube maps and volumes; images of S3TC files only.
class CImageLoaderDDS : public IImageLoader
{
public:
    bool isALoadableFileExtension(const char* name) const override;
    bool isALoadableFileFormat(io::IReadFile* file) const override;
    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
    bool supportsTextureLoading() const override { return true; }
    bool loadHeader(io::IReadFile* file, STextureDesc& desc) const override;
    bool loadData(io::IReadFile* file, const STextureDesc& desc,
                  const boost::intrusive_ptr<ITexture>& texture) const override;
};

// A new loader with reference count 0.
IImageLoader* createImageLoaderDDS();

} // namespace video
} // namespace zanith
