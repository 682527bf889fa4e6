#include "zanith/gui/CGUIModalScreen.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"
#include "zanith/os/Timer.h"

#include "brum/CoreEvent.h"

namespace zanith {
namespace gui {
namespace {

core::recti parentArea(const IGUIElement* parent)
{
    return parent ? core::recti(0, 0, saturate(extentX(parent->getAbsolutePosition())),
                                saturate(extentY(parent->getAbsolutePosition())))
                  : core::recti(0, 0, 0, 0);
}

} // namespace

CGUIModalScreen::CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id)
    : IGUIElement(EGUIET_MODAL_SCREEN, environment, parent, id,
                  parent ? parent->getAbsolutePosition() : core::recti(0, 0, 0, 0))
{
    setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    IsTabGroup = true;
}

bool CGUIModalScreen::OnEvent(const brum::CoreEvent& event)
{
    if (!Environment)
        return false;
    // Handing an event on may end the dialog and with it the screen.
    const IGUIElementPtr self(this);
    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        switch (gui->EventType) {
        case EGET_ELEMENT_FOCUSED:
            if (gui->Caller != this && !isInside(gui->Caller))
                Environment->setFocus(self);
            return false;
        case EGET_ELEMENT_FOCUS_LOST:
            if (gui->Element != this && !isInside(gui->Element)) {
                MouseDownTime = os::Timer::getTime();
                return true;
            }
            return IGUIElement::OnEvent(event);
        case EGET_ELEMENT_CLOSED:
            return IGUIElement::OnEvent(event);
        default:
            IGUIElement::OnEvent(event);
            return true;
        }
    }
    if (event.type == brum::IET_MOUSE_BTN_DOWN && static_cast<const brum::MouseEvent&>(event).button == 0)
        MouseDownTime = os::Timer::getTime();
    IGUIElement::OnEvent(event);
    return true;
}

void CGUIModalScreen::updateAbsolutePosition()
{
    if (Parent) {
        // Exactly the parent's size: the alignment has no change of the
        // parent's size left to apply.
        RelativeRect = DesiredRect = parentArea(Parent);
        LastParentRect = Parent->getAbsolutePosition();
    }
    IGUIElement::updateAbsolutePosition();
}

void CGUIModalScreen::addChild(const IGUIElementPtr& child)
{
    IGUIElement::addChild(child);
    if (Environment && child && child->getParent() == this)
        Environment->setFocus(child);
}

void CGUIModalScreen::removeChild(const IGUIElementPtr& child)
{
    // Removing the last child removes the screen, whose last reference may
    // be its parent's: it stays alive until this call returns.
    const IGUIElementPtr self(this);
    IGUIElement::removeChild(child);
    if (Children.empty())
        remove();
}

void CGUIModalScreen::draw()
{
    if (!Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    const std::uint32_t now = os::Timer::getTime();
    if (now - MouseDownTime < 300 && (now / 70) % 2 == 1) {
        const video::SColor color = skin->getColor(EGDC_3D_HIGH_LIGHT);
        for (const IGUIElementPtr& child : Children) {
            if (!child->isVisible())
                continue;
            // One pixel around the child, held to the coordinates' range.
            const core::recti& r = child->getAbsolutePosition();
            const core::recti outline(saturate(std::int64_t(r.UpperLeftCorner.X) - 1),
                                      saturate(std::int64_t(r.UpperLeftCorner.Y) - 1),
                                      saturate(std::int64_t(r.LowerRightCorner.X) + 1),
                                      saturate(std::int64_t(r.LowerRightCorner.Y) + 1));
            skin->draw2DRectangle(this, color, outline, &AbsoluteClippingRect);
        }
    }
    IGUIElement::draw();
}

} // namespace gui
} // namespace zanith
