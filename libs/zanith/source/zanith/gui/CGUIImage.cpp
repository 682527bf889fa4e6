#include "zanith/gui/CGUIImage.h"

#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/video/IVideoDriver.h"

namespace zanith {
namespace gui {

CGUIImage::CGUIImage(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                     const core::recti& rectangle)
    : IGUIImage(EGUIET_IMAGE, environment, parent, id, rectangle)
{
}

CGUIImage::~CGUIImage() { Texture.reset(); }

void CGUIImage::draw()
{
    if (!IsVisible || !Environment)
        return;
    video::IVideoDriver* driver = Environment->getVideoDriver();
    if (!Texture) {
        if (const IGUISkinPtr skin = Environment->getSkin())
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_DARK_SHADOW), AbsoluteRect, &AbsoluteClippingRect);
    } else if (driver) {
        const core::recti source(0, 0, static_cast<std::int32_t>(Texture->getWidth()),
                                 static_cast<std::int32_t>(Texture->getHeight()));
        if (ScaleImage) {
            const video::SColor colors[4] = {Color, Color, Color, Color};
            driver->draw2DImage(Texture.get(), AbsoluteRect, source, &AbsoluteClippingRect, colors, UseAlphaChannel);
        } else if (isDrawableAt(AbsoluteRect.UpperLeftCorner.X, AbsoluteRect.UpperLeftCorner.Y, source.LowerRightCorner.X,
                                source.LowerRightCorner.Y)) {
            driver->draw2DImage(Texture.get(), AbsoluteRect.UpperLeftCorner, source, &AbsoluteClippingRect, Color,
                                UseAlphaChannel);
        }
    }
    IGUIElement::draw();
}

void CGUIImage::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    out->addTexture("Texture", Texture, false);
    out->addBool("UseAlphaChannel", UseAlphaChannel, false);
    out->addColor("Color", Color, false);
    out->addBool("ScaleImage", ScaleImage, false);
}

void CGUIImage::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    setImage(in->getTexture("Texture"));
    setUseAlphaChannel(in->getBool("UseAlphaChannel"));
    setColor(in->getColor("Color"));
    setScaleImage(in->getBool("ScaleImage"));
}

} // namespace gui
} // namespace zanith
