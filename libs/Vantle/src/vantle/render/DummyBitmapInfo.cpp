/*
 * Builds bitmaps from several pixel sources by filling one Params record and passing it to
 * createBitmapInfo. That function asks the installed render handler first and falls back to a
 * DummyBitmapInfo when there is no handler or it returns null, so callers get a bitmap either way.
 */
#include "vantle/render/DummyBitmapInfo.h"

#include "vantle/core/ImageRGB.h"
#include "vantle/core/ImageRGBA.h"
#include "vantle/core/MemBuf.h"
#include "vantle/render/RenderHandler.h"

namespace vantle {
namespace render {

BitmapInfo* createBitmapInfo(const BitmapInfo::Params& params)
{
    if (s_render_handler) {
        if (BitmapInfo* info = s_render_handler->createBitmapInfo(params))
            return info;
    }
    // A MEMORY buffer is handed over by the caller and the fallback bitmap draws nothing from it,
    // so it is freed here. This relies on a handler that returns null having left the buffer
    // undeleted.
    if (params.format == BitmapInfo::Params::MEMORY)
        delete params.buffer;
    return new DummyBitmapInfo(params);
}

BitmapInfo* createBitmapInfoAlpha(std::int32_t width, std::int32_t height, const std::uint8_t* pixels)
{
    BitmapInfo::Params params;
    params.format = BitmapInfo::Params::ALPHA;
    params.width = params.imageWidth = width;
    params.height = params.imageHeight = height;
    params.alphaData = pixels;
    return createBitmapInfo(params);
}

BitmapInfo* createBitmapInfoEmpty(std::int32_t width, std::int32_t height)
{
    // The logical size and the image size are independent: a 200 x 100 request keeps width 200 and
    // height 100 over these 64 bytes.
    static const std::uint8_t kTransparent[8 * 8] = {};
    BitmapInfo::Params params;
    params.format = BitmapInfo::Params::ALPHA;
    params.width = width;
    params.height = height;
    params.imageWidth = 8;
    params.imageHeight = 8;
    params.alphaData = kTransparent;
    return createBitmapInfo(params);
}

BitmapInfo* createBitmapInfoPlayerImage(std::int32_t width, std::int32_t height, MemBuf* image, const char* name)
{
    BitmapInfo::Params params;
    params.format = BitmapInfo::Params::MEMORY;
    params.width = width;
    params.height = height;
    params.buffer = image;
    params.name = name;
    return createBitmapInfo(params);
}

namespace {

// A bitmap of the image's size over the image, in the record's member for
// its format.
template <class Image>
BitmapInfo* createFromImage(Image* image, const char* name, BitmapInfo::Params::Format format,
    Image* BitmapInfo::Params::*member)
{
    BitmapInfo::Params params;
    params.format = format;
    // A null image gives a 0 x 0 bitmap; the member filled below has to be the one that belongs to
    // format.
    params.width = image ? image->width() : 0;
    params.height = image ? image->height() : 0;
    params.*member = image;
    params.name = name;
    return createBitmapInfo(params);
}

} // namespace

BitmapInfo* createBitmapInfoRGBA(ImageRGBA* image, const char* name)
{
    return createFromImage(image, name, BitmapInfo::Params::RGBA, &BitmapInfo::Params::rgba);
}

BitmapInfo* createBitmapInfoRGB(ImageRGB* image, const char* name)
{
    return createFromImage(image, name, BitmapInfo::Params::RGB, &BitmapInfo::Params::rgb);
}

} // namespace render
} // namespace vantle
