#pragma once

#include "vantle/render/BitmapInfo.h"

namespace vantle {
namespace render {

// The bitmap that stands in when no renderer is installed (or it makes
// none): it reports its size and name and holds no texture, so movies load
// and run with nothing drawn.
class DummyBitmapInfo : public BitmapInfo
{
public:
    DummyBitmapInfo() = default;
    explicit DummyBitmapInfo(const Params& params)
        : BitmapInfo(params)
    {
    }
    DummyBitmapInfo(std::int32_t w, std::int32_t h)
        : BitmapInfo(w, h)
    {
    }
};

// A bitmap of the installed renderer from params; a DummyBitmapInfo of the
// params' size without one. Images in params stay the caller's; a buffer is
// handed over.
BitmapInfo* createBitmapInfo(const BitmapInfo::Params& params);
// width x height alpha bytes (one per pixel, the caller keeps them; null for
// none).
BitmapInfo* createBitmapInfoAlpha(std::int32_t width, std::int32_t height, const std::uint8_t* pixels);
// A transparent placeholder of the logical size, over 8 x 8 zero bytes.
BitmapInfo* createBitmapInfoEmpty(std::int32_t width, std::int32_t height);
// An encoded image file handed over (the bitmap decodes it when it makes its
// texture), with a name (null for none).
BitmapInfo* createBitmapInfoPlayerImage(std::int32_t width, std::int32_t height, MemBuf* image, const char* name);
// From an image of the bitmap's size (the caller keeps it) and a name.
BitmapInfo* createBitmapInfoRGBA(ImageRGBA* image, const char* name);
BitmapInfo* createBitmapInfoRGB(ImageRGB* image, const char* name);

} // namespace render
} // namespace vantle
