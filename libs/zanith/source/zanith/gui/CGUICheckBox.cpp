/*
 * Runs a box that flips between checked and unchecked, and paints it with its label. A press of
 * the mouse or a press key arms the box by setting Pressed, and the matching release disarms it
 * and calls toggle, which flips Checked and tells the parent. Losing the focus or hitting the
 * cancel key disarms it without a change. draw reads both flags: Pressed for the background,
 * Checked for the icon.
 */
#include "zanith/gui/CGUICheckBox.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/guiKeyCodes.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Timer.h"

#include "brum/CoreEvent.h"

namespace zanith {
namespace gui {

CGUICheckBox::CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                           const core::recti& rectangle)
    : IGUICheckBox(EGUIET_CHECK_BOX, environment, parent, id, rectangle), Checked(checked)
{
    IsTabStop = true;
    setTabOrder(-1);
}

void CGUICheckBox::toggle()
{
    if (!Parent)
        return;
    // Flipped before the event goes out, so a parent that asks isChecked() in its handler gets the
    // new state.
    Checked = !Checked;
    sendToParent(EGET_CHECKBOX_CHANGED);
}

bool CGUICheckBox::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);
    // The parent may remove the box while it hears of the change.
    const IGUIElementPtr self(this);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        // Disarms the box, so a release that comes after the focus has gone does not toggle it.
        if (gui->EventType == EGET_ELEMENT_FOCUS_LOST && gui->Caller == this)
            Pressed = false;
        return IGUIElement::OnEvent(event);
    }

    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN:
    case brum::IET_MOUSE_BTN_UP: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if (mouse.button != 0)
            break;
        if (event.type == brum::IET_MOUSE_BTN_DOWN) {
            Pressed = true;
            CheckTime = os::Timer::getTime();
            Environment->setFocus(self);
            return true;
        }
        // Saved before removeFocus: if that call brings a focus-lost event back to this box, the
        // branch above clears Pressed and the toggle would be lost.
        const bool wasPressed = Pressed;
        Environment->removeFocus(self);
        Pressed = false;
        // The release has to land on the box; dragging off before letting go leaves Checked alone.
        if (wasPressed && isPointInside(core::vector2di(mouse.position.x, mouse.position.y)))
            toggle();
        return true;
    }
    case brum::IET_KEY_PRESSED:
    case brum::IET_KEY_RELEASED: {
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        if (event.type == brum::IET_KEY_PRESSED && isGUIPressKey(key.keyCode)) {
            Pressed = true;
            return true;
        }
        // An unarmed box has no use for the cancel key or a key release, so they go on to the base
        // class.
        if (!Pressed)
            break;
        if (event.type == brum::IET_KEY_PRESSED && key.keyCode == GUICancelKey) {
            Pressed = false;
            return true;
        }
        if (event.type == brum::IET_KEY_RELEASED && isGUIPressKey(key.keyCode)) {
            // Disarmed before toggle, so the parent's handler already sees the box released.
            Pressed = false;
            toggle();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUICheckBox::draw()
{
    if (!IsVisible || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    const std::int32_t side = skin->getSize(EGDS_CHECK_BOX_WIDTH);
    const std::int64_t height = std::int64_t(AbsoluteRect.LowerRightCorner.Y) - AbsoluteRect.UpperLeftCorner.Y;
    core::recti box;
    box.UpperLeftCorner.X = AbsoluteRect.UpperLeftCorner.X;
    box.LowerRightCorner.X = saturate(std::int64_t(box.UpperLeftCorner.X) + side);
    // Centres the box vertically. With a rectangle from 100 to 130 and a side of 13, the top is
    // 100 + (30 - 13) / 2 = 108 and the bottom 121. In a rectangle lower than the side the offset
    // turns negative and the box sticks out.
    box.UpperLeftCorner.Y = saturate(AbsoluteRect.UpperLeftCorner.Y + (height - side) / 2);
    box.LowerRightCorner.Y = saturate(std::int64_t(box.UpperLeftCorner.Y) + side);

    // An armed or disabled box gets the face colour as its background.
    skin->draw3DSunkenPane(this, skin->getColor(Pressed || !IsEnabled ? EGDC_3D_FACE : EGDC_ACTIVE_CAPTION), false,
                           true, box, &AbsoluteClippingRect);
    if (Checked)
        skin->drawIcon(this, EGDI_CHECK_BOX_CHECKED,
                       core::vector2di(middle(box.UpperLeftCorner.X, box.LowerRightCorner.X),
                                       middle(box.UpperLeftCorner.Y, box.LowerRightCorner.Y)),
                       CheckTime, os::Timer::getTime(), false, &AbsoluteClippingRect);

    if (!Text.empty()) {
        core::recti textRect = AbsoluteRect;
        // The label starts 5 pixels right of the box: with a left edge of 10 and a side of 13, at
        // 28.
        textRect.UpperLeftCorner.X = saturate(std::int64_t(textRect.UpperLeftCorner.X) + side + 5);
        if (const boost::intrusive_ptr<IGUIFont> font = skin->getFont(EGDF_DEFAULT))
            font->draw(Text, textRect, skin->getColor(EGDC_BUTTON_TEXT), false, true, &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUICheckBox::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (out)
        out->addBool("Checked", Checked, false);
}

void CGUICheckBox::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    // Written straight to the field, so loading sends no change event to the parent.
    if (in)
        Checked = in->getBool("Checked");
    IGUIElement::deserializeAttributes(in, options);
}

} // namespace gui
} // namespace zanith
