/*
 * Turns the different sources of a bitmap into one engine texture. The constructor prepares
 * pixels, keeps encoded bytes or takes over a texture, depending on the format. createTexture
 * later decodes if needed, uploads the pixels under a name built from the bitmap's address, and
 * lets them go. From then on the size, filter and lock calls work on the texture. releaseTexture
 * drops the sources too, so nothing can be made again until setTexture gives a new texture.
 */
#include "vantle/render/BitmapInfoImpl.h"

#include "vantle/core/ImageRGB.h"
#include "vantle/core/ImageRGBA.h"
#include "vantle/core/MemBuf.h"
#include "vantle/core/log.h"

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/CTextureManager.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace vantle {

using namespace zanith;
using namespace zanith::video;

namespace {

// Switches the driver's automatic mip-maps to `on` for the life of the
// object (textures made meanwhile follow it) and then back to what it was.
class MipmapFeature
{
public:
    MipmapFeature(IVideoDriver* driver, bool on)
        : m_driver(driver)
        , m_was(driver && driver->isFeatureEnabled(IVideoDriver::EVDF_AUTOMATIC_MIPMAPS))
    {
        // The driver is touched only when the setting differs, and the destructor likewise puts it
        // back only if it is not already as found.
        if (m_driver && m_was != on)
            m_driver->setFeatureEnabled(IVideoDriver::EVDF_AUTOMATIC_MIPMAPS, on);
    }
    ~MipmapFeature()
    {
        if (m_driver && m_driver->isFeatureEnabled(IVideoDriver::EVDF_AUTOMATIC_MIPMAPS) != m_was)
            m_driver->setFeatureEnabled(IVideoDriver::EVDF_AUTOMATIC_MIPMAPS, m_was);
    }
    MipmapFeature(const MipmapFeature&) = delete;
    MipmapFeature& operator=(const MipmapFeature&) = delete;

private:
    IVideoDriver* m_driver;
    bool m_was;
};

CTextureManager* managerOf(IVideoDriver* driver)
{
    return driver ? driver->getTextureManager() : nullptr;
}

// The format has to match the arguments: a string and then an address when a name is given, the
// address alone when it is null.
std::string addressName(const char* format, const void* address, const char* name)
{
    // The full address in lower-case hexadecimal: unique on 64-bit too.
    char text[512];
    if (name)
        std::snprintf(text, sizeof text, format, name, std::uintptr_t(address));
    else
        std::snprintf(text, sizeof text, format, std::uintptr_t(address));
    return text;
}

} // namespace

BitmapInfoImpl::BitmapInfoImpl(IVideoDriver* driver, const Params& params)
    : BitmapInfo(params)
    , m_driver(driver)
{
    switch (params.format) {
    case Params::ALPHA:
        prepareAlpha(params);
        break;
    case Params::RGB:
        prepareTexels(params.rgb, 3);
        break;
    case Params::RGBA:
        prepareTexels(params.rgba, 4);
        break;
    case Params::TEXTURE:
        m_texture = params.texture;
        break;
    case Params::MEMORY:
        // The bitmap owns the buffer from here on; dropEncodedImage deletes it, after decoding or
        // on release.
        m_encodedImage = params.buffer;
        break;
    case Params::RENDER_TARGET:
        prepareRenderTarget(params);
        break;
    default:
        break;
    }
}

BitmapInfoImpl::~BitmapInfoImpl()
{
    // Taking the carrier out of the manager goes through m_driver, a plain pointer, so the driver
    // must outlive an alpha bitmap.
    releaseTexture();
    m_renderTarget.reset();
}

std::string BitmapInfoImpl::textureName() const
{
    return addressName("swf_%s_0x%" PRIxPTR, this, name.c_str());
}

// Makes the white carrier at once but only prepares the alpha pixels; createTexture joins the two
// when the L8 texture exists.
void BitmapInfoImpl::prepareAlpha(const Params& params)
{
    CTextureManager* manager = managerOf(m_driver);
    if (manager) {
        // The guard ends with this block, so the driver has its old setting back before the alpha
        // pixels are prepared.
        MipmapFeature noMipmaps(m_driver, false);
        boost::intrusive_ptr<CImage> white(new CImage(EPF_R8G8B8A8, CImage::Size(1, 1)));
        if (white->getData())
            std::memset(white->getData(), 255, 4);
        const std::string carrier = addressName("bitmap_info_ogl_0x%" PRIxPTR "_lum", this, nullptr);
        m_alphaCarrier = manager->addTexture(carrier.c_str(), white, false, 0).first;
        if (m_alphaCarrier) {
            m_alphaCarrier->setMinFilter(ETF_NEAREST);
            m_alphaCarrier->setMagFilter(ETF_NEAREST);
        }
    }
    if (params.imageWidth <= 0 || params.imageHeight <= 0)
        return;
    m_image = new CImage(EPF_L8, CImage::Size(std::uint32_t(params.imageWidth), std::uint32_t(params.imageHeight)));
    auto* pixels = static_cast<std::uint8_t*>(m_image->getData());
    if (!pixels) {
        logError("error: alpha bitmap of %d x %d could not be made\n", params.imageWidth, params.imageHeight);
        // Without an image createTexture finds nothing to upload, and the bitmap simply stays
        // without a texture.
        m_image.reset();
        return;
    }
    // Rows of an L8 image may be padded: copied row by row. Without alpha
    // data the bitmap is transparent, never whatever the memory held.
    const std::size_t row = std::size_t(params.imageWidth);
    for (std::int32_t y = 0; y < params.imageHeight; ++y) {
        std::uint8_t* target = pixels + std::size_t(y) * m_image->getPitch();
        if (params.alphaData)
            std::memcpy(target, params.alphaData + std::size_t(y) * row, row);
        else
            std::memset(target, 0, row);
    }
}

void BitmapInfoImpl::prepareTexels(const ImageBase* source, std::int32_t bytesPerPixel)
{
    // A pitch shorter than a row is refused, as the loop below would read past the row: 10 RGB
    // texels need at least 30 bytes.
    if (!source || source->width() <= 0 || source->height() <= 0 ||
        source->pitch() < source->width() * bytesPerPixel)
        return;
    m_image = new CImage(EPF_R8G8B8A8, CImage::Size(std::uint32_t(source->width()), std::uint32_t(source->height())));
    auto* pixels = static_cast<std::uint8_t*>(m_image->getData());
    if (!pixels) {
        m_image.reset();
        return;
    }
    // Row by row through the source's pitch, so that no read passes its rows;
    // alpha first, then red, green and blue (opaque for RGB sources).
    for (std::int32_t y = 0; y < source->height(); ++y) {
        const std::uint8_t* in = source->scanline(y);
        std::uint8_t* out = pixels + std::size_t(y) * m_image->getPitch();
        for (std::int32_t x = 0; x < source->width(); ++x, in += bytesPerPixel, out += 4) {
            out[0] = bytesPerPixel == 4 ? in[3] : 255;
            out[1] = in[0];
            out[2] = in[1];
            out[3] = in[2];
        }
    }
}

void BitmapInfoImpl::prepareRenderTarget(const Params& params)
{
    // Both must be given to be used. With just one of them, a new texture and target are made
    // below.
    if (params.renderTarget && params.texture) {
        m_renderTarget = params.renderTarget;
        m_texture = params.texture;
        return;
    }
    CTextureManager* manager = managerOf(m_driver);
    if (!manager || params.imageWidth <= 0 || params.imageHeight <= 0)
        return;
    MipmapFeature noMipmaps(m_driver, false);
    STextureDesc desc;
    desc.Type = ETT_2D;
    desc.PixelFormat = EPF_R8G8B8A8;
    desc.Width = std::uint32_t(params.imageWidth);
    desc.Height = std::uint32_t(params.imageHeight);
    desc.IsRenderTarget = true;
    m_texture = manager->addTexture(textureName().c_str(), desc, false).first;
    if (!m_texture)
        return;
    // The target draws into m_texture, so getTexture shows what was drawn without any copying.
    m_renderTarget = m_driver->createTextureRenderTarget(m_texture, 0, EAAS_NONE);
}

void BitmapInfoImpl::createTexture()
{
    if (m_texture)
        return;
    CTextureManager* manager = managerOf(m_driver);
    if (!manager)
        return;
    // Encoded images are decoded as late as this, so until then getWidth and getHeight answer with
    // the logical size.
    if (!m_image && m_encodedImage)
        decodeImage(*manager);
    if (!m_image)
        return;
    // Mip-maps are generated only when asked for, when the driver has both capabilities, and when
    // the image is neither compressed nor brings its own.
    const bool mipmaps = m_mipmapsWanted && m_driver->hasCapability(14) && m_driver->hasCapability(15) &&
        !(pixel_format::getFlags(m_image->getPixelFormat()) & pixel_format::EPFF_COMPRESSED) &&
        !m_image->hasMipmaps();
    // The guard also turns the feature off when mipmaps is false, so a setting left on in the
    // driver does not leak into this texture.
    MipmapFeature feature(m_driver, mipmaps);
    m_texture = manager->addTexture(textureName().c_str(), m_image, false, 0).first;
    // A failed upload keeps m_image, so the next call tries again.
    if (!m_texture)
        return;
    // Filters set before the texture existed were only stored, and reach it here.
    applyFilters();
    m_image.reset();
    // The carrier takes its alpha from the new L8 texture; before this it is plain white.
    if (m_alphaCarrier)
        m_alphaCarrier->setAlphaTexture(m_texture, 0);
}

void BitmapInfoImpl::decodeImage(CTextureManager& manager)
{
    io::IReadFilePtr file;
    io::createMemoryReadFile(file, m_encodedImage->data(), m_encodedImage->size(), textureName().c_str(), false);
    boost::intrusive_ptr<CImage> decoded = file ? manager.createImageFromFile(file) : nullptr;
    // The file reads the buffer in place: it goes before the bytes do.
    file.reset();
    // The bytes go whether or not decoding worked, so a broken image is tried and logged once, not
    // at every draw.
    dropEncodedImage();
    if (!decoded || !decoded->getData()) {
        logError("error: bitmap '%s' could not be decoded\n", name.c_str());
        return;
    }
    m_image = decoded;
    // Compressed blocks cannot be rearranged byte by byte, so such a picture is uploaded as
    // decoded.
    if (pixel_format::getFlags(decoded->getPixelFormat()) & pixel_format::EPFF_COMPRESSED)
        return;
    // The movie shaders read alpha, red, green, blue bytes: a decoded picture
    // is laid out so, or its colours would come out turned around.
    boost::intrusive_ptr<CImage> argb(new CImage(EPF_A8R8G8B8, decoded));
    // This image only lends its format label: the A8R8G8B8 bytes are copied in unchanged, which
    // gives the same layout that prepareTexels writes.
    boost::intrusive_ptr<CImage> texels(new CImage(EPF_R8G8B8A8, decoded->getDimension()));
    if (!argb->getData() || !texels->getData())
        return;
    // Only the texels of a row are copied, 4 bytes each, since the pitches of the two images may
    // differ.
    const std::size_t row = std::size_t(decoded->getWidth()) * 4;
    for (std::uint32_t y = 0; y < decoded->getHeight(); ++y)
        std::memcpy(static_cast<std::uint8_t*>(texels->getData()) + std::size_t(y) * texels->getPitch(),
            static_cast<const std::uint8_t*>(argb->getData()) + std::size_t(y) * argb->getPitch(), row);
    m_image = texels;
}

void BitmapInfoImpl::applyFilters()
{
    m_texture->setMinFilter(std::uint32_t(m_minFilter));
    m_texture->setMagFilter(std::uint32_t(m_magFilter));
}

void BitmapInfoImpl::dropEncodedImage()
{
    delete m_encodedImage;
    // Cleared so that a second release, such as the destructor's after an explicit one, deletes
    // nothing twice.
    m_encodedImage = nullptr;
}

void BitmapInfoImpl::dropAlphaCarrier()
{
    if (!m_alphaCarrier)
        return;
    if (CTextureManager* manager = managerOf(m_driver))
        manager->releaseTexture(m_alphaCarrier);
    m_alphaCarrier.reset();
}

// Drops the texture and everything it could be made from. The render target is not touched here;
// it goes with the bitmap.
void BitmapInfoImpl::releaseTexture()
{
    m_texture.reset();
    m_image.reset();
    dropAlphaCarrier();
    dropEncodedImage();
}

std::uint8_t* BitmapInfoImpl::lock()
{
    // Makes a texture still pending, so a bitmap can be written to before it is first drawn.
    createTexture();
    if (!m_texture)
        return nullptr;
    return static_cast<std::uint8_t*>(m_texture->map(2, 0, 0));
}

void BitmapInfoImpl::unlock()
{
    if (m_texture)
        m_texture->unmap();
}

void BitmapInfoImpl::setTexture(const boost::intrusive_ptr<ITexture>& texture)
{
    // Pending pixels and encoded bytes must go as well, or they would stay in memory unused beside
    // the new texture.
    releaseTexture();
    m_texture = texture;
}

void BitmapInfoImpl::setMinFilter(std::int32_t filter)
{
    m_minFilter = filter;
    if (m_texture)
        m_texture->setMinFilter(std::uint32_t(filter));
}

void BitmapInfoImpl::setMagFilter(std::int32_t filter)
{
    m_magFilter = filter;
    if (m_texture)
        m_texture->setMagFilter(std::uint32_t(filter));
}

// Prefers the real size to the logical one: a bitmap laid out 100 wide over a texture of 128
// answers 128.
std::int32_t BitmapInfoImpl::getWidth() const
{
    if (m_texture)
        return std::int32_t(m_texture->getWidth());
    if (m_image)
        return std::int32_t(m_image->getWidth());
    return width;
}

std::int32_t BitmapInfoImpl::getHeight() const
{
    if (m_texture)
        return std::int32_t(m_texture->getHeight());
    if (m_image)
        return std::int32_t(m_image->getHeight());
    return height;
}

std::int32_t BitmapInfoImpl::getRectPixelWidth() const
{
    return std::int32_t(float(getWidth()) * (textureRect[2] - textureRect[0]));
}

std::int32_t BitmapInfoImpl::getRectPixelHeight() const
{
    return std::int32_t(float(getHeight()) * (textureRect[3] - textureRect[1]));
}

} // namespace vantle
