/*
 * Docks a bar across the top of its parent and lines up buttons on it from left to right. The
 * constructor picks the vertical place once, below the full-width bars already there, while
 * updateAbsolutePosition renews the width from the parent. ButtonX carries the right edge of the
 * last button from one addButton call to the next, so the order of calls is the order on screen.
 */
#include "zanith/gui/CGUIToolBar.h"

#include "zanith/gui/CGUIButton.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"

#include "brum/CoreEvent.h"

namespace zanith {
namespace gui {

CGUIToolBar::CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                         const core::recti& rectangle)
    : IGUIToolBar(EGUIET_TOOL_BAR, environment, parent, id, rectangle)
{
    std::int32_t width = 100;
    std::int32_t top = 0;
    if (Parent) {
        width = saturate(extentX(Parent->getAbsolutePosition()));
        // Full-width bars from the left edge that reach the current bottom
        // stack one below the other.
        for (const IGUIElementPtr& child : Parent->getChildren()) {
            // The bar's own rectangle, as passed in, must not count as one to stack below.
            if (child.get() == this)
                continue;
            const core::recti& r = child->getAbsolutePosition();
            // One pass in child order: with a parent 800 wide and bars at 0 to 24 and 24 to 48,
            // top goes from 0 to 24 to 48.
            if (r.UpperLeftCorner.X == 0 && r.UpperLeftCorner.Y <= top && r.LowerRightCorner.X == width)
                top = r.LowerRightCorner.Y;
        }
    }
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    const std::int32_t height = skin ? skin->getSize(EGDS_MENU_HEIGHT) : 0;
    setRelativePosition(core::recti(0, top, width, saturate(std::int64_t(top) + height)));
}

bool CGUIToolBar::OnEvent(const brum::CoreEvent& event)
{
    // A left press on the visible part of the bar stops here, so it does not act on what lies
    // behind. Other events, releases included, go straight to the parent.
    if (IsEnabled && event.type == brum::IET_MOUSE_BTN_DOWN) {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if (mouse.button == 0 && AbsoluteClippingRect.isPointInside(core::vector2di(mouse.position.x, mouse.position.y)))
            return true;
    }
    return Parent ? Parent->OnEvent(event) : false;
}

void CGUIToolBar::updateAbsolutePosition()
{
    // Has to come before the base call, which works out the position from these edges. The
    // vertical edges stay as they are.
    if (Parent) {
        DesiredRect.UpperLeftCorner.X = 0;
        DesiredRect.LowerRightCorner.X = saturate(extentX(Parent->getAbsolutePosition()));
    }
    IGUIElement::updateAbsolutePosition();
}

void CGUIToolBar::draw()
{
    if (!IsVisible || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    skin->draw3DToolBar(this, AbsoluteRect, &AbsoluteClippingRect);
    IGUIElement::draw();
}

IGUIButtonPtr CGUIToolBar::addButton(std::int32_t id, const wchar_t* text, const wchar_t* toolTipText,
                                     const boost::intrusive_ptr<video::ITexture>& image,
                                     const boost::intrusive_ptr<video::ITexture>& pressedImage, bool isPushButton,
                                     bool useAlphaChannel)
{
    // Leaves 3 pixels before each button. With a 16 x 16 image the first one starts at 5 + 3 = 8
    // and spans x 8 to 32 and y 2 to 24; ButtonX becomes 32, so the next starts at 35.
    ButtonX = saturate(std::int64_t(ButtonX) + 3);
    const std::int32_t x1 = ButtonX;
    const std::int64_t width = image ? image->getWidth() : 0;
    const std::int64_t height = image ? image->getHeight() : 0;
    const core::recti rectangle(x1, 2, saturate(x1 + width + 8), saturate(height + 8));
    ButtonX = rectangle.LowerRightCorner.X;

    IGUIButtonPtr button(new CGUIButton(Environment, this, id, rectangle));
    // Setters run only for what the caller gave, so the rest keeps the button's own defaults.
    if (text)
        button->setText(text);
    if (toolTipText)
        button->setToolTipText(toolTipText);
    if (image)
        button->setImage(image);
    if (pressedImage)
        button->setPressedImage(pressedImage);
    if (isPushButton)
        button->setIsPushButton(true);
    if (useAlphaChannel)
        button->setUseAlphaChannel(true);
    return button;
}

} // namespace gui
} // namespace zanith
