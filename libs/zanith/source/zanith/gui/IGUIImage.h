#pragma once

#include "zanith/gui/IGUIElement.h"
#include "zanith/video/SColor.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace gui {

// A texture shown at its rectangle, at its own size from the upper-left
// corner or stretched over the whole rectangle, tinted by a colour.
class IGUIImage : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    // Keeps the element's rectangle.
    virtual void setImage(const boost::intrusive_ptr<video::ITexture>& image) = 0;
    virtual void setColor(video::SColor color) = 0;
    virtual void setScaleImage(bool scale) = 0;
    virtual void setUseAlphaChannel(bool use) = 0;
    virtual bool isImageScaled() const = 0;
    virtual bool isAlphaChannelUsed() const = 0;
};

using IGUIImagePtr = boost::intrusive_ptr<IGUIImage>;

} // namespace gui
} // namespace zanith
