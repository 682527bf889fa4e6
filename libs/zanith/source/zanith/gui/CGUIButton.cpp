/*
 * Turns mouse and keyboard input into the pressed state and click events of a button, and paints
 * the button from that state. OnEvent works in two modes: an ordinary button is down while held
 * and clicks on release, while a push button flips its state and keeps it. State changes go
 * through setPressed, which also stamps the time that draw hands to the sprite bank. draw picks
 * pane, image and sprite by Pressed, then adds the text. The attribute methods save and restore
 * the mode, the images and the drawing flags.
 */
#include "zanith/gui/CGUIButton.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/guiKeyCodes.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Timer.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/CoreEvent.h"

namespace zanith {
namespace gui {
namespace {

// The whole texture as its creator sized it.
core::recti fullRect(const video::ITexture& texture)
{
    return core::recti(0, 0, static_cast<std::int32_t>(texture.getWidth()),
                       static_cast<std::int32_t>(texture.getHeight()));
}

// A source rectangle that covers something.
bool covers(const core::recti& r)
{
    // An all-zero rectangle fails this test, and so does one with swapped corners;
    // deserializeAttributes then uses the whole texture.
    return r.UpperLeftCorner.X < r.LowerRightCorner.X && r.UpperLeftCorner.Y < r.LowerRightCorner.Y;
}

} // namespace

CGUIButton::CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                       const core::recti& rectangle, bool noClip)
    : IGUIButton(EGUIET_BUTTON, environment, parent, id, rectangle)
{
    NoClip = noClip;
    IsTabStop = true;
    setTabOrder(-1);
}

CGUIButton::~CGUIButton()
{
    // Released in the order the members would go by themselves, the reverse of their declaration.
    PressedImage.reset();
    Image.reset();
    OverrideFont.reset();
    SpriteBank.reset();
}

void CGUIButton::setImage(const boost::intrusive_ptr<video::ITexture>& image)
{
    Image = image;
    // A null image leaves ImageRect as it was; draw doesn't use the rectangle while Image is null.
    if (Image)
        ImageRect = fullRect(*Image);
    // Without a pressed picture the button shows the same one in both states. A pressed picture
    // that is already set stays, so changing both takes a call to setPressedImage as well.
    if (!PressedImage)
        setPressedImage(Image);
}

void CGUIButton::setImage(const boost::intrusive_ptr<video::ITexture>& image, const core::recti& sourceRect)
{
    Image = image;
    ImageRect = sourceRect;
    if (!PressedImage)
        setPressedImage(Image, ImageRect);
}

void CGUIButton::setPressedImage(const boost::intrusive_ptr<video::ITexture>& image)
{
    PressedImage = image;
    if (PressedImage)
        PressedImageRect = fullRect(*PressedImage);
}

void CGUIButton::setPressedImage(const boost::intrusive_ptr<video::ITexture>& image, const core::recti& sourceRect)
{
    PressedImage = image;
    PressedImageRect = sourceRect;
}

void CGUIButton::setSprite(std::int32_t state, std::int32_t index, video::SColor color, bool loop)
{
    // Callers pass a state of their own: anything outside the table would
    // write past it.
    if (state < 0 || state >= EGBS_COUNT)
        return;
    SButtonSprite& sprite = ButtonSprites[state];
    // Without a bank the index becomes -1, which draw reads as no sprite, while colour and loop
    // stay as they were. So setSpriteBank has to come before setSprite.
    if (!SpriteBank) {
        sprite.Index = -1;
        return;
    }
    sprite.Index = index;
    sprite.Color = color;
    sprite.Loop = loop;
}

void CGUIButton::setPressed(bool pressed)
{
    // Setting the same state again must leave ClickTime alone: draw passes it to the sprite bank
    // with the current time, and repeated key presses on a held button would keep moving it.
    if (Pressed == pressed)
        return;
    ClickTime = os::Timer::getTime();
    Pressed = pressed;
}

void CGUIButton::sendClick() { sendToParent(EGET_BUTTON_CLICKED); }

bool CGUIButton::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);
    // The parent may remove the button while it hears of the click.
    const IGUIElementPtr self(this);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        // Losing the focus cancels a press in progress, so a later release sends no click. A push
        // button keeps its state, because there Pressed is a lasting setting.
        if (gui->EventType == EGET_ELEMENT_FOCUS_LOST && gui->Caller == this && !IsPushButton)
            setPressed(false);
        return IGUIElement::OnEvent(event);
    }

    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN:
    case brum::IET_MOUSE_BTN_UP: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if (mouse.button != 0)
            break;
        const bool inside = isPointInside(core::vector2di(mouse.position.x, mouse.position.y));
        if (event.type == brum::IET_MOUSE_BTN_DOWN) {
            // A press elsewhere while the button has the focus gives the focus up and returns
            // false, so the press counts as unused.
            if (Environment->hasFocus(this) && !inside) {
                Environment->removeFocus(self);
                return false;
            }
            // A push button flips on release, so the mouse press gives it nothing but the focus.
            if (!IsPushButton)
                setPressed(true);
            Environment->setFocus(self);
            return true;
        }
        const bool wasPressed = Pressed;
        // Letting go outside cancels: an ordinary button comes up without a click, a push button
        // keeps its state.
        if (!inside) {
            if (!IsPushButton)
                setPressed(false);
            return true;
        }
        if (!IsPushButton) {
            setPressed(false);
            // wasPressed was taken before setPressed cleared the state; without it, a release over
            // the button that had not been pressed would click too.
            if (wasPressed)
                sendClick();
        } else {
            // Both directions send a click. The new state is set first, so the parent's handler
            // can read it from isPressed().
            setPressed(!Pressed);
            if (Pressed != wasPressed)
                sendClick();
        }
        return true;
    }
    case brum::IET_KEY_PRESSED: {
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        if (isGUIPressKey(key.keyCode)) {
            // An ordinary button goes down here and clicks when the key is released. Repeated
            // presses while it is held change nothing, as setPressed ignores an unchanged state.
            setPressed(IsPushButton ? !Pressed : true);
            return true;
        }
        // Lifts a held ordinary button, so the later release of the press key finds Pressed false
        // and sends no click.
        if (key.keyCode == GUICancelKey && Pressed && !IsPushButton) {
            setPressed(false);
            return true;
        }
        break;
    }
    case brum::IET_KEY_RELEASED: {
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        if (isGUIPressKey(key.keyCode) && Pressed) {
            // The button comes up before the click goes out, so a handler that asks isPressed()
            // sees an ordinary button released.
            if (!IsPushButton)
                setPressed(false);
            sendClick();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIButton::drawImage(video::ITexture* texture, const core::recti& source, const core::vector2di& offset) const
{
    video::IVideoDriver* driver = Environment->getVideoDriver();
    if (!driver)
        return;
    // Taken in 64 bits because the difference of two 32-bit coordinates can overflow. With a
    // midpoint of 60, a source 32 wide and no offset, the left edge lands at 60 - 16 = 44.
    const std::int64_t width = std::int64_t(source.LowerRightCorner.X) - source.UpperLeftCorner.X;
    const std::int64_t height = std::int64_t(source.LowerRightCorner.Y) - source.UpperLeftCorner.Y;
    const core::vector2di position(
        saturate(middle(AbsoluteRect.UpperLeftCorner.X, AbsoluteRect.LowerRightCorner.X) - width / 2 + offset.X),
        saturate(middle(AbsoluteRect.UpperLeftCorner.Y, AbsoluteRect.LowerRightCorner.Y) - height / 2 + offset.Y));
    driver->draw2DImage(texture, position, source, &AbsoluteClippingRect, video::SColor(0xFFFFFFFFu),
                        UseAlphaChannel);
}

void CGUIButton::draw()
{
    if (!IsVisible || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    // The override font wins over the skin's button font; if neither exists, the text is left out
    // below.
    const boost::intrusive_ptr<IGUIFont> font = OverrideFont ? OverrideFont : skin->getFont(EGDF_BUTTON);
    const core::vector2di spritePosition(middle(AbsoluteRect.UpperLeftCorner.X, AbsoluteRect.LowerRightCorner.X),
                                         middle(AbsoluteRect.UpperLeftCorner.Y, AbsoluteRect.LowerRightCorner.Y));

    std::int32_t state = EGBS_BUTTON_UP;
    if (!Pressed) {
        if (DrawBorder)
            skin->draw3DButtonPane(this, AbsoluteRect, &AbsoluteClippingRect);
        if (Image)
            drawImage(Image.get(), ImageRect, core::vector2di(0, 0));
    } else {
        state = EGBS_BUTTON_DOWN;
        if (DrawBorder)
            skin->draw3DButtonPanePressed(this, AbsoluteRect, &AbsoluteClippingRect);
        if (PressedImage) {
            // The same picture shown pressed sinks by a pixel.
            const bool same = PressedImage == Image && PressedImageRect == ImageRect;
            drawImage(PressedImage.get(), PressedImageRect, same ? core::vector2di(1, 1) : core::vector2di(0, 0));
        }
    }

    const SButtonSprite& sprite = ButtonSprites[state];
    if (SpriteBank && sprite.Index != -1)
        SpriteBank->draw2DSprite(static_cast<std::uint32_t>(sprite.Index), spritePosition, &AbsoluteClippingRect,
                                 sprite.Color, ClickTime, os::Timer::getTime(), sprite.Loop, true);

    if (!Text.empty() && font) {
        core::recti textRect = AbsoluteRect;
        // Moves the top edge of a copy, so AbsoluteRect itself keeps its place.
        if (Pressed)
            textRect.UpperLeftCorner.Y = saturate(std::int64_t(textRect.UpperLeftCorner.Y) + 2);
        font->draw(Text, textRect, skin->getColor(IsEnabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT), true, true,
                   &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIButton::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    out->addBool("PushButton", IsPushButton, false);
    // Stored for push buttons alone: on an ordinary button the state is a passing one, and
    // deserializeAttributes loads that kind as released.
    if (IsPushButton)
        out->addBool("Pressed", Pressed, false);
    out->addTexture("Image", Image, false);
    out->addRect("ImageRect", ImageRect, false);
    out->addTexture("PressedImage", PressedImage, false);
    out->addRect("PressedImageRect", PressedImageRect, false);
    out->addBool("Border", DrawBorder, false);
    out->addBool("UseAlphaChannel", UseAlphaChannel, false);
}

void CGUIButton::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    IsPushButton = in->getBool("PushButton");
    // The mode has to be read first, as the pressed state depends on it. Loading sends no click.
    setPressed(IsPushButton && in->getBool("Pressed"));

    // setImage may copy its picture into an empty pressed slot, so the pressed picture is read
    // afterwards and replaces that copy, even with null.
    const core::recti imageRect = in->getRect("ImageRect");
    if (covers(imageRect))
        setImage(in->getTexture("Image"), imageRect);
    else
        setImage(in->getTexture("Image"));
    const core::recti pressedRect = in->getRect("PressedImageRect");
    if (covers(pressedRect))
        setPressedImage(in->getTexture("PressedImage"), pressedRect);
    else
        setPressedImage(in->getTexture("PressedImage"));

    setDrawBorder(in->getBool("Border"));
    UseAlphaChannel = in->getBool("UseAlphaChannel");
    updateAbsolutePosition();
}

} // namespace gui
} // namespace zanith
