#pragma once

#include "vantle/render/BitmapInfo.h"

namespace vantle {
namespace render {

// The bitmap that stands in when no renderer is installed (or it makes
// none): it reports its size and holds no pixels.
class DummyBitmapInfo : public BitmapInfo
{
public:
    DummyBitmapInfo(std::int32_t w, std::int32_t h)
        : BitmapInfo(w, h)
    {
    }
};

// A bitmap of the installed renderer from params; a DummyBitmapInfo of the
// params' size without one. Images in params stay the caller's; a buffer is
// handed over.
BitmapInfo* createBitmapInfo(const BitmapInfo::Params& params);
// From an RGBA image (the caller keeps it) and a name.
BitmapInfo* createBitmapInfoRgba(ImageRGBA* image, const char* name);
// An empty bitmap of the size.
BitmapInfo* createBitmapInfoEmpty(std::int32_t width, std::int32_t height);

} // namespace render
} // namespace vantle
