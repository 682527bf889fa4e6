#pragma once

#include "vantle/render/BitmapInfo.h"

#include "zanith/video/IRenderTarget.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

namespace zanith::video {
class CTextureManager;
class IVideoDriver;
} // namespace zanith::video

namespace vantle {

class ImageBase;

// A movie bitmap as one engine texture. Construction only prepares the
// pixels (an engine image in the texture's final format: alpha, red, green,
// blue bytes for RGB and RGBA sources, L8 for alpha data); the texture is
// made on first use, so bitmaps of movies never drawn cost no texture
// memory. Render targets and bitmaps over an existing texture have theirs at
// once. An alpha bitmap draws a 1 x 1 white carrier whose alpha comes from
// its L8 texture.
class BitmapInfoImpl : public BitmapInfo
{
public:
    BitmapInfoImpl(zanith::video::IVideoDriver* driver, const Params& params);
    ~BitmapInfoImpl() override;

    void createTexture() override;
    void releaseTexture() override;
    void enableMipmaps() override { m_mipmapsWanted = 1; }
    std::uint8_t* lock() override;
    void unlock() override;
    void setTexture(const boost::intrusive_ptr<zanith::video::ITexture>& texture) override;
    void setMinFilter(std::int32_t filter) override;
    void setMagFilter(std::int32_t filter) override;
    bool hasTexture() const override { return m_texture != nullptr; }
    std::int32_t getWidth() const override;
    std::int32_t getHeight() const override;

    const boost::intrusive_ptr<zanith::video::ITexture>& getTexture() const { return m_texture; }
    // The 1 x 1 texture drawn for an alpha bitmap; null for the others.
    const boost::intrusive_ptr<zanith::video::ITexture>& getAlphaCarrier() const { return m_alphaCarrier; }
    // Takes the carrier out of the texture manager and drops it (video planes
    // are drawn without one).
    void dropAlphaCarrier();
    zanith::video::IRenderTarget* getRenderTarget() const { return m_renderTarget.get(); }
    // The prepared pixels until the texture is made; null afterwards.
    const zanith::video::CImage* getImage() const { return m_image.get(); }
    // Set while the bitmap serves the handler as an off-screen tile.
    std::uint8_t inUse = 0;

    // "swf_<name>_0x<address>": unique per bitmap info (CD-U3 form).
    std::string textureName() const;
    // The pixel size of the texture rectangle.
    std::int32_t getRectPixelWidth() const;
    std::int32_t getRectPixelHeight() const;

private:
    void prepareAlpha(const Params& params);
    // RGB (3 bytes a texel) or RGBA (4) sources.
    void prepareTexels(const ImageBase* source, std::int32_t bytesPerPixel);
    void prepareRenderTarget(const Params& params);
    // Decodes the encoded image into the prepared pixels, in the layout of
    // the others when it is not compressed.
    void decodeImage(zanith::video::CTextureManager& manager);
    void applyFilters();
    void dropEncodedImage();

    zanith::video::IVideoDriver* m_driver;
    std::uint8_t m_mipmapsWanted = 0;
    boost::intrusive_ptr<zanith::video::ITexture> m_texture;
    boost::intrusive_ptr<zanith::video::IRenderTarget> m_renderTarget;
    boost::intrusive_ptr<zanith::video::CImage> m_image;
    boost::intrusive_ptr<zanith::video::ITexture> m_alphaCarrier;
    MemBuf* m_encodedImage = nullptr;
    std::int32_t m_minFilter = 1;
    std::int32_t m_magFilter = 1;
};

} // namespace vantle
