#pragma once

#include <cstdint>

#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/ITexture.h"

// The description of the game's own 2D RGBA textures without mipmaps: the
// lighting and screen-effect targets and small generated maps.
inline zanith::video::STextureDesc RgbaTextureDesc(std::uint32_t width, std::uint32_t height, bool renderTarget)
{
    zanith::video::STextureDesc desc;
    desc.Type = zanith::video::ETT_2D;
    desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
    desc.Width = width;
    desc.Height = height;
    desc.Depth = 1;
    desc.HasMipmaps = false;
    desc.IsRenderTarget = renderTarget;
    return desc;
}
