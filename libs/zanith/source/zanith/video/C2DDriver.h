#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {

class CMaterial;
class ITexture;
class IVideoDriver;

// Draws screen-space rectangles, images and lines over a video driver with
// three built-in unlit materials (untextured, textured, textured with the
// texture's alpha), made on first use. Main thread only.
class C2DDriver : public IReferenceCounted
{
public:
    explicit C2DDriver(const boost::intrusive_ptr<IVideoDriver>& driver);
    ~C2DDriver() override;

    IVideoDriver* getVideoDriver() const { return m_driver.get(); }

    // Creates the three materials once (kinds 4, 10 and 7) and finds their
    // "Texture" parameters.
    void initMaterials();
    // The untextured material without a texture; else the textured (or, with
    // useAlphaChannel, the alpha) material holding the texture.
    boost::intrusive_ptr<CMaterial> getMaterial(ITexture* texture, bool useAlphaChannel);
    // getMaterial made the driver's current material; its alpha-texture flag
    // tells whether the texture has an alpha companion.
    boost::intrusive_ptr<CMaterial> setMaterialForTexture(ITexture* texture, bool useAlphaChannel);

    void draw2DRectangle(SColor color, const core::recti& rectangle, const core::recti* clip = nullptr);
    // Corner colours c1 to c4 as the callers give them.
    void draw2DRectangle(const core::recti& rectangle, SColor c1, SColor c2, SColor c3, SColor c4,
                         const core::recti* clip = nullptr);
    // Colours of the corners top-left, bottom-left, bottom-right, top-right;
    // opaque white when none.
    void draw2DImage(ITexture* texture, const core::recti& destination, const core::recti& source,
                     const core::recti* clip = nullptr, const SColor* colors = nullptr, bool useAlphaChannel = false);
    // At position with the source rectangle's size.
    void draw2DImage(ITexture* texture, const core::vector2di& position, const core::recti& source,
                     const core::recti* clip, SColor color, bool useAlphaChannel);
    // The whole texture at position, opaque white.
    void draw2DImage(ITexture* texture, const core::vector2di& position);
    // The source rectangles named by indices, one after the other from
    // position, spacing pixels apart; indices outside the rectangles are skipped.
    void draw2DImageRun(ITexture* texture, const core::vector2di& position, const core::recti* sourceRectangles,
                        std::uint32_t rectangleCount, const std::int32_t* indices, std::uint32_t indexCount,
                        std::int32_t spacing, const core::recti* clip, SColor color, bool useAlphaChannel);
    // The outline of a regular polygon of segmentCount corners.
    void draw2DCircle(const core::vector2di& centre, float radius, SColor color, std::int32_t segmentCount);
    // Draws what the driver holds batched, then lets go of every texture.
    void releaseTextures();

    bool isInitialised() const { return m_initialised; }
    std::uint16_t getTextureParameter() const { return m_textureParameter; }
    std::uint16_t getAlphaTextureParameter() const { return m_alphaTextureParameter; }

private:
    boost::intrusive_ptr<IVideoDriver> m_driver;
    boost::intrusive_ptr<CMaterial> m_untextured;
    boost::intrusive_ptr<CMaterial> m_alpha;
    std::uint16_t m_alphaTextureParameter = 0;
    boost::intrusive_ptr<CMaterial> m_textured;
    std::uint16_t m_textureParameter = 0;
    bool m_initialised = false;
};

} // namespace video
} // namespace zanith
