#include "vantle/render/BitmapInfo.h"

namespace vantle {

BitmapInfo::BitmapInfo(const Params& params)
    : format(params.format)
    , width(params.width)
    , height(params.height)
    , name(params.name)
{
    // Looked up by name in the renderer's texture names: hashed once here.
    name.getHashI();
}

} // namespace vantle
