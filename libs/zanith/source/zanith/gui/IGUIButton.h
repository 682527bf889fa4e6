#pragma once

#include "zanith/gui/IGUIElement.h"
#include "zanith/gui/IGUIFont.h"
#include "zanith/gui/IGUISpriteBank.h"
#include "zanith/video/SColor.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// The states a button can hold a sprite for; drawing uses the first two.
enum EGUI_BUTTON_STATE
{
    EGBS_BUTTON_UP = 0,
    EGBS_BUTTON_DOWN,
    EGBS_BUTTON_MOUSE_OVER,
    EGBS_BUTTON_MOUSE_OFF,
    EGBS_BUTTON_FOCUSED,
    EGBS_BUTTON_NOT_FOCUSED,
    EGBS_COUNT
};

// A button pressed with the left mouse button, return or space that tells its
// parent when it was clicked: plain (pressed while held) or push (each click
// toggles it). It shows a text, an image, a pressed image and a sprite per state.
class IGUIButton : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    // Null returns to the skin's button font.
    virtual void setOverrideFont(const boost::intrusive_ptr<IGUIFont>& font) = 0;
    // The whole texture; also the pressed image while there is none.
    virtual void setImage(const boost::intrusive_ptr<video::ITexture>& image) = 0;
    virtual void setImage(const boost::intrusive_ptr<video::ITexture>& image, const core::recti& sourceRect) = 0;
    virtual void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image) = 0;
    virtual void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image, const core::recti& sourceRect) = 0;
    virtual void setSpriteBank(const IGUISpriteBankPtr& bank) = 0;
    // Without a bank only the state's index is cleared (-1); states outside
    // EGUI_BUTTON_STATE are ignored.
    virtual void setSprite(std::int32_t state, std::int32_t index, video::SColor color, bool loop) = 0;
    virtual void setIsPushButton(bool isPushButton) = 0;
    // A change restarts the state's sprite animation.
    virtual void setPressed(bool pressed) = 0;
    virtual bool isPressed() const = 0;
    virtual void setUseAlphaChannel(bool useAlphaChannel) = 0;
    virtual bool isAlphaChannelUsed() const = 0;
    virtual bool isPushButton() const = 0;
    virtual void setDrawBorder(bool border) = 0;
    virtual bool isDrawingBorder() const = 0;
};

using IGUIButtonPtr = boost::intrusive_ptr<IGUIButton>;

} // namespace gui
} // namespace zanith
