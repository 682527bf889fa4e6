#pragma once

#include "zanith/core/dimension2d.h"
#include "zanith/gui/IGUIElement.h"
#include "zanith/gui/IGUIFont.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// A text field: one line or several, wrapped at its width or not, with a
// blinking cursor, a selection, an optional mask character and a limit on
// its length. Tells its parent when return confirms a single-line text.
class IGUIEditBox : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    // Null returns to the skin's default font.
    virtual void setOverrideFont(const boost::intrusive_ptr<IGUIFont>& font) = 0;
    // Also switches the override colour on.
    virtual void setOverrideColor(video::SColor color) = 0;
    virtual void setOverrideColorEnabled(bool enable) = 0;
    virtual void setDrawBorder(bool border) = 0;
    virtual void setTextAlignment(std::int32_t horizontal, std::int32_t vertical) = 0;
    virtual void setWordWrap(bool enable) = 0;
    virtual bool isWordWrapEnabled() const = 0;
    // Takes effect at the next layout.
    virtual void setMultiLine(bool enable) = 0;
    virtual bool isMultiLineEnabled() const = 0;
    virtual void setAutoScroll(bool enable) = 0;
    virtual bool isAutoScrollEnabled() const = 0;
    // Switching the mask on makes the box a single unwrapped line.
    virtual void setPasswordBox(bool passwordBox, wchar_t passwordChar = L'*') = 0;
    virtual bool isPasswordBox() const = 0;
    // The size of the text as laid out.
    virtual core::dimension2du getTextDimension() = 0;
    // 0 is no limit; a longer text is cut to the new limit.
    virtual void setMaxChars(std::uint32_t max) = 0;
    virtual std::uint32_t getMaxChars() const = 0;
};

using IGUIEditBoxPtr = boost::intrusive_ptr<IGUIEditBox>;

} // namespace gui
} // namespace zanith
