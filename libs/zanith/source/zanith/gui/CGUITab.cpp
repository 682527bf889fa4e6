/*
 * Paints a tab's page and stores its number and colours as attributes. Reading them back also
 * enters the tab in the tab control above it, which then decides its slot from the number just
 * read.
 */
#include "zanith/gui/CGUITab.h"

#include "zanith/gui/CGUITabControl.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/IAttributes.h"

namespace zanith {
namespace gui {

CGUITab::CGUITab(std::int32_t number, IGUIEnvironment* environment, IGUIElement* parent,
                 const core::recti& rectangle, std::int32_t id)
    : IGUITab(environment, parent, id, rectangle), Number(number)
{
    // Without an environment or skin the text colour stays at its opaque black default.
    if (const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr)
        TextColor = skin->getColor(EGDC_BUTTON_TEXT);
}

void CGUITab::draw()
{
    if (!IsVisible || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    // The background is filled before the base class draws, so that it lies behind the children.
    if (skin && DrawBackground)
        skin->draw2DRectangle(this, BackColor, AbsoluteRect, &AbsoluteClippingRect);
    IGUIElement::draw();
}

void CGUITab::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    out->addInt("TabNumber", Number, false);
    out->addBool("DrawBackground", DrawBackground, false);
    out->addColor("BackColor", BackColor, false);
    out->addColor("TextColor", TextColor, false);
}

void CGUITab::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    // The number must be set before registerTab below, which uses it as the index in the control's
    // list.
    setNumber(in->getInt("TabNumber"));
    setDrawBackground(in->getBool("DrawBackground"));
    setBackgroundColor(in->getColor("BackColor"));
    setTextColor(in->getColor("TextColor"));
    if (Parent && Parent->getType() == EGUIET_TAB_CONTROL) {
        if (auto* control = dynamic_cast<CGUITabControl*>(Parent)) {
            control->registerTab(this);
            // Activation searches the control's list for this tab, so it can only follow
            // registration.
            if (IsVisible)
                control->setActiveTab(this);
        }
    }
}

} // namespace gui
} // namespace zanith
