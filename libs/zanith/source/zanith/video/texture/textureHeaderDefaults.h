#pragma once

#include "zanith/video/texture/ITexture.h"

namespace zanith {
namespace video {

// What every header read for loading starts from: a 1 x 1 linear 2D texture
// in EPF_A8R8G8B8, which the loader then describes.
inline STextureDesc defaultHeaderDescription()
{
    STextureDesc desc;
    desc.Type = ETT_2D;
    desc.PixelFormat = EPF_A8R8G8B8;
    desc.Layout = ETL_LINEAR;
    desc.Width = desc.Height = desc.Depth = 1;
    return desc;
}

} // namespace video
} // namespace zanith
