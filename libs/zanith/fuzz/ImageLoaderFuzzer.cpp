// One image loader (IMAGE_LOADER_CREATE names its creation function) over
// outside bytes: the content test, the texture road into a texture of the
// header's description (when the texture is of a size games use) and the
// image road.

#include "TestTextureDriver.h"

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/image/CImageLoaderBMP.h"
#include "zanith/video/image/CImageLoaderDDS.h"
#include "zanith/video/image/CImageLoaderJPG.h"
#include "zanith/video/image/CImageLoaderKTX.h"
#include "zanith/video/image/CImageLoaderPVR.h"
#include "zanith/video/image/CImageLoaderPng.h"
#include "zanith/video/image/CImageLoaderTGA.h"
#include "zanith/video/image/pixelFormat.h"

#include <cstddef>
#include <cstdint>

using namespace zanith;
using namespace zanith::video;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static videotest::TestDriver* driver = [] {
        auto* d = new videotest::TestDriver;
        d->grab();
        d->enableCapability(ETCAP_MAP_WITHOUT_CLIENT_DATA);
        for (std::uint32_t type = 3; type <= 7; ++type)
            d->enableCapability(type);
        return d;
    }();
    static boost::intrusive_ptr<IImageLoader> loader(IMAGE_LOADER_CREATE());
    if (size > 0x7FFFFFFF)
        return 0;
    boost::intrusive_ptr<io::CMemoryReadFile> file(new io::CMemoryReadFile(data, std::int32_t(size), "fuzz", false));
    loader->isALoadableFileFormat(file.get());

    STextureDesc desc;
    desc.Width = desc.Height = desc.Depth = 1;
    if (loader->loadHeader(file.get(), desc) && desc.PixelFormat < EPF_UNKNOWN && desc.Type < ETT_COUNT
        && desc.Width && desc.Height && desc.Width <= 4096 && desc.Height <= 4096 && desc.Depth <= 64
        && pixel_format::checkedSizeInBytes(E_PIXEL_FORMAT(desc.PixelFormat), desc.Width, desc.Height, desc.Depth)
               <= (16u << 20))
    {
        boost::intrusive_ptr<ITexture> texture(new ITexture("fuzz", driver, desc));
        loader->loadData(file.get(), desc, texture);
    }
    file->seek(0);
    loader->loadImage(file.get());
    return 0;
}
