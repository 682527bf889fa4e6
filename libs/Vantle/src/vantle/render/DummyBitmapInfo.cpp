#include "vantle/render/DummyBitmapInfo.h"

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
    if (params.kind == BitmapInfo::Params::MEMORY)
        delete params.buffer;
    return new DummyBitmapInfo(params.width, params.height);
}

BitmapInfo* createBitmapInfoRgba(ImageRGBA* image, const char* name)
{
    BitmapInfo::Params params;
    params.kind = BitmapInfo::Params::RGBA;
    params.width = image ? image->width() : 0;
    params.height = image ? image->height() : 0;
    params.name = name;
    params.rgba = image;
    return createBitmapInfo(params);
}

BitmapInfo* createBitmapInfoEmpty(std::int32_t width, std::int32_t height)
{
    BitmapInfo::Params params;
    params.width = width;
    params.height = height;
    return createBitmapInfo(params);
}

} // namespace render
} // namespace vantle
