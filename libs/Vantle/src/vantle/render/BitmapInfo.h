#pragma once

#include "vantle/core/RefCounted.h"

#include <cstdint>

namespace vantle {

class ImageRGB;
class ImageRGBA;
class MemBuf;

// A bitmap as the renderer holds it: its size, and the texture the renderer
// made of it. The base keeps only the size.
class BitmapInfo : public RefCounted
{
public:
    // What a bitmap is made from.
    struct Params
    {
        enum Kind : std::int32_t
        {
            EMPTY = 1, // a placeholder of width by height
            RGB = 2,
            RGBA = 3,
            MEMORY = 5, // an encoded image in buffer, handed over
            RENDER_TARGET = 6, // an empty bitmap of width by height to draw into
        };
        std::int32_t kind = EMPTY;
        std::int32_t width = 0;
        std::int32_t height = 0;
        const char* name = nullptr;
        ImageRGB* rgb = nullptr;
        ImageRGBA* rgba = nullptr;
        MemBuf* buffer = nullptr;
        // An engine texture the bitmap shows, when a renderer made the
        // record from one.
        void* texture = nullptr;
    };

    BitmapInfo() = default;
    BitmapInfo(std::int32_t w, std::int32_t h)
        : width(w)
        , height(h)
    {
    }
    ~BitmapInfo() override = default;

    // The engine texture that shows the bitmap; the base keeps none.
    virtual void setTexture(void*) {}
    virtual std::int32_t getTextureWidth() const { return width; }
    virtual std::int32_t getTextureHeight() const { return height; }
    // Texture coordinates per bitmap pixel beyond the texture's own size.
    virtual void getTextureScale(float* s, float* t) const
    {
        *s = 1.0f;
        *t = 1.0f;
    }
    // The base keeps no scale.
    virtual void setTextureScale(float, float) {}

    std::int32_t width = 0;
    std::int32_t height = 0;
};

} // namespace vantle
