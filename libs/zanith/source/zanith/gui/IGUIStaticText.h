#pragma once

#include "zanith/gui/IGUIElement.h"
#include "zanith/gui/IGUIFont.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// A text shown in a font, optionally bordered, on a background, aligned in
// its rectangle and wrapped at word boundaries. It takes no input.
class IGUIStaticText : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    // Empty: the skin's default font.
    virtual void setOverrideFont(const boost::intrusive_ptr<IGUIFont>& font) = 0;
    virtual boost::intrusive_ptr<IGUIFont> getOverrideFont() const = 0;
    // Also enables the override colour.
    virtual void setOverrideColor(video::SColor color) = 0;
    virtual video::SColor getOverrideColor() const = 0;
    virtual void enableOverrideColor(bool enable) = 0;
    virtual bool isOverrideColorEnabled() const = 0;
    // Also turns the background on.
    virtual void setBackgroundColor(video::SColor color) = 0;
    // Also turns the border on.
    virtual void setBorderColor(const video::SColor& color) = 0;
    virtual void setDrawBackground(bool draw) = 0;
    virtual void setDrawBorder(bool draw) = 0;
    // Alignments of EGUI_ALIGNMENT: left or top, right or bottom, centre;
    // anything else reads as left or top.
    virtual void setTextAlignment(std::int32_t horizontal, std::int32_t vertical) = 0;
    virtual void setWordWrap(bool enable) = 0;
    virtual bool isWordWrapEnabled() const = 0;
    virtual std::int32_t getTextHeight() const = 0;
    virtual std::int32_t getTextWidth() const = 0;
};

} // namespace gui
} // namespace zanith
