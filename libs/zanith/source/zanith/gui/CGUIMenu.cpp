#include "zanith/gui/CGUIMenu.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"

#include "brum/CoreEvent.h"

namespace zanith {
namespace gui {
namespace {

// Room around a cell's text, and below the text's height in the bar.
constexpr std::int64_t CellRoom = 20;
constexpr std::int64_t BarRoom = 5;

} // namespace

CGUIMenu::CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
    : CGUIContextMenu(environment, parent, id, rectangle, false, true)
{
    Type = EGUIET_MENU;
    NoClip = false;
    CGUIMenu::recalculateSize();
}

void CGUIMenu::recalculateSize()
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    const boost::intrusive_ptr<IGUIFont> font = skin ? skin->getFont(EGDF_MENU) : nullptr;
    if (!font) {
        if (Parent && skin) {
            RelativeRect = core::recti(0, 0, Parent->getAbsolutePosition().LowerRightCorner.X,
                                       skin->getSize(EGDS_MENU_HEIGHT));
        }
        return;
    }
    const std::int32_t height = saturate(std::int64_t(font->getDimension(L"A").Height) + BarRoom);
    std::int64_t x = 0;
    for (SContextMenuItem& item : Items) {
        if (item.IsSeparator) {
            item.Dim = core::dimension2di(0, height);
        } else {
            const core::dimension2d<std::uint32_t> size = font->getDimension(item.Text.c_str());
            item.Dim = core::dimension2di(saturate(std::int64_t(size.Width) + CellRoom), saturate(size.Height));
        }
        item.PosY = saturate(x);
        x += item.Dim.Width;
    }
    const std::int32_t width = Parent ? saturate(extentX(Parent->getAbsolutePosition())) : saturate(x);
    setRelativePosition(core::recti(0, 0, width, height));

    for (const SContextMenuItem& item : Items)
        hangSubMenu(item, item.PosY, height);
}

core::recti CGUIMenu::getItemHighlightRect(std::uint32_t index, const core::recti& menu) const
{
    core::recti r = menu;
    if (!isGood(index))
        return r;
    r.UpperLeftCorner.X = saturate(std::int64_t(menu.UpperLeftCorner.X) + Items[index].PosY);
    r.LowerRightCorner.X = saturate(std::int64_t(r.UpperLeftCorner.X) + Items[index].Dim.Width);
    return r;
}

core::recti CGUIMenu::getItemRect(std::uint32_t index, const core::recti& menu) const
{
    return getItemHighlightRect(index, menu);
}

void CGUIMenu::updateAbsolutePosition()
{
    if (Parent)
        DesiredRect.LowerRightCorner.X = saturate(extentX(Parent->getAbsolutePosition()));
    IGUIElement::updateAbsolutePosition();
}

void CGUIMenu::draw()
{
    if (!IsVisible || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;
    const boost::intrusive_ptr<IGUIFont> font = skin->getFont(EGDF_MENU);
    if (font != LastFont) {
        LastFont = font;
        recalculateSize();
    }
    skin->draw3DToolBar(this, AbsoluteRect, &AbsoluteClippingRect);
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const SContextMenuItem& item = Items[i];
        if (item.IsSeparator)
            continue;
        const core::recti r = getItemRect(static_cast<std::uint32_t>(i), AbsoluteRect);
        const bool highlighted = static_cast<std::int32_t>(i) == HighLighted;
        if (highlighted && item.Enabled)
            skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_DARK_SHADOW), true, true, r, &AbsoluteClippingRect);
        const video::SColor color = textColor(*skin, item, highlighted);
        if (font)
            font->draw(item.Text, r, color, true, true, &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

bool CGUIMenu::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);
    // A choice's receiver may remove the bar.
    const IGUIElementPtr self(this);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        if (gui->EventType == EGET_ELEMENT_FOCUS_LOST && gui->Caller == this) {
            if (!isMyChild(gui->Element)) {
                closeAllSubMenus();
                HighLighted = -1;
            }
        } else if (gui->EventType == EGET_ELEMENT_FOCUSED && gui->Caller == this && Parent) {
            Parent->bringToFront(self);
        }
        return IGUIElement::OnEvent(event);
    }

    switch (event.type) {
    case brum::IET_MOUSE_BTN_UP: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if (mouse.button != 0)
            break;
        const core::vector2di point(mouse.position.x, mouse.position.y);
        if (!Environment->hasFocus(this))
            Environment->setFocus(self);
        if (Parent)
            Parent->bringToFront(self);
        bool close = hasOpenSubMenu();
        if (!AbsoluteClippingRect.isPointInside(point)) {
            close = false;
            const std::uint32_t result = sendClick(point);
            if ((result == 0 || result == 1) && Environment->hasFocus(this))
                Environment->removeFocus(self);
        }
        highlight(point, true);
        if (close)
            closeAllSubMenus();
        return true;
    }
    case brum::IET_MOUSE_MOVED: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        if (Environment->hasFocus(this))
            highlight(core::vector2di(mouse.position.x, mouse.position.y), hasOpenSubMenu());
        return true;
    }
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

} // namespace gui
} // namespace zanith
