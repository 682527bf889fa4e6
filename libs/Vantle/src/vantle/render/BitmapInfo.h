#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/String.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith::video {
class IRenderTarget;
}

namespace vantle {

class ImageRGB;
class ImageRGBA;
class MemBuf;

// A bitmap as the renderer holds it: its format, its logical size, the part
// of its texture it occupies and its name. The base holds no texture: its
// texture operations do nothing (what a bitmap made without a renderer is).
class BitmapInfo : public RefCounted
{
public:
    // What a bitmap is made from.
    struct Params
    {
        enum Format : std::int32_t
        {
            NONE = 0,
            ALPHA = 1, // imageWidth x imageHeight alpha bytes (alphaData, may be null)
            RGB = 2,
            RGBA = 3,
            TEXTURE = 4, // an existing engine texture
            MEMORY = 5, // an encoded image in buffer, handed over
            RENDER_TARGET = 6, // an empty bitmap of imageWidth x imageHeight to draw into
        };
        Format format = NONE;
        // The logical size the player lays out with.
        std::int32_t width = 0;
        std::int32_t height = 0;
        // The size of the pixel data (ALPHA) or of the target to make.
        std::int32_t imageWidth = 0;
        std::int32_t imageHeight = 0;
        const std::uint8_t* alphaData = nullptr;
        ImageRGB* rgb = nullptr;
        ImageRGBA* rgba = nullptr;
        // The engine target to draw into (RENDER_TARGET), when one is given.
        zanith::video::IRenderTarget* renderTarget = nullptr;
        // The engine texture the bitmap shows (TEXTURE; RENDER_TARGET when
        // given). The record holds its own reference: copies share the
        // texture, and the last one gone releases it.
        boost::intrusive_ptr<zanith::video::ITexture> texture;
        MemBuf* buffer = nullptr;
        // Empty for none; becomes the bitmap's name. The record owns it.
        String name;
    };

    BitmapInfo() = default;
    explicit BitmapInfo(const Params& params);
    BitmapInfo(std::int32_t w, std::int32_t h)
        : width(w)
        , height(h)
    {
    }
    ~BitmapInfo() override = default;

    // Makes the engine texture when it does not exist yet.
    virtual void createTexture() {}
    virtual void releaseTexture() {}
    virtual void enableMipmaps() {}
    // The texture's pixels mapped for writing, or null; unlock ends it.
    virtual std::uint8_t* lock() { return nullptr; }
    virtual void unlock() {}
    // Drops the texture the bitmap holds and takes a reference to the given
    // one; the base keeps none.
    virtual void setTexture(const boost::intrusive_ptr<zanith::video::ITexture>&) {}
    virtual void setMinFilter(std::int32_t) {}
    virtual void setMagFilter(std::int32_t) {}
    virtual bool hasTexture() const { return false; }
    virtual std::int32_t getWidth() const { return width; }
    virtual std::int32_t getHeight() const { return height; }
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

    Params::Format format = Params::NONE;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Left, top, right, bottom texture coordinates of the bitmap's part of
    // its texture (tiles of a shared texture use less than the whole).
    float textureRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    String name;
};

} // namespace vantle
